#pragma once

#include "show/playback.h"
#include "show/showtoolbar.h"

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <memory>

struct SlideShowSettings;
class ScreenSaverInhibitor;
class ShowCaption;
class CloserLookView;
class ShowActions;
class ShowHost;
class ShowPictures;
class TransitionView;
class QMenu;
class QTimer;

// The full-screen show: one transition view covering the screen of the
// window that started it, its pictures brought by ShowPictures as the
// playback state asks for them. Built afresh for
// every show and destroyed when it closes.
class ShowWindow : public QWidget
{
    Q_OBJECT
public:
    ShowWindow(SlideShowSettings& settings, std::unique_ptr<ShowHost> host,
        Playback::Draw draw = Playback::clockSeededDraw());
    ~ShowWindow() override;

    // Covers the screen and plays from the host's selected picture. False
    // when there was nothing to show; the window has closed again then.
    bool startShow();

    // Hands the settings record to the view and the pictures.
    void applyShowSettings();

    const Playback& playback() const { return *m_playback; }
    TransitionView* transitionView() const { return m_view; }
    const ShowPictures& pictures() const { return *m_pictures; }
    ShowActions& actions() const { return *m_actions; }
    QMenu* popupMenu() const { return m_popupMenu; }
    ShowToolbar* toolbar() const { return m_toolbar; }
    // True exactly while the toolbar is open; every show starts without it.
    bool toolbarShown() const { return m_toolbarShown; }
    // True once the closing steps have run.
    bool ended() const { return m_ended; }
    // The file name and "n of N" over the show, when the user wants it.
    ShowCaption* caption() const { return m_caption; }
    // The closer look at the picture on screen.
    CloserLookView* closerLook() const { return m_closer; }

public slots:
    void start();
    void stop();
    void previous();
    void next();
    // Space: stop a playing show, play a stopped one.
    void pauseResume();
    // Left, Right and the wheel: one picture back or on, also while playing.
    void stepBack();
    void stepOn();
    // The closer look: zooming pauses a playing show, fitting again plays on.
    void zoomIn();
    void zoomOut();
    void actualSize();
    void fitScreen();
    void toggleToolbar();
    void openEffects();
    void openOptions();
    void exitShow();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void transitionCompleted();
    // Looks closer at the picture on screen from where it rests; false when
    // no picture stands there.
    bool prepareLook();
    void lookingChanged(bool looking);
    // Leaves the closer look for another picture or a dialog, without
    // playing on.
    void leaveLook();
    bool panLook(int key);
    // The host found more pictures, or has found them all.
    void listGrown();
    // Shuffle and caption as the host's preferences say.
    void applyPreferences();
    void updateCaption();
    void showPopupMenu();
    void toolbarClosed();
    // True when the key meant something to the show.
    bool handleKey(QKeyEvent* event);
    void pointerMoved(const QPoint& globalPos);
    void hidePointer();
    // The closing steps: the screen, the toolbar and the main window handed back.
    void endShow();

    SlideShowSettings& m_settings;
    std::unique_ptr<ShowHost> m_host;
    TransitionView* m_view = nullptr;
    ShowActions* m_actions = nullptr;
    QMenu* m_popupMenu = nullptr;
    ShowPictures* m_pictures = nullptr;
    std::unique_ptr<Playback> m_playback;
    std::unique_ptr<ScreenSaverInhibitor> m_inhibitor;
    QPointer<ShowToolbar> m_toolbar;
    bool m_toolbarShown = false;
    QTimer* m_pointerTimer = nullptr;
    QPoint m_lastPointer;
    ShowCaption* m_caption = nullptr;
    bool m_captionWanted = false;
    int m_wheelPending = 0; // angle gathered towards the next whole notch
    int m_zoomPending = 0; // the same for Ctrl and the wheel
    CloserLookView* m_closer = nullptr;
    bool m_playAfterLook = false; // the show played when the closer look began
    bool m_waitingForMore = false; // at the end of a list still being found
    bool m_ended = false;
    bool m_endedByItself = false; // at the end of the list, not by the user
};
