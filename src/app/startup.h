#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

// The program's start-up procedure.
namespace Startup
{

int run(int argc, char** argv);

// Where the window goes when it is un-maximised: three quarters of the
// screen's available area each way (never less than `least`, never more
// than the area less room for the window manager's frame), centred in it.
// `available` is the screen's area without panels; the result is the
// client area's geometry.
QRect restoredGeometry(const QRect& available, const QSize& least);

// The file or folder named on the command line (the first argument that is
// not an option), or nothing.
QString namedPath(const QStringList& arguments);

// The folder the tree opens on: that of the path named on the command line
// when there is something behind it, else the folder listed last time when
// it is still there, else `firstFolder` (see appfolder.h). Paths are
// PathCodec text.
QString startFolder(const QString& named, const QString& lastFolder, const QString& firstFolder);

} // namespace Startup
