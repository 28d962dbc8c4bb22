#pragma once

#include "catalogue/picturelistmodel.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

// Reads the dates taken of listed pictures on a thread of its own, off the
// UI thread: first what the metadata cache (MetadataCache) still holds for
// each folder, then the files' headers (PictureFacts), those on screen
// first (prefer), the rest in the list's order. Dates come back in batches
// (datesRead); a picture that records none gets its file's date, marked as
// such. What is read goes into the cache for the next listing.
class TakenDateReader : public QObject
{
    Q_OBJECT
public:
    struct File {
        QString path; // PathCodec text
        std::uint64_t size = 0;
        qint64 modifiedNs = 0;
    };

    // The cache in `cacheFile` (the user's by default; empty: none).
    explicit TakenDateReader(const QString& cacheFile, QObject* parent = nullptr);
    explicit TakenDateReader(QObject* parent = nullptr);
    ~TakenDateReader() override;

    // Reads the dates of `files` in place of whatever was being read. With
    // `wholeFolders`, `files` holds every picture of each folder it names:
    // the cache forgets the files of those folders that are no longer there.
    void read(std::vector<File> files, bool wholeFolders);
    // Reads these (being read) before the others: the rows on screen.
    void prefer(const QStringList& paths);
    // Reads nothing more; no batch of the job ended arrives after this.
    void cancel();

    // True from read() until the last batch of it has come.
    bool isReading() const { return m_reading; }
    // Of the job being read: how many files, how many dates have come.
    int total() const { return m_total; }
    int done() const { return m_done; }

    // The items of `list` whose date is not read yet, as files to read.
    static std::vector<File> unreadOf(const PictureListModel& list);

signals:
    void datesRead(const std::vector<PictureListModel::TakenDate>& dates);
    // The job's last batch has come.
    void finished();

private:
    // From the worker, queued to this object's thread.
    Q_SIGNAL void batchReady(quint64 job, const std::vector<PictureListModel::TakenDate>& dates, bool last);
    void deliver(quint64 job, const std::vector<PictureListModel::TakenDate>& dates, bool last);
    void run();

    QString m_cacheFile;
    std::thread m_worker;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    // Guarded by m_mutex: the job waiting to be taken and what to read first.
    bool m_stopping = false;
    quint64 m_job = 0; // counts jobs; the worker drops a job once this moves on
    bool m_jobWaiting = false;
    std::vector<File> m_files;
    bool m_wholeFolders = false;
    std::deque<QString> m_preferred;
    // This object's thread only.
    bool m_reading = false;
    int m_total = 0;
    int m_done = 0;
    quint64 m_deliveredJob = 0;
};
