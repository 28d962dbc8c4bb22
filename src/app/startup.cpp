#include "app/startup.h"

#include "app/appfolder.h"
#include "app/appstate.h"
#include "app/commandline.h"
#include "app/exitdeadline.h"
#include "app/foldertree.h"
#include "app/mainwindow.h"
#include "app/memorypolicy.h"
#include "app/translations.h"
#include "base/pathcodec.h"
#include "base/version.h"
#include "settings/preferences.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QStandardPaths>

#include <algorithm>
#include <csignal>

#include <sys/stat.h>

namespace Startup
{

namespace
{

// Room kept for the window manager's frame: title bar above, borders around.
constexpr int FrameTop = 40;
constexpr int FrameSide = 8;

// stat() on the exact bytes: a name that is not UTF-8 is found too.
bool statPath(const QString& path, struct stat& info)
{
    return !path.isEmpty() && ::stat(PathCodec::encode(path).constData(), &info) == 0;
}

} // namespace

QString startFolder(const QString& named, const QString& lastFolder, const QString& firstFolder)
{
    struct stat info;
    if (statPath(named, info)) {
        const QString absolute = QDir(named).absolutePath();
        return QDir::cleanPath(S_ISDIR(info.st_mode) ? absolute : QFileInfo(absolute).absolutePath());
    }
    if (statPath(lastFolder, info) && S_ISDIR(info.st_mode))
        return QDir::cleanPath(lastFolder);
    return firstFolder;
}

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
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine::Parsed commandLine = CommandLine::parse(arguments);
    if (commandLine.request != CommandLine::Request::Run) {
        // No window system: the answer is text, in the user's language.
        QCoreApplication core(argc, argv);
        Translations::install(core, QLocale());
        return CommandLine::answer(commandLine);
    }

    MemoryPolicy::keepFreedBuffers();
    // A write past the file-size limit fails with an error (which the
    // dialogs report) instead of killing the program.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantora"));
    QApplication::setApplicationVersion(versionText());
    QApplication::setDesktopFileName(QStringLiteral("vantora"));
    Translations::install(app, QLocale());

    AppState state;
    const AppFolders folders = appFoldersFrom(QCoreApplication::applicationDirPath());
    state.appFolder = folders.appFolder;
    state.preferences.load();
    const Preferences& preferences = state.preferences.values();
    const QString named = namedPath(QCoreApplication::arguments());
    const QString first = firstFolder(folders, SettingsFile::writableFolder(folders.appFolder),
        QStandardPaths::writableLocation(QStandardPaths::PicturesLocation), QDir::homePath());
    state.treeStartFolder = startFolder(named, preferences.lastFolder, first);

    MainWindow main(state);
    // A sensible window inside the screen when un-maximised, and maximised,
    // unless the user left it otherwise last time.
    if (const QScreen* screen = main.screen())
        main.setGeometry(restoredGeometry(screen->availableGeometry(), main.minimumSizeHint()));
    if (main.restoreRemembered(preferences))
        main.show();
    else
        main.showMaximized();
    // The folder or picture the user named (command line, "Open with"); a
    // name with nothing behind it is told and the start goes on as usual.
    if (!named.isEmpty())
        main.openPath(named);
    main.folderTree().start(state.treeStartFolder);
    const int exitCode = app.exec();
    // The user asked to end: the teardown that follows gets a second.
    ExitDeadline::arm(1000, exitCode);
    return exitCode;
}

} // namespace Startup
