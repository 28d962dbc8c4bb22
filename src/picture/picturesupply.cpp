/*
 * Hands out decoded pictures by request. Each distinct picture, as samePicture() tells, has one
 * slot with its state, image and abandoned flag, and keep() decides which slots stay. Previews,
 * shows, backgrounds and close-ups start through startQueued(), which picks the most urgent queued
 * slot whose pool has room and counts running tasks per pool in m_running. A watcher per task
 * brings results back to onDone() on this object's thread. Thumbnails instead go through a shared
 * ThumbnailQueue that pool tasks drain under its mutex, posting each result to onThumbnailMade().
 * Both paths emit finished() once a slot is Ready or Failed.
 */
#include "picture/picturesupply.h"

#include "picture/preview.h"
#include "picture/thumbnailmaker.h"

#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>
#include <mutex>

namespace
{

// The preview's own threads, apart from the show's (DecodeBudget::threads):
// a decode the preview set aside never holds up the show, nor the other
// way round. Never destroyed, so nothing waits for an abandoned decode at
// exit.
QThreadPool& previewThreads()
{
    // Built on the first call; C++ runs this initialiser once even when threads call at the same
    // moment.
    static QThreadPool* const pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(PictureSupply::PreviewThreads);
        return p;
    }();
    return *pool;
}

QThreadPool& threadsFor(const PictureRequest& request)
{
    // Only previews get their own pool; shows, backgrounds, demonstrations and thumbnails share
    // DecodeBudget's.
    return request.purpose == PictureRequest::Purpose::Preview ? previewThreads() : DecodeBudget::threads();
}

// What a decode task reports: the camera's thumbnail first, for a preview,
// then the picture.
struct Delivery {
    PictureDecoder::Decoded decoded;
    // True for the camera's embedded thumbnail, false for the decode's own outcome.
    bool thumbnail = false;
};

} // namespace

PictureRequest PictureRequest::preview(const QString& path, QSize bounds)
{
    PictureRequest r;
    r.path = path;
    r.purpose = Purpose::Preview;
    r.size = bounds;
    r.fit = Fit::Within;
    return r;
}

PictureRequest PictureRequest::show(
    const QString& path, QSize area, const Scene::Placement& placement, int priority)
{
    PictureRequest r;
    r.path = path;
    r.purpose = Purpose::Show;
    r.size = area;
    r.fit = Fit::Placed;
    r.placement = placement;
    r.priority = priority;
    return r;
}

PictureRequest PictureRequest::background(const QString& path, QSize area, int style)
{
    PictureRequest r;
    r.path = path;
    r.purpose = Purpose::Background;
    r.size = area;
    r.fit = Fit::Background;
    r.backgroundStyle = style;
    return r;
}

// A show at priority 0 under its own purpose, so samePicture() never takes it for a show of the
// same file.
PictureRequest PictureRequest::demonstration(
    const QString& path, QSize area, const Scene::Placement& placement)
{
    PictureRequest r = show(path, area, placement, 0);
    r.purpose = Purpose::Demonstration;
    return r;
}

// A close-up is a Show with Fit::Part: it runs on the show's threads at the default priority.
PictureRequest PictureRequest::closeUp(const QString& path, const QRect& part, QSize size)
{
    PictureRequest r;
    r.path = path;
    r.purpose = Purpose::Show;
    r.size = size;
    r.fit = Fit::Part;
    r.part = part;
    return r;
}

PictureRequest PictureRequest::thumbnail(const QString& path, QSize cell, int priority)
{
    PictureRequest r;
    r.path = path;
    r.purpose = Purpose::Thumbnail;
    r.size = cell;
    r.fit = Fit::Within;
    r.priority = priority;
    return r;
}

// Priority never counts, so asking again at another priority finds the same slot; beyond path,
// purpose, size and fit, only the field the fit uses is compared.
bool PictureRequest::samePicture(const PictureRequest& other) const
{
    if (path != other.path || purpose != other.purpose || size != other.size || fit != other.fit)
        return false;
    switch (fit) {
    case Fit::Within:
        return true;
    case Fit::Placed:
        // Unlike PictureLoader's requests, the centre counts here.
        return placement.stretch == other.placement.stretch
            && placement.keepAspect == other.placement.keepAspect
            && placement.center == other.placement.center;
    case Fit::Background:
        return backgroundStyle == other.backgroundStyle;
    case Fit::Part:
        return part == other.part;
    }
    return false;
}

qint64 PictureRequest::boundBytes() const
{
    // The bound at four bytes a pixel: a 1920 x 1080 size gives 8,294,400 bytes; a negative side
    // counts as zero.
    return qint64(qMax(0, size.width())) * qMax(0, size.height()) * 4;
}

struct PictureSupply::Slot {
    Entry entry;
    // Unique within this supply: tasks that report after their slot is gone find no slot with it.
    quint64 serial = 0;
    std::shared_ptr<std::atomic<bool>> abandoned;
};

// The thumbnails waiting for a thread, shared by the supply and the threads
// that make them, under `mutex`. `receiver` is the supply until it goes:
// nothing is posted to it after that.
struct PictureSupply::ThumbnailQueue {
    struct Job {
        quint64 serial = 0;
        // The queue keeps its own copy of the request, so the priority is updated in both places.
        PictureRequest request;
        std::shared_ptr<std::atomic<bool>> abandoned;
    };
    std::mutex mutex;
    std::vector<Job> jobs; // in the order asked for
    PictureSupply* receiver = nullptr;
    // A copy of the supply's decode, so the threads never reach into the supply for it.
    Decode decode;
    QThreadPool* pool = nullptr;
    int workers = 0; // tasks given to the pool, running or waiting for a thread
    int making = 0; // thumbnails being made, wanted or abandoned
    // Thumbnails taken from the queue, counted by decodesStarted().
    int started = 0;
};

PictureDecoder::Decoded PictureSupply::decode(
    const PictureRequest& r, const DecodeBudget::Abandoned& abandoned)
{
    // A thumbnail goes to ThumbnailMaker whatever its fit; every other purpose is decoded by its
    // fit.
    if (r.purpose == PictureRequest::Purpose::Thumbnail)
        return ThumbnailMaker::make(r.path, r.size, abandoned);
    switch (r.fit) {
    case PictureRequest::Fit::Within:
        return PictureDecoder::decodeToFit(r.path, r.size, abandoned);
    case PictureRequest::Fit::Placed:
        return PictureDecoder::decode(r.path, r.size, r.placement, abandoned);
    case PictureRequest::Fit::Background:
        return PictureDecoder::decodeBackground(r.path, r.size, r.backgroundStyle, abandoned);
    case PictureRequest::Fit::Part:
        return PictureDecoder::decodePart(r.path, r.part, r.size, abandoned);
    }
    // Reached only for a fit outside the enum.
    return { {}, {}, QStringLiteral("Not a picture"), {} };
}

// The default supply decodes with decode(); the other constructor takes any function of the same
// shape.
PictureSupply::PictureSupply(QObject* parent)
    : PictureSupply(Decode(&PictureSupply::decode), parent)
{
}

PictureSupply::PictureSupply(Decode decode, QObject* parent)
    : QObject(parent)
    , m_decode(std::move(decode))
    , m_thumbnails(std::make_shared<ThumbnailQueue>())
{
    m_thumbnails->receiver = this;
    m_thumbnails->decode = m_decode;
    // Thumbnails run on DecodeBudget's threads, alongside the show.
    m_thumbnails->pool = &DecodeBudget::threads();
}

PictureSupply::~PictureSupply()
{
    // The watchers go with this object, and the thumbnails' threads post to
    // it no more, so nothing is reported any more.
    {
        const std::lock_guard lock(m_thumbnails->mutex);
        // Cleared under the mutex: a thread that finishes a thumbnail either posts before this or
        // sees null.
        m_thumbnails->receiver = nullptr;
    }
    // Every flag is set, so queued thumbnails are erased unmade and running decodes may give up.
    dropAll();
}

int PictureSupply::decodesStarted() const
{
    // Locked because `started` changes on the thumbnail threads.
    const std::lock_guard lock(m_thumbnails->mutex);
    return m_decodesStarted + m_thumbnails->started;
}

PictureSupply::Slot* PictureSupply::slotOf(const PictureRequest& request) const
{
    for (const auto& slot : m_slots) {
        if (slot->entry.request.samePicture(request))
            return slot.get();
    }
    return nullptr;
}

const PictureSupply::Entry* PictureSupply::find(const PictureRequest& request) const
{
    const Slot* slot = slotOf(request);
    return slot ? &slot->entry : nullptr;
}

void PictureSupply::request(const PictureRequest& request)
{
    const bool thumbnail = request.purpose == PictureRequest::Purpose::Thumbnail;
    // An existing slot only takes the new priority; a queued thumbnail's copy in the queue is
    // updated too, since the workers choose from those copies.
    if (Slot* slot = slotOf(request)) {
        slot->entry.request.priority = request.priority;
        if (thumbnail && slot->entry.state == State::Queued) {
            const std::lock_guard lock(m_thumbnails->mutex);
            for (ThumbnailQueue::Job& job : m_thumbnails->jobs) {
                if (job.serial == slot->serial)
                    job.request.priority = request.priority;
            }
        }
    } else {
        auto added = std::make_unique<Slot>();
        added->entry.request = request;
        added->serial = m_nextSerial++;
        added->abandoned = std::make_shared<std::atomic<bool>>(false);
        m_slots.push_back(std::move(added));
        // Thumbnails go to their queue; other purposes wait for startQueued().
        if (thumbnail)
            queueThumbnail(*m_slots.back());
    }
    // Runs for an existing slot as well, whose priority may now win.
    startQueued();
}

void PictureSupply::keep(const QList<PictureRequest>& wanted, Keeper keeper)
{
    // A keeper's list replaces its old one; an empty list removes the keeper.
    std::erase_if(m_kept, [keeper](const auto& kept) { return kept.first == keeper; });
    if (!wanted.isEmpty())
        m_kept.emplace_back(keeper, wanted);
    // A slot stays while any keeper's list names it; the rest are flagged and erased, even while
    // decoding, and their onDone() then finds no slot.
    std::erase_if(m_slots, [this](const std::unique_ptr<Slot>& slot) {
        const bool kept = std::any_of(m_kept.begin(), m_kept.end(), [&slot](const auto& kept) {
            return std::any_of(kept.second.begin(), kept.second.end(),
                [&slot](const PictureRequest& r) { return slot->entry.request.samePicture(r); });
        });
        if (!kept)
            slot->abandoned->store(true);
        return !kept;
    });
}

void PictureSupply::dropAll()
{
    for (const auto& slot : m_slots)
        slot->abandoned->store(true);
    m_slots.clear();
}

bool PictureSupply::fits(const QList<PictureRequest>& wanted, Keeper keeper) const
{
    qint64 bytes = 0;
    for (const PictureRequest& r : wanted) {
        const Entry* entry = find(r);
        // A ready picture counts its real bytes, anything else its bound.
        bytes += entry && entry->state == State::Ready ? entry->image.sizeInBytes() : r.boundBytes();
    }
    // Another keeper's pictures count once, while they are held or on their
    // way; one it shares with `wanted` is counted already.
    QList<PictureRequest> counted = wanted;
    for (const auto& [other, kept] : m_kept) {
        if (other == keeper)
            continue;
        for (const PictureRequest& r : kept) {
            const Entry* entry = find(r);
            const bool twice = std::any_of(
                counted.begin(), counted.end(), [&r](const PictureRequest& c) { return c.samePicture(r); });
            // A failed picture holds nothing, and one never requested has no slot.
            if (!entry || entry->state == State::Failed || twice)
                continue;
            counted << r;
            bytes += entry->state == State::Ready ? entry->image.sizeInBytes() : r.boundBytes();
        }
    }
    return bytes <= HeldBytes;
}

qint64 PictureSupply::heldBytes() const
{
    qint64 bytes = 0;
    // Only images held count, not decodes on their way.
    for (const auto& slot : m_slots)
        bytes += slot->entry.image.sizeInBytes();
    return bytes;
}

bool PictureSupply::busy() const
{
    return std::any_of(m_slots.begin(), m_slots.end(), [](const std::unique_ptr<Slot>& slot) {
        return slot->entry.state == State::Queued || slot->entry.state == State::Decoding;
    });
}

int PictureSupply::running() const
{
    int count = 0;
    {
        const std::lock_guard lock(m_thumbnails->mutex);
        // Thumbnails in progress are read under the lock; m_running is only touched on this
        // object's thread.
        count += m_thumbnails->making;
    }
    for (const auto& [pool, n] : m_running)
        count += n;
    return count;
}

void PictureSupply::startQueued()
{
    for (;;) {
        // The most urgent queued entry whose threads have room; among equals
        // the one asked for first.
        Slot* next = nullptr;
        for (const auto& slot : m_slots) {
            // Thumbnails never start here: their queue starts them.
            if (slot->entry.state != State::Queued
                || slot->entry.request.purpose == PictureRequest::Purpose::Thumbnail)
                continue;
            QThreadPool& pool = threadsFor(slot->entry.request);
            const auto it = std::find_if(
                m_running.begin(), m_running.end(), [&pool](const auto& p) { return p.first == &pool; });
            // A pool with no record yet has room.
            if (it != m_running.end() && it->second >= pool.maxThreadCount())
                continue;
            // A strict comparison keeps the first asked for among equals, since m_slots grows in
            // the order asked.
            if (!next || slot->entry.request.priority > next->entry.request.priority)
                next = slot.get();
        }
        if (!next)
            return;
        // start() marks the slot Decoding, so the loop moves on and ends when nothing is queued or
        // every pool is full.
        start(*next);
    }
}

void PictureSupply::start(Slot& slot)
{
    slot.entry.state = State::Decoding;
    QThreadPool* pool = &threadsFor(slot.entry.request);
    auto it
        = std::find_if(m_running.begin(), m_running.end(), [pool](const auto& p) { return p.first == pool; });
    // A pool's counter is created on its first task.
    if (it == m_running.end())
        it = m_running.insert(m_running.end(), { pool, 0 });
    ++it->second;
    ++m_decodesStarted;

    // One task reports up to two results: a preview's thumbnail, which takes
    // a few kilobytes and a millisecond, then the picture. The watcher is a
    // child of this supply: once the supply is gone, nothing is reported.
    const quint64 serial = slot.serial;
    auto* watcher = new QFutureWatcher<Delivery>(this);
    // Each result arrives here as it is added; only the thumbnail is handled now, the picture at
    // finished.
    connect(watcher, &QFutureWatcherBase::resultReadyAt, this, [this, watcher, serial](int i) {
        const Delivery delivery = watcher->resultAt(i);
        if (delivery.thumbnail)
            onThumbnail(serial, delivery.decoded);
    });
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, serial, pool] {
        QList<PictureDecoder::Decoded> results;
        // Empty when the task returned early, abandoned before it had a thread.
        for (const Delivery& delivery : watcher->future().results()) {
            if (!delivery.thumbnail)
                results << delivery.decoded;
        }
        // Deleted later because this runs inside its own signal.
        watcher->deleteLater();
        onDone(serial, pool, results);
    });
    // The task holds copies only, so it may outlive this supply.
    watcher->setFuture(QtConcurrent::run(pool,
        [request = slot.entry.request, decode = m_decode, abandoned = slot.abandoned](
            QPromise<Delivery>& promise) {
            if (abandoned->load())
                return; // dropped before it had a thread
            if (request.purpose == PictureRequest::Purpose::Preview) {
                Preview::PreviewPicture thumbnail = Preview::loadThumbnail(request.path);
                // Sent only when one was read and the slot is still wanted.
                if (thumbnail.ok() && !abandoned->load())
                    promise.addResult(Delivery { std::move(thumbnail), true });
            }
            // The decode's outcome is always the task's last result.
            promise.addResult(Delivery { decode(request, abandoned), false });
        }));
}

void PictureSupply::onThumbnail(quint64 serial, const PictureDecoder::Decoded& thumbnail)
{
    for (const auto& slot : m_slots) {
        // Only a slot still decoding hears of its thumbnail; a dropped or finished one does not.
        if (slot->serial == serial && slot->entry.state == State::Decoding) {
            const PictureRequest request = slot->entry.request;
            emit thumbnailReady(request, thumbnail.image, thumbnail.fullSize);
            return;
        }
    }
}

void PictureSupply::onDone(quint64 serial, QThreadPool* pool, const QList<PictureDecoder::Decoded>& results)
{
    // The thread is freed whether or not the slot still exists.
    for (auto& [p, n] : m_running) {
        if (p == pool)
            --n;
    }
    const auto it = std::find_if(m_slots.begin(), m_slots.end(),
        [serial](const std::unique_ptr<Slot>& s) { return s->serial == serial; });
    Slot* slot = it != m_slots.end() ? it->get() : nullptr;
    if (slot && !results.isEmpty()) {
        PictureDecoder::Decoded decoded = results.last();
        Entry& entry = slot->entry;
        // A null image fails, with "Not a picture" when the decoder gave no reason.
        entry.state = decoded.image.isNull() ? State::Failed : State::Ready;
        entry.image = std::move(decoded.image);
        entry.fullSize = decoded.fullSize;
        entry.colourSpace = decoded.colourSpace;
        entry.error = entry.state == State::Failed
            ? (decoded.error.isEmpty() ? QStringLiteral("Not a picture") : decoded.error)
            : QString();
    }
    // The threads freed start what waits before anyone hears of this one.
    startQueued();
    if (slot && !results.isEmpty()) {
        // The request is copied because a handler of finished() may call keep() and erase the
        // slot.
        const PictureRequest request = slot->entry.request;
        emit finished(request);
    }
}

void PictureSupply::queueThumbnail(const Slot& slot)
{
    // The job is queued every time; a new task is given to the pool only while fewer tasks than
    // its threads are out, else a running task takes it up.
    QThreadPool* pool = m_thumbnails->pool;
    bool another = false;
    {
        const std::lock_guard lock(m_thumbnails->mutex);
        m_thumbnails->jobs.push_back({ slot.serial, slot.entry.request, slot.abandoned });
        another = m_thumbnails->workers < pool->maxThreadCount();
        if (another)
            ++m_thumbnails->workers;
    }
    if (another)
        pool->start([queue = m_thumbnails] { makeNextThumbnail(queue); });
}

// Each task makes one thumbnail, then hands its turn back to the pool as a new task.
void PictureSupply::makeNextThumbnail(const std::shared_ptr<ThumbnailQueue>& queue)
{
    ThumbnailQueue::Job job;
    {
        const std::lock_guard lock(queue->mutex);
        // Abandoned jobs are dropped before choosing, so they never take a thread.
        std::erase_if(queue->jobs, [](const ThumbnailQueue::Job& j) { return j.abandoned->load(); });
        // The most urgent; among equals the one asked for first.
        auto next = queue->jobs.end();
        for (auto it = queue->jobs.begin(); it != queue->jobs.end(); ++it) {
            if (next == queue->jobs.end() || it->request.priority > next->request.priority)
                next = it;
        }
        if (next == queue->jobs.end()) {
            // With nothing left the task ends, lowering `workers` under the lock so the next
            // queueThumbnail() starts another.
            --queue->workers;
            return;
        }
        job = std::move(*next);
        queue->jobs.erase(next);
        ++queue->making;
        ++queue->started;
    }
    // Made outside the lock, so the supply and other workers are never held up by a decode.
    const PictureDecoder::Decoded made = queue->decode(job.request, job.abandoned);
    {
        const std::lock_guard lock(queue->mutex);
        --queue->making;
        // Posted only while the supply exists and the job is still wanted, decided under the lock
        // that the destructor also takes.
        if (PictureSupply* supply = queue->receiver; supply && !job.abandoned->load()) {
            // Queued to the supply's thread, where the slots may be touched.
            QMetaObject::invokeMethod(
                supply, [supply, serial = job.serial, made] { supply->onThumbnailMade(serial, made); },
                Qt::QueuedConnection);
        }
    }
    // The next one waits behind what else asked for these threads
    // meanwhile (a show's picture), not for the UI thread.
    queue->pool->start([queue] { makeNextThumbnail(queue); });
}

void PictureSupply::onThumbnailMade(quint64 serial, const PictureDecoder::Decoded& made)
{
    const auto it = std::find_if(m_slots.begin(), m_slots.end(),
        [serial](const std::unique_ptr<Slot>& s) { return s->serial == serial; });
    // Only a slot still queued takes the result; one erased since has no slot with this serial.
    if (it == m_slots.end() || (*it)->entry.state != State::Queued)
        return;
    Entry& entry = (*it)->entry;
    entry.state = made.image.isNull() ? State::Failed : State::Ready;
    entry.image = made.image;
    entry.fullSize = made.fullSize;
    entry.colourSpace = made.colourSpace;
    entry.error = entry.state == State::Failed
        ? (made.error.isEmpty() ? QStringLiteral("Not a picture") : made.error)
        : QString();
    const PictureRequest request = entry.request;
    // Copied for the same reason as in onDone(): a handler may erase the slot.
    emit finished(request);
}
