#include "catalogue/folderscan.h"

#include "catalogue/subfolderscan.h"

#include <QMetaObject>

FolderScan::FolderScan(QObject* parent)
    : QObject(parent)
{
}

FolderScan::~FolderScan()
{
    cancel();
}

void FolderScan::cancel()
{
    ++m_generation; // batches already posted are dropped on arrival
    if (m_worker.joinable()) {
        // The worker looks at the flag after each batch, so this waits for
        // one batch's reading at most.
        m_cancel = true;
        m_worker.join();
        m_cancel = false;
    }
    m_running = false;
}

void FolderScan::start(const QString& folder, ScanDisk::PictureTypes types, Reach reach)
{
    cancel();
    m_running = true;
    const quint64 generation = m_generation;
    // Posted calls reach this object only while it lives; the destructor
    // joins the thread first, so `this` is alive whenever one is posted.
    m_worker = std::thread([this, generation, folder, types, reach] {
        auto post = [this, generation](auto&& call) {
            QMetaObject::invokeMethod(
                this,
                [this, generation, call = std::move(call)] {
                    if (generation == m_generation)
                        call();
                },
                Qt::QueuedConnection);
        };
        const ScanDisk::ScanSink sink = [&](std::span<const ScanDisk::ScanEntry> batch) {
            post([this, found = std::vector<ScanDisk::ScanEntry>(batch.begin(), batch.end())] {
                emit batchFound(found);
            });
            return !m_cancel.load(std::memory_order_relaxed);
        };
        QString scanned = folder;
        const bool complete = reach == Reach::Folder
            ? ScanDisk::scanFolder(scanned, sink, types)
            : ScanDisk::scanTree(folder, sink, types, 512, 100, &m_cancel);
        if (complete && !m_cancel.load())
            post([this] {
                m_running = false;
                emit finished();
            });
    });
}
