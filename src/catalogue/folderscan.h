#pragma once

#include "catalogue/scandisk.h"

#include <QObject>

#include <atomic>
#include <thread>
#include <vector>

// A scan of a folder, or of a folder and every folder below it, on a thread
// of its own: batches arrive by signal in the thread that started it, so the
// window that lists them keeps handling events however big the folder is.
class FolderScan : public QObject
{
    Q_OBJECT
public:
    enum class Reach {
        Folder, // the folder's own pictures, in the order the folder lists them
        Subfolders, // and those of every folder below it (ScanDisk::scanTree)
    };

    explicit FolderScan(QObject* parent = nullptr);
    ~FolderScan() override;

    // Starts a scan of `folder`, ending any scan still running.
    void start(const QString& folder, ScanDisk::PictureTypes types, Reach reach);
    // The first batch arrives at once (a list that keeps the folder's
    // order has its first screen); the rest is gathered on the worker for
    // up to `ms` (or MostGathered entries) and arrives together: a folder
    // read within that time comes in two batches, which the list takes in
    // two insertions, and the window spends no turns on it meanwhile.
    // 0 (the default): each batch as the scan gives it. Takes effect at the
    // next start().
    void setGathering(int ms) { m_gatherMs = ms; }
    static constexpr std::size_t MostGathered = 65536;
    // Ends the scan; no batch arrives after this returns.
    void cancel();
    bool isRunning() const { return m_running; }

signals:
    void batchFound(const std::vector<ScanDisk::ScanEntry>& batch);
    // Every picture was delivered (not emitted after cancel()).
    void finished();

private:
    std::thread m_worker;
    std::atomic<bool> m_cancel { false };
    quint64 m_generation = 0;
    int m_gatherMs = 0;
    bool m_running = false;
};
