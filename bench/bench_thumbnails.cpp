// The thumbnail grid of a big folder: the first screen with every
// thumbnail in the shared cache (against listing the folder and reading
// that many cached PNGs) and with none (against listing it and decoding
// the screen's camera thumbnails on the decode threads); the longest the
// window goes without an event-loop turn while the whole grid is made as
// it scrolls; and the memory of a 100,000-picture grid.
#include "app/appstate.h"
#include "app/mainwindow.h"
#include "app/thumbnailgrid.h"
#include "picture/decodebudget.h"
#include "picture/preview.h"
#include "picture/thumbnailcache.h"
#include "processmemory.h"
#include "support/formatfixtures.h"
#include "support/jpegfixtures.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QScrollBar>
#include <QTimer>
#include <QtConcurrent>
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

namespace
{

// `count` camera photographs of 3 MB on disk (a 640 x 480 picture with a
// 320 x 240 EXIF thumbnail, then a hole), hard links of one file under
// names of their own, so that 100,000 take no room: made once, kept in /tmp.
QString photoFolder(int count)
{
    const QByteArray dir = "/tmp/vantora-bench-thumbs-" + QByteArray::number(count);
    const QByteArray done = dir + "/.complete";
    if (::access(done.constData(), F_OK) == 0)
        return QString::fromLocal8Bit(dir);
    ::mkdir(dir.constData(), 0755);
    const QByteArray thumbnail = testsupport::jpegBytes(testsupport::photographic(320, 240, 7), 85);
    const QByteArray photo = testsupport::withExifThumbnail(
        testsupport::jpegBytes(testsupport::photographic(640, 480), 85), thumbnail);
    // A file of its own every 50,000 names: a file system takes no more
    // links to one file than 65,000.
    QByteArray first;
    for (int i = 0; i < count; ++i) {
        const QByteArray name = dir + "/IMG_" + QByteArray::number(100000 + i) + ".jpg";
        if (i % 50000 == 0) {
            first = name;
            const int fd = ::open(first.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            (void)!::write(fd, photo.constData(), size_t(photo.size()));
            (void)!::ftruncate(fd, 3 * 1024 * 1024);
            ::close(fd);
        } else {
            (void)!::link(first.constData(), name.constData());
        }
    }
    ::close(::open(done.constData(), O_WRONLY | O_CREAT, 0644));
    return QString::fromLocal8Bit(dir);
}

// The benchmark's own shared cache, apart from the user's.
QString cacheHome()
{
    return QDir::tempPath() + QStringLiteral("/vantora-bench-thumbs-cache");
}

// Every picture of the folder with a large (256) thumbnail in the cache, as
// a file manager leaves them: made once.
void fillCache(const QString& folder)
{
    // The mark lies inside the folder the cold runs remove, so that it goes
    // with the thumbnails it stands for.
    const QString done
        = cacheHome() + QStringLiteral("/thumbnails/.complete-") + QFileInfo(folder).fileName();
    if (QFile::exists(done))
        return;
    const ThumbnailCache cache(cacheHome() + QStringLiteral("/thumbnails"));
    const QImage thumbnail = testsupport::photographic(256, 192, 9);
    for (const QString& name : QDir(folder).entryList({ QStringLiteral("*.jpg") }, QDir::Files))
        cache.store(*ThumbnailCache::factsOf(folder + u'/' + name), 1, thumbnail, { 640, 480 },
            QStringLiteral("image/jpeg"));
    QFile(done).open(QIODevice::WriteOnly);
}

// The cache home of the process for as long as it lives.
struct CacheHome {
    QByteArray before = qgetenv("XDG_CACHE_HOME");
    CacheHome() { qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheHome())); }
    ~CacheHome()
    {
        if (before.isEmpty())
            qunsetenv("XDG_CACHE_HOME");
        else
            qputenv("XDG_CACHE_HOME", before);
    }
};

// Turns the event loop until `done`, sleeping between events as the
// program's own loop does. (processEvents with a time limit never sleeps:
// waiting with it would take a core from the threads being measured.)
template <typename Done> void waitUntil(Done done)
{
    QTimer tick; // wakes the loop to look again
    tick.start(5);
    while (!done())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// A main window showing thumbnails of 256 pixels over 1920 x 1080.
struct GridWindow {
    AppState app;
    std::unique_ptr<MainWindow> window;
    ThumbnailGrid* grid = nullptr;

    explicit GridWindow(const QString& folder, int side = 256)
    {
        app.appFolder = folder + u'/';
        app.treeStartFolder = folder;
        window = std::make_unique<MainWindow>(app);
        window->resize(1920, 1080);
        window->findChild<QAction*>(QStringLiteral("thumbnailViewAction"))->trigger();
        window->show();
        grid = &window->thumbnailGrid();
        grid->setThumbnailSize(side);
        QApplication::processEvents();
    }
    void list(const QString& folder)
    {
        app.browsePath = folder;
        window->listFolder();
    }
    // Every cell on screen has its thumbnail (or its failure).
    bool screenDone() const
    {
        if (window->isListing() || window->pictureCount() == 0)
            return false;
        const auto [first, last] = grid->rowsOnScreen();
        if (first < 0)
            return false;
        for (int row = first; row <= last; ++row)
            if (!grid->thumbnailOf(row) && grid->failureOf(row).isEmpty())
                return false;
        return true;
    }
    void waitForScreen() const
    {
        waitUntil([this] { return screenDone(); });
    }
};

int cellsOnScreen(const QString& folder)
{
    GridWindow w(folder);
    w.list(folder);
    waitUntil([&w] { return !w.window->isListing(); });
    QApplication::processEvents();
    const auto [first, last] = w.grid->rowsOnScreen();
    return last - first + 1;
}

void firstScreen(benchmark::State& state, int count, bool warm)
{
    const QString folder = photoFolder(count);
    const CacheHome home;
    if (warm)
        fillCache(folder);
    double listed = 0; // of which the listing, until the list is whole
    for (auto _ : state) {
        state.PauseTiming();
        if (!warm)
            QDir(cacheHome() + QStringLiteral("/thumbnails")).removeRecursively();
        auto w = std::make_unique<GridWindow>(folder);
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        w->list(folder);
        waitUntil([&w] { return !w->window->isListing(); });
        listed += double(clock.nsecsElapsed()) / 1e6;
        w->waitForScreen();
        state.PauseTiming();
        const auto [first, last] = w->grid->rowsOnScreen();
        state.counters["cells"] = double(last - first + 1);
        w.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["listed_ms"] = listed / double(std::max<benchmark::IterationCount>(1, state.iterations()));
}
// Named as the goals name them: BM_ThumbnailsFirstScreen/10000/warm and /cold.
const bool firstScreenRegistered = [] {
    for (const bool warm : { true, false }) {
        benchmark::RegisterBenchmark(
            warm ? "BM_ThumbnailsFirstScreen/10000/warm" : "BM_ThumbnailsFirstScreen/10000/cold",
            [warm](benchmark::State& state) { firstScreen(state, 10000, warm); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(5);
    }
    return true;
}();

// The floor of the warm screen: reading the cached PNGs of a screen's
// cells, one after the other (0: as many as the grid shows).
void BM_ReadCachedThumbnails(benchmark::State& state)
{
    const QString folder = photoFolder(10000);
    const CacheHome home;
    fillCache(folder);
    const int count = state.range(0) > 0 ? int(state.range(0)) : cellsOnScreen(folder);
    const ThumbnailCache cache(cacheHome() + QStringLiteral("/thumbnails"));
    QStringList files;
    for (const QString& name :
        QDir(folder).entryList({ QStringLiteral("*.jpg") }, QDir::Files, QDir::Name).mid(0, count))
        files << cache.thumbnailPath(folder + u'/' + name, 1);
    for (auto _ : state) {
        qsizetype bytes = 0;
        for (const QString& file : std::as_const(files)) {
            const QImage read(file);
            if (read.isNull()) {
                state.SkipWithError("a cached thumbnail is missing");
                return;
            }
            bytes += read.sizeInBytes();
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["cells"] = double(files.size());
}
BENCHMARK(BM_ReadCachedThumbnails)->Arg(48)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor of the cold screen: the camera thumbnails of a screen's cells
// decoded on the decode threads.
void BM_DecodeExifThumbnails(benchmark::State& state)
{
    const QString folder = photoFolder(10000);
    const int count = state.range(0) > 0 ? int(state.range(0)) : cellsOnScreen(folder);
    QStringList files;
    for (const QString& name :
        QDir(folder).entryList({ QStringLiteral("*.jpg") }, QDir::Files, QDir::Name).mid(0, count))
        files << folder + u'/' + name;
    for (auto _ : state) {
        QtConcurrent::blockingMap(&DecodeBudget::threads(), files,
            [](const QString& file) { benchmark::DoNotOptimize(Preview::loadThumbnail(file)); });
    }
    state.counters["cells"] = double(files.size());
}
BENCHMARK(BM_DecodeExifThumbnails)->Arg(48)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// Scrolls the grid a screen at a time once the screen's thumbnails are in,
// end to end, from an empty cache; counts the longest stretch between two
// turns of the event loop.
void BM_ThumbnailsFill(benchmark::State& state)
{
    const QString folder = photoFolder(int(state.range(0)));
    const CacheHome home;
    double longestHold = 0;
    resetPeakResident();
    for (auto _ : state) {
        state.PauseTiming();
        QDir(cacheHome() + QStringLiteral("/thumbnails")).removeRecursively();
        GridWindow w(folder);
        state.ResumeTiming();
        w.list(folder);
        w.waitForScreen();
        QElapsedTimer clock;
        clock.start();
        qint64 lastTurn = 0;
        QTimer turn;
        turn.setInterval(0);
        QObject::connect(&turn, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            longestHold = std::max(longestHold, double(now - lastTurn) / 1e6);
            lastTurn = now;
        });
        turn.start();
        QScrollBar* bar = w.grid->verticalScrollBar();
        for (;;) {
            w.waitForScreen();
            if (bar->value() >= bar->maximum())
                break;
            bar->setValue(std::min(bar->maximum(), bar->value() + bar->pageStep()));
        }
        turn.stop();
        state.counters["items"] = w.window->pictureCount();
    }
    state.counters["longest_ui_hold_ms"] = longestHold;
    state.counters["peak_rss_mb"] = peakResidentMb();
}
BENCHMARK(BM_ThumbnailsFill)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The whole program's memory with a 100,000-picture grid: listed, then
// fifty places across it shown with their thumbnails; against the same
// list in the details view (BM_DetailsMemory), scrolled the same way.
void listMemory(benchmark::State& state, bool thumbnails)
{
    const QString folder = photoFolder(int(state.range(0)));
    const CacheHome home;
    resetPeakResident();
    double held = 0;
    for (auto _ : state) {
        GridWindow w(folder);
        if (!thumbnails)
            w.window->findChild<QAction*>(QStringLiteral("detailsViewAction"))->trigger();
        w.list(folder);
        waitUntil([&w] { return !w.window->isListing(); });
        QAbstractItemView* view = w.window->activeListView();
        QScrollBar* bar = view->verticalScrollBar();
        for (int step = 0; step <= 50; ++step) {
            bar->setValue(int(qint64(bar->maximum()) * step / 50));
            if (thumbnails)
                w.waitForScreen();
            else
                QApplication::processEvents();
        }
        held = double(w.grid->store().bytes()) / (1024 * 1024);
        state.counters["items"] = w.window->pictureCount();
    }
    state.counters["peak_rss_mb"] = peakResidentMb();
    state.counters["held_thumbnails_mb"] = held;
}
void BM_ThumbnailsMemory(benchmark::State& state)
{
    listMemory(state, true);
}
BENCHMARK(BM_ThumbnailsMemory)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
void BM_DetailsMemory(benchmark::State& state)
{
    listMemory(state, false);
}
BENCHMARK(BM_DetailsMemory)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
