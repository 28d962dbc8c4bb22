#include "picture/picturedecoder.h"

#include "picture/picturefile.h"

namespace PictureDecoder
{
namespace
{

Decoded read(
    PictureFile& file, QSize scaledSize, const DecodeBudget::Abandoned& abandoned, const QRect& clip = {})
{
    Decoded result;
    result.image = file.read(scaledSize, clip, abandoned);
    if (result.image.isNull()) {
        result.error = file.errorString();
        return result;
    }
    result.fullSize = file.size();
    result.colourSpace = file.colourSpace();
    return result;
}

// Decodes at `shown` (upright) when that is smaller than the picture;
// a picture shown larger than it is gets scaled when drawn.
Decoded readShrunk(PictureFile& file, QSize shown, const DecodeBudget::Abandoned& abandoned)
{
    const QSize full = file.size();
    QSize scaled;
    if (!shown.isEmpty() && (shown.width() < full.width() || shown.height() < full.height())) {
        // The reader scales before it turns the picture upright.
        scaled = shown.expandedTo(QSize(1, 1));
        if (file.isTransposed())
            scaled.transpose();
    }
    return read(file, scaled, abandoned);
}

} // namespace

Decoded decodeToFit(const QString& path, QSize bounds, const DecodeBudget::Abandoned& abandoned,
    std::shared_ptr<const ColourConversion::Target> colours)
{
    PictureFile file(path);
    file.setColourTarget(std::move(colours));
    if (!file.ok())
        return { {}, {}, file.errorString(), {} };
    const QSize full = file.size();
    QSize shown;
    if (bounds.isValid() && !bounds.isEmpty()
        && (full.width() > bounds.width() || full.height() > bounds.height()))
        shown = full.scaled(bounds, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    return readShrunk(file, shown, abandoned);
}

Decoded decode(const QString& path, QSize area, const Scene::Placement& placement,
    const DecodeBudget::Abandoned& abandoned)
{
    PictureFile file(path);
    if (!file.ok())
        return { {}, {}, file.errorString(), {} };
    const QSize shown = Scene::pictureRect(file.size(), area, placement).size();
    // Shrink while decoding only when smaller both ways: a stretched picture
    // keeps its detail in the direction it grows.
    if (shown.isEmpty() || shown.width() >= file.size().width() || shown.height() >= file.size().height())
        return read(file, {}, abandoned);
    return readShrunk(file, shown, abandoned);
}

Decoded decodeBackground(const QString& path, QSize area, int style, const DecodeBudget::Abandoned& abandoned)
{
    PictureFile file(path);
    if (!file.ok())
        return { {}, {}, file.errorString(), {} };
    const QSize full = file.size();
    const Scene::BackgroundCut cut = Scene::backgroundCut(full, area, style);
    if (cut.source.isEmpty())
        return { {}, {}, QStringLiteral("Nothing to show"), {} };
    if (file.isTransposed()) {
        // Clip and scale apply before the orientation; the cut is small
        // anyway, so read the whole picture scaled and cut it afterwards.
        const QSize whole = cut.source.size() == full ? cut.drawn : full;
        Decoded result = read(file, whole.width() < full.width() ? whole.transposed() : QSize(), abandoned);
        if (!result.image.isNull() && result.image.size() != cut.drawn)
            result.image = result.image.copy(Scene::backgroundCut(result.image.size(), area, style).source);
        return result;
    }
    const QRect clip = cut.source != QRect(QPoint(0, 0), full) ? cut.source : QRect();
    return read(file, cut.drawn != cut.source.size() ? cut.drawn : QSize(), abandoned, clip);
}

Decoded decodePart(
    const QString& path, const QRect& part, QSize size, const DecodeBudget::Abandoned& abandoned)
{
    PictureFile file(path);
    if (!file.ok())
        return { {}, {}, file.errorString(), {} };
    const QRect whole(QPoint(0, 0), file.size());
    const QRect wanted = part.intersected(whole);
    if (wanted.isEmpty())
        return { {}, {}, QStringLiteral("Nothing to show"), {} };
    QSize shown = wanted.size();
    if (!size.isEmpty() && (size.width() < shown.width() || size.height() < shown.height()))
        shown = size.boundedTo(shown).expandedTo(QSize(1, 1));
    const QRect clip = file.storedPart(wanted);
    if (clip.isNull()) {
        // The whole picture at the part's scale, then the part cut out.
        const double scale = double(shown.width()) / wanted.width();
        const QSize all(qMax(1, qRound(whole.width() * scale)), qMax(1, qRound(whole.height() * scale)));
        Decoded result = readShrunk(file, all, abandoned);
        if (!result.image.isNull()) {
            const double sx = double(result.image.width()) / whole.width();
            const double sy = double(result.image.height()) / whole.height();
            result.image = result.image.copy(
                QRectF(wanted.left() * sx, wanted.top() * sy, wanted.width() * sx, wanted.height() * sy)
                    .toAlignedRect());
        }
        return result;
    }
    QSize scaled;
    if (shown != wanted.size()) {
        // The reader scales before it turns the picture upright.
        scaled = file.isTransposed() ? shown.transposed() : shown;
    }
    const QRect stored(QPoint(0, 0), file.storedSize());
    return read(file, scaled, abandoned, clip == stored ? QRect() : clip);
}

} // namespace PictureDecoder
