#include "app/mainwindow.h"

#include "app/appstate.h"
#include "app/foldertree.h"
#include "app/subfoldershowlist.h"
#include "catalogue/folderscan.h"
#include "catalogue/folderwatch.h"
#include "catalogue/picturelistmodel.h"
#include "catalogue/scandisk.h"
#include "catalogue/takendatereader.h"
#include "settings/preferences.h"
#include "transition/effects.h"
#include "widgets/picturebutton.h"
#include "widgets/prompts.h"
#include "widgets/skin.h"
#include "widgets/tilestrip.h"

#include "app/screencolours.h"
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>

#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QStatusBar>
#include <QThread>

MainWindow::MainWindow(AppState& state, QWidget* parent)
    : QMainWindow(parent)
    , m_state(state)
{
    m_listedTypes = m_state.preferences.values().allPictureTypes ? ScanDisk::PictureTypes::AllTypes
                                                                 : ScanDisk::PictureTypes::JpegOnly;
    // Whoever changes a preference (Options, another Vantora), the list follows.
    connect(&m_state.preferences, &PreferenceStore::changed, this, &MainWindow::followPictureTypes);
    m_screenColours = new ScreenColours(m_state.preferences, this);
    connect(m_screenColours, &ScreenColours::changed, this, &MainWindow::rereadPreview);
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("Vantora"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/vantora.png")));
    setAccessibleName(QStringLiteral("Vantora"));
    createActions();
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("clientArea"));
    setCentralWidget(client);
    createStrip(client);
    createPanes(client);
    createMenus();
    createStatusBar();
    loadResources();
    m_folderTree = new FolderTree(
        m_state.browsePath, [this] { listFolder(); }, this);
    m_folderTree->setTreeHost(folderPane);
    // A dialog that has to end the program abruptly still lets the folder
    // tree go first, as closing this window does.
    Prompts::handlers().endProgram = [main = QPointer<MainWindow>(this)] {
        if (main)
            main->folderTree().closeTree();
        Prompts::exitAtOnce();
    };
    m_watch = new FolderWatch(this);
    connect(m_watch, &FolderWatch::folderChanged, this, &MainWindow::followFolderChanges);
    resize(px(8940), pxY(5820) + menuBar()->sizeHint().height());
    setAcceptDrops(true); // a folder or picture dropped here opens
}

MainWindow::~MainWindow()
{
    m_scan->cancel(); // its batches are for this window only
}

QWidget* MainWindow::treeHost() const
{
    return folderPane;
}

void MainWindow::createActions()
{
    // One action per command: the menus and the picture buttons share them.
    auto make = [this](const char* name, const QString& text, auto slot) {
        auto* action = new QAction(text, this);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    startShowAction = make("startShowAction", tr("&Start slide show"), &MainWindow::requestShow);
    startShowAction->setEnabled(false); // until a selected picture has been read
    exitAction = make("exitAction", tr("E&xit"), &MainWindow::close);
    effectsAction = make("effectsAction", tr("&Transition effects"), &MainWindow::openEffectsDialog);
    optionsAction = make("optionsAction", tr("&Options"), &MainWindow::openOptionsDialog);
    helpContentsAction = make("helpContentsAction", tr("&Contents"), &MainWindow::openHelpContents);
    aboutAction = make("aboutAction", tr("&About"), &MainWindow::openAbout);
    // F1 (help), Ctrl+Q (end the program) and F5 (refresh) work anywhere in
    // the window. They are not shown in the menus, whose items keep only
    // their Alt letters; F5 has no menu item at all.
    auto windowKey
        = [this, &make](const char* name, const QString& text, auto slot, const QKeySequence& keys) {
              QAction* action = make(name, text, slot);
              action->setShortcut(keys);
              action->setShortcutContext(Qt::WindowShortcut);
              addAction(action);
              return action;
          };
    windowKey("helpKeyAction", tr("&Contents"), &MainWindow::openHelpContents, QKeySequence(Qt::Key_F1));
    windowKey("quitKeyAction", tr("E&xit"), &MainWindow::close, QKeySequence(Qt::CTRL | Qt::Key_Q));
    refreshAction
        = windowKey("refreshAction", tr("&Refresh"), &MainWindow::refresh, QKeySequence(Qt::Key_F5));
}

void MainWindow::createMenus()
{
    mainMenu = menuBar()->addMenu(tr("&Main"));
    mainMenu->setObjectName(QStringLiteral("mainMenu"));
    mainMenu->addAction(startShowAction);
    mainMenu->addSeparator();
    mainMenu->addAction(exitAction);

    createViewMenu();

    optionsMenu = menuBar()->addMenu(tr("&Options"));
    optionsMenu->setObjectName(QStringLiteral("optionsMenu"));
    optionsMenu->addAction(effectsAction);
    optionsMenu->addAction(optionsAction);

    helpMenu = menuBar()->addMenu(tr("&Help"));
    helpMenu->setObjectName(QStringLiteral("helpMenu"));
    helpMenu->addAction(helpContentsAction);
    helpMenu->addAction(aboutAction);
}

void MainWindow::createStatusBar()
{
    static const char* const names[3]
        = { QT_TR_NOOP("Folder totals"), QT_TR_NOOP("Picture name"), QT_TR_NOOP("Picture details") };
    for (int i = 0; i < 3; ++i) {
        auto* panel = new QLabel(this);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i + 1));
        // No accessible name: in Qt 6.4 it would replace the text that a
        // screen reader should read. The description says what it is.
        panel->setAccessibleDescription(tr(names[i]));
        panel->setTextFormat(Qt::PlainText);
        statusBar()->addWidget(panel, i == 2 ? 3 : 1);
        statusPanels[i] = panel;
    }
    // While the dates taken are read, how far; hidden otherwise.
    datesPanel = new QLabel(this);
    datesPanel->setObjectName(QStringLiteral("DatesPanel"));
    datesPanel->setAccessibleDescription(tr("Dates taken"));
    datesPanel->setTextFormat(Qt::PlainText);
    datesPanel->hide();
    statusBar()->addWidget(datesPanel, 1);
    statusBar()->setObjectName(QStringLiteral("statusBar"));
    statusBar()->setSizeGripEnabled(true);
}

void MainWindow::loadResources()
{
    m_listIcon = QIcon(QStringLiteral(":/icons/picture-item.png"));
    buttonStrip->setTile(QPixmap(QStringLiteral(":/buttons/strip-tile.png")));
    createList(); // report view, columns, full-row selection and grid lines
    m_state.settingsLocation = SettingsFile::locate(m_state.appFolder);
    m_state.settings = SettingsFile::load(m_state.settingsLocation, Effects::Count);
    ApplySkin(this);
}

void MainWindow::setStatus(int panel, const QString& text)
{
    statusPanels[std::size_t(panel)]->setText(text);
}

bool MainWindow::isStartEnabled() const
{
    return startShowAction->isEnabled();
}

void MainWindow::startShowIfAnyPicture()
{
    if (m_scanning)
        return; // the list is being filled; the show would get half of it
    // A folder that holds only folders still has a show when they are included.
    m_state.preferences.reloadIfChanged(); // another program may have set it
    if (pictureCount() > 0 || m_state.preferences.values().includeSubfolders) {
        requestShow();
        return;
    }
    tellNoPictures();
}

void MainWindow::tellNoPictures()
{
    Prompts::message(this, QMessageBox::Information, tr("Wrong"),
        m_listedTypes == ScanDisk::PictureTypes::AllTypes ? tr("Can not find any picture file.")
                                                          : tr("Can not find any jpg file."));
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    m_scan->cancel(); // a folder still being read is not wanted any more
    m_dates->cancel();
    m_listingBatches.clear();
    m_listingFeed->stop();
    m_watch->stop();
    saveRemembered();
    m_folderTree->closeTree();
    event->accept();
    // config.cfg is not written at shutdown: the dialogs save what they change.
    // Without a running event loop (a window driven by a test) there is no
    // program to end, and telling Qt to quit would only cut short the next
    // modal loop.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

void MainWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        // Back from elsewhere: another program may have written the preferences.
        m_state.preferences.reloadIfChanged();
        selectStartFolderOnce();
    }
    QMainWindow::changeEvent(event);
}

void MainWindow::selectStartFolderOnce()
{
    // Once per run: coming back from the show must not move the tree.
    if (m_activated)
        return;
    m_folderTree->selectFolder(m_state.treeStartFolder);
    m_activated = true;
}

bool MainWindow::openPath(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) {
        Prompts::message(this, QMessageBox::Warning, QStringLiteral("Vantora"),
            tr("Cannot open \"%1\": there is no such file or folder.").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    const QString folder = QDir::cleanPath(info.isDir() ? info.absoluteFilePath() : info.absolutePath());
    m_pictureToSelect = info.isDir() ? QString() : QDir::cleanPath(info.absoluteFilePath());
    m_state.treeStartFolder = folder;
    const bool typesChanged = !info.isDir() && listTypeOf(info.fileName());
    // The user named this folder or picture: the arrow keys go to its pictures.
    m_focusListWhenListed = true;
    if (!m_folderTree->treeView())
        return true; // the tree starts on it and lists it
    if (!typesChanged && !m_scanning && QDir::cleanPath(m_state.currentFolder) == folder
        && pictureCount() > 0) {
        selectPicture(std::max(0, listedRowOf(m_pictureToSelect))); // listed already
        m_pictureToSelect.clear();
        activeListView()->setFocus(Qt::OtherFocusReason);
        return true;
    }
    const std::uint64_t listing = m_listing;
    m_folderTree->selectFolder(folder); // a change of selection lists it
    if (QDir::cleanPath(m_state.currentFolder) != folder || (typesChanged && m_listing == listing)) {
        // The tree cannot show it (under a hidden folder) or had it selected;
        // a folder listed before the types changed is listed again.
        m_state.browsePath = folder;
        listFolder();
    }
    return true;
}

bool MainWindow::listTypeOf(const QString& fileName)
{
    // A picture of a type the list leaves out would not be listed, and
    // another would be selected in its place: the list takes every type
    // then, for good, as if the user had ticked it in Options. Nothing is
    // listed here: the caller lists the picture's folder once, and selects it.
    using ScanDisk::PictureTypes;
    const QByteArray name = QFile::encodeName(fileName);
    if (m_state.preferences.values().allPictureTypes
        || ScanDisk::isPictureName(name.constData(), std::size_t(name.size()), PictureTypes::JpegOnly)
        || !ScanDisk::isPictureName(name.constData(), std::size_t(name.size()), PictureTypes::AllTypes))
        return false;
    m_listedTypes = PictureTypes::AllTypes; // first: the change below must not list anything
    Preferences all = m_state.preferences.values();
    all.allPictureTypes = true;
    if (!m_state.preferences.set(all))
        Prompts::message(this, QMessageBox::Warning, QStringLiteral("Vantora"),
            tr("Can not save the preferences to %1.").arg(Preferences::filePath()));
    m_typesNote = tr("All picture types are listed now, to show %1.").arg(fileName);
    return true;
}

int MainWindow::listedRowOf(const QString& path) const
{
    if (path.isEmpty())
        return -1;
    for (int row = 0; row < m_list->count(); ++row)
        if (QDir::cleanPath(m_list->item(row).path) == path)
            return row;
    return -1;
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!urls.isEmpty() && urls.first().isLocalFile())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return;
    event->acceptProposedAction();
    // Only the first: the window shows one folder at a time.
    openPath(urls.first().toLocalFile());
}
