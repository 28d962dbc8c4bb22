// The main window over a big folder: how long the window goes without
// handling events while it lists 20,000 entries (read on a worker), and
// how much memory the program holds once it has listed them and previews a
// 24-megapixel photo.
#include "app/appstate.h"
#include "app/mainwindow.h"
#include "catalogue/picturelistmodel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// 18,000 tiny "*.jpg" files, 1,989 other files, 10 folders named like
// pictures and one 6000 x 4000 photograph: made once, kept in /tmp.
QString windowFolder()
{
    const QByteArray dir = "/tmp/vantora-bench-window-20000";
    const QByteArray done = dir + "/.complete";
    if (::access(done.constData(), F_OK) == 0)
        return QString::fromLocal8Bit(dir);
    ::mkdir(dir.constData(), 0755);
    auto touch = [](const QByteArray& path) {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            (void)!::write(fd, "jpeg", 4);
            ::close(fd);
        }
    };
    for (int i = 0; i < 18000; ++i)
        touch(dir + "/img_" + QByteArray::number(i) + ".jpg");
    for (int i = 0; i < 1988; ++i)
        touch(dir + "/note_" + QByteArray::number(i) + ".txt");
    for (int i = 0; i < 10; ++i)
        ::mkdir((dir + "/album_" + QByteArray::number(i) + ".jpg").constData(), 0755);

    // Gradients with fine detail, as a photograph has, so the JPEG is of a
    // realistic size and costs a realistic decode.
    QImage photo(6000, 4000, QImage::Format_RGB32);
    std::mt19937 noise(7);
    for (int y = 0; y < photo.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            const int n = int(noise() % 32);
            const int r = (x * 200 / 6000) + n;
            const int g = (y * 200 / 4000) + int(20 * std::sin(x * 0.05));
            const int b = 128 + int(60 * std::sin((x + y) * 0.01)) + n / 2;
            line[x] = qRgb(qBound(0, r, 255), qBound(0, g + 20, 255), qBound(0, b, 255));
        }
    }
    photo.save(QString::fromLocal8Bit(dir + "/photo_6000x4000.jpg"), "JPEG", 90);
    touch(done);
    return QString::fromLocal8Bit(dir);
}

// Kilobytes of a /proc/self/status field ("VmRSS", "VmHWM").
double statusKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toDouble();
    return 0;
}

int rowOf(MainWindow& window, const QString& name)
{
    for (int row = 0; row < window.pictureCount(); ++row)
        if (window.pictureList().item(row).name == name)
            return row;
    return -1;
}

// The longest stretch without an event-loop turn while the window lists the
// folder and previews its first item: what the user feels as a freeze.
void BM_PathChange(benchmark::State& state)
{
    const QString folder = windowFolder();
    AppState app;
    app.appFolder = folder + u'/';
    app.treeStartFolder = folder;
    MainWindow window(app);
    window.resize(1280, 800);
    window.show();
    QApplication::processEvents();

    double longestStall = 0;
    double listing = 0;
    QElapsedTimer clock;
    qint64 lastTurn = 0;
    QTimer turn;
    turn.setInterval(0);
    QObject::connect(&turn, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longestStall = std::max(longestStall, double(now - lastTurn) / 1e6);
        lastTurn = now;
    });
    for (auto _ : state) {
        app.browsePath = folder;
        turn.start();
        clock.start();
        lastTurn = 0;
        window.listFolder();
        while (window.isListing()) // read on a worker; the loop turns meanwhile
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        const qint64 end = clock.nsecsElapsed();
        longestStall = std::max(longestStall, double(end - lastTurn) / 1e6);
        listing = std::max(listing, double(end) / 1e6);
        turn.stop();
    }
    state.counters["items"] = window.pictureCount();
    state.counters["longest_stall_ms"] = longestStall;
    // The stall as a share of the whole listing: 1 when the window waits for all of it.
    state.counters["stall_of_listing"] = longestStall / listing;
}
BENCHMARK(BM_PathChange)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(5);

// Memory once the big folder is listed and the photograph previewed. The
// floor is the same window at rest, before it lists anything. Run it on its
// own (--benchmark_filter=BM_MainWindowMemory) for figures untouched by
// other benchmarks.
void BM_MainWindowMemory(benchmark::State& state)
{
    const QString folder = windowFolder();
    for (auto _ : state) {
        AppState app;
        app.appFolder = folder + u'/';
        app.treeStartFolder = folder;
        MainWindow window(app);
        window.resize(1280, 800);
        window.show();
        QApplication::processEvents();
        const double rest = statusKiB("VmRSS");

        app.browsePath = folder;
        window.listFolder();
        while (window.isListing())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        window.selectPicture(rowOf(window, QStringLiteral("photo_6000x4000.jpg")));
        while (window.previewPending()) // read off the UI thread
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        QApplication::processEvents();
        const double listed = statusKiB("VmRSS");

        state.counters["rest_MB"] = rest / 1024;
        state.counters["listed_previewed_MB"] = listed / 1024;
        state.counters["peak_MB"] = statusKiB("VmHWM") / 1024;
        state.counters["ratio_to_rest"] = listed / rest;
        state.counters["preview_w"] = window.heldPicture().width();
    }
}
BENCHMARK(BM_MainWindowMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
