/*
 * Lists a folder's picture files through readdir and fstatat, builds a ScanEntry for each, and
 * hands them to a sink in batches of batchSize. Names are matched by extension before any stat,
 * and fillEntry decodes each name once for both its display text and its full path. A false answer
 * from the sink stops the scan at once, and the directory is closed on every way out.
 */
#include "catalogue/scandisk.h"

#include "base/pathcodec.h"
#include "picture/picturetypes.h"

#include <cstring>
#include <ctime>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace ScanDisk
{

namespace
{

bool isAscii(const char* s, std::size_t len)
{
    for (std::size_t i = 0; i < len; ++i)
        if (static_cast<unsigned char>(s[i]) >= 0x80)
            return false;
    return true;
}

struct DirCloser {
    DIR* dir;
    ~DirCloser() { ::closedir(dir); }
};

} // namespace

bool isPictureName(const char* name, std::size_t len, PictureTypes types)
{
    const std::string_view fileName(name, len);
    // JpegOnly checks only the first extension of the JPEG entry; the other setting checks every
    // picture extension.
    if (types == PictureTypes::JpegOnly)
        return ::PictureTypes::hasExtension(
            fileName, ::PictureTypes::of(PictureFormat::Jpeg)->extensions.front());
    return ::PictureTypes::hasPictureExtension(fileName);
}

void fillEntry(
    ScanEntry& item, const QString& prefix, const char* name, std::size_t len, const struct stat& st)
{
    QString decoded;
    if (isAscii(name, len)) {
        // ASCII bytes map one to one onto Latin-1, so no codec is needed here.
        decoded = QString::fromLatin1(name, qsizetype(len));
        item.name = decoded;
    } else {
        decoded = PathCodec::decode(QByteArray::fromRawData(name, qsizetype(len)));
        item.name = PathCodec::displayText(decoded);
    }
    item.path.clear();
    item.path.reserve(prefix.size() + decoded.size());
    item.path += prefix;
    item.path += decoded;
    item.size = static_cast<std::uint64_t>(st.st_size);
    // Seconds and nanoseconds are combined, so 2 s and 5 ns give 2000000005.
    item.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    struct tm local;
    const time_t when = st.st_mtim.tv_sec;
    // If localtime_r fails, modified keeps its previous value; tm counts years from 1900 and
    // months from 0, hence the corrections.
    if (::localtime_r(&when, &local)) {
        item.modified = { local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
            local.tm_sec };
    }
}

bool scanFolder(QString& folder, const ScanSink& sink, std::size_t batchSize)
{
    return scanFolder(folder, sink, PictureTypes::JpegOnly, batchSize);
}

bool scanFolder(QString& folder, const ScanSink& sink, PictureTypes types, std::size_t batchSize)
{
    if (folder.isEmpty())
        return true;
    if (!folder.endsWith(u'/'))
        folder += u'/';

    DIR* dir = ::opendir(PathCodec::encode(folder).constData());
    if (!dir)
        return true;
    DirCloser closer { dir };
    const int dirFd = ::dirfd(dir);

    // A zero size is taken as 1, one entry per batch.
    if (batchSize == 0)
        batchSize = 1;
    std::vector<ScanEntry> batch;
    batch.reserve(batchSize);

    // The folder's part of every path is decoded once.
    const QString prefix = folder;
    while (const dirent* entry = ::readdir(dir)) {
        const std::size_t len = std::strlen(entry->d_name);
        if (!isPictureName(entry->d_name, len, types))
            continue;
        // stat follows links, so a link to a folder is skipped like a folder,
        // and a dangling link (stat fails) is skipped too.
        struct stat st;
        if (::fstatat(dirFd, entry->d_name, &st, 0) != 0 || S_ISDIR(st.st_mode))
            continue;

        ScanEntry item;
        fillEntry(item, prefix, entry->d_name, len, st);
        batch.push_back(std::move(item));
        if (batch.size() >= batchSize) {
            // The sink sees the batch only during the call; the vector is cleared and refilled
            // afterwards.
            if (!sink(std::span<const ScanEntry>(batch)))
                return false;
            batch.clear();
        }
    }
    // The last, partial batch is sent too, and its answer becomes the scan's result.
    if (!batch.empty())
        return sink(std::span<const ScanEntry>(batch));
    return true;
}

} // namespace ScanDisk
