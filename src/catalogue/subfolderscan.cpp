/*
 * Walks a folder tree without recursion and passes the pictures it finds to a sink in batches.
 * scanTree keeps two stacks of folder paths, one for real subfolders and one for folders reached
 * through a link, and pops the real ones first. Every folder it opens is recorded by device and
 * inode, so each is listed once. sortFolders orders each folder's subfolders by name, and they are
 * pushed in reverse, which gives a depth-first walk in name order. A batch goes to the sink when
 * it is full, when it has waited flushMs at the end of a folder, and when the walk ends.
 */
#include "catalogue/subfolderscan.h"

#include "base/pathcodec.h"
#include "catalogue/namecollator.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <set>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace ScanDisk
{

namespace
{

// Orders folder paths (each ending in "/") by their last name as a file
// manager does: "day 2" before "day 10", letter case aside.
void sortFolders(std::vector<QString>& folders, const NameCollator& collator)
{
    // Zero or one folder is already in order, so the name list is not built.
    if (folders.size() < 2)
        return;
    QStringList names;
    names.reserve(qsizetype(folders.size()));
    for (const QString& path : folders)
        names << path.section(u'/', -2, -2);
    std::vector<QString> sorted;
    sorted.reserve(folders.size());
    // The paths are moved into `sorted` in the index order that collator.order gives for `names`,
    // and `sorted` then replaces `folders`.
    for (int i : collator.order(names))
        sorted.push_back(std::move(folders[std::size_t(i)]));
    folders = std::move(sorted);
}

} // namespace

bool scanTree(const QString& folder, const ScanSink& sink, PictureTypes types, std::size_t batchSize,
    int flushMs, const std::atomic<bool>* cancelled)
{
    using Clock = std::chrono::steady_clock;
    // An empty path lists nothing and counts as a walk that ran to its end.
    if (folder.isEmpty())
        return true;
    // Taken as 1, so each picture goes to the sink on its own.
    if (batchSize == 0)
        batchSize = 1;

    const NameCollator collator(QLocale::system());
    // The device and inode of every folder opened, so a second path to the same folder is dropped.
    std::set<std::pair<dev_t, ino_t>> entered;
    // Paths end in "/", so prefix + name forms a child's path and sortFolders finds the last name.
    std::vector<QString> pending { folder.endsWith(u'/') ? folder : folder + u'/' };
    std::vector<ScanEntry> batch;
    batch.reserve(batchSize);
    // When the oldest picture in `batch` was added. It is only read while the batch holds
    // something.
    Clock::time_point firstWaiting;

    // Returns true when the sink wants more. An empty batch is not sent and counts as true.
    auto deliver = [&] {
        if (batch.empty())
            return true;
        const bool more = sink(std::span<const ScanEntry>(batch));
        batch.clear();
        return more;
    };
    auto stopped = [&] { return cancelled && cancelled->load(std::memory_order_relaxed); };

    // Folders reached through a link wait until the real tree is walked, so
    // that a folder inside it is listed under its own path, not a link's.
    std::vector<QString> linked;
    // `linked` is taken only once `pending` is empty. Real subfolders found under a linked folder
    // go to `pending`, so they are walked before the next linked folder.
    while (!pending.empty() || !linked.empty()) {
        if (stopped())
            return false;
        std::vector<QString>& from = pending.empty() ? linked : pending;
        const QString prefix = std::move(from.back());
        from.pop_back();
        DIR* dir = ::opendir(PathCodec::encode(prefix).constData());
        if (!dir)
            continue;
        const int dirFd = ::dirfd(dir);
        struct stat self;
        // A folder counts as entered when it is opened, from the open handle's own stat. If stat
        // fails, or another path reached the folder first, it is dropped.
        if (::fstat(dirFd, &self) != 0 || !entered.insert({ self.st_dev, self.st_ino }).second) {
            ::closedir(dir);
            continue;
        }
        std::vector<QString> below, linkedBelow;
        while (const dirent* entry = ::readdir(dir)) {
            const char* name = entry->d_name;
            const std::size_t len = std::strlen(name);
            // Links and entries of unknown type might be folders, so they are checked with stat
            // below.
            const bool maybeFolder
                = entry->d_type == DT_DIR || entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN;
            const bool picture = isPictureName(name, len, types);
            if (!picture && !maybeFolder)
                continue;
            if (maybeFolder && (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0))
                continue;
            struct stat st;
            bool isLink = entry->d_type == DT_LNK;
            // When the type is unknown, a stat that does not follow links tells whether the entry
            // is itself a link, so a linked folder goes to the later stack.
            if (entry->d_type == DT_UNKNOWN) {
                if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                    continue;
                isLink = S_ISLNK(st.st_mode);
            }
            // This stat follows links. A link to a folder counts as a folder, a dangling link is
            // skipped, and `st` holds the target's details for fillEntry.
            if (::fstatat(dirFd, name, &st, 0) != 0)
                continue;
            if (S_ISDIR(st.st_mode)) {
                // Entered or not, the folder's own stat on entry decides.
                if (!entered.count({ st.st_dev, st.st_ino }))
                    (isLink ? linkedBelow : below)
                        .push_back(prefix + PathCodec::decode(QByteArray(name, qsizetype(len))) + u'/');
                continue;
            }
            if (!picture)
                continue;
            // The time is taken for the first picture of a batch, for the flushMs check below.
            if (batch.empty())
                firstWaiting = Clock::now();
            batch.emplace_back();
            fillEntry(batch.back(), prefix, name, len, st);
            // When the sink refuses a full batch, the folder is closed and the walk returns false.
            if (batch.size() >= batchSize && !deliver()) {
                ::closedir(dir);
                return false;
            }
        }
        ::closedir(dir);
        // Depth first, subfolders in name order.
        sortFolders(below, collator);
        sortFolders(linkedBelow, collator);
        // The subfolders are pushed in reverse so the first name is on top of the stack and popped
        // next.
        pending.insert(
            pending.end(), std::make_move_iterator(below.rbegin()), std::make_move_iterator(below.rend()));
        linked.insert(linked.end(), std::make_move_iterator(linkedBelow.rbegin()),
            std::make_move_iterator(linkedBelow.rend()));
        // Checked only after each folder. With flushMs 100, a picture found 120 ms ago goes out
        // here even though the batch is not full.
        if (!batch.empty() && Clock::now() - firstWaiting >= std::chrono::milliseconds(flushMs) && !deliver())
            return false;
    }
    // Checked once more, so a cancel during the last folder gives false instead of a final
    // delivery.
    if (stopped())
        return false;
    return deliver();
}

} // namespace ScanDisk
