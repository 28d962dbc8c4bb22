#include "app/appfolder.h"

namespace Startup
{

AppFolders appFoldersFrom(const QString& executableFolder)
{
    AppFolders folders;
    folders.appFolder = executableFolder;
    if (!folders.appFolder.endsWith(u'/'))
        folders.appFolder += u'/';
    folders.treeStartFolder = folders.appFolder.chopped(1);
    // The root has no name without its separator; the tree still needs a folder.
    if (folders.treeStartFolder.isEmpty())
        folders.treeStartFolder = QStringLiteral("/");
    return folders;
}

} // namespace Startup
