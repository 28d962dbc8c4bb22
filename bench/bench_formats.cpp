// Speed of the picture types beyond JPEG. A HEIC from a phone is read
// against BM_FullDecode/6000x4000 (bench_catalogue.cpp) scaled by pixel
// count: run both in one run, e.g.
//   vantora-bench --benchmark_filter='BM_FullDecode|BM_DecodeHeic'
#include "heicphoto.h"
#include "picture/picturedecoder.h"
#include "picture/picturefile.h"
#include "support/formatfixtures.h"

#include <QFile>
#include <QImage>
#include <benchmark/benchmark.h>

// A phone's 12-megapixel HEIC of photographic content, made once by
// libheif's HEVC encoder (it takes a while) and kept for later runs.
QString heicPhoto()
{
    const QString path = QStringLiteral("/tmp/vantora-bench-photo-4032x3024.heic");
    if (QFile::exists(path))
        return path;
    const QByteArray bytes
        = testsupport::heifBytes(testsupport::photographic(4032, 3024), testsupport::HeifCodec::Hevc, 1, 85);
    QFile file(path + QStringLiteral(".part"));
    if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    file.close();
    QFile::rename(path + QStringLiteral(".part"), path);
    return path;
}

namespace
{

// The whole picture, as the show decodes one it shows at its full size:
// judged from its header, decoded, converted to the screen's format.
void BM_DecodeHeic(benchmark::State& state)
{
    const QString path = heicPhoto();
    if (path.isEmpty()) {
        state.SkipWithError("no HEVC encoder to make the picture with");
        return;
    }
    QSize size;
    for (auto _ : state) {
        PictureFile file(path);
        const QImage image = file.read();
        if (image.isNull()) {
            state.SkipWithError(file.errorString().toStdString().c_str());
            return;
        }
        size = image.size();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["width"] = size.width();
    state.counters["megapixels"] = size.width() * size.height() / 1e6;
}
BENCHMARK(BM_DecodeHeic)->Name("BM_DecodeHeic/4032x3024")->Unit(benchmark::kMillisecond);

// The same picture as the show and the preview decode it for a 1920 x 1080
// screen: shrunk straight from the codec's planes.
void BM_DecodeHeicShown(benchmark::State& state)
{
    const QString path = heicPhoto();
    if (path.isEmpty()) {
        state.SkipWithError("no HEVC encoder to make the picture with");
        return;
    }
    for (auto _ : state) {
        const PictureDecoder::Decoded decoded = PictureDecoder::decodeToFit(path, QSize(1920, 1080));
        if (!decoded.ok()) {
            state.SkipWithError(decoded.error.toStdString().c_str());
            return;
        }
        benchmark::DoNotOptimize(decoded.image.constBits());
    }
}
BENCHMARK(BM_DecodeHeicShown)->Name("BM_DecodeHeicShown/4032x3024")->Unit(benchmark::kMillisecond);

} // namespace
