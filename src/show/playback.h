#pragma once

#include "show/showstage.h"
#include "show/shuffleorder.h"
#include "transition/effects.h"

#include <functional>
#include <set>

struct SlideShowSettings;

// The playback state of one show: which picture is on screen, which effect
// brought it in, and whether the show advances by itself. It reads the
// list's length as it is told, positions from 0, and the settings through
// a reference, so changes made in the dialogs during the show count from the
// next transition on. Shuffled, it plays every picture once per round in a
// random order, and going back retraces the order actually shown.
class Playback
{
public:
    static constexpr int EffectCount = Effects::Count;

    using Draw = std::function<double()>; // uniform in [0, 1)

    Playback(ShowStage& stage, const SlideShowSettings& settings, Draw draw = clockSeededDraw());

    // A generator seeded from the clock, for real shows.
    static Draw clockSeededDraw();

    // The start steps: position, drawn effect, first picture. With no
    // selected item (-1, or out of range) the show starts at the first
    // picture. False when there is nothing to show.
    bool begin(int pictureCount, int selectedIndex);

    // The next-picture step, on each completed transition. A picture that
    // could not be read is skipped at once (until one has been shown, past
    // the end of the list too, so a show started on an unreadable picture
    // starts at the next readable one); when a whole round of pictures in a
    // row could not be read, the show is over as at the end of the list. Returns false when the show is over
    // and the window has to close.
    bool advance();

    void advanceEffect();

    // Plays on from the picture on screen, also while already playing.
    void start();
    void stop();
    // One picture back or on, with a transition; only while stopped.
    void previous();
    void next();
    // One picture back or on at once, with a transition, also while playing;
    // a playing show plays on from there.
    void stepBack();
    void stepOn();
    // Runs the current picture's course again, as the show does when a
    // dialog it opened closes while it plays.
    void replay();
    // The stage's part of ending the show; the window closes itself.
    void end();

    // Effect n is disabled when ",n," occurs in DisableEffects.
    bool isEnabled(int effect) const;

    // Shuffled order from the picture on screen on; off, the list's order
    // goes on from it.
    void setShuffle(bool on);
    bool isShuffled() const { return m_shuffled; }
    // The list now holds `count` pictures (a list still being found grows);
    // the new ones join the round under way.
    void listGrew(int count);

    // The show went round every picture and could read none of them.
    bool foundNothingReadable() const { return !m_shownAny && m_failuresInRow >= m_pictureCount; }

    int pictureCount() const { return m_pictureCount; }
    int currentIndex() const { return m_currentIndex; }
    // The last picture that came in on screen, -1 before any did.
    int lastShownIndex() const { return m_lastShownIndex; }
    // How far the show has got and how far it goes, counting only the
    // pictures shown and still to be shown, not those found unreadable:
    // in list order the readable pictures up to the current one, shuffled
    // those of the round so far.
    int showPlace() const;
    int showCount() const { return m_pictureCount - int(m_unreadable.size()); }
    int currentEffect() const { return m_currentEffect; }
    bool isPlaying() const { return m_playing; }

private:
    // The current effect moves to the next enabled one, at least one step.
    void stepEffect();
    // Brings the picture at currentIndex() in with the next effect. False
    // when it is known already to be unreadable.
    bool bringIn();
    // Brings the position one picture on or back, wrapping at both ends.
    int wrapped(int index) const;
    // The position that follows the current one, -1 when the show is over
    // there; `wrap` goes on past the end whatever Repeat says. It moves the
    // shuffled order along.
    int following(bool wrap);
    // The position before the current one, -1 when there is none to go to.
    int preceding();
    // Shows the current picture with the current effect; one known to be
    // unreadable is passed over at once, like one found unreadable later.
    void showCurrent();
    // Tells the stage which pictures come next, going `direction`.
    void hintFollowing(int direction);
    // Brings the picture at `index` in place of the one on screen with the
    // next effect, whatever the picture's fate.
    void stepTo(int index, int direction);

    ShowStage& m_stage;
    const SlideShowSettings& m_settings;
    Draw m_draw;

    int m_pictureCount = 0;
    int m_currentIndex = 0;
    int m_currentEffect = 1;
    int m_failuresInRow = 0; // pictures skipped since one was shown
    bool m_shownAny = false; // a picture has come in since the start
    int m_lastShownIndex = -1;
    std::set<int> m_unreadable; // positions found unreadable during this show
    bool m_playing = false;
    bool m_shuffled = false;
    ShuffleOrder m_order; // while shuffled
};
