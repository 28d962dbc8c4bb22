#include "show/playback.h"

#include "settings/settings.h"

#include <chrono>
#include <iterator>
#include <random>

Playback::Playback(ShowStage& stage, const SlideShowSettings& settings, Draw draw)
    : m_stage(stage)
    , m_settings(settings)
    , m_draw(std::move(draw))
{
}

Playback::Draw Playback::clockSeededDraw()
{
    const auto seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return [engine = std::mt19937_64(seed)]() mutable {
        return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
    };
}

bool Playback::isEnabled(int effect) const
{
    return !DisabledEffects::contains(m_settings.DisableEffects, effect);
}

void Playback::stepEffect()
{
    // A list that disables every effect cannot come from the dialogs, but a
    // hand-edited file might hold one; one full round bounds the search so
    // the show never hangs, and then simply takes the next number.
    const int start = m_currentEffect;
    for (int tries = 0; tries < EffectCount; ++tries) {
        m_currentEffect = m_currentEffect % EffectCount + 1;
        if (isEnabled(m_currentEffect))
            return;
    }
    m_currentEffect = start % EffectCount + 1;
}

void Playback::advanceEffect()
{
    stepEffect();
}

bool Playback::begin(int pictureCount, int selectedIndex)
{
    m_pictureCount = pictureCount;
    m_playing = false;
    if (pictureCount < 1)
        return false;
    m_currentIndex = (selectedIndex >= 0 && selectedIndex < pictureCount) ? selectedIndex : 0;
    if (m_shuffled) {
        // The round opens with the picture the user chose.
        m_order.reset(pictureCount, m_currentIndex);
        m_order.next(true);
    }

    double r = m_draw ? m_draw() : 0.0;
    if (!(r >= 0.0 && r < 1.0))
        r = 0.0;
    m_currentEffect = static_cast<int>(r * EffectCount + 1);
    stepEffect();

    // A first picture that cannot be read is skipped like any step that
    // fails: the stage reports it at once, and that moves the show on.
    m_failuresInRow = 0;
    m_shownAny = false;
    m_lastShownIndex = -1;
    m_unreadable.clear();
    m_playing = true;
    showCurrent();
    hintFollowing(+1);
    return true;
}

int Playback::wrapped(int index) const
{
    if (index < 0)
        return m_pictureCount - 1;
    if (index >= m_pictureCount)
        return 0;
    return index;
}

int Playback::following(bool wrap)
{
    if (m_shuffled)
        return m_order.next(wrap || m_settings.Repeat);
    if (m_currentIndex >= m_pictureCount - 1 && !m_settings.Repeat && !wrap)
        return -1;
    return wrapped(m_currentIndex + 1);
}

int Playback::preceding()
{
    if (m_shuffled)
        return m_order.previous();
    return wrapped(m_currentIndex - 1);
}

void Playback::showCurrent()
{
    if (!m_stage.show(m_currentIndex, m_currentEffect))
        m_stage.passOver();
}

void Playback::hintFollowing(int direction)
{
    if (m_pictureCount < 1)
        return;
    // The pictures the next steps will most likely ask for, decoded ahead.
    QList<int> following;
    if (m_shuffled) {
        const int row = direction > 0 ? m_order.peekNext() : m_order.peekPrevious();
        if (row >= 0)
            following << row;
        m_stage.comeNext(following);
        return;
    }
    const int last = m_pictureCount - 1;
    const bool atEnd = direction > 0 && m_currentIndex >= last && !m_settings.Repeat && m_playing;
    if (!atEnd)
        following << wrapped(m_currentIndex + direction);
    const bool nextAtEnd = direction > 0 && m_currentIndex + 1 >= last && !m_settings.Repeat && m_playing;
    if (!atEnd && !nextAtEnd && m_pictureCount > 2)
        following << wrapped(wrapped(m_currentIndex + direction) + direction);
    m_stage.comeNext(following);
}

bool Playback::bringIn()
{
    const int before = m_currentEffect;
    advanceEffect();
    if (m_stage.show(m_currentIndex, m_currentEffect))
        return true;
    // A picture known to be unreadable takes no effect.
    m_currentEffect = before;
    return false;
}

bool Playback::advance()
{
    // The transition that completed brought the current picture in, or
    // found it unreadable.
    if (m_stage.failed()) {
        m_unreadable.insert(m_currentIndex);
    } else {
        m_lastShownIndex = m_currentIndex;
        m_unreadable.erase(m_currentIndex);
    }
    if (!m_playing)
        return true;
    // A picture that fails is skipped for the following one, with the same
    // end and wrap rules, whether its failure was known at once or only
    // when it was to come in; a whole round of failures ends the show
    // rather than trying forever.
    m_failuresInRow = m_stage.failed() ? m_failuresInRow + 1 : 0;
    m_shownAny = m_shownAny || m_failuresInRow == 0;
    while (m_failuresInRow < m_pictureCount) {
        const int index = following(!m_shownAny);
        if (index < 0)
            return false;
        m_currentIndex = index;
        if (bringIn()) {
            hintFollowing(+1);
            return true;
        }
        m_unreadable.insert(m_currentIndex);
        ++m_failuresInRow;
    }
    return false;
}

int Playback::showPlace() const
{
    if (m_shuffled) {
        int place = 0;
        for (int row : m_order.roundSoFar())
            place += m_unreadable.count(row) ? 0 : 1;
        return place;
    }
    return m_currentIndex + 1
        - int(std::distance(m_unreadable.begin(), m_unreadable.upper_bound(m_currentIndex)));
}

void Playback::start()
{
    m_playing = true;
    m_failuresInRow = 0;
    showCurrent();
    hintFollowing(+1);
}

void Playback::stop()
{
    m_stage.stop();
    m_playing = false;
}

void Playback::replay()
{
    if (m_pictureCount > 0)
        showCurrent();
}

void Playback::previous()
{
    if (!m_playing)
        stepBack();
}

void Playback::next()
{
    if (!m_playing)
        stepOn();
}

void Playback::stepBack()
{
    if (m_pictureCount < 1)
        return;
    // At the start of a shuffled show's history there is nothing to go back to.
    if (const int index = preceding(); index >= 0)
        stepTo(index, -1);
}

void Playback::stepOn()
{
    if (m_pictureCount < 1)
        return;
    // Stepping by hand wraps whatever Repeat says.
    if (const int index = following(true); index >= 0)
        stepTo(index, +1);
}

void Playback::stepTo(int index, int direction)
{
    m_currentIndex = index;
    m_failuresInRow = 0;
    // A picture that fails to load leaves the one on screen; the step still
    // runs its transition, as every step of a command is taken on its own.
    advanceEffect();
    showCurrent();
    hintFollowing(direction);
}

void Playback::setShuffle(bool on)
{
    if (on == m_shuffled)
        return;
    m_shuffled = on;
    if (on && m_pictureCount > 0) {
        // A new round from the picture on screen; it counts as shown.
        m_order.reset(m_pictureCount, m_currentIndex);
        m_order.next(true);
    }
}

void Playback::listGrew(int count)
{
    if (count <= m_pictureCount)
        return;
    m_pictureCount = count;
    m_order.grow(count);
}

void Playback::end()
{
    m_stage.stop();
}
