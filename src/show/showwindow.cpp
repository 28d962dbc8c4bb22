#include "show/showwindow.h"

#include "base/colorref.h"
#include "base/slowzoom.h"
#include "settings/settings.h"
#include "show/closerlookview.h"
#include "show/screenchoice.h"
#include "show/screensaverinhibitor.h"
#include "show/showactions.h"
#include "show/showcaption.h"
#include "show/showhost.h"
#include "show/showkeys.h"
#include "show/showpictures.h"
#include "show/showtoolbar.h"
#include "transition/transitionview.h"
#include "widgets/skin.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

namespace
{

// How long the pointer may rest over the show before it hides.
constexpr int PointerRestMs = 2000;

} // namespace

ShowWindow::ShowWindow(SlideShowSettings& settings, std::unique_ptr<ShowHost> host, Playback::Draw draw)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    , m_settings(settings)
    , m_host(std::move(host))
{
    setObjectName(QStringLiteral("ShowWindow"));
    setAccessibleName(tr("Slide show"));
    setWindowTitle(QStringLiteral("Vantora"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setFocusPolicy(Qt::StrongFocus);

    m_view = new TransitionView(this);
    m_view->setObjectName(QStringLiteral("transitionView"));
    m_view->setAccessibleName(tr("Slide"));
    m_view->setMouseTracking(true);
    m_view->installEventFilter(this);
    setMouseTracking(true);
    connect(m_view, &TransitionView::clicked, this, &ShowWindow::toggleToolbar);
    connect(m_view, &TransitionView::rightClicked, this, &ShowWindow::showPopupMenu);
    ShowHost* list = m_host.get();
    m_pictures = new ShowPictures(
        *m_view, [list](int index) { return list->picturePath(index); }, this);
    connect(m_pictures, &ShowPictures::done, this, &ShowWindow::transitionCompleted);

    m_actions = new ShowActions(this);
    for (const ShowActions::Command& command : ShowActions::commands())
        connect((*m_actions).*command.action, &QAction::triggered, this, command.run);
    addActions(m_actions->all());
    m_popupMenu = m_actions->createPopupMenu(this);

    m_playback = std::make_unique<Playback>(*m_pictures, m_settings, std::move(draw));

    m_closer = new CloserLookView(this);
    m_closer->installEventFilter(this);
    connect(m_closer, &CloserLookView::clicked, this, &ShowWindow::toggleToolbar);
    connect(m_closer, &CloserLookView::rightClicked, this, &ShowWindow::showPopupMenu);
    connect(m_closer, &CloserLookView::lookingChanged, this, &ShowWindow::lookingChanged);

    m_caption = new ShowCaption(this);

    m_pointerTimer = new QTimer(this);
    m_pointerTimer->setSingleShot(true);
    m_pointerTimer->setInterval(PointerRestMs);
    connect(m_pointerTimer, &QTimer::timeout, this, &ShowWindow::hidePointer);
}

ShowWindow::~ShowWindow()
{
    // A show taken down without a close event still hands the screen back.
    endShow();
}

bool ShowWindow::startShow()
{
    // The screen the user chose for the show, else the one the main window
    // is on.
    QScreen* screen = nullptr;
    if (QWidget* main = m_host->window())
        screen = main->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QList<QScreen*> screens = QGuiApplication::screens();
    QStringList names;
    for (const QScreen* each : screens)
        names << each->name();
    const int picked
        = ScreenChoice::pick(m_host->preferences().showScreen, names, int(screens.indexOf(screen)));
    if (picked >= 0 && picked < screens.size())
        screen = screens.at(picked);
    // A screen unplugged during the show takes the show with it; the main
    // window comes back on a screen that is still there.
    connect(qApp, &QGuiApplication::screenRemoved, this, [this, screen](QScreen* gone) {
        if (gone == screen && !m_ended)
            close();
    });
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    setGeometry(area);
    m_view->setGeometry(0, 0, area.width(), area.height());
    if (screen) {
        create();
        if (QWindow* handle = windowHandle())
            handle->setScreen(screen);
    }
    applyShowSettings();
    applyPreferences();

    // The first picture's decode starts here, and while it runs the
    // full-screen buffers are made, before the window appears.
    if (!m_playback->begin(m_host->pictureCount(), m_host->selectedIndex())) {
        close();
        return false;
    }
    m_view->prepareBuffers();
    m_host->onListGrown([this] { listGrown(); });
    m_host->onPreferencesChanged([this] { applyPreferences(); });
    m_host->onColoursChanged([this] { m_pictures->coloursChanged(); });
    updateCaption();
    m_inhibitor = std::make_unique<ScreenSaverInhibitor>();
    showFullScreen();
    raise();
    activateWindow();
    setFocus();
    m_lastPointer = QCursor::pos();
    m_pointerTimer->start();
    return true;
}

void ShowWindow::applyShowSettings()
{
    const SlideShowSettings& s = m_settings;
    m_view->setDelay(s.Delay);
    m_view->setStep(s.Step);
    m_view->setPlacement({ s.Stretch, s.Proportional, s.ShowCenter });
    m_view->setBackgroundColor(QColor::fromRgb(ColorRef::toRgb(s.BackgroundColor)));
    // A style out of range keeps the one in force. A background picture
    // that fails to load leaves the plain colour, and so does a plain
    // colour chosen during the show.
    const bool styleKnown = s.BackgroundStyle >= 0 && s.BackgroundStyle <= 3;
    m_pictures->setBackground(s.Background == 2 ? s.BackgroundImage : QString(),
        styleKnown ? s.BackgroundStyle : m_view->backgroundStyle());
}

void ShowWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_view->setGeometry(rect());
    leaveLook();
    m_closer->setGeometry(rect());
    m_pictures->viewResized();
}

void ShowWindow::transitionCompleted()
{
    if (m_ended)
        return;
    leaveLook();
    if (!m_playback->advance()) {
        // At the end of what has been found so far the last picture stands
        // until more are found or the finding is over.
        if (!m_host->stillFinding()) {
            const bool nothingShown = m_playback->foundNothingReadable();
            m_endedByItself = true;
            close();
            if (nothingShown)
                m_host->nothingReadable();
            return;
        }
        m_waitingForMore = true;
    }
    updateCaption();
}

void ShowWindow::listGrown()
{
    if (m_ended)
        return;
    m_playback->listGrew(m_host->pictureCount());
    if (std::exchange(m_waitingForMore, false))
        transitionCompleted();
    else
        updateCaption();
}

void ShowWindow::applyPreferences()
{
    const Preferences preferences = m_host->preferences();
    m_playback->setShuffle(preferences.shuffle);
    m_captionWanted = preferences.caption;
    m_view->setSlowZoom(preferences.slowZoom ? preferences.slowZoomAmount : SlowZoom::NoZoom);
    updateCaption();
}

void ShowWindow::updateCaption()
{
    // A screen reader hears the picture and how far the show has got as
    // they change, whether or not the caption is on screen.
    QString fileName;
    QString position;
    if (m_playback->pictureCount() > 0) {
        fileName = ShowCaption::fileNameText(m_host->picturePath(m_playback->currentIndex()));
        position = ShowCaption::positionText(
            m_playback->showPlace(), m_playback->showCount(), m_host->stillFinding());
        const QString spoken = fileName + QStringLiteral(", ") + position;
        if (m_view->accessibleDescription() != spoken) {
            m_view->setAccessibleDescription(spoken);
            QAccessibleEvent told(m_view, QAccessible::DescriptionChanged);
            QAccessible::updateAccessibility(&told);
        }
    }
    if (!m_captionWanted || m_playback->pictureCount() < 1) {
        m_caption->hide();
        return;
    }
    m_caption->setCaption(fileName, position);
    m_caption->show();
    m_caption->raise();
}

void ShowWindow::showPopupMenu()
{
    m_popupMenu->exec(QCursor::pos());
}

void ShowWindow::start()
{
    leaveLook();
    m_playback->start();
}

void ShowWindow::stop()
{
    m_playback->stop();
}

void ShowWindow::previous()
{
    leaveLook();
    m_playback->previous();
    updateCaption();
}

void ShowWindow::next()
{
    leaveLook();
    m_playback->next();
    updateCaption();
}

void ShowWindow::pauseResume()
{
    (m_playback->isPlaying() ? m_actions->stopAction : m_actions->startAction)->trigger();
}

void ShowWindow::stepBack()
{
    m_waitingForMore = false;
    leaveLook();
    m_playback->stepBack();
    updateCaption();
}

void ShowWindow::stepOn()
{
    m_waitingForMore = false;
    leaveLook();
    m_playback->stepOn();
    updateCaption();
}

void ShowWindow::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers().testFlag(Qt::ControlModifier)) {
        // Ctrl and the wheel zoom around the pointer; away from the user, in.
        const int steps = ShowKeys::wheelSteps(m_zoomPending, event->angleDelta().y());
        const QPointF at = m_closer->mapFromGlobal(event->globalPosition());
        for (int i = 0; i < std::abs(steps) && (steps > 0 || prepareLook()); ++i)
            steps < 0 ? m_closer->zoomIn(at) : m_closer->zoomOut(at);
        event->accept();
        return;
    }
    if (m_closer->isLooking()) {
        event->accept();
        return;
    }
    const int steps = ShowKeys::wheelSteps(m_wheelPending, event->angleDelta().y());
    for (int i = 0; i < std::abs(steps); ++i)
        steps < 0 ? stepBack() : stepOn();
    event->accept();
}

bool ShowWindow::prepareLook()
{
    if (m_closer->isLooking())
        return true;
    const PictureSupply::Entry* shown = m_pictures->shownPicture();
    // Mid-course the picture coming in is the one looked at; the pause
    // that follows shows it whole under the closer look.
    if (!shown)
        return false;
    m_closer->setGeometry(rect());
    m_closer->setBackgroundColour(m_view->backgroundColor());
    const QRect rest = Scene::pictureRect(shown->image.size(), m_view->sceneSize(), m_view->placement());
    m_closer->begin(shown->request.path, shown->image, shown->fullSize, rest);
    return true;
}

void ShowWindow::zoomIn()
{
    if (prepareLook())
        m_closer->zoomIn(m_closer->middle());
}

void ShowWindow::zoomOut()
{
    if (m_closer->isLooking())
        m_closer->zoomOut(m_closer->middle());
}

void ShowWindow::actualSize()
{
    if (prepareLook())
        m_closer->oneToOne(m_closer->middle());
}

void ShowWindow::fitScreen()
{
    m_closer->fit();
}

void ShowWindow::lookingChanged(bool looking)
{
    if (looking) {
        m_playAfterLook = m_playback->isPlaying();
        if (m_playAfterLook)
            m_playback->stop();
        return;
    }
    if (std::exchange(m_playAfterLook, false))
        m_playback->start();
}

void ShowWindow::leaveLook()
{
    m_playAfterLook = false;
    m_closer->end();
}

bool ShowWindow::panLook(int key)
{
    // An eighth of the screen a press; the picture moves the other way.
    const double across = m_closer->width() / 8.0, down = m_closer->height() / 8.0;
    switch (key) {
    case Qt::Key_Left:
        m_closer->panBy({ across, 0 });
        return true;
    case Qt::Key_Right:
        m_closer->panBy({ -across, 0 });
        return true;
    case Qt::Key_Up:
        m_closer->panBy({ 0, down });
        return true;
    case Qt::Key_Down:
        m_closer->panBy({ 0, -down });
        return true;
    default:
        return false;
    }
}

void ShowWindow::exitShow()
{
    // The toolbar goes first, so the keys below cannot land on it.
    if (m_toolbar)
        m_toolbar->close();
    m_playback->end();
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

void ShowWindow::toggleToolbar()
{
    if (m_toolbarShown) {
        m_toolbarShown = false;
        if (m_toolbar)
            m_toolbar->close();
        return;
    }
    m_toolbarShown = true;
    m_toolbar = new ShowToolbar(*m_actions, this);
    connect(m_toolbar, &ShowToolbar::closed, this, &ShowWindow::toolbarClosed);
    ApplySkin(m_toolbar);
    m_toolbar->show();
    m_toolbar->activateWindow(); // a window shown modeless takes the keys
}

void ShowWindow::toolbarClosed()
{
    m_toolbarShown = false;
    // The keys go back to the show, unless the show is ending itself.
    if (!m_ended)
        activateWindow();
}

void ShowWindow::openEffects()
{
    leaveLook();
    m_pictures->stop();
    // The effect already chosen stays; a changed list counts from the next
    // picture on.
    m_host->openEffectsDialog(this);
    if (m_playback->isPlaying())
        m_playback->replay();
}

void ShowWindow::openOptions()
{
    leaveLook();
    m_pictures->stop();
    // Whichever button closed it, the settings are handed over again; the
    // preferences follow by themselves (ShowHost::onPreferencesChanged).
    m_host->openOptionsDialog(this);
    applyShowSettings();
    if (m_playback->isPlaying())
        m_playback->replay();
}

bool ShowWindow::handleKey(QKeyEvent* event)
{
    // Zoomed, the arrows pan the picture instead of changing it.
    const Qt::KeyboardModifiers held = event->modifiers() & ~Qt::KeypadModifier;
    if (m_closer->isLooking() && held == Qt::NoModifier && panLook(event->key()))
        return true;
    return m_actions->handleKey(ShowKeys::showWindowRule(event->key(), event->modifiers()), this);
}

void ShowWindow::keyPressEvent(QKeyEvent* event)
{
    if (!handleKey(event))
        QWidget::keyPressEvent(event);
}

bool ShowWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The window sees the keys and the wheel before its view does.
    if (watched == m_view || watched == m_closer) {
        if (event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent*>(event)))
            return true;
        if (event->type() == QEvent::Wheel) {
            wheelEvent(static_cast<QWheelEvent*>(event));
            return true;
        }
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
    m_view->unsetCursor();
    unsetCursor();
    m_pointerTimer->start();
}

void ShowWindow::hidePointer()
{
    m_lastPointer = QCursor::pos();
    setCursor(Qt::BlankCursor);
    m_view->setCursor(Qt::BlankCursor);
}

void ShowWindow::closeEvent(QCloseEvent* event)
{
    endShow();
    event->accept();
}

void ShowWindow::endShow()
{
    if (m_ended)
        return;
    m_ended = true;
    leaveLook();
    m_pictures->stop();
    m_pointerTimer->stop();
    m_inhibitor.reset();
    // The toolbar goes with the show; the next show starts without it.
    if (m_toolbar)
        m_toolbar->close();
    m_toolbarShown = false;
    if (QWidget* main = m_host->window()) {
        main->show();
        main->raise();
        main->activateWindow();
    }
    // A show that ran to its end may have passed over unreadable pictures
    // after the last one it showed; that one is what the user saw last.
    const int last = m_playback->lastShownIndex();
    if (m_endedByItself && last >= 0)
        m_host->selectPicture(last);
    else if (m_playback->pictureCount() > 0)
        m_host->selectPicture(m_playback->currentIndex());
}
