/*
 * Reads dates taken on one worker thread and hands the results back to the owner's thread. read()
 * stores a job under the mutex and moves the job counter. run() takes that job, looks up each
 * folder's files in the metadata cache, then reads the remaining files' headers, taking the paths
 * in m_preferred first. Batches travel through the queued batchReady signal to deliver(), which
 * drops any batch whose job number is not the one read() last set. The worker compares the counter
 * between folders and between files and abandons a job once the counter has moved on.
 */
#include "catalogue/takendatereader.h"

#include "base/pathcodec.h"
#include "catalogue/metadatacache.h"
#include "picture/decodebudget.h"

#include <QElapsedTimer>
#include <QHash>

#include <optional>

namespace
{

// A batch goes to the list when it holds this many dates read from files,
// or when this long has passed: the list takes few, cheap updates.
constexpr std::size_t FileBatch = 256;
// Elapsed time is checked only after each file, so one slow file can hold a batch back beyond
// this.
constexpr qint64 BatchMs = 150;
// What was read goes into the cache this many at a time (and at the end).
constexpr std::size_t StoreBatch = 2048;
// Dates from the cache come in larger batches.
constexpr std::size_t CacheBatch = 4096;

// The recorded date is used when it is known. Otherwise the file's modification time is converted
// from nanoseconds to milliseconds.
PictureFacts::TakenDate takenOrFileDate(const PictureFacts::Facts& facts, qint64 modifiedNs)
{
    if (facts.taken.known())
        return facts.taken;
    // Rounded down, also before 1970.
    const qint64 msecs = modifiedNs >= 0 ? modifiedNs / 1000000 : -((-modifiedNs + 999999) / 1000000);
    return { msecs, PictureFacts::DateSource::FileDate };
}

// The size as the picture is shown: the turns of 5 to 8 swap its sides.
QSize uprightSize(const PictureFacts::Facts& facts)
{
    if (!facts.size.isValid() || facts.size.isEmpty())
        return {};
    // Orientations 5 to 8 swap the sides: 640x480 with orientation 6 gives 480x640. An invalid or
    // empty size gives an invalid QSize.
    return facts.orientation >= 5 && facts.orientation <= 8 ? facts.size.transposed() : facts.size;
}

} // namespace

TakenDateReader::TakenDateReader(const QString& cacheFile, QObject* parent)
    : QObject(parent)
    , m_cacheFile(cacheFile)
{
    // Queued, so deliver runs on this object's thread although the worker emits batchReady.
    connect(this, &TakenDateReader::batchReady, this, &TakenDateReader::deliver, Qt::QueuedConnection);
    // Started in the body, after every member, including the mutex and the flags, is constructed.
    m_worker = std::thread([this] { run(); });
}

TakenDateReader::TakenDateReader(QObject* parent)
    : TakenDateReader(MetadataCache::defaultFile(), parent)
{
}

// The flag is set under the lock so the worker's wait predicate sees it. The join waits until the
// worker leaves run().
TakenDateReader::~TakenDateReader()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_worker.join();
}

std::vector<TakenDateReader::File> TakenDateReader::unreadOf(const PictureListModel& list)
{
    std::vector<File> files;
    for (const PictureItem& item : list.items())
        if (!item.taken.known())
            files.push_back({ item.path, item.bytes, item.modifiedNs });
    return files;
}

void TakenDateReader::read(std::vector<File> files, bool wholeFolders)
{
    // These counters belong to this thread and are reset before the job is handed over.
    m_total = int(files.size());
    m_done = 0;
    m_reading = !files.empty();
    {
        std::lock_guard lock(m_mutex);
        // m_deliveredJob moves with the counter, so deliver drops batches of the previous job that
        // are already queued.
        m_deliveredJob = ++m_job;
        m_files = std::move(files);
        m_wholeFolders = wholeFolders;
        // With no files, no job waits and m_reading stays false, so no finished() follows. The
        // counter still moves, which stops a job in progress.
        m_jobWaiting = m_reading;
        // Paths preferred for the old job do not carry over.
        m_preferred.clear();
    }
    m_wake.notify_all();
}

void TakenDateReader::prefer(const QStringList& paths)
{
    std::lock_guard lock(m_mutex);
    // Replaces the earlier list. The worker skips paths that are not in the job or are already
    // read.
    m_preferred.assign(paths.begin(), paths.end());
}

void TakenDateReader::cancel()
{
    // An empty read moves the counter, so the worker drops the job and deliver drops its queued
    // batches.
    read({}, false);
}

void TakenDateReader::deliver(quint64 job, const std::vector<PictureListModel::TakenDate>& dates, bool last)
{
    if (job != m_deliveredJob)
        return; // of a job replaced since
    // Counts dates from the cache and from the files alike.
    m_done += int(dates.size());
    if (!dates.empty())
        emit datesRead(dates);
    if (last) {
        m_reading = false;
        emit finished();
    }
}

void TakenDateReader::run()
{
    // Below the UI (and beside the decode threads): the list and the
    // thumbnails on screen come before the dates of the whole folder.
    DecodeBudget::lowerThreadPriority();
    // Opened lazily on this thread, on the first job.
    std::optional<MetadataCache> cache;
    for (;;) {
        std::vector<File> files;
        bool wholeFolders = false;
        quint64 job = 0;
        {
            std::unique_lock lock(m_mutex);
            // The predicate covers spurious wakes. Stopping wins over a waiting job.
            m_wake.wait(lock, [this] { return m_stopping || m_jobWaiting; });
            if (m_stopping)
                return;
            // Moved out under the lock, so the next read() can refill m_files.
            files = std::move(m_files);
            m_files.clear();
            wholeFolders = m_wholeFolders;
            job = m_job;
            m_jobWaiting = false;
        }
        // Made here: a connection belongs to the thread that opens it.
        if (!cache && !m_cacheFile.isEmpty())
            cache.emplace(m_cacheFile);
        // True once the object is stopping or a newer read() has moved the counter.
        const auto replaced = [&] {
            std::lock_guard lock(m_mutex);
            return m_stopping || m_job != job;
        };

        // The files by folder, in the order the folders first come.
        const std::size_t n = files.size();
        std::vector<QByteArray> folderOf(n);
        std::vector<QByteArray> nameOf(n);
        std::vector<QByteArray> folders;
        // Indexes grouped by folder. `folders` keeps first-seen order: a/1, b/2, a/3 gives folders
        // [a, b] and a = {0, 2}.
        QHash<QByteArray, std::vector<std::size_t>> members;
        for (std::size_t i = 0; i < n; ++i) {
            auto [folder, name] = MetadataCache::splitPath(PathCodec::encode(files[i].path));
            auto& group = members[folder];
            if (group.empty())
                folders.push_back(folder);
            group.push_back(i);
            folderOf[i] = std::move(folder);
            nameOf[i] = std::move(name);
        }

        std::vector<char> known(n, 0);
        std::vector<PictureListModel::TakenDate> batch;
        bool stale = false;
        if (cache && cache->isOpen()) {
            for (const QByteArray& folder : folders) {
                const std::vector<std::size_t>& group = members[folder];
                std::vector<MetadataCache::Key> keys;
                keys.reserve(group.size());
                for (const std::size_t i : group)
                    keys.push_back({ nameOf[i], qint64(files[i].size), files[i].modifiedNs });
                // found[k] answers keys[k]. An empty answer leaves that file for the header read.
                const auto found = cache->lookup(folder, keys, wholeFolders);
                for (std::size_t k = 0; k < group.size(); ++k) {
                    if (!found[k])
                        continue;
                    const std::size_t i = group[k];
                    known[i] = 1;
                    batch.push_back({ files[i].path, takenOrFileDate(*found[k], files[i].modifiedNs),
                        uprightSize(*found[k]) });
                }
                // Checked once per folder, so a batch can exceed CacheBatch by one folder's worth.
                if (batch.size() >= CacheBatch) {
                    emit batchReady(job, batch, false);
                    batch.clear();
                }
                // Checked after each folder. A stale job goes back to waiting, and its unsent
                // batch is dropped.
                if ((stale = replaced()))
                    break;
            }
        }
        if (stale)
            continue;

        // The rest from the files, those asked for first.
        QHash<QString, std::size_t> indexOfPath;
        // Only unread files are indexed, for the preferred lookups.
        for (std::size_t i = 0; i < n; ++i)
            if (!known[i])
                indexOfPath.insert(files[i].path, i);
        QHash<QByteArray, std::vector<MetadataCache::Entry>> toStore;
        QElapsedTimer sinceBatch;
        sinceBatch.start();
        std::size_t toStoreCount = 0;
        // With `last`, the batch is sent even when empty, so deliver always sees last and emits
        // finished(). Cache results still in `batch` go out with the first call.
        const auto flush = [&](bool last) {
            // Written in few, large transactions: each costs a commit.
            if (cache && (last || toStoreCount >= StoreBatch)) {
                for (auto it = toStore.cbegin(); it != toStore.cend(); ++it)
                    cache->store(it.key(), it.value());
                toStore.clear();
                toStoreCount = 0;
            }
            emit batchReady(job, batch, last);
            batch.clear();
            sinceBatch.restart();
        };
        std::size_t next = 0;
        for (;;) {
            std::optional<std::size_t> pick;
            {
                std::lock_guard lock(m_mutex);
                if ((stale = m_stopping || m_job != job))
                    break;
                // Preferred paths are consumed until one names a file of this job that is still
                // unread.
                while (!pick && !m_preferred.empty()) {
                    const auto at = indexOfPath.constFind(m_preferred.front());
                    m_preferred.pop_front();
                    if (at != indexOfPath.constEnd() && !known[*at])
                        pick = *at;
                }
            }
            if (!pick) {
                // `next` only moves forward. Files already read as preferred are marked known and
                // skipped.
                while (next < n && known[next])
                    ++next;
                if (next == n)
                    break;
                pick = next;
            }
            const std::size_t i = *pick;
            known[i] = 1;
            const PictureFacts::Facts facts = PictureFacts::readFile(files[i].path);
            batch.push_back(
                { files[i].path, takenOrFileDate(facts, files[i].modifiedNs), uprightSize(facts) });
            ++toStoreCount;
            // Results are grouped by folder for cache->store.
            toStore[folderOf[i]].push_back(
                { { nameOf[i], qint64(files[i].size), files[i].modifiedNs }, facts });
            // The batch goes out after 256 files, or once 150 ms have passed since the last batch.
            if (batch.size() >= FileBatch || sinceBatch.elapsed() >= BatchMs)
                flush(false);
        }
        // Only a job that ran to its end sends its last batch and stores what is left.
        if (!stale)
            flush(true);
    }
}
