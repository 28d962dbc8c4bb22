#include "settings/settings.h"
#include "show/playback.h"
#include "transition/transitioncontrol.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <unistd.h>

namespace
{

constexpr int PictureCount = 50;
const QSize PictureSize(3000, 2000);
const QSize ScreenSize(1920, 1080);

// Fifty camera-like pictures, written once into /tmp and kept for later runs.
QStringList soakPictures()
{
    const QString folder = QDir::tempPath() + QStringLiteral("/vantora-soak-3000x2000");
    QDir().mkpath(folder);
    QStringList paths;
    for (int i = 0; i < PictureCount; ++i) {
        const QString path = folder + QStringLiteral("/p%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
        if (!QFile::exists(path)) {
            QImage image(PictureSize, QImage::Format_RGB32);
            QPainter painter(&image);
            QLinearGradient gradient(0, 0, PictureSize.width(), PictureSize.height());
            gradient.setColorAt(0, QColor::fromHsv((i * 37) % 360, 160, 120));
            gradient.setColorAt(1, QColor::fromHsv((i * 37 + 180) % 360, 120, 230));
            painter.fillRect(image.rect(), gradient);
            for (int r = 0; r < 300; ++r)
                painter.fillRect((r * 7919 + i * 131) % 2900, (r * 104729 + i * 17) % 1900, 60 + r % 90,
                    40 + r % 70, QColor::fromHsv((r * 13 + i) % 360, 200, 210));
            painter.end();
            image.save(path + QStringLiteral(".part"), "JPG", 88);
            QFile::rename(path + QStringLiteral(".part"), path);
        }
        paths << path;
    }
    return paths;
}

double residentMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

class ControlDriver : public PlaybackControl
{
public:
    explicit ControlDriver(TransitionControl& control)
        : m_control(control)
    {
    }
    bool LoadImageFile(const QString& path) override { return m_control.LoadImageFile(path); }
    bool imageLoadFailed() const override { return m_control.imageLoadFailed(); }
    void PrefetchImageFile(const QString& path) override { m_control.PrefetchImageFile(path); }
    void setEffectNumber(int number) override { m_control.setEffectNumber(number); }
    void StartTransition() override { m_control.StartTransition(); }
    void StopTransition() override { m_control.StopTransition(); }

private:
    TransitionControl& m_control;
};

// Notes the first paint after each picture change.
class FirstFrameWatch : public QObject
{
public:
    QElapsedTimer clock;
    qint64 changedAt = -1; // ns; -1 when no change waits for its frame
    qint64 worstNs = 0;
    int unpainted = 0; // changes that came before the frame of the one before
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

// The real playback and the real control, as a show with Repeat, Step 100
// and the given Delay runs them: a cut, the standing time, the next picture,
// each hinted to the control while the one before is brought in. With
// Delay 0 the hint has only the cut's one tick to be decoded in.
void soak(benchmark::State& state, int delay)
{
    const int changes = int(state.range(0));
    const QStringList pictures = soakPictures();
    SlideShowSettings settings;
    settings.ShowDelay = delay;
    settings.ShowStep = 100;
    settings.Repeat = true;
    settings.DisableEffects = QStringLiteral(",");

    for (auto _ : state) {
        TransitionControl control;
        control.resize(ScreenSize);
        control.setTransitionDelay(settings.ShowDelay);
        control.setTransitionStep(settings.ShowStep);
        control.show();
        ControlDriver driver(control);
        Playback playback(
            driver, settings, [&pictures](int index) { return pictures.value(index - 1); },
            [] { return 0.25; });
        FirstFrameWatch watch;
        control.installEventFilter(&watch);
        watch.clock.start();

        QEventLoop loop;
        int done = 0;
        int latePrefetches = 0; // changes whose picture was still being decoded
        double rssAfter100 = 0;
        QObject::connect(&control, &TransitionControl::TransitionCompleted, &loop, [&] {
            if (done == 100)
                rssAfter100 = residentMb();
            if (done == changes) {
                loop.quit();
                return;
            }
            watch.changed();
            if (!control.isPrefetchReady())
                ++latePrefetches;
            if (!playback.advance()) {
                state.SkipWithError("the show ended");
                loop.quit();
                return;
            }
            ++done;
        });
        playback.begin(pictures.size(), 1);
        // A show that stalls for good ends the run instead of hanging it.
        QTimer::singleShot(10 * 60 * 1000, &loop, [&] {
            state.SkipWithError("the show stalled");
            loop.quit();
        });
        loop.exec();
        // The last change waits for its frame too.
        while (watch.changedAt >= 0 && watch.clock.nsecsElapsed() - watch.changedAt < 2'000'000'000LL)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);

        state.counters["rss_growth_mb"] = residentMb() - rssAfter100;
        state.counters["worst_change_ms"] = double(watch.worstNs) / 1e6;
        state.counters["changes"] = done;
        state.counters["unpainted_changes"] = watch.unpainted;
        state.counters["median_change_ms"] = watch.percentileMs(0.5);
        state.counters["p99_change_ms"] = watch.percentileMs(0.99);
        state.counters["late_prefetches"] = latePrefetches;
        state.counters["changes_over_33ms"] = double(
            std::count_if(watch.waits.begin(), watch.waits.end(), [](qint64 ns) { return ns > 33'000'000; }));
    }
}
void BM_ShowSoak(benchmark::State& state)
{
    soak(state, 0);
}
BENCHMARK(BM_ShowSoak)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same with the shortest standing time there is, a tenth of a second:
// enough for the hinted picture to be decoded before it is asked for.
void BM_ShowSoakDelay1(benchmark::State& state)
{
    soak(state, 1);
}
BENCHMARK(BM_ShowSoakDelay1)->Arg(500)->Iterations(1)->Unit(benchmark::kMillisecond);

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

} // namespace
