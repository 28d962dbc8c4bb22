/*
 * Works out the program folder, with a separator at its end, and the tree's start folder without
 * it from the executable's folder, then chooses the folder the tree first opens on.
 */
#include "app/appfolder.h"

#include <QDir>
#include <QFileInfo>

namespace Startup
{

AppFolders appFoldersFrom(const QString& executableFolder)
{
    AppFolders folders;
    folders.appFolder = executableFolder;
    if (!folders.appFolder.endsWith(u'/'))
        folders.appFolder += u'/';
    // This drops the separator added above: "/opt/v" gives "/opt/v", but "/" gives an empty
    // string.
    folders.treeStartFolder = folders.appFolder.chopped(1);
    // The root has no name without its separator; the tree still needs a folder.
    if (folders.treeStartFolder.isEmpty())
        folders.treeStartFolder = QStringLiteral("/");
    return folders;
}

QString firstFolder(const AppFolders& folders, bool readyToRun, const QString& pictures, const QString& home)
{
    if (readyToRun)
        return folders.treeStartFolder;
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir())
        return QDir::cleanPath(pictures);
    return home.isEmpty() ? QDir::rootPath() : QDir::cleanPath(home);
}

} // namespace Startup
