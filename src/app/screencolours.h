#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QWindow>

class PreferenceStore;

// What the decode threads convert pictures to (ColourConversion's target):
// the user's choice (display/colourManaged) and the profile of the screen
// the main window (or the show) is on, which an X server holds as the root window's
// _ICC_PROFILE property (_ICC_PROFILE_1, _ICC_PROFILE_2 ... for further
// screens, by the "ICC Profiles in X" convention). Read again when the
// window moves to another screen or the property changes; without one,
// or away from X11, the screen is sRGB.
class ScreenColours : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    explicit ScreenColours(PreferenceStore& preferences, QObject* parent = nullptr);
    ~ScreenColours() override;

    // Follows the screen `window` is on (the main window, or the show's
    // while it runs), and no longer the window followed before.
    void follow(QWindow* window);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    // The target changed: what is shown was converted for another one.
    void changed();

private:
    void followPreferences();
    void readScreenProfile();
    QByteArray propertyName() const;

    PreferenceStore& m_preferences;
    QPointer<QWindow> m_window;
    QByteArray m_screenProfile;
    quint32 m_watchedAtom = 0;
};
