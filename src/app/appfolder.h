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

// The folder the tree opens on when nothing is named or remembered. The
// ready-to-run folder a build makes (writable) opens on itself, as it always
// has; an installed program opens on the user's `pictures` folder when it
// is there, else on `home`.
QString firstFolder(const AppFolders& folders, bool readyToRun, const QString& pictures, const QString& home);

} // namespace Startup
