#pragma once

#include "catalogue/scandisk.h"

#include <QObject>

#include <atomic>
#include <thread>
#include <vector>

namespace ScanDisk
{

// Lists the pictures of `folder` and of every folder below it, the files of
// each folder before its subfolders. Links are followed after the real
// folders, and each folder (by device and inode) is entered once, so a link
// to a parent or to a sibling adds nothing twice and never loops. Unreadable folders are skipped.
// Batches reach `sink` as they fill, and at the latest every `flushMs`
// milliseconds while pictures are found, so a show can start at once. Returns
// false when the sink or `cancelled` ended the walk early.
bool scanTree(const QString& folder, const ScanSink& sink, PictureTypes types, std::size_t batchSize = 512,
    int flushMs = 100, const std::atomic<bool>* cancelled = nullptr);

} // namespace ScanDisk

// A walk of a folder and its subfolders on a thread of its own: batches
// arrive by signal in the thread that started it.
class SubfolderScan : public QObject
{
    Q_OBJECT
public:
    explicit SubfolderScan(QObject* parent = nullptr);
    ~SubfolderScan() override;

    // Starts a walk of `folder`, ending any walk still running.
    void start(const QString& folder, ScanDisk::PictureTypes types);
    // Ends the walk; no batch arrives after this returns.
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
    bool m_running = false;
};
