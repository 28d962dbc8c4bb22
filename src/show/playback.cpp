#include "show/playback.h"

#include "settings/settings.h"

#include <chrono>
#include <iterator>
#include <random>

Playback::Playback(PlaybackControl& control, const SlideShowSettings& settings, TagAt tagAt, Draw draw)
    : m_control(control)
    , m_settings(settings)
    , m_tagAt(std::move(tagAt))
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
    m_control.setEffectNumber(m_currentEffect);
}

bool Playback::begin(int pictureCount, int selectedIndex)
{
    m_pictureCount = pictureCount;
    m_playing = false;
    if (pictureCount < 1)
        return false;
    m_currentIndex = (selectedIndex >= 1 && selectedIndex <= pictureCount) ? selectedIndex : 1;
    if (m_shuffled) {
        // The round opens with the picture the user chose.
        m_order.reset(pictureCount, m_currentIndex - 1);
        m_order.next(true);
    }

    double r = m_draw ? m_draw() : 0.0;
    if (!(r >= 0.0 && r < 1.0))
        r = 0.0;
    m_currentEffect = static_cast<int>(r * EffectCount + 1);
    stepEffect();

    // A first picture that cannot be read is skipped like any step that
    // fails: the control completes at once, and that moves the show on.
    m_failuresInRow = 0;
    m_shownAny = false;
    m_lastShownIndex = 0;
    m_unreadable.clear();
    m_control.LoadImageFile(m_tagAt(m_currentIndex));
    m_control.setEffectNumber(m_currentEffect);
    m_playing = true;
    startAndHint(+1);
    return true;
}

int Playback::wrapped(int index) const
{
    if (index < 1)
        return m_pictureCount;
    if (index > m_pictureCount)
        return 1;
    return index;
}

int Playback::following(bool wrap)
{
    if (m_shuffled)
        return m_order.next(wrap || m_settings.Repeat) + 1;
    if (m_currentIndex >= m_pictureCount && !m_settings.Repeat && !wrap)
        return 0;
    return wrapped(m_currentIndex + 1);
}

int Playback::preceding()
{
    if (m_shuffled)
        return m_order.previous() + 1;
    return wrapped(m_currentIndex - 1);
}

void Playback::startAndHint(int direction)
{
    m_control.StartTransition();
    if (m_pictureCount < 1)
        return;
    // The picture the next step will most likely ask for, decoded ahead.
    if (m_shuffled) {
        const int row = direction > 0 ? m_order.peekNext() : m_order.peekPrevious();
        if (row >= 0)
            m_control.PrefetchImageFile(m_tagAt(row + 1));
        return;
    }
    const bool atEnd = direction > 0 && m_currentIndex >= m_pictureCount && !m_settings.Repeat && m_playing;
    if (!atEnd)
        m_control.PrefetchImageFile(m_tagAt(wrapped(m_currentIndex + direction)));
    const bool nextAtEnd
        = direction > 0 && m_currentIndex + 1 >= m_pictureCount && !m_settings.Repeat && m_playing;
    if (!atEnd && !nextAtEnd && m_pictureCount > 2)
        m_control.PrefetchLaterImageFile(m_tagAt(wrapped(wrapped(m_currentIndex + direction) + direction)));
}

bool Playback::bringIn()
{
    m_control.LoadImageFile(QString());
    const bool loaded = m_control.LoadImageFile(m_tagAt(m_currentIndex));
    if (!loaded)
        return false;
    advanceEffect();
    return true;
}

bool Playback::advance()
{
    // The transition that completed brought the current picture in, or
    // found it unreadable.
    if (m_control.imageLoadFailed()) {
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
    m_failuresInRow = m_control.imageLoadFailed() ? m_failuresInRow + 1 : 0;
    m_shownAny = m_shownAny || m_failuresInRow == 0;
    while (m_failuresInRow < m_pictureCount) {
        const int index = following(!m_shownAny);
        if (index < 1)
            return false;
        m_currentIndex = index;
        if (bringIn()) {
            startAndHint(+1);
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
            place += m_unreadable.count(row + 1) ? 0 : 1;
        return place;
    }
    return m_currentIndex
        - int(std::distance(m_unreadable.begin(), m_unreadable.upper_bound(m_currentIndex)));
}

void Playback::start()
{
    m_playing = true;
    m_failuresInRow = 0;
    startAndHint(+1);
}

void Playback::stop()
{
    m_control.StopTransition();
    m_playing = false;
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
    if (const int index = preceding(); index >= 1)
        stepTo(index, -1);
}

void Playback::stepOn()
{
    if (m_pictureCount < 1)
        return;
    // Stepping by hand wraps whatever Repeat says.
    if (const int index = following(true); index >= 1)
        stepTo(index, +1);
}

void Playback::stepTo(int index, int direction)
{
    m_currentIndex = index;
    m_failuresInRow = 0;
    // A picture that fails to load leaves the one on screen; the step still
    // runs its transition, as every step of a command is taken on its own.
    m_control.LoadImageFile(QString());
    m_control.LoadImageFile(m_tagAt(m_currentIndex));
    advanceEffect();
    startAndHint(direction);
}

void Playback::setShuffle(bool on)
{
    if (on == m_shuffled)
        return;
    m_shuffled = on;
    if (on && m_pictureCount > 0) {
        // A new round from the picture on screen; it counts as shown.
        m_order.reset(m_pictureCount, m_currentIndex - 1);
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
    m_control.StopTransition();
}
