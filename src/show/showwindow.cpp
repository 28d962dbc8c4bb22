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
    ShowHost* list = m_host.get();
    build([list](int index) { return list->picturePath(index); }, nullptr);
    m_stages.add(*m_pictures);
    connect(m_pictures, &ShowPictures::done, this, [this] { screenDone(*m_pictures); });
    m_playback = std::make_unique<Playback>(m_stages, m_settings, std::move(draw));
}

ShowWindow::ShowWindow(ShowWindow& leader, QScreen* screen)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    , m_settings(leader.m_settings)
    , m_follows(true)
    , m_leader(&leader)
{
    ShowHost* list = leader.m_host.get();
    // The same supply: screens of one size share each decode.
    build([list](int index) { return list->picturePath(index); }, leader.m_pictures->sharedSupply());
    coverScreen(screen);
}

void ShowWindow::build(ShowPictures::PathAt pathAt, std::shared_ptr<PictureSupply> supply)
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
    m_pictures = supply ? new ShowPictures(*m_view, std::move(pathAt), std::move(supply), this)
                        : new ShowPictures(*m_view, std::move(pathAt), this);

    m_actions = new ShowActions(this);
    for (const ShowActions::Command& command : ShowActions::commands())
        connect((*m_actions).*command.action, &QAction::triggered, this, command.run);
    addActions(m_actions->all());
    m_popupMenu = m_actions->createPopupMenu(this);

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

ShowWindow* ShowWindow::leading() const
{
    return m_follows ? m_leader.data() : const_cast<ShowWindow*>(this);
}

bool ShowWindow::handOver(void (ShowWindow::*command)())
{
    if (!m_follows)
        return false;
    if (m_leader && !m_ended)
        (m_leader->*command)();
    return true;
}

QList<ShowWindow*> ShowWindow::screenWindows() const
{
    const ShowWindow* leader = leading();
    QList<ShowWindow*> windows;
    if (!leader)
        return windows;
    if (!leader->m_standingDown && !leader->m_ended)
        windows << const_cast<ShowWindow*>(leader);
    for (const QPointer<ShowWindow>& other : leader->m_followers)
        if (other && !other->m_ended)
            windows << other.data();
    return windows;
}

void ShowWindow::coverScreen(QScreen* screen)
{
    // A screen unplugged during the show takes its window with it; the
    // main window comes back on a screen that is still there once the last
    // one has gone.
    connect(qApp, &QGuiApplication::screenRemoved, this, [this, screen](QScreen* gone) {
        if (gone == screen && !m_ended)
            screenGone();
    });
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    setGeometry(area);
    m_view->setGeometry(0, 0, area.width(), area.height());
    if (screen) {
        create();
        if (QWindow* handle = windowHandle())
            handle->setScreen(screen);
    }
}

bool ShowWindow::startShow()
{
    // The screens the user chose for the show; the main window's first,
    // which this window covers.
    QScreen* mainScreen = nullptr;
    if (QWidget* main = m_host->window())
        mainScreen = main->screen();
    if (!mainScreen)
        mainScreen = QGuiApplication::primaryScreen();
    const QList<QScreen*> screens = QGuiApplication::screens();
    QStringList names;
    for (const QScreen* each : screens)
        names << each->name();
    QList<QScreen*> covered;
    for (int index :
        ScreenChoice::cover(m_host->preferences().showScreen, names, int(screens.indexOf(mainScreen))))
        covered << (index >= 0 && index < screens.size() ? screens.at(index) : mainScreen);
    coverScreen(covered.value(0, mainScreen));
    for (QScreen* other : covered.mid(1)) {
        auto* window = new ShowWindow(*this, other);
        m_followers << window;
        m_stages.add(*window->m_pictures);
        ShowPictures* pictures = window->m_pictures;
        connect(pictures, &ShowPictures::done, this, [this, pictures] { screenDone(*pictures); });
    }
    applyShowSettings();
    applyPreferences();

    // The first picture's decode starts here, and while it runs the
    // full-screen buffers are made, before the windows appear.
    if (!m_playback->begin(m_host->pictureCount(), m_host->selectedIndex())) {
        close();
        return false;
    }
    for (ShowWindow* window : screenWindows())
        window->m_view->prepareBuffers();
    m_host->onListGrown([this] { listGrown(); });
    m_host->onPreferencesChanged([this] { applyPreferences(); });
    m_host->onColoursChanged([this] {
        QList<ShowPictures*> screens;
        for (ShowWindow* window : screenWindows())
            screens << window->m_pictures;
        ShowPictures::coloursChanged(screens);
    });
    updateCaption();
    m_inhibitor = std::make_unique<ScreenSaverInhibitor>();
    // This window last: it takes the keys.
    for (ShowWindow* window : screenWindows()) {
        window->showFullScreen();
        window->m_lastPointer = QCursor::pos();
        window->m_pointerTimer->start();
    }
    raise();
    activateWindow();
    setFocus();
    return true;
}

void ShowWindow::applyShowSettings()
{
    if (handOver(&ShowWindow::applyShowSettings))
        return;
    for (ShowWindow* window : screenWindows())
        window->applyScreenSettings();
}

void ShowWindow::applyScreenSettings()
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

void ShowWindow::screenDone(ShowPictures& pictures)
{
    if (m_stages.reported(pictures))
        transitionCompleted();
}

void ShowWindow::screenWindowGone(ShowWindow* window)
{
    // Its pictures go with it.
    const bool lastAwaited = m_stages.remove(*window->m_pictures);
    if (m_ended)
        return;
    m_followers.removeAll(window);
    m_followers.removeAll(nullptr);
    if (screenWindows().isEmpty()) {
        close(); // the last screen of the show has gone
        return;
    }
    // The others have shown the picture their time: the show moves on.
    if (lastAwaited)
        QTimer::singleShot(0, this, &ShowWindow::transitionCompleted);
}

void ShowWindow::screenGone()
{
    if (m_follows || screenWindows().size() < 2) {
        close();
        return;
    }
    // The leading window's screen went while others show the show: it
    // leaves its screen and leads on, unseen.
    m_standingDown = true;
    leaveLook();
    if (m_toolbar)
        m_toolbar->close();
    m_pointerTimer->stop();
    const bool lastAwaited = m_stages.remove(*m_pictures);
    m_pictures->release();
    hide();
    if (ShowWindow* other = screenWindows().value(0)) {
        other->raise();
        other->activateWindow();
    }
    if (lastAwaited)
        QTimer::singleShot(0, this, &ShowWindow::transitionCompleted);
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
    if (m_ended || m_follows)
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
    for (ShowWindow* window : screenWindows())
        window->m_view->setSlowZoom(preferences.slowZoom ? preferences.slowZoomAmount : SlowZoom::NoZoom);
    updateCaption();
}

void ShowWindow::updateCaption()
{
    if (handOver(&ShowWindow::updateCaption))
        return;
    const bool any = m_playback->pictureCount() > 0;
    QString fileName;
    QString position;
    if (any) {
        fileName = ShowCaption::fileNameText(m_host->picturePath(m_playback->currentIndex()));
        position = ShowCaption::positionText(
            m_playback->showPlace(), m_playback->showCount(), m_host->stillFinding());
    }
    for (ShowWindow* window : screenWindows())
        window->showCaption(any, fileName, position);
}

void ShowWindow::showCaption(bool any, const QString& fileName, const QString& position)
{
    // A screen reader hears the picture and how far the show has got as
    // they change, whether or not the caption is on screen.
    if (any) {
        const QString spoken = fileName + QStringLiteral(", ") + position;
        if (m_view->accessibleDescription() != spoken) {
            m_view->setAccessibleDescription(spoken);
            QAccessibleEvent told(m_view, QAccessible::DescriptionChanged);
            QAccessible::updateAccessibility(&told);
        }
    }
    const ShowWindow* leader = leading();
    if (!leader || !leader->m_captionWanted || !any) {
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
    if (handOver(&ShowWindow::start))
        return;
    leaveLook();
    m_playback->start();
}

void ShowWindow::stop()
{
    if (handOver(&ShowWindow::stop))
        return;
    m_playback->stop();
}

void ShowWindow::previous()
{
    if (handOver(&ShowWindow::previous))
        return;
    leaveLook();
    m_playback->previous();
    updateCaption();
}

void ShowWindow::next()
{
    if (handOver(&ShowWindow::next))
        return;
    leaveLook();
    m_playback->next();
    updateCaption();
}

void ShowWindow::pauseResume()
{
    if (handOver(&ShowWindow::pauseResume))
        return;
    (m_playback->isPlaying() ? m_actions->stopAction : m_actions->startAction)->trigger();
}

void ShowWindow::stepBack()
{
    if (handOver(&ShowWindow::stepBack))
        return;
    m_waitingForMore = false;
    leaveLook();
    m_playback->stepBack();
    updateCaption();
}

void ShowWindow::stepOn()
{
    if (handOver(&ShowWindow::stepOn))
        return;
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
    // From the frame on screen, wherever the slow zoom has got to.
    m_closer->begin(shown->request.path, shown->image, shown->fullSize, rest, m_view->shownPart());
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
    if (m_follows) {
        if (m_leader && !m_ended)
            m_leader->lookingChanged(looking);
        return;
    }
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
    // Every screen leaves its closer look when the show moves.
    if (m_follows && m_leader && !m_ended) {
        m_leader->leaveLook();
        return;
    }
    m_playAfterLook = false;
    m_closer->end();
    for (const QPointer<ShowWindow>& other : m_followers)
        if (other)
            other->m_closer->end();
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
    if (handOver(&ShowWindow::exitShow))
        return;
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
    // Where the system puts it, unless that is off this window's screen (the
    // show on another screen than the first): then in this one's corner.
    if (!geometry().contains(m_toolbar->geometry().center()))
        m_toolbar->move(geometry().topLeft());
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
    // Over the screen the user asked on.
    if (ShowWindow* leader = leading(); leader && !m_ended)
        leader->openEffectsOver(this);
}

void ShowWindow::openOptions()
{
    if (ShowWindow* leader = leading(); leader && !m_ended)
        leader->openOptionsOver(this);
}

void ShowWindow::openEffectsOver(QWidget* over)
{
    leaveLook();
    m_stages.stop();
    // The effect already chosen stays; a changed list counts from the next
    // picture on.
    m_host->openEffectsDialog(over);
    if (m_playback->isPlaying() && !m_ended)
        m_playback->replay();
}

void ShowWindow::openOptionsOver(QWidget* over)
{
    leaveLook();
    m_stages.stop();
    // Whichever button closed it, the settings are handed over again; the
    // preferences follow by themselves (ShowHost::onPreferencesChanged).
    m_host->openOptionsDialog(over);
    if (m_ended)
        return;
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
    // Esc closes the leading window, which ends the show on every screen.
    const ShowKeys::KeyRule rule = ShowKeys::showWindowRule(event->key(), event->modifiers());
    ShowWindow* closed = rule == ShowKeys::KeyRule::Close && leading() ? leading() : this;
    return m_actions->handleKey(rule, closed);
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
    // The toolbar goes with the show; the next show starts without it.
    if (m_toolbar)
        m_toolbar->close();
    m_toolbarShown = false;
    if (m_follows) {
        // One screen of the show has gone; the others go on.
        if (m_leader)
            m_leader->screenWindowGone(this);
        return;
    }
    m_inhibitor.reset();
    for (const QPointer<ShowWindow>& other : std::exchange(m_followers, {}))
        if (other)
            other->close();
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
