#include "transition/transitioncontrol.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <chrono>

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

// From LoadImageFile plus StartTransition of a prefetched camera picture to
// the first frame of its transition painted, as a ratio to
// BM_FrameCopy/1920/1080. The prefetch itself is not timed: the show does it
// while the picture before stands.
void BM_PictureChange(benchmark::State& state)
{
    const QString& path = cameraPicture();
    TransitionControl control;
    control.resize(1920, 1080);
    control.setEffectNumber(1);
    control.show();
    // A running show: a picture is on screen already.
    control.LoadImageFile(path);
    control.StartTransition();
    while (control.isDecoding())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    int frames = 0;
    for (auto _ : state) {
        control.StopTransition();
        control.PrefetchImageFile(path);
        while (!control.isPrefetchReady()) {
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
        const auto start = std::chrono::steady_clock::now();
        const bool loaded = control.LoadImageFile(path);
        control.StartTransition();
        const bool drawn = !control.isDecoding();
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

} // namespace
