#include "show/showwindow.h"

#include "settings/appstate.h"
#include "widgets/skin.h"
#include "widgets/twips.h"
#include "show/showtoolbar.h"
#include "show/screensaverinhibitor.h"
#include "show/showhost.h"
#include "show/showkeys.h"
#include "transition/transitioncontrol.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

// The playback state's view of the control on screen.
class ShowControlDriver : public PlaybackControl
{
public:
    explicit ShowControlDriver(TransitionControl* control)
        : m_control(control)
    {
    }
    bool LoadImageFile(const QString& path) override { return m_control->LoadImageFile(path); }
    void PrefetchImageFile(const QString& path) override { m_control->PrefetchImageFile(path); }
    void setEffectNumber(int number) override { m_control->setEffectNumber(number); }
    void StartTransition() override { m_control->StartTransition(); }
    void StopTransition() override { m_control->StopTransition(); }

private:
    TransitionControl* m_control;
};

namespace
{

// How long the pointer may rest over the show before it hides.
constexpr int PointerRestMs = 2000;

} // namespace

ShowWindow::ShowWindow(AppState& state, std::unique_ptr<ShowHost> host, Playback::Draw draw)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    , m_state(state)
    , m_host(std::move(host))
{
    setObjectName(QStringLiteral("ShowWindow"));
    setAccessibleName(QStringLiteral("Slide show"));
    setWindowTitle(QStringLiteral("Vantora"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setFocusPolicy(Qt::StrongFocus);

    XShow = new TransitionControl(this);
    XShow->setObjectName(QStringLiteral("XShow"));
    XShow->setAccessibleName(QStringLiteral("Slide"));
    XShow->setMouseTracking(true);
    XShow->installEventFilter(this);
    setMouseTracking(true);
    connect(XShow, &TransitionControl::TransitionCompleted, this, &ShowWindow::XShow_TransitionCompleted);
    connect(XShow, &TransitionControl::LeftClick, this, &ShowWindow::XShow_LeftClick);
    connect(XShow, &TransitionControl::RightClick, this, &ShowWindow::XShow_RightClick);

    m_driver = std::make_unique<ShowControlDriver>(XShow);
    ShowHost* list = m_host.get();
    m_playback = std::make_unique<Playback>(
        *m_driver, m_state.SlideShowSettings, [list](int index) { return list->pictureTag(index); },
        std::move(draw));

    m_pointerTimer = new QTimer(this);
    m_pointerTimer->setSingleShot(true);
    m_pointerTimer->setInterval(PointerRestMs);
    connect(m_pointerTimer, &QTimer::timeout, this, &ShowWindow::hidePointer);
}

ShowWindow::~ShowWindow()
{
    // A show taken down without a close event still hands the screen back.
    Form_Unload();
}

bool ShowWindow::Form_Load()
{
    // The screen the main window is on; the show covers that one.
    QScreen* screen = nullptr;
    if (QWidget* main = m_host->window())
        screen = main->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    ScreenWidth = int(Twips::fromPixels(area.width(), dpi));
    ScreenHeight = int(Twips::fromPixels(area.height(), dpi));
    setGeometry(area);
    XShow->setGeometry(0, 0, area.width(), area.height());
    if (screen) {
        create();
        if (QWindow* handle = windowHandle())
            handle->setScreen(screen);
    }

    XShow->setTransitionDelay(25);
    XShow->setTransitionStep(4);
    XShow->setDisplayMode(0);
    XShow->setStretchImage(false);
    XShow->setKeepAspect(true);
    XShow->setCenterImage(true);
    ApplyShowSettings();

    if (!m_playback->Start(m_host->pictureCount(), m_host->selectedIndex())) {
        close();
        return false;
    }
    m_inhibitor = std::make_unique<ScreenSaverInhibitor>();
    showFullScreen();
    raise();
    activateWindow();
    setFocus();
    m_lastPointer = QCursor::pos();
    m_pointerTimer->start();
    return true;
}

void ShowWindow::ApplyShowSettings()
{
    const SlideShowSettings& s = m_state.SlideShowSettings;
    XShow->setTransitionDelay(s.ShowDelay);
    XShow->setTransitionStep(s.ShowStep);
    XShow->setStretchImage(s.Stretch);
    XShow->setKeepAspect(s.Proportional);
    XShow->setCenterImage(s.ShowCenter);
    XShow->setBackColorValue(s.BackgroundColor);
    // A background picture that fails to load leaves the plain colour.
    if (s.Background == 2)
        XShow->LoadBackgroundFile(s.BackgroundImage);
    if (s.BackgroundStyle >= 0 && s.BackgroundStyle <= 3)
        XShow->setBackImageStyle(s.BackgroundStyle);
}

void ShowWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    XShow->setGeometry(rect());
}

void ShowWindow::XShow_TransitionCompleted()
{
    if (m_unloaded)
        return;
    if (!m_playback->TransitionCompleted())
        close();
}

void ShowWindow::XShow_LeftClick()
{
    Menu_Toolbar_Clickx();
}

void ShowWindow::XShow_RightClick()
{
    if (QMenu* menu = m_host->popupMenu())
        menu->exec(QCursor::pos());
}

void ShowWindow::Menu_Start_Clickx()
{
    m_playback->Menu_Start_Clickx();
}

void ShowWindow::Menu_Stop_Clickx()
{
    m_playback->Menu_Stop_Clickx();
}

void ShowWindow::Menu_Prev_Clickx()
{
    m_playback->Menu_Prev_Clickx();
}

void ShowWindow::Menu_Next_Clickx()
{
    m_playback->Menu_Next_Clickx();
}

void ShowWindow::Menu_Exit_Clickx()
{
    m_playback->Menu_Exit_Clickx();
    // Two Escape presses, typed as it were, for whichever window has the
    // focus once the show has gone.
    QPointer<QWidget> main = m_host->window();
    QTimer::singleShot(0, qApp, [main] {
        QWidget* target = QApplication::focusWidget();
        if (!target || qobject_cast<ShowWindow*>(target->window()))
            target = main ? (main->focusWidget() ? main->focusWidget() : main.data()) : nullptr;
        if (!target)
            return;
        for (int i = 0; i < 2; ++i) {
            QCoreApplication::postEvent(
                target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            QCoreApplication::postEvent(
                target, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
        }
    });
    close();
}

void ShowWindow::Menu_Toolbar_Clickx()
{
    ToggleToolbar();
}

void ShowWindow::ToggleToolbar()
{
    if (m_state.ToolbarShown) {
        if (m_toolbar)
            m_toolbar->close();
        m_state.ToolbarShown = false;
        return;
    }
    m_state.ToolbarShown = true;
    m_toolbar = new ShowToolbar(m_state, this);
    ApplySkin(m_toolbar);
    m_toolbar->show();
    m_toolbar->activateWindow(); // a window shown modeless takes the keys
}

void ShowWindow::Menu_Select_Clickx()
{
    XShow->StopTransition();
    // The effect already handed to the control stays; a changed list counts
    // from the next AdvanceEffect.
    m_host->openEffectsDialog(this);
    if (m_playback->Playing())
        XShow->StartTransition();
}

void ShowWindow::Menu_Options_Clickx()
{
    XShow->StopTransition();
    // Whichever button closed it, the settings are handed over again.
    m_host->openOptionsDialog(this);
    ApplyShowSettings();
    if (m_playback->Playing())
        XShow->StartTransition();
}

bool ShowWindow::handleKey(QKeyEvent* event)
{
    switch (ShowKeys::ShowWindowKey(event->key(), event->modifiers())) {
    case ShowOperation::CloseShow:
        close();
        return true;
    case ShowOperation::Prev:
        Menu_Prev_Clickx();
        return true;
    case ShowOperation::Next:
        Menu_Next_Clickx();
        return true;
    case ShowOperation::Select:
        Menu_Select_Clickx();
        return true;
    case ShowOperation::Toolbar:
        Menu_Toolbar_Clickx();
        return true;
    case ShowOperation::Options:
        Menu_Options_Clickx();
        return true;
    case ShowOperation::Start:
        Menu_Start_Clickx();
        return true;
    case ShowOperation::Stop:
        Menu_Stop_Clickx();
        return true;
    case ShowOperation::Exit:
        Menu_Exit_Clickx();
        return true;
    case ShowOperation::CloseToolbar:
    case ShowOperation::None:
        break;
    }
    return false;
}

void ShowWindow::keyPressEvent(QKeyEvent* event)
{
    if (!handleKey(event))
        QWidget::keyPressEvent(event);
}

bool ShowWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The window sees the keys before its control does.
    if (watched == XShow) {
        if (event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent*>(event)))
            return true;
        if (event->type() == QEvent::MouseMove)
            pointerMoved(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
    }
    return QWidget::eventFilter(watched, event);
}

void ShowWindow::pointerMoved(const QPoint& globalPos)
{
    // Changing the cursor can itself report a move; only a real one counts.
    if (globalPos == m_lastPointer)
        return;
    m_lastPointer = globalPos;
    XShow->unsetCursor();
    unsetCursor();
    m_pointerTimer->start();
}

void ShowWindow::hidePointer()
{
    m_lastPointer = QCursor::pos();
    setCursor(Qt::BlankCursor);
    XShow->setCursor(Qt::BlankCursor);
}

void ShowWindow::closeEvent(QCloseEvent* event)
{
    Form_Unload();
    event->accept();
}

void ShowWindow::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    XShow->StopTransition();
    m_pointerTimer->stop();
    m_inhibitor.reset();
    // The toolbar goes with the show; the next show starts without it.
    if (m_toolbar)
        m_toolbar->close();
    m_state.ToolbarShown = false;
    if (QWidget* main = m_host->window()) {
        main->show();
        main->raise();
        main->activateWindow();
    }
    if (m_playback->PictureCount() > 0)
        m_host->selectPicture(m_playback->CurrentIndex());
}
