#pragma once

#include "show/playback.h"
#include "show/showpictures.h"
#include "show/showstages.h"
#include "show/showtoolbar.h"

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <memory>

struct SlideShowSettings;
class ScreenSaverInhibitor;
class ShowCaption;
class CloserLookView;
class PictureSupply;
class QScreen;
class ShowActions;
class ShowHost;
class TransitionView;
class QMenu;
class QTimer;

// The full-screen show: one transition view covering the screen the user
// chose, its pictures brought by ShowPictures as the playback state asks for
// them. Built afresh for every show and destroyed when it closes.
// On every screen, the window the main window opens leads: it holds the
// one playback, the list and the preferences, and opens a window of its own
// on each other screen, which shows the same pictures at its own size and
// pace and hands the show's commands to it. Each window takes the keys while
// it has the focus; Esc ends the whole show. A screen unplugged closes its
// window only, and the show ends with the last one.
class ShowWindow : public QWidget
{
    Q_OBJECT
public:
    ShowWindow(SlideShowSettings& settings, std::unique_ptr<ShowHost> host,
        Playback::Draw draw = Playback::clockSeededDraw());
    // A window of `leader`'s show on another screen.
    ShowWindow(ShowWindow& leader, QScreen* screen);
    ~ShowWindow() override;

    // Covers the screen and plays from the host's selected picture. False
    // when there was nothing to show; the window has closed again then.
    bool startShow();

    // Hands the settings record to every screen's view and pictures.
    void applyShowSettings();

    // The windows showing the show now, the leading one first while its
    // screen is there; one window unless the show is on every screen.
    QList<ShowWindow*> screenWindows() const;

    const Playback& playback() const { return *leading()->m_playback; }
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
    // What the constructors share: the view, the pictures (from `supply`
    // when another window's are shared), the commands and the overlays.
    void build(ShowPictures::PathAt pathAt, std::shared_ptr<PictureSupply> supply);
    // The window leading the show: this one, or the one this window
    // follows (null once that has gone).
    ShowWindow* leading() const;
    // A following window hands the command to the leading one; true when
    // it was handed (or there is no one to hand it to).
    bool handOver(void (ShowWindow::*command)());
    // Sizes the window to the screen and puts it there; the show leaves with
    // the screen.
    void coverScreen(QScreen* screen);
    // One screen's part of the settings, and of the caption.
    void applyScreenSettings();
    void showCaption(bool any, const QString& fileName, const QString& position);
    // A screen reported the picture done, or its window went.
    void screenDone(ShowPictures& pictures);
    void screenWindowGone(ShowWindow* window);
    // This window's screen was unplugged.
    void screenGone();
    void openEffectsOver(QWidget* over);
    void openOptionsOver(QWidget* over);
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
    std::unique_ptr<ShowHost> m_host; // the leading window's
    bool m_follows = false; // this window follows another on its own screen
    QPointer<ShowWindow> m_leader; // the one it follows
    QList<QPointer<ShowWindow>> m_followers; // the leading window's others
    ShowStages m_stages; // the leading window's: every screen's pictures
    bool m_standingDown = false; // the leading window's screen is gone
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
