#pragma once

#include <QString>

namespace Startup
{

struct AppFolders {
    QString AppFolder; // always ends in exactly one "/"
    QString AppFolderNoSlash; // AppFolder less its separator; "/" for the root
};

// From the folder the platform reports for the executable.
AppFolders AppFoldersFrom(const QString& executableFolder);

} // namespace Startup
