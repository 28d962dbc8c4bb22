/*
 * Reports how a watched folder's pictures changed since the last listing. Watcher signals restart
 * a quiet timer, and a check starts once changes pause or a burst has gone on long enough. The
 * check runs on a worker thread, which scans the folder and compares it with the previous listing.
 * It posts the result back as a queued call, which checkDone drops if a newer watch or stop bumped
 * the generation. checkDone adopts the new listing, adds file watches for new pictures a batch per
 * event-loop turn, emits folderChanged and, if changes came in meanwhile, starts another round.
 */
#include "catalogue/folderwatch.h"

#include "catalogue/picturelistmodel.h"

#include <QMetaObject>

#include <algorithm>

namespace
{

// Only year to second are compared, so two times that differ below the second count as equal.
bool sameTime(const TextFormats::LocalTime& a, const TextFormats::LocalTime& b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour
        && a.minute == b.minute && a.second == b.second;
}

} // namespace

FolderWatch::FolderWatch(QObject* parent)
    : QObject(parent)
{
    qRegisterMetaType<ScanDisk::FolderChanges>();
    // Each change restarts this single-shot timer, so a check starts 200 ms after the last change
    // of a burst.
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(200);
    connect(&m_quiet, &QTimer::timeout, this, &FolderWatch::startCheck);
    // An interval of 0 fires once per event-loop turn while pending watches remain.
    m_fileWatchTimer.setInterval(0);
    connect(&m_fileWatchTimer, &QTimer::timeout, this, &FolderWatch::addPendingFileWatches);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &FolderWatch::somethingChanged);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &FolderWatch::somethingChanged);
}

FolderWatch::~FolderWatch()
{
    joinWorker();
}

void FolderWatch::joinWorker()
{
    // The raised flag makes the worker's scan sink return false, so the scan stops. The flag is
    // lowered again for the next thread.
    if (m_worker.joinable()) {
        m_cancel = true;
        m_worker.join();
        m_cancel = false;
    }
    m_checking = false;
}

void FolderWatch::stop()
{
    // Any checkDone already queued now carries an older generation and is ignored.
    ++m_generation;
    joinWorker();
    m_quiet.stop();
    m_fileWatchTimer.stop();
    m_pendingFileWatches.clear();
    m_burst.invalidate();
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
    if (!m_watcher.files().isEmpty())
        m_watcher.removePaths(m_watcher.files());
    m_folder.clear();
    m_listing.clear();
    m_listed.reset();
    m_changedWhileChecking = false;
}

void FolderWatch::watch(
    const QString& folder, ScanDisk::PictureTypes types, std::span<const PictureItem> listed)
{
    stop();
    if (folder.isEmpty())
        return;
    m_folder = folder;
    m_types = types;
    // The table the checks compare with is built by the first check, off
    // this thread: a big folder's listing must not wait for it.
    m_listed = std::make_shared<std::vector<Listed>>();
    m_listed->reserve(listed.size());
    std::vector<QString> paths;
    for (const PictureItem& item : listed) {
        m_listed->push_back({ item.path, { item.bytes, item.modified } });
        // Every item goes into the comparison table, but only the first m_fileWatchLimit paths get
        // file watches.
        if (paths.size() < std::size_t(m_fileWatchLimit))
            paths.push_back(item.path);
    }
    m_watcher.addPath(folder);
    watchFiles(paths);
}

void FolderWatch::watchFiles(const std::vector<QString>& paths)
{
    // A removed file leaves the watcher by itself.
    const qsizetype room = m_fileWatchLimit - m_watcher.files().size() - m_pendingFileWatches.size();
    for (const QString& path : paths) {
        if (m_pendingFileWatches.size() >= room)
            break;
        m_pendingFileWatches.append(path);
    }
    addPendingFileWatches(); // the first batch at once: a small folder is watched whole now
}

void FolderWatch::addPendingFileWatches()
{
    // At most 64 watches are added per call. For example, 200 pending paths are added as 64 now,
    // then 64, 64 and 8 on the next three turns.
    constexpr qsizetype Batch = 64;
    const qsizetype count = std::min(Batch, m_pendingFileWatches.size());
    if (count > 0) {
        m_watcher.addPaths(m_pendingFileWatches.first(count));
        m_pendingFileWatches.remove(0, count);
    }
    if (m_pendingFileWatches.isEmpty())
        m_fileWatchTimer.stop();
    else if (!m_fileWatchTimer.isActive())
        m_fileWatchTimer.start();
}

void FolderWatch::somethingChanged()
{
    if (m_folder.isEmpty())
        return;
    // A change during a check is only noted; checkDone starts another round for it.
    if (m_checking) {
        m_changedWhileChecking = true;
        return;
    }
    // With the defaults, changes every 100 ms keep restarting the quiet timer, and once 1000 ms
    // have passed since the first one a check starts at once.
    if (!m_burst.isValid())
        m_burst.start();
    // A long burst still reports now and then; a short one once, after it.
    if (m_burst.elapsed() >= m_longestWait)
        startCheck();
    else
        m_quiet.start();
}

void FolderWatch::checkNow()
{
    if (m_folder.isEmpty())
        return;
    if (m_checking) {
        m_changedWhileChecking = true;
        return;
    }
    startCheck();
}

void FolderWatch::startCheck()
{
    m_quiet.stop();
    m_burst.invalidate();
    if (m_folder.isEmpty() || m_checking)
        return;
    // The previous thread may have ended on its own but must still be joined before m_worker is
    // reassigned.
    joinWorker(); // a finished thread still wants joining
    m_checking = true;
    m_changedWhileChecking = false;
    const quint64 generation = m_generation;
    // The thread works on copies; the listing is shared, not copied, until
    // one side changes it.
    m_worker = std::thread([this, generation, folder = m_folder, types = m_types, before = m_listing,
                               listed = m_listed]() mutable {
        // Only the first check after watch() has m_listed; later checks compare with the copied
        // m_listing.
        if (listed) {
            before.reserve(qsizetype(listed->size()));
            for (const Listed& item : *listed)
                before.insert(item.path, item.stamp);
        }
        ScanDisk::FolderChanges changes;
        Listing now;
        now.reserve(before.size());
        QString scanned = folder;
        const bool complete = ScanDisk::scanFolder(
            scanned,
            [&](std::span<const ScanDisk::ScanEntry> batch) {
                for (const ScanDisk::ScanEntry& e : batch) {
                    now.insert(e.path, { e.size, e.modified });
                    // A path new to the folder is added; a known path whose size or second of
                    // modification differs is changed.
                    const auto was = before.constFind(e.path);
                    if (was == before.constEnd())
                        changes.added.push_back(e);
                    else if (was->size != e.size || !sameTime(was->modified, e.modified))
                        changes.changed.push_back(e);
                }
                return !m_cancel.load();
            },
            types);
        // An interrupted or failed scan posts nothing.
        if (!complete)
            return;
        // Paths listed before but no longer found are removed.
        for (auto it = before.constBegin(); it != before.constEnd(); ++it)
            if (!now.contains(it.key()))
                changes.removed.push_back(it.key());
        // Queued to this object's thread; the destructor joins this thread
        // first, so `this` is alive when the call is posted.
        QMetaObject::invokeMethod(
            this,
            [this, generation, changes = std::move(changes), now = std::move(now)] {
                checkDone(generation, changes, now);
            },
            Qt::QueuedConnection);
    });
}

void FolderWatch::checkDone(quint64 generation, const ScanDisk::FolderChanges& changes, const Listing& now)
{
    // A check begun before the latest watch() or stop() is stale.
    if (generation != m_generation)
        return;
    joinWorker();
    // The scan's result becomes the baseline, and the model's table is no longer needed.
    m_listing = now;
    m_listed.reset();
    // A folder that went away and came back is watched again.
    if (!m_watcher.directories().contains(m_folder))
        m_watcher.addPath(m_folder);
    // Only newly added pictures get file watches.
    std::vector<QString> added;
    added.reserve(changes.added.size());
    for (const ScanDisk::ScanEntry& e : changes.added)
        added.push_back(e.path);
    watchFiles(added);
    if (!changes.isEmpty())
        emit folderChanged(changes);
    // Changes seen during the check start a new burst, so they are not lost.
    if (m_changedWhileChecking) {
        m_changedWhileChecking = false;
        somethingChanged();
    }
}
