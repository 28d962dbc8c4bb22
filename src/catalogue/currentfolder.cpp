#include "currentfolder.h"

namespace BasicFunc
{

QString UpdateCurrentFolder(const QString& browsePath, const QString& appFolder)
{
    // Only blanks are trimmed: the tree's buffer pads with blanks after the
    // path's NUL, and a NUL must survive so that step two can see it.
    qsizetype begin = 0;
    qsizetype end = browsePath.size();
    while (begin < end && browsePath[begin] == u' ')
        ++begin;
    while (end > begin && browsePath[end - 1] == u' ')
        --end;
    if (begin == end)
        return appFolder;
    if (browsePath[end - 1] == QChar(u'\0'))
        --end;
    return browsePath.mid(begin, end - begin);
}

} // namespace BasicFunc
