#pragma once

#include "show/showtoolbar.h"
#include "show/playback.h"

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <memory>

struct AppState;
class ScreenSaverInhibitor;
class ShowHost;
class TransitionControl;
class QTimer;

// The full-screen show: one transition control covering the screen of the
// window that started it, driven by the playback state. Built afresh for
// every show and destroyed when it closes.
class ShowWindow : public QWidget
{
    Q_OBJECT
public:
    ShowWindow(
        AppState& state, std::unique_ptr<ShowHost> host, Playback::Draw draw = Playback::ClockSeededDraw());
    ~ShowWindow() override;

    // The load step, then the window shows full screen. False when there was
    // nothing to show; the window has closed again then.
    bool Form_Load();

    void ApplyShowSettings();

    const Playback& playback() const { return *m_playback; }
    ShowToolbar* toolbar() const { return m_toolbar; }
    // True once the closing steps have run.
    bool unloaded() const { return m_unloaded; }

    TransitionControl* XShow = nullptr;

    // The screen's size in twips, taken at the load step.
    int ScreenWidth = 0;
    int ScreenHeight = 0;

public slots:
    void Menu_Start_Clickx();
    void Menu_Stop_Clickx();
    void Menu_Prev_Clickx();
    void Menu_Next_Clickx();
    void Menu_Exit_Clickx();
    void Menu_Toolbar_Clickx();
    void Menu_Select_Clickx();
    void Menu_Options_Clickx();
    void ToggleToolbar();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void XShow_TransitionCompleted();
    void XShow_LeftClick();
    void XShow_RightClick();
    // True when the key meant something to the show.
    bool handleKey(QKeyEvent* event);
    void pointerMoved(const QPoint& globalPos);
    void hidePointer();
    void Form_Unload();

    AppState& m_state;
    std::unique_ptr<ShowHost> m_host;
    std::unique_ptr<class ShowControlDriver> m_driver;
    std::unique_ptr<Playback> m_playback;
    std::unique_ptr<ScreenSaverInhibitor> m_inhibitor;
    QPointer<ShowToolbar> m_toolbar;
    QTimer* m_pointerTimer = nullptr;
    QPoint m_lastPointer;
    bool m_unloaded = false;
};
