#include "app/startup.h"

#include "app/appfolder.h"
#include "app/appstate.h"
#include "app/foldertree.h"
#include "app/mainwindow.h"
#include "app/memorypolicy.h"
#include "base/version.h"

#include <QApplication>
#include <QScreen>

#include <algorithm>
#include <csignal>

namespace Startup
{

namespace
{

// Room kept for the window manager's frame: title bar above, borders around.
constexpr int FrameTop = 40;
constexpr int FrameSide = 8;

} // namespace

QRect restoredGeometry(const QRect& available, const QSize& least)
{
    const QSize most(std::max(1, available.width() - 2 * FrameSide),
        std::max(1, available.height() - FrameTop - FrameSide));
    const QSize size = (available.size() * 3 / 4).expandedTo(least).boundedTo(most);
    // Centred, with the frame's share above the client area.
    const int left = available.left() + (available.width() - size.width()) / 2;
    const int spare = available.height() - size.height() - FrameTop - FrameSide;
    const int top = available.top() + FrameTop + std::max(0, spare / 2);
    return QRect(QPoint(left, top), size);
}

QString namedPath(const QStringList& arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--"))
            return i + 1 < arguments.size() ? arguments.at(i + 1) : QString();
        if (!argument.isEmpty() && !argument.startsWith(QLatin1Char('-')))
            return argument;
    }
    return {};
}

int run(int argc, char** argv)
{
    MemoryPolicy::keepFreedBuffers();
    // A write past the file-size limit fails with an error (which the
    // dialogs report) instead of killing the program.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantora"));
    QApplication::setApplicationVersion(versionText());
    QApplication::setDesktopFileName(QStringLiteral("vantora"));

    AppState state;
    const AppFolders folders = appFoldersFrom(QCoreApplication::applicationDirPath());
    state.appFolder = folders.appFolder;
    state.treeStartFolder = folders.treeStartFolder;

    MainWindow main(state);
    // Maximised, and a sensible window inside the screen when un-maximised.
    if (const QScreen* screen = main.screen())
        main.setGeometry(restoredGeometry(screen->availableGeometry(), main.minimumSizeHint()));
    main.showMaximized();
    // The folder or picture the user named (command line, "Open with"), else
    // the program's folder; a name with nothing behind it is told and the
    // start goes on as usual.
    const QString named = namedPath(QCoreApplication::arguments());
    if (!named.isEmpty())
        main.openPath(named);
    main.folderTree().start(state.treeStartFolder);
    return app.exec();
}

} // namespace Startup
