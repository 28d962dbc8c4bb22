// Speed of the transition effects, each as a ratio to BM_FrameCopy: copying
// one whole 32-bit frame into a reused buffer, the least any frame costs.

#include "base/slowzoom.h"
#include "transition/effects.h"
#include "transition/scene.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>

namespace
{

// Two distinct frames of a size, made once: smooth gradients with a grain.
const QImage& frame(int w, int h, int which)
{
    static std::map<std::tuple<int, int, int>, QImage> frames;
    QImage& image = frames[{ w, h, which }];
    if (image.isNull()) {
        image = QImage(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
            for (int x = 0; x < w; ++x) {
                const int grain = int((quint32(x * 7919 + y * 104729) * 2654435761U) >> 29);
                row[x] = which == 0 ? qRgb((x * 255 / w) ^ grain, y * 255 / h, 96)
                                    : qRgb(200, (y * 255 / h) ^ grain, x * 255 / w);
            }
        }
    }
    return image;
}

void BM_FrameCopy(benchmark::State& state)
{
    const int w = int(state.range(0)), h = int(state.range(1));
    const QImage& from = frame(w, h, 0);
    QImage out(w, h, QImage::Format_RGB32);
    out.fill(0);
    for (auto _ : state) {
        std::memcpy(out.bits(), from.constBits(), size_t(from.sizeInBytes()));
        benchmark::DoNotOptimize(out.constBits());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FrameCopy)
    ->Args({ 1920, 1080 })
    ->Args({ 3840, 2160 })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One frame of a standing picture's slow zoom (115 %, zooming in): the part
// of the picture for the moment, smoothly sampled into its place. Against
// BM_FrameCopy of the same size: at most 3 x at 1920 x 1080, 12 x at 3840 x 2160.
void BM_SlowZoomFrame(benchmark::State& state)
{
    const int w = int(state.range(0)), h = int(state.range(1));
    const QImage& picture = frame(w, h, 0);
    QImage out(w, h, QImage::Format_RGB32);
    out.fill(0);
    const SlowZoom::Framing framing = SlowZoom::framing(picture.size(), out.size(), out.size(), 115, true);
    constexpr int Steps = 16;
    int step = 0;
    for (auto _ : state) {
        const double progress = (step + 0.5) / Steps;
        step = (step + 1) % Steps;
        QPainter painter(&out);
        Scene::drawPart(painter, out.rect(), picture, framing.at(progress));
        painter.end();
        benchmark::DoNotOptimize(out.constBits());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SlowZoomFrame)
    ->Args({ 1920, 1080 })
    ->Args({ 3840, 2160 })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One frame of effect N, the progress stepping through the whole course so
// the time is the average over it.
void BM_Effect(benchmark::State& state)
{
    const int number = int(state.range(0)), w = int(state.range(1)), h = int(state.range(2));
    const QImage& from = frame(w, h, 0);
    const QImage& to = frame(w, h, 1);
    QImage out(w, h, QImage::Format_RGB32);
    out.fill(0);
    constexpr int Steps = 16;
    int step = 0;
    for (auto _ : state) {
        const double progress = (step + 0.5) / Steps;
        step = (step + 1) % Steps;
        Effects::render(number, from, to, progress, out);
        benchmark::DoNotOptimize(out.constBits());
        benchmark::ClobberMemory();
    }
}

void effectSizes(benchmark::internal::Benchmark* b)
{
    for (const auto& [w, h] : { std::pair { 1920, 1080 }, std::pair { 3840, 2160 } })
        for (int n = 1; n <= Effects::Count; ++n)
            b->Args({ n, w, h });
}
BENCHMARK(BM_Effect)->Apply(effectSizes)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
