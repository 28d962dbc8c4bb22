/*
 * Passes one playback's requests to several screens' stages and tracks which still owe a report
 * for the picture under way. show, passOver and stop reset that set; remove and reported say when
 * it has just emptied.
 */
#include "show/showstages.h"

#include <algorithm>

void ShowStages::add(ShowStage& stage)
{
    if (std::find(m_stages.begin(), m_stages.end(), &stage) == m_stages.end())
        m_stages.push_back(&stage);
}

bool ShowStages::remove(ShowStage& stage)
{
    std::erase(m_stages, &stage);
    // True only if this stage was still awaited and none is left, so removing an idle screen never
    // moves the show on.
    return m_waiting.erase(&stage) > 0 && m_waiting.empty();
}

bool ShowStages::reported(ShowStage& stage)
{
    return m_waiting.erase(&stage) > 0 && m_waiting.empty();
}

bool ShowStages::show(int position, int effect)
{
    // A report due for the picture before no longer counts.
    m_waiting.clear();
    for (ShowStage* stage : m_stages)
        if (stage->show(position, effect))
            m_waiting.insert(stage);
    // Stages already knowing the picture unreadable are not awaited; false means none started.
    return !m_waiting.empty();
}

bool ShowStages::failed() const
{
    return std::all_of(
        m_stages.begin(), m_stages.end(), [](const ShowStage* stage) { return stage->failed(); });
}

void ShowStages::passOver()
{
    // Every screen reports the unreadable picture done.
    m_waiting.clear();
    for (ShowStage* stage : m_stages) {
        m_waiting.insert(stage);
        stage->passOver();
    }
}

void ShowStages::comeNext(const QList<int>& positions)
{
    for (ShowStage* stage : m_stages)
        stage->comeNext(positions);
}

void ShowStages::stop()
{
    m_waiting.clear();
    for (ShowStage* stage : m_stages)
        stage->stop();
}
