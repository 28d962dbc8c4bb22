/*
 * Answers whether a path, or a pattern with wildcards in its last component, names at least one
 * regular file, using POSIX stat and directory reads on paths encoded by PathCodec. A plain name
 * is checked with one stat; a wildcard name scans the folder and stops at the first match.
 */
#include "base/filesearch.h"

#include "base/pathcodec.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

namespace
{

bool isOrdinaryFile(const QByteArray& path)
{
    struct stat st {
    };
    return ::stat(path.constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool hasWildcard(QStringView text)
{
    return text.contains(u'*') || text.contains(u'?');
}

} // namespace

bool MatchesWildcard(QStringView name, QStringView pattern)
{
    // Iterative matcher with one back-tracking point for the last "*".
    qsizetype n = 0, p = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        // A star records its own position and the name position where it began, so that a later
        // mismatch can retry with the star taking one more character.
        if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size()
            && (pattern[p] == u'?' || pattern[p].toCaseFolded() == name[n].toCaseFolded())) {
            ++p;
            ++n;
        } else if (starP >= 0) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Trailing stars match an empty rest, so "a*" matches "a".
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

bool FindsOrdinaryFile(const QString& pattern)
{
    if (pattern.isEmpty())
        return false;

    const qsizetype slash = pattern.lastIndexOf(u'/');
    const QString folder = slash < 0 ? QStringLiteral(".") : pattern.left(slash + 1);
    const QString name = slash < 0 ? pattern : pattern.mid(slash + 1);
    // Wildcards are honoured only in the last component; a wildcard in the folder finds nothing.
    if (hasWildcard(folder))
        return false;

    const QByteArray folderBytes = PathCodec::encode(folder);
    if (!name.isEmpty() && !hasWildcard(name))
        return isOrdinaryFile(PathCodec::encode(pattern));

    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folderBytes.constData()), ::closedir);
    if (!dir)
        return false;
    const QByteArray prefix = folderBytes.endsWith('/') ? folderBytes : folderBytes + '/';
    while (const dirent* entry = ::readdir(dir.get())) {
        const QByteArray entryName(entry->d_name);
        if (entryName == "." || entryName == "..")
            continue;
        // An empty name, left by a trailing slash, matches every entry.
        if (!name.isEmpty() && !MatchesWildcard(PathCodec::decode(entryName), name))
            continue;
        if (isOrdinaryFile(prefix + entryName))
            return true;
    }
    return false;
}
