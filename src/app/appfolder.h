#pragma once

#include <QString>

namespace Startup
{

struct AppFolders {
    QString appFolder; // always ends in exactly one "/"
    QString treeStartFolder; // appFolder less its separator; "/" for the root
};

// From the folder the platform reports for the executable.
AppFolders appFoldersFrom(const QString& executableFolder);

} // namespace Startup
