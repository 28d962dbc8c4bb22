#pragma once

#include "catalogue/scandisk.h"

#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <memory>
#include <span>
#include <thread>

struct PictureItem;

// Watches the shown folder and tells, once per burst of changes, which
// pictures appeared, went or were rewritten since the last listing. The
// folder is listed again off the UI thread and compared with what the list
// holds, by the same rules as the listing itself.
class FolderWatch : public QObject
{
    Q_OBJECT
public:
    explicit FolderWatch(QObject* parent = nullptr);
    ~FolderWatch() override;

    // Watches `folder`, whose listing (with `types`) is `listed`. An empty
    // folder stops watching.
    void watch(const QString& folder, ScanDisk::PictureTypes types, std::span<const PictureItem> listed);
    void stop();
    QString folder() const { return m_folder; }

    // Quiet time that ends a burst, and the longest a report waits while a
    // burst goes on.
    void setQuietTime(int ms) { m_quiet.setInterval(ms); }
    void setLongestWait(int ms) { m_longestWait = ms; }
    // A folder watch sees names come and go, not a file rewritten in place;
    // up to this many pictures are watched one by one for that.
    void setFileWatchLimit(int files) { m_fileWatchLimit = files; }

    // Compares the folder with the listing now, without waiting for a burst
    // to end.
    void checkNow();

signals:
    // The listing now differs by `changes`; the watch takes the new state as
    // its listing from here on.
    void folderChanged(const ScanDisk::FolderChanges& changes);

private:
    struct Stamp {
        std::uint64_t size;
        TextFormats::LocalTime modified;
    };
    using Listing = QHash<QString, Stamp>;
    struct Listed {
        QString path;
        Stamp stamp;
    };

    void somethingChanged();
    void startCheck();
    void checkDone(quint64 generation, const ScanDisk::FolderChanges& changes, const Listing& now);
    void joinWorker();
    void watchFiles(const std::vector<QString>& paths);
    void addPendingFileWatches();

    QFileSystemWatcher m_watcher;
    QTimer m_quiet;
    // Each file watch is a system call: a large listing has them added a
    // batch per event-loop turn, so that listing never waits for them all.
    QStringList m_pendingFileWatches;
    QTimer m_fileWatchTimer;
    QElapsedTimer m_burst; // since the first unreported change
    int m_longestWait = 1000;
    int m_fileWatchLimit = 1024;
    QString m_folder;
    ScanDisk::PictureTypes m_types = ScanDisk::PictureTypes::JpegOnly;
    Listing m_listing;
    // The model's items as listed, until the first check makes m_listing of them.
    std::shared_ptr<std::vector<Listed>> m_listed;
    quint64 m_generation = 0; // a newer watch() makes older checks void
    std::thread m_worker;
    std::atomic<bool> m_cancel { false };
    bool m_checking = false;
    bool m_changedWhileChecking = false;
};
