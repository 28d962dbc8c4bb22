#include "app/mainwindow.h"

#include "settings/appstate.h"
#include "app/foldertree.h"
#include "transition/effects.h"
#include "widgets/picturebutton.h"
#include "widgets/previewpane.h"
#include "widgets/prompts.h"
#include "widgets/skin.h"
#include "widgets/splitbar.h"
#include "widgets/tilestrip.h"
#include "widgets/twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QThread>
#include <QTreeView>

namespace
{

QPixmap bitmap(int number)
{
    return QPixmap(QStringLiteral(":/bitmaps/%1.png").arg(number));
}

QString padded(const QString& label, const QString& keyHint)
{
    return label.leftJustified(29, u' ') + keyHint;
}

} // namespace

MainWindow::MainWindow(AppState& state, QWidget* parent)
    : QMainWindow(parent)
    , m_state(state)
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("Vantora"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/vantora.png")));
    setAccessibleName(QStringLiteral("Vantora"));
    createControls();
    createMenus();
    createStatusBar();
    Form_Load();
    m_folderTree = new ModBFF::FolderTree(
        m_state.BrowsePath, [this] { PathChange(); }, this);
    m_folderTree->setTreeHost(PicBrowse);
    // A dialog that has to end the program abruptly still lets the folder
    // tree go first, as closing this window does.
    Prompts::handlers().endProgram = [main = QPointer<MainWindow>(this)] {
        if (main)
            main->folderTree().CloseFolderTree();
        Prompts::exitAtOnce();
    };
    resize(px(8940), pxY(5820) + menuBar()->sizeHint().height());
    Form_Resize();
}

MainWindow::~MainWindow()
{
    ++m_listing; // a scan still letting events through ends here
}

int MainWindow::px(double twips) const
{
    return Twips::toPixels(twips, logicalDpiX());
}

QWidget* MainWindow::treeHost() const
{
    return PicBrowse;
}

void MainWindow::createControls()
{
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(client);

    Picture1 = new TileStrip(client);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setAccessibleName(QStringLiteral("Toolbar strip"));

    static const char* const tips[4] = { "Start slide show", "Transition effects", "Options", "Exit" };
    static const int lefts[4] = { 165, 960, 1755, 2550 };
    for (int i = 0; i < 4; ++i) {
        auto* button = new PictureButton(i, bitmap(101 + 2 * i), bitmap(102 + 2 * i), Picture1);
        button->setObjectName(QStringLiteral("PicToolbar(%1)").arg(i));
        button->setToolTip(QString::fromLatin1(tips[i]));
        button->setAccessibleName(QString::fromLatin1(tips[i]));
        button->setGeometry(px(lefts[i]), pxY(30), 52, 48); // never moved
        connect(button, &PictureButton::clicked, this, &MainWindow::PicToolbar_Click);
        PicToolbar[i] = button;
    }

    PicBrowse = new QWidget(client);
    PicBrowse->setObjectName(QStringLiteral("PicBrowse"));
    PicBrowse->setAccessibleName(QStringLiteral("Folders"));
    PicBrowse->setAutoFillBackground(true);
    {
        QPalette pal = PicBrowse->palette();
        pal.setColor(QPalette::Window, pal.color(QPalette::HighlightedText));
        PicBrowse->setPalette(pal);
    }

    SplitbarY = new Splitbar(Qt::Horizontal, client);
    SplitbarY->setObjectName(QStringLiteral("SplitbarY"));
    SplitbarY->setAccessibleName(QStringLiteral("Splitter between folders and preview"));
    connect(SplitbarY, &Splitbar::dragged, this, &MainWindow::SplitbarY_MouseMove);

    PicPreview = new PreviewPane(client);
    PicPreview->setObjectName(QStringLiteral("PicPreview"));
    PicPreview->setAccessibleName(QStringLiteral("Preview"));

    SplitbarX = new Splitbar(Qt::Vertical, client);
    SplitbarX->setObjectName(QStringLiteral("SplitbarX"));
    SplitbarX->setAccessibleName(QStringLiteral("Splitter between folders and pictures"));
    connect(SplitbarX, &Splitbar::dragged, this, &MainWindow::SplitbarX_MouseMove);

    ListView1 = new QTreeView(client);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setAccessibleName(QStringLiteral("Pictures"));
}

void MainWindow::createMenus()
{
    Menu_Main = menuBar()->addMenu(QStringLiteral("Main"));
    Menu_Main->setObjectName(QStringLiteral("Menu_Main"));
    Menu_Start = Menu_Main->addAction(QStringLiteral("Start slide show"), this, &MainWindow::Menu_Start_Click);
    Menu_Start->setObjectName(QStringLiteral("Menu_Start"));
    Menu_Start->setEnabled(false);
    Menu_Main->addSeparator();
    Menu_Exit = Menu_Main->addAction(QStringLiteral("Exit"), this, &MainWindow::Menu_Exit_Click);
    Menu_Exit->setObjectName(QStringLiteral("Menu_Exit"));

    M_O = menuBar()->addMenu(QStringLiteral("Options"));
    M_O->setObjectName(QStringLiteral("M_O"));
    Menu_Trans = M_O->addAction(QStringLiteral("Transition effects"), this, &MainWindow::Menu_Trans_Click);
    Menu_Trans->setObjectName(QStringLiteral("Menu_Trans"));
    Menu_Options = M_O->addAction(QStringLiteral("Options"), this, &MainWindow::Menu_Options_Click);
    Menu_Options->setObjectName(QStringLiteral("Menu_Options"));

    Menu_Help = menuBar()->addMenu(QStringLiteral("Help"));
    Menu_Help->setObjectName(QStringLiteral("Menu_Help"));
    Menu_Contents = Menu_Help->addAction(QStringLiteral("Contents"), this, &MainWindow::Menu_Contents_Click);
    Menu_Contents->setObjectName(QStringLiteral("Menu_Contents"));
    Menu_About = Menu_Help->addAction(QStringLiteral("About"), this, &MainWindow::Menu_About_Click);
    Menu_About->setObjectName(QStringLiteral("Menu_About"));

    // The slide show's pop-up menu belongs to this window but never shows in its bar.
    X_Menu = new QMenu(QStringLiteral("X_Menu"), this);
    X_Menu->setObjectName(QStringLiteral("X_Menu"));
    struct Item {
        const char* name;
        const char* label;
        const char* hint;
    };
    static const Item items[] = {
        { "X_start", "Start", "Ctrl+S" },
        { "X_stop", "Stop", "Ctrl+T" },
        { "x_Prev", "Previous picture", "PageUp" },
        { "x_Next", "Next picture", "PageDown" },
        { "X_toolbar", "Show/Hide toolbar", "Ctrl+H" },
        { nullptr, nullptr, nullptr },
        { "X_select", "Select transition effects", "Ctrl+E" },
        { "X_options", "Options", "Ctrl+O" },
        { nullptr, nullptr, nullptr },
        { "X_Exit", "Exit", "Ctrl+X" },
    };
    for (const Item& item : items) {
        if (!item.name) {
            X_Menu->addSeparator();
            continue;
        }
        QAction* action
            = X_Menu->addAction(padded(QString::fromLatin1(item.label), QString::fromLatin1(item.hint)));
        action->setObjectName(QString::fromLatin1(item.name));
    }
}

void MainWindow::createStatusBar()
{
    static const char* const names[3] = { "Folder totals", "Picture name", "Picture details" };
    for (int i = 0; i < 3; ++i) {
        auto* panel = new QLabel(this);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i + 1));
        panel->setAccessibleName(QString::fromLatin1(names[i]));
        panel->setTextFormat(Qt::PlainText);
        statusBar()->addWidget(panel, i == 2 ? 3 : 1);
        StatusPanels[i] = panel;
    }
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    statusBar()->setSizeGripEnabled(true);
}

void MainWindow::Form_Load()
{
    ImageList1 = QIcon(QStringLiteral(":/icons/101.png"));
    Image1 = bitmap(109);
    Picture1->setTile(Image1);
    createList(); // report view, SetupColumns, full-row selection and grid lines
    m_state.SlideShowSettings = BasicFunc::LoadSettings(m_state.AppFolder, Effects::Count);
    ApplySkin(this);
}

void MainWindow::setStatus(int panel, const QString& text)
{
    StatusPanels[std::size_t(panel)]->setText(text);
}

bool MainWindow::isStartEnabled() const
{
    return Menu_Start->isEnabled();
}

void MainWindow::PicToolbar_Click(int index)
{
    switch (index) {
    case 0:
        if (m_scanning)
            break; // the list is being filled; the show would get half of it
        if (pictureCount() > 0) {
            StartSlideShow(); // whether or not the selected picture could be loaded
        } else {
            QMessageBox box(QMessageBox::Information, QStringLiteral("Wrong"),
                QStringLiteral("Can not find any jpg file."), QMessageBox::Ok, this);
            box.exec();
        }
        break;
    case 1:
        Menu_Trans_Click();
        break;
    case 2:
        Menu_Options_Click();
        break;
    case 3:
        close();
        break;
    default:
        break;
    }
}

void MainWindow::Menu_Exit_Click()
{
    close();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    Form_QueryUnload();
    event->accept();
    Form_Unload();
}

void MainWindow::Form_QueryUnload()
{
    ++m_listing; // a scan that is letting events through stops at its next batch
    m_folderTree->CloseFolderTree();
}

void MainWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
    QMainWindow::changeEvent(event);
}

void MainWindow::Form_Activate()
{
    // Once per run: coming back from the show must not move the tree.
    if (m_activated)
        return;
    m_folderTree->SelectFolder(m_state.AppFolderNoSlash);
    m_activated = true;
}

void MainWindow::Form_Unload()
{
    // Nothing is saved at shutdown: the dialogs save what they change.
    // Without a running event loop (a window driven by a test) there is no
    // program to end, and telling Qt to quit would only cut short the next
    // modal loop.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}
