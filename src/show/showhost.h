#pragma once

#include "settings/preferences.h"

#include <QString>

#include <functional>

class QWidget;

// What the show needs of the window that started it: the picture list, a
// way back and the dialogs it opens. The main window supplies one; tests
// supply their own.
class ShowHost
{
public:
    virtual ~ShowHost() = default;
    // The picture list, positions from 0.
    virtual int pictureCount() const = 0;
    virtual int selectedIndex() const = 0; // -1 when nothing is selected
    virtual QString picturePath(int index) const = 0; // empty out of range
    // The window the show covers the screen of, and shows again at the end.
    virtual QWidget* window() const = 0;
    // Selects the picture at `index` and previews it.
    virtual void selectPicture(int index) = 0;
    // The Transition Effects and Options dialogs, modal over `over`; they
    // return once the user has closed them.
    virtual void openEffectsDialog(QWidget* over) = 0;
    virtual void openOptionsDialog(QWidget* over) = 0;
    // The user's preferences as they stand (shuffle, caption), read when the
    // show starts and whenever `changed` is called.
    virtual Preferences preferences() const = 0;
    // `changed` runs after the preferences changed (Options closed with OK),
    // for as long as the host lives.
    virtual void onPreferencesChanged(std::function<void()> changed) { (void)changed; }
    // `changed` runs after the colours pictures are converted to changed
    // (the screen's profile, colour management turned on or off), for as
    // long as the host lives.
    virtual void onColoursChanged(std::function<void()> changed) { (void)changed; }

    // The show ended without a picture it could read: the user is to be told.
    virtual void nothingReadable() { }

    // A list still being found only grows: true until the last picture is
    // in. `grown` runs after pictures were added and once the finding ends.
    virtual bool stillFinding() const { return false; }
    virtual void onListGrown(std::function<void()> grown) { (void)grown; }
};
