#include "base/closerlook.h"
#include "base/slowzoom.h"
#include "heicphoto.h"
#include "picture/picturedecoder.h"
#include "processmemory.h"
#include "settings/settings.h"
#include "show/playback.h"
#include "show/showhost.h"
#include "show/showpictures.h"
#include "show/showwindow.h"
#include "support/formatfixtures.h"
#include "support/hostilefixtures.h"
#include "support/jpegfixtures.h"
#include "transition/transitionview.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr int PictureCount = 50;
const QSize PictureSize(3000, 2000);
const QSize ScreenSize(1920, 1080);
// The 4K soak: fewer pictures, each the size of a 24 MP camera's.
constexpr int BigPictureCount = 12;
const QSize BigPictureSize(6000, 4000);
const QSize BigScreenSize(3840, 2160);

// Camera-like pictures, written once into /tmp and kept for later runs.
QStringList soakPictures(int count = PictureCount, QSize size = PictureSize)
{
    const QString folder
        = QDir::tempPath() + QStringLiteral("/vantora-soak-%1x%2").arg(size.width()).arg(size.height());
    QDir().mkpath(folder);
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QString path = folder + QStringLiteral("/p%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
        if (!QFile::exists(path)) {
            QImage image(size, QImage::Format_RGB32);
            QPainter painter(&image);
            QLinearGradient gradient(0, 0, size.width(), size.height());
            gradient.setColorAt(0, QColor::fromHsv((i * 37) % 360, 160, 120));
            gradient.setColorAt(1, QColor::fromHsv((i * 37 + 180) % 360, 120, 230));
            painter.fillRect(image.rect(), gradient);
            const int w = size.width() - 100, h = size.height() - 100;
            for (int r = 0; r < 300; ++r)
                painter.fillRect((r * 7919 + i * 131) % w, (r * 104729 + i * 17) % h,
                    (60 + r % 90) * size.width() / 3000, (40 + r % 70) * size.height() / 2000,
                    QColor::fromHsv((r * 13 + i) % 360, 200, 210));
            painter.end();
            image.save(path + QStringLiteral(".part"), "JPG", 88);
            QFile::rename(path + QStringLiteral(".part"), path);
        }
        paths << path;
    }
    return paths;
}

// Notes the first paint after each picture change.
class FirstFrameWatch : public QObject
{
public:
    QElapsedTimer clock;
    qint64 changedAt = -1; // ns; -1 when no change waits for its frame
    qint64 worstNs = 0;
    int unpainted = 0; // changes that came before the frame of the one before
    // The longest time between two changes: how long a picture stood when
    // the decode of the next outlasted the standing time.
    qint64 lastChange = -1;
    qint64 longestGapNs = 0;
    std::vector<qint64> waits;

    double percentileMs(double share)
    {
        if (waits.empty())
            return 0;
        std::sort(waits.begin(), waits.end());
        return double(waits[size_t(share * double(waits.size() - 1))]) / 1e6;
    }

    void changed()
    {
        const qint64 now = clock.nsecsElapsed();
        if (lastChange >= 0)
            longestGapNs = std::max(longestGapNs, now - lastChange);
        lastChange = now;
        if (changedAt < 0)
            changedAt = clock.nsecsElapsed();
        else
            ++unpainted; // the wait keeps counting from the earlier change
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && changedAt >= 0) {
            const qint64 waited = clock.nsecsElapsed() - changedAt;
            worstNs = std::max(worstNs, waited);
            waits.push_back(waited);
            changedAt = -1;
        }
        return QObject::eventFilter(watched, event);
    }
};

// The real playback, pictures and view, as a show with Repeat, Step 100
// (or `step`) and the given Delay runs them: a cut, the standing time, the
// next picture, each asked for while the one before is brought in. With
// Delay 0 the hint has only the cut's one tick to be decoded in.
// With a standing time, overrun_ratio is how long the changes took, from
// the end of the first picture to the end of the last, against what the
// step and the Delay give them (TransitionView::showingMs each).
void soak(benchmark::State& state, int delay, QSize screen = ScreenSize,
    const QStringList& pictures = soakPictures(), int step = 100, int slowZoom = SlowZoom::NoZoom)
{
    const int changes = int(state.range(0));
    SlideShowSettings settings;
    settings.Delay = delay;
    settings.Step = step;
    settings.Repeat = true;
    settings.DisableEffects = QStringLiteral(",");

    for (auto _ : state) {
        resetPeakResident();
        TransitionView control;
        control.resize(screen);
        control.setDelay(settings.Delay);
        control.setStep(settings.Step);
        control.setSlowZoom(slowZoom);
        control.show();
        ShowPictures shown(control, [&pictures](int index) { return pictures.value(index); });
        Playback playback(shown, settings, [] { return 0.25; });
        FirstFrameWatch watch;
        control.installEventFilter(&watch);
        watch.clock.start();

        QEventLoop loop;
        int done = 0;
        int latePrefetches = 0; // changes whose picture was still being decoded
        // Growth counts from the 100th change on (from half way in a short soak).
        const int settled = std::min(100, changes / 2);
        double rssSettled = 0;
        // When each picture ended, and the longest one took over its time.
        qint64 firstEnd = -1, lastEnd = -1;
        qint64 longestOverNs = 0;
        QObject::connect(&shown, &ShowPictures::done, &loop, [&] {
            const qint64 now = watch.clock.nsecsElapsed();
            if (lastEnd >= 0)
                longestOverNs = std::max(longestOverNs, now - lastEnd - qint64(control.showingMs() * 1e6));
            if (firstEnd < 0)
                firstEnd = now;
            lastEnd = now;
            if (done == settled)
                rssSettled = residentMb();
            if (done == changes) {
                loop.quit();
                return;
            }
            watch.changed();
            if (!shown.isNextReady())
                ++latePrefetches;
            if (!playback.advance()) {
                state.SkipWithError("the show ended");
                loop.quit();
                return;
            }
            ++done;
        });
        playback.begin(pictures.size(), 0);
        // A show that stalls for good ends the run instead of hanging it.
        QTimer::singleShot(10 * 60 * 1000, &loop, [&] {
            state.SkipWithError("the show stalled");
            loop.quit();
        });
        loop.exec();
        // The last change waits for its frame too.
        while (watch.changedAt >= 0 && watch.clock.nsecsElapsed() - watch.changedAt < 2'000'000'000LL)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);

        state.counters["rss_growth_mb"] = residentMb() - rssSettled;
        state.counters["peak_rss_mb"] = peakResidentMb();
        state.counters["frames_in_place"] = control.framesDrawnInPlace();
        state.counters["frames_copied"] = control.framesCopied();
        state.counters["pictures_ahead"] = shown.picturesAhead();
        state.counters["worst_change_ms"] = double(watch.worstNs) / 1e6;
        state.counters["longest_stand_ms"] = double(watch.longestGapNs) / 1e6;
        state.counters["changes"] = done;
        state.counters["unpainted_changes"] = watch.unpainted;
        state.counters["median_change_ms"] = watch.percentileMs(0.5);
        state.counters["p99_change_ms"] = watch.percentileMs(0.99);
        state.counters["late_prefetches"] = latePrefetches;
        state.counters["changes_over_33ms"] = double(
            std::count_if(watch.waits.begin(), watch.waits.end(), [](qint64 ns) { return ns > 33'000'000; }));
        if (delay > 0 && changes > 0) {
            const double expectedMs = changes * control.showingMs();
            state.counters["expected_s"] = expectedMs / 1000;
            state.counters["total_s"] = double(lastEnd - firstEnd) / 1e9;
            state.counters["overrun_ratio"] = double(lastEnd - firstEnd) / 1e6 / expectedMs;
            state.counters["longest_overrun_ms"] = double(longestOverNs) / 1e6;
        }
    }
}
// A 108 MP photograph, written once into /tmp.
QString hugePhoto()
{
    const QString path = QStringLiteral("/tmp/vantora-bench-photo-12000x9000.jpg");
    if (!QFile::exists(path)) {
        testsupport::photographic(12000, 9000, 5).save(path + QStringLiteral(".part"), "JPEG", 90);
        QFile::rename(path + QStringLiteral(".part"), path);
    }
    return path;
}

// The closer look's "1" on a 108 MP photo: from the key until the middle of
// it, pixel for pixel, is read for a 1920 x 1080 screen (the show's own
// picture stands enlarged meanwhile). Against BM_PictureDecode/6000x4000:
// at most 2 x, with peak_rss_mb under 400.
void BM_ZoomIn(benchmark::State& state)
{
    const QString path = hugePhoto();
    resetPeakResident(); // writing the photo took its whole picture
    const QSize picture(12000, 9000);
    for (auto _ : state) {
        CloserLook look(picture, Scene::pictureRect(picture, ScreenSize, {}), ScreenSize);
        look.oneToOne(QPointF(ScreenSize.width() / 2.0, ScreenSize.height() / 2.0));
        const PictureDecoder::Decoded decoded
            = PictureDecoder::decodePart(path, look.partToDecode(), look.decodeSize());
        if (!decoded.ok()) {
            state.SkipWithError(qPrintable(decoded.error));
            break;
        }
        benchmark::DoNotOptimize(decoded.image.constBits());
    }
    state.counters["peak_rss_mb"] = peakResidentMb();
}
BENCHMARK(BM_ZoomIn)->Name("BM_ZoomIn/12000x9000")->Unit(benchmark::kMillisecond);

void BM_ShowSoak(benchmark::State& state)
{
    soak(state, 0);
}
BENCHMARK(BM_ShowSoak)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same at 3840 x 2160 with 24 MP photos: every frame and picture held
// counts towards peak_rss_mb.
void BM_ShowSoak4K(benchmark::State& state)
{
    soak(state, 0, BigScreenSize, soakPictures(BigPictureCount, BigPictureSize));
}
BENCHMARK(BM_ShowSoak4K)->Arg(500)->Iterations(1)->Unit(benchmark::kMillisecond);

// The 1080p soak over phone HEICs, which decode ten times slower than JPEGs
// of their size: pictures stand longer, but each change is still seen at
// once.
void BM_ShowSoakHeic(benchmark::State& state)
{
    const QString photo = heicPhoto();
    if (photo.isEmpty()) {
        state.SkipWithError("no HEVC encoder to make the picture with");
        return;
    }
    const QString folder = QDir::tempPath() + QStringLiteral("/vantora-soak-heic");
    QDir().mkpath(folder);
    QStringList pictures;
    for (int i = 0; i < 4; ++i) {
        const QString path = folder + QStringLiteral("/p%1.heic").arg(i);
        if (!QFile::exists(path))
            QFile::copy(photo, path);
        pictures << path;
    }
    soak(state, 0, ScreenSize, pictures);
}
BENCHMARK(BM_ShowSoakHeic)->Arg(40)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same with the shortest standing time there is, a tenth of a second:
// enough for the hinted picture to be decoded before it is asked for.
void BM_ShowSoakDelay1(benchmark::State& state)
{
    soak(state, 1);
}
BENCHMARK(BM_ShowSoakDelay1)->Arg(500)->Iterations(1)->Unit(benchmark::kMillisecond);

// A 1 s Delay over 50 pictures that decode in time takes 50 s plus the
// transitions, not more: the default step (half a second a course) and
// every effect in turn, with the slow zoom off (100) and on (115). Goal:
// overrun_ratio at most 1.0 and what a frame or two a picture adds (1.02).
void BM_ShowDelay1s(benchmark::State& state)
{
    soak(state, 10, ScreenSize, soakPictures(), SlideShowSettings().Step, int(state.range(1)));
}
BENCHMARK(BM_ShowDelay1s)
    ->Args({ PictureCount, SlowZoom::NoZoom })
    ->Args({ PictureCount, SlowZoom::DefaultAmount })
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The floor for worst_change_ms: with Delay 0 a change cannot come sooner
// than the decoding of its picture at the size it is shown, here timed on
// its own with the same reader settings, one picture after another.
void BM_ShowChangeFloor(benchmark::State& state)
{
    const QStringList pictures = soakPictures();
    const QSize shown = PictureSize.scaled(ScreenSize, Qt::KeepAspectRatio);
    int i = 0;
    for (auto _ : state) {
        QImageReader reader(pictures[i++ % pictures.size()]);
        reader.setAutoTransform(true);
        reader.setScaledSize(shown);
        const QImage image = reader.read();
        if (image.isNull()) {
            state.SkipWithError("a soak picture did not decode");
            break;
        }
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_ShowChangeFloor)->Iterations(100)->Unit(benchmark::kMillisecond);

// The hostile files a show may meet, written once into /tmp beside the
// soak pictures they are mixed with.
namespace hostile
{

QByteArray progressiveClaiming(int w, int h)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes = testsupport::progressiveJpegBytes(image);
    const qsizetype sof = bytes.indexOf("\xff\xc2");
    if (sof > 0) {
        bytes[sof + 5] = char(h >> 8);
        bytes[sof + 6] = char(h & 0xff);
        bytes[sof + 7] = char(w >> 8);
        bytes[sof + 8] = char(w & 0xff);
    }
    return bytes;
}

QStringList fixtures(const QStringList& normal)
{
    const QString folder = QDir::tempPath() + QStringLiteral("/vantora-hostile");
    QDir().mkpath(folder);
    QFile source(normal.value(0));
    source.open(QIODevice::ReadOnly);
    const QByteArray camera = source.readAll();
    const struct {
        const char* name;
        QByteArray bytes;
    } files[] = {
        { "flood.jpg", testsupport::withCommentFlood(camera, 100000) },
        { "progressive-20000.jpg", progressiveClaiming(20000, 20000) },
        // Just within the budget: its whole-frame coefficients are taken.
        { "progressive-6000.jpg", progressiveClaiming(6000, 6000) },
        { "gif-16000.jpg", testsupport::gifClaiming(16000, 16000) },
        { "png-16000.jpg", testsupport::pngClaiming(16000, 16000) },
        { "truncated.jpg", camera.left(camera.size() / 2) },
        { "empty.jpg", QByteArray() },
        { "exif-loop.jpg", testsupport::withExifLoop(camera, 6) },
    };
    QStringList paths;
    for (const auto& f : files) {
        const QString path = folder + u'/' + QLatin1String(f.name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(f.bytes);
        paths << path;
    }
    const QString fifo = folder + QStringLiteral("/fifo.jpg");
    if (!QFile::exists(fifo))
        ::mkfifo(QFile::encodeName(fifo).constData(), 0644);
    paths << fifo;
    return paths;
}

} // namespace hostile

class ListHost : public ShowHost
{
public:
    explicit ListHost(QStringList pictures)
        : m_pictures(std::move(pictures))
    {
    }
    int pictureCount() const override { return int(m_pictures.size()); }
    int selectedIndex() const override { return 0; }
    QString picturePath(int index) const override { return m_pictures.value(index); }
    QWidget* window() const override { return nullptr; }
    void selectPicture(int) override { }
    void openEffectsDialog(QWidget*) override { }
    void openOptionsDialog(QWidget*) override { }
    Preferences preferences() const override { return {}; }

private:
    QStringList m_pictures;
};

struct ShowRun {
    double longestHoldMs = 0;
    double peakRssMb = 0;
    int changes = 0;
    double seconds = 0;
    bool ended = false;
};

// The real show window over `pictures` at Delay 0 without Repeat, until it
// closes at the end of the list; a timer that should fire every 2 ms
// notes the longest time the event loop did not run.
ShowRun runShow(const QStringList& pictures)
{
    SlideShowSettings settings;
    settings.Delay = 0;
    settings.Step = 25; // four ticks a transition
    settings.Repeat = false;
    settings.DisableEffects = QStringLiteral(",");
    ShowRun run;
    resetPeakResident();
    QPointer<ShowWindow> show
        = new ShowWindow(settings, std::make_unique<ListHost>(pictures), [] { return 0.25; });
    QObject::connect(&show->pictures(), &ShowPictures::done, [&run] { ++run.changes; });
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 longest = 0;
    QTimer beat;
    beat.setTimerType(Qt::PreciseTimer);
    beat.setInterval(2);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    beat.start();
    show->startShow();
    while (show && clock.elapsed() < 5 * 60 * 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    run.ended = !show;
    delete show;
    run.seconds = double(clock.nsecsElapsed()) / 1e9;
    run.longestHoldMs = double(longest) / 1e6;
    run.peakRssMb = peakResidentMb();
    return run;
}

// A show over camera pictures mixed with hostile files, against the same
// show over the camera pictures alone: no file may hold the window longer
// than the pictures themselves do, nor take memory past the decode budget.
void BM_HostileShow(benchmark::State& state)
{
    const QStringList normal = soakPictures().mid(0, 12);
    const QStringList bad = hostile::fixtures(normal);
    QStringList mixed;
    for (int round = 0; round < 2; ++round) {
        for (qsizetype i = 0; i < std::max(normal.size(), bad.size()); ++i) {
            if (i < normal.size())
                mixed << normal[i];
            if (i < bad.size())
                mixed << bad[i];
        }
    }
    // The first window of the process pays for fonts, styles and its
    // surface; neither measured show should.
    runShow(normal.mid(0, 2));
    for (auto _ : state) {
        const ShowRun floor = runShow(normal + normal);
        const ShowRun run = runShow(mixed);
        if (!floor.ended || !run.ended) {
            state.SkipWithError("a show did not end");
            break;
        }
        state.counters["longest_ui_hold_ms"] = run.longestHoldMs;
        state.counters["peak_rss_mb"] = run.peakRssMb;
        state.counters["completions"] = run.changes;
        state.counters["seconds"] = run.seconds;
        state.counters["floor_longest_ui_hold_ms"] = floor.longestHoldMs;
        state.counters["floor_peak_rss_mb"] = floor.peakRssMb;
        state.counters["floor_seconds"] = floor.seconds;
        state.counters["hold_ratio"] = run.longestHoldMs / std::max(floor.longestHoldMs, 1e-3);
        state.counters["rss_ratio"] = run.peakRssMb / std::max(floor.peakRssMb, 1e-3);
    }
}
BENCHMARK(BM_HostileShow)->Iterations(1)->Unit(benchmark::kMillisecond);

// Enter to the first frame: from ShowWindow::startShow() (the main window
// calls it on Enter) to the first paint of the control that shows the
// picture, at the screen's size (the benchmarks' offscreen screen is
// 1920 x 1080). frame_copy_ms is BM_FrameCopy/1920/1080 timed in the same
// run, start_in_frame_copies the ratio.
void BM_ShowStart(benchmark::State& state)
{
    const QStringList pictures = soakPictures();
    SlideShowSettings settings; // the defaults, as a new user has them
    settings.DisableEffects = QStringLiteral(",");

    QImage copyFrom(ScreenSize, QImage::Format_RGB32);
    QImage copyTo(ScreenSize, QImage::Format_RGB32);
    copyFrom.fill(Qt::darkCyan);
    copyTo.fill(0);
    QElapsedTimer copyClock;
    copyClock.start();
    constexpr int Copies = 50;
    for (int i = 0; i < Copies; ++i) {
        std::memcpy(copyTo.bits(), copyFrom.constBits(), size_t(copyFrom.sizeInBytes()));
        benchmark::ClobberMemory();
    }
    const double frameCopyMs = double(copyClock.nsecsElapsed()) / 1e6 / Copies;

    auto startOnce = [&](int first) {
        QStringList order = pictures.mid(first) + pictures.mid(0, first);
        QPointer<ShowWindow> show
            = new ShowWindow(settings, std::make_unique<ListHost>(order), [] { return 0.25; });
        auto* control = show->transitionView();
        const ShowPictures& shown = show->pictures();
        QElapsedTimer clock;
        qint64 firstFrameNs = -1;
        struct PaintWatch : QObject {
            std::function<void()> painted;
            bool eventFilter(QObject* watched, QEvent* event) override
            {
                if (event->type() == QEvent::Paint)
                    painted();
                return QObject::eventFilter(watched, event);
            }
        } watch;
        watch.painted = [&] {
            if (firstFrameNs < 0 && !shown.isDecoding())
                firstFrameNs = clock.nsecsElapsed();
        };
        control->installEventFilter(&watch);
        clock.start();
        show->startShow();
        while (firstFrameNs < 0 && clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        control->removeEventFilter(&watch);
        show->close();
        while (show)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return double(firstFrameNs) / 1e6;
    };
    startOnce(0); // the first window of the process pays for fonts and styles
    int first = 1;
    double worst = 0;
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        const double ms = startOnce(first++ % int(pictures.size()));
        if (ms < 0) {
            state.SkipWithError("no first frame");
            break;
        }
        worst = std::max(worst, ms);
        total += ms;
        ++runs;
        state.SetIterationTime(ms / 1000);
    }
    state.counters["worst_ms"] = worst;
    state.counters["frame_copy_ms"] = frameCopyMs;
    state.counters["start_in_frame_copies"] = runs > 0 ? total / runs / frameCopyMs : 0;
}
BENCHMARK(BM_ShowStart)
    ->Name("BM_ShowStart/1920x1080")
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

} // namespace
