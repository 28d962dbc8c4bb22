#include "catalogue/scandisk.h"

#include "base/pathcodec.h"

#include <cstring>
#include <ctime>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace ScanDisk
{

namespace
{

bool endsWithJpg(const char* name, std::size_t len)
{
    if (len < 4)
        return false;
    const char* e = name + len - 4;
    return e[0] == '.' && (e[1] | 0x20) == 'j' && (e[2] | 0x20) == 'p' && (e[3] | 0x20) == 'g';
}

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

bool scanFolder(QString& folder, const ScanSink& sink, std::size_t batchSize)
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

    if (batchSize == 0)
        batchSize = 1;
    std::vector<ScanEntry> batch;
    batch.reserve(batchSize);

    // The folder's part of every path is decoded once.
    const QString prefix = folder;
    while (const dirent* entry = ::readdir(dir)) {
        const std::size_t len = std::strlen(entry->d_name);
        if (!endsWithJpg(entry->d_name, len))
            continue;
        // stat follows links, so a link to a folder is skipped like a folder,
        // and a dangling link (stat fails) is skipped too.
        struct stat st;
        if (::fstatat(dirFd, entry->d_name, &st, 0) != 0 || S_ISDIR(st.st_mode))
            continue;

        ScanEntry item;
        QString name;
        if (isAscii(entry->d_name, len)) {
            name = QString::fromLatin1(entry->d_name, qsizetype(len));
            item.name = name;
        } else {
            name = PathCodec::decode(QByteArray::fromRawData(entry->d_name, qsizetype(len)));
            item.name = PathCodec::displayText(name);
        }
        item.path.reserve(prefix.size() + name.size());
        item.path += prefix;
        item.path += name;
        item.size = static_cast<std::uint64_t>(st.st_size);
        struct tm local;
        const time_t when = st.st_mtim.tv_sec;
        if (::localtime_r(&when, &local)) {
            item.modified = { local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                local.tm_min, local.tm_sec };
        }
        batch.push_back(std::move(item));
        if (batch.size() >= batchSize) {
            if (!sink(std::span<const ScanEntry>(batch)))
                return false;
            batch.clear();
        }
    }
    if (!batch.empty())
        return sink(std::span<const ScanEntry>(batch));
    return true;
}

} // namespace ScanDisk
