#include "app/appfolder.h"

namespace Startup
{

AppFolders AppFoldersFrom(const QString& executableFolder)
{
    AppFolders folders;
    folders.AppFolder = executableFolder;
    if (!folders.AppFolder.endsWith(u'/'))
        folders.AppFolder += u'/';
    folders.AppFolderNoSlash = folders.AppFolder.chopped(1);
    // The root has no name without its separator; the tree still needs a folder.
    if (folders.AppFolderNoSlash.isEmpty())
        folders.AppFolderNoSlash = QStringLiteral("/");
    return folders;
}

} // namespace Startup
