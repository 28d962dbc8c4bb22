#include "catalogue/currentfolder.h"

#include "base/numbertext.h"

namespace Catalogue
{

QString currentFolderFor(const QString& browsePath, const QString& appFolder)
{
    // Only blanks are trimmed: the tree's buffer pads with blanks after the
    // path's NUL, and a NUL must survive so that step two can see it.
    QStringView folder = NumberText::trimBlanks(browsePath);
    if (folder.isEmpty())
        return appFolder;
    if (folder.back() == QChar(u'\0'))
        folder.chop(1);
    return folder.toString();
}

} // namespace Catalogue
