#include "catalogue/folderscan.h"

#include "catalogue/subfolderscan.h"

#include <QElapsedTimer>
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
    const qint64 gatherMs = m_gatherMs;
    // Posted calls reach this object only while it lives; the destructor
    // joins the thread first, so `this` is alive whenever one is posted.
    m_worker = std::thread([this, generation, gatherMs, folder, types, reach] {
        auto post = [this, generation](auto&& call) {
            QMetaObject::invokeMethod(
                this,
                [this, generation, call = std::move(call)] {
                    if (generation == m_generation)
                        call();
                },
                Qt::QueuedConnection);
        };
        std::vector<ScanDisk::ScanEntry> gathered;
        bool postedAny = false;
        QElapsedTimer sincePosted;
        sincePosted.start();
        const auto postGathered = [&] {
            if (gathered.empty())
                return;
            post([this, found = std::move(gathered)] { emit batchFound(found); });
            gathered = {};
            postedAny = true;
            sincePosted.restart();
        };
        const ScanDisk::ScanSink sink = [&](std::span<const ScanDisk::ScanEntry> batch) {
            gathered.insert(gathered.end(), batch.begin(), batch.end());
            if (!postedAny || sincePosted.elapsed() >= gatherMs || gathered.size() >= MostGathered)
                postGathered();
            return !m_cancel.load(std::memory_order_relaxed);
        };
        QString scanned = folder;
        const bool complete = reach == Reach::Folder
            ? ScanDisk::scanFolder(scanned, sink, types)
            : ScanDisk::scanTree(folder, sink, types, 512, 100, &m_cancel);
        if (!m_cancel.load())
            postGathered();
        if (complete && !m_cancel.load())
            post([this] {
                m_running = false;
                emit finished();
            });
    });
}
