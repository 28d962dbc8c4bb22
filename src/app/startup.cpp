#include "app/startup.h"

#include "app/appfolder.h"
#include "app/foldertree.h"
#include "app/mainwindow.h"
#include "app/memorypolicy.h"
#include "base/version.h"
#include "app/appstate.h"

#include <QApplication>
#include <QScreen>

#include <csignal>

namespace Startup
{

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
    // Without a window manager "maximised" means nothing; cover the screen anyway.
    if (const QScreen* screen = main.screen())
        main.setGeometry(screen->availableGeometry());
    main.showMaximized();
    // The tree opens on the program's folder and lists it.
    main.folderTree().start(state.treeStartFolder);
    return app.exec();
}

} // namespace Startup
