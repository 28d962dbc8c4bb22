// Dates taken of a big folder: read from the files with no cache (against
// reading each file's first 64 KiB), read from the cache (against listing
// the folder's entries, BM_ReadDirStat), and how long the window goes
// without handling events while it reads them, sorted by Taken.
#include "app/appstate.h"
#include "app/mainwindow.h"
#include "catalogue/picturelistmodel.h"
#include "catalogue/scandisk.h"
#include "catalogue/takendatereader.h"
#include "support/formatfixtures.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

namespace
{

// 10,000 camera JPEGs, each a small picture with an EXIF date of its own
// and a hole after it to 3 MB, as big as a photograph on disk yet taking
// no room: made once, kept in /tmp.
QString datesFolder(int count)
{
    const QByteArray dir = "/tmp/vantora-bench-dates-" + QByteArray::number(count);
    const QByteArray done = dir + "/.complete";
    if (::access(done.constData(), F_OK) == 0)
        return QString::fromLocal8Bit(dir);
    ::mkdir(dir.constData(), 0755);
    const QByteArray placeholder = "2020:01:01 00:00:00";
    const QByteArray jpeg = testsupport::encodedWithExif(testsupport::photographic(160, 120), "JPEG",
        testsupport::exifDateTiff({ { 0x9003, placeholder }, { 0x9291, "00" } }));
    const qsizetype at = jpeg.indexOf(placeholder);
    for (int i = 0; i < count; ++i) {
        QByteArray bytes = jpeg;
        // Dates that disagree with the names: every seventh a minute apart, backwards.
        const int minutes = (count - i) * 7 % count;
        const QByteArray when = QStringLiteral("2021:%1:%2 %3:%4:%5")
                                    .arg(1 + minutes / 40000 % 12, 2, 10, QLatin1Char('0'))
                                    .arg(1 + minutes / 1440 % 28, 2, 10, QLatin1Char('0'))
                                    .arg(minutes / 60 % 24, 2, 10, QLatin1Char('0'))
                                    .arg(minutes % 60, 2, 10, QLatin1Char('0'))
                                    .arg(i % 60, 2, 10, QLatin1Char('0'))
                                    .toLatin1();
        bytes.replace(at, when.size(), when);
        const QByteArray path = dir + "/DSC_" + QByteArray::number(10000 + i) + ".jpg";
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0)
            continue;
        (void)!::write(fd, bytes.constData(), size_t(bytes.size()));
        (void)!::ftruncate(fd, 3 * 1024 * 1024);
        ::close(fd);
    }
    ::close(::open(done.constData(), O_WRONLY | O_CREAT, 0644));
    return QString::fromLocal8Bit(dir);
}

std::vector<TakenDateReader::File> listedFiles(const QString& dir)
{
    std::vector<TakenDateReader::File> files;
    QString folder = dir;
    ScanDisk::scanFolder(folder, [&](std::span<const ScanDisk::ScanEntry> batch) {
        for (const ScanDisk::ScanEntry& e : batch)
            files.push_back({ e.path, e.size, e.modifiedNs });
        return true;
    });
    return files;
}

QString cacheFile()
{
    return QDir::tempPath() + QStringLiteral("/vantora-bench-cache/metadata.sqlite");
}

void removeCache()
{
    for (const char* suffix : { "", "-wal", "-shm", ".broken" })
        QFile::remove(cacheFile() + QLatin1String(suffix));
}

// Every date of `files` through the reader, as the window asks for them.
std::size_t readDates(const std::vector<TakenDateReader::File>& files)
{
    TakenDateReader reader(cacheFile());
    std::size_t dates = 0;
    QObject::connect(&reader, &TakenDateReader::datesRead, &reader,
        [&](const std::vector<PictureListModel::TakenDate>& batch) { dates += batch.size(); });
    QEventLoop loop;
    QObject::connect(&reader, &TakenDateReader::finished, &loop, &QEventLoop::quit);
    reader.read(files, true);
    loop.exec();
    return dates;
}

// The floor of the cold read: the first 64 KiB of each file.
void BM_ReadHeads(benchmark::State& state)
{
    const auto files = listedFiles(datesFolder(int(state.range(0))));
    std::vector<QByteArray> paths;
    for (const auto& f : files)
        paths.push_back(QFile::encodeName(f.path));
    std::vector<char> head(64 * 1024);
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const QByteArray& path : paths) {
            const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                continue;
            const ssize_t got = ::read(fd, head.data(), head.size());
            bytes += got > 0 ? std::size_t(got) : 0;
            ::close(fd);
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["files"] = double(files.size());
}
BENCHMARK(BM_ReadHeads)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_DatesCold(benchmark::State& state)
{
    const auto files = listedFiles(datesFolder(int(state.range(0))));
    std::size_t dates = 0;
    for (auto _ : state) {
        state.PauseTiming();
        removeCache();
        state.ResumeTiming();
        dates = readDates(files);
    }
    state.counters["dates"] = double(dates);
}
BENCHMARK(BM_DatesCold)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DatesWarm(benchmark::State& state)
{
    const auto files = listedFiles(datesFolder(int(state.range(0))));
    removeCache();
    readDates(files); // fills the cache
    std::size_t dates = 0;
    for (auto _ : state)
        dates = readDates(files);
    state.counters["dates"] = double(dates);
}
BENCHMARK(BM_DatesWarm)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The window lists the folder, sorted by Taken, with no cache: the longest
// stretch without an event-loop turn while the dates come in and the list
// sorts again under them.
void BM_DatesUiHold(benchmark::State& state)
{
    const QString folder = datesFolder(int(state.range(0)));
    const QByteArray cacheHome
        = QFile::encodeName(QDir::tempPath() + QStringLiteral("/vantora-bench-cache-home"));
    const QByteArray userCacheHome = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", cacheHome);
    double longestHold = 0;
    double reading = 0;
    {
        AppState app;
        app.appFolder = folder + u'/';
        app.treeStartFolder = folder;
        MainWindow window(app);
        window.resize(1280, 800);
        window.show();
        QApplication::processEvents();
        const QLabel* datesPanel = window.statusBar()->findChild<QLabel*>(QStringLiteral("DatesPanel"));
        QElapsedTimer clock;
        qint64 lastTurn = 0;
        bool measuring = false;
        QTimer turn;
        turn.setInterval(0);
        QObject::connect(&turn, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            if (measuring)
                longestHold = std::max(longestHold, double(now - lastTurn) / 1e6);
            lastTurn = now;
        });
        // Sorted by Taken, which sticks across listings: every batch of
        // dates sorts the list again.
        app.browsePath = folder;
        window.listFolder();
        while (window.isListing())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        window.sortByColumn(ListColumns::TakenColumn + 1);
        for (auto _ : state) {
            state.PauseTiming();
            QDir(QString::fromLocal8Bit(cacheHome)).removeRecursively();
            app.browsePath = folder;
            window.listFolder();
            while (window.isListing())
                QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
            state.ResumeTiming();
            clock.start();
            lastTurn = 0;
            measuring = true;
            turn.start();
            while (!datesPanel->isHidden())
                QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
            const qint64 end = clock.nsecsElapsed();
            longestHold = std::max(longestHold, double(end - lastTurn) / 1e6);
            reading = double(end) / 1e6;
            measuring = false;
            turn.stop();
        }
        state.counters["items"] = window.pictureCount();
    }
    if (userCacheHome.isEmpty())
        qunsetenv("XDG_CACHE_HOME");
    else
        qputenv("XDG_CACHE_HOME", userCacheHome);
    state.counters["longest_ui_hold_ms"] = longestHold;
    state.counters["reading_ms"] = reading;
}
BENCHMARK(BM_DatesUiHold)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
