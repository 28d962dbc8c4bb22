#include "show/showpictures.h"
#include "transition/transitionview.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace
{

// A camera-sized picture with some detail, written once per run.
const QString& cameraPicture()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath("camera.jpg");
        QImage image(6000, 4000, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 6000, 4000);
        gradient.setColorAt(0, QColor(20, 60, 140));
        gradient.setColorAt(1, QColor(230, 180, 60));
        painter.fillRect(image.rect(), gradient);
        for (int i = 0; i < 400; ++i)
            painter.fillRect(
                (i * 7919) % 5800, (i * 104729) % 3800, 200, 200, QColor::fromHsv(i % 360, 200, 220));
        painter.end();
        image.save(file, "JPG", 90);
        return file;
    }();
    return path;
}

// From asking for a decoded-ahead camera picture to the first frame of its
// transition painted, as a ratio to BM_FrameCopy/1920/1080. The decode
// ahead itself is not timed: the show does it while the picture before
// stands.
void BM_PictureChange(benchmark::State& state)
{
    const QString& path = cameraPicture();
    TransitionView control;
    control.resize(1920, 1080);
    control.show();
    // The same picture at every position: the one on screen is the next
    // one too, decoded already.
    ShowPictures pictures(control, [&path](int) { return path; });
    // A running show: a picture is on screen already.
    pictures.show(0, 1);
    while (pictures.isDecoding())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    int frames = 0;
    for (auto _ : state) {
        pictures.stop();
        pictures.comeNext({ 1 });
        while (!pictures.isNextReady()) {
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
        const auto start = std::chrono::steady_clock::now();
        const bool loaded = pictures.show(1, 1);
        const bool drawn = !pictures.isDecoding();
        control.repaint();
        const auto end = std::chrono::steady_clock::now();
        if (!loaded || !drawn) {
            state.SkipWithError("the prefetched picture was not used");
            break;
        }
        frames = control.framesDrawnInPlace();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters["frames"] = frames;
}
BENCHMARK(BM_PictureChange)
    ->Name("BM_PictureChange/6000x4000")
    ->UseManualTime()
    ->Iterations(30)
    ->Unit(benchmark::kMicrosecond);

// A two-second course of a blend on a shown 1920 x 1080 control: the gaps
// between its paints (the display's refresh on the grid, 16.7 ms at the
// offscreen screen's 60 Hz) and what each paint costs the UI thread, drawn
// straight into the backing store. paint_ms is against BM_Effect of the same
// effect, the frame's own cost, plus nothing: no copy.
void BM_CoursePacing(benchmark::State& state)
{
    const QString& path = cameraPicture();
    TransitionView control;
    control.resize(1920, 1080);
    control.setStep(1); // two seconds
    control.setDelay(0);
    control.show();
    const int effect = int(state.range(0));
    ShowPictures pictures(control, [&path](int) { return path; });
    pictures.show(0, effect);
    while (pictures.isDecoding())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    struct PaintClock : QObject {
        QElapsedTimer clock;
        qint64 began = 0;
        std::vector<qint64> starts, costs;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint) {
                began = clock.nsecsElapsed();
                starts.push_back(began);
                watched->event(event); // timed here, once
                costs.push_back(clock.nsecsElapsed() - began);
                return true;
            }
            return QObject::eventFilter(watched, event);
        }
    } paints;
    auto median = [](std::vector<double> v) {
        if (v.empty())
            return 0.0;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    for (auto _ : state) {
        pictures.stop();
        paints.starts.clear();
        paints.costs.clear();
        control.installEventFilter(&paints);
        paints.clock.start();
        bool done = false;
        QObject::connect(&pictures, &ShowPictures::done, &control, [&] { done = true; });
        pictures.show(0, effect);
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        QObject::disconnect(&pictures, &ShowPictures::done, &control, nullptr);
        control.removeEventFilter(&paints);
    }
    std::vector<double> gaps, costs;
    for (size_t i = 1; i < paints.starts.size(); ++i)
        gaps.push_back(double(paints.starts[i] - paints.starts[i - 1]) / 1e6);
    for (const qint64 c : paints.costs)
        costs.push_back(double(c) / 1e6);
    state.counters["median_gap_ms"] = median(gaps);
    state.counters["frames_per_s"] = double(paints.starts.size()) / 2.0;
    state.counters["paint_ms"] = median(costs);
    state.counters["frames_in_place"] = control.framesDrawnInPlace();
    state.counters["frames_copied"] = control.framesCopied();
}
BENCHMARK(BM_CoursePacing)->Arg(118)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
