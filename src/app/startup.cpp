#include "app/startup.h"

#include "app/appfolder.h"
#include "app/foldertree.h"
#include "app/mainwindow.h"
#include "app/memorypolicy.h"
#include "base/version.h"
#include "settings/appstate.h"

#include <QApplication>
#include <QScreen>

namespace Startup
{

int run(int argc, char** argv)
{
    MemoryPolicy::keepFreedBuffers();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantora"));
    QApplication::setApplicationVersion(versionText());
    QApplication::setDesktopFileName(QStringLiteral("vantora"));

    AppState state;
    const AppFolders folders = AppFoldersFrom(QCoreApplication::applicationDirPath());
    state.AppFolder = folders.AppFolder;
    state.AppFolderNoSlash = folders.AppFolderNoSlash;

    MainWindow main(state);
    // Without a window manager "maximised" means nothing; cover the screen anyway.
    if (const QScreen* screen = main.screen())
        main.setGeometry(screen->availableGeometry());
    main.showMaximized();
    // The tree opens on the program's folder and lists it.
    main.folderTree().start(state.AppFolderNoSlash);
    return app.exec();
}

} // namespace Startup
