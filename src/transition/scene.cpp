#include "transition/scene.h"

#include "transition/partscaler.h"

#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Scene
{

namespace
{

// Scenes are composed in device pixels. A buffer reused from the screen
// carries the screen's ratio, and a painter on it would scale every picture
// by that ratio once more: it is put back to 1 before a painter opens on it
// (copies and fills go by pixels and need not), and the caller gives it the
// screen's ratio again once the scene is done.
void inDevicePixels(QImage& out)
{
    out.setDevicePixelRatio(1);
}

} // namespace

void composeBackdrop(QImage& out, QSize size, const QColor& color, const QImage& background, int style)
{
    if (out.size() != size || out.format() != FrameFormat)
        out = QImage(size, FrameFormat);
    inDevicePixels(out);
    out.fill(color.rgb());
    if (background.isNull() || size.isEmpty())
        return;
    const BackgroundCut cut = backgroundCut(background.size(), size, style);
    QPainter painter(&out);
    if (style == BackTiled) {
        const QImage tile = cut.source == background.rect() ? background : background.copy(cut.source);
        painter.fillRect(QRect(QPoint(0, 0), size), QBrush(tile));
        return;
    }
    const QRect target(
        QPoint((size.width() - cut.drawn.width()) / 2, (size.height() - cut.drawn.height()) / 2), cut.drawn);
    if (cut.drawn != cut.source.size())
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, background, cut.source);
}

namespace
{

// Copies the backdrop everywhere but `hole`, which the picture covers.
void copyAround(QImage& out, const QImage& backdrop, const QRect& hole)
{
    if (out.size() != backdrop.size() || out.format() != backdrop.format())
        out = QImage(backdrop.size(), backdrop.format());
    const int depth = backdrop.depth() / 8;
    const size_t rowBytes = size_t(backdrop.width()) * depth;
    for (int y = 0; y < backdrop.height(); ++y) {
        const uchar* source = backdrop.constScanLine(y);
        uchar* target = out.scanLine(y);
        if (y < hole.top() || y > hole.bottom()) {
            std::memcpy(target, source, rowBytes);
            continue;
        }
        const size_t left = size_t(hole.left()) * depth;
        const size_t right = size_t(hole.right() + 1) * depth;
        std::memcpy(target, source, left);
        std::memcpy(target + right, source + right, rowBytes - right);
    }
}

// Fills `out` with `color` everywhere but `hole`.
void fillAround(QImage& out, QRgb color, const QRect& hole)
{
    const int w = out.width();
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        if (y < hole.top() || y > hole.bottom()) {
            std::fill_n(row, w, color);
            continue;
        }
        std::fill_n(row, hole.left(), color);
        std::fill(row + hole.right() + 1, row + w, color);
    }
}

void drawPicture(QImage& out, const QRect& rect, const QImage& picture, const QRectF& part)
{
    inDevicePixels(out);
    QPainter painter(&out);
    if (!part.isEmpty() && part != QRectF(picture.rect())) {
        drawPart(painter, rect, picture, part);
        return;
    }
    // Source and target in pixels: a picture that carries a ratio of its
    // own is not drawn smaller for it.
    if (rect.size() == picture.size()) {
        painter.drawImage(rect, picture, picture.rect());
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect, picture, picture.rect());
}

} // namespace

void composeScene(QImage& out, QSize size, const QColor& color, const QImage& picture,
    const Placement& placement, const QRectF& part)
{
    if (out.size() != size || out.format() != FrameFormat)
        out = QImage(size, FrameFormat);
    const QRect rect = pictureRect(picture.size(), size, placement).intersected(out.rect());
    const bool covers = !rect.isEmpty() && rect.size() == picture.size() && !picture.hasAlphaChannel();
    if (covers)
        fillAround(out, color.rgb(), rect);
    else
        out.fill(color.rgb());
    if (!rect.isEmpty())
        drawPicture(out, pictureRect(picture.size(), size, placement), picture, part);
}

void composeScene(QImage& out, const QImage& backdrop, const QImage& picture, const Placement& placement,
    const QRectF& part)
{
    const QRect rect = pictureRect(picture.size(), backdrop.size(), placement);
    if (rect.isEmpty()) {
        copyInto(out, backdrop);
        return;
    }
    // An opaque picture drawn pixel for pixel hides what is under it: copy
    // only the backdrop around it, which spares most of a frame's copy.
    const bool covers = rect.size() == picture.size() && !picture.hasAlphaChannel();
    if (covers)
        copyAround(out, backdrop, rect);
    else
        copyInto(out, backdrop);
    drawPicture(out, rect, picture, part);
}

namespace
{

// Draws with PartScaler straight into the image `painter` paints on, when
// it is one the scaler takes and nothing the painter would do differs from
// drawing an opaque picture: only within the painter's clip and the paint
// event's region, so nothing else of the frame (a child widget's pixels in
// a backing store) is touched.
bool drawPartInPlace(QPainter& painter, const QRectF& target, const QImage& picture, const QRectF& part)
{
    QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image)
        return false;
    auto* frame = static_cast<QImage*>(device);
    if (!PartScaler::canDraw(*frame, picture) || painter.opacity() < 1
        || (painter.compositionMode() != QPainter::CompositionMode_SourceOver
            && painter.compositionMode() != QPainter::CompositionMode_Source))
        return false;
    const QTransform transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxScale || transform.m11() <= 0 || transform.m22() <= 0)
        return false;
    // Only a target on whole pixels: the scaler draws whole pixels.
    const QRectF mapped = transform.mapRect(target);
    const QRect pixels(QPoint(qRound(mapped.left()), qRound(mapped.top())),
        QSize(qRound(mapped.width()), qRound(mapped.height())));
    constexpr double Tolerance = 1e-6;
    if (std::abs(mapped.left() - pixels.left()) > Tolerance
        || std::abs(mapped.top() - pixels.top()) > Tolerance
        || std::abs(mapped.width() - pixels.width()) > Tolerance
        || std::abs(mapped.height() - pixels.height()) > Tolerance)
        return false;
    QRegion allowed(pixels);
    if (const QRegion system = engine->systemClip(); !system.isEmpty())
        allowed &= system;
    if (painter.hasClipping())
        allowed &= transform.map(painter.clipRegion());
    for (const QRect& rect : allowed)
        PartScaler::draw(*frame, pixels, picture, part, rect);
    return true;
}

} // namespace

void drawPart(QPainter& painter, const QRectF& target, const QImage& picture, const QRectF& part)
{
    // Bilinear sampling at a fraction of a pixel: a slow motion that
    // snapped to whole pixels would crawl in steps and shimmer. Our own
    // scaler does it several times faster than the painter's.
    if (drawPartInPlace(painter, target, picture, part))
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture, part);
}

void copyInto(QImage& target, const QImage& source)
{
    if (source.isNull()) {
        target = QImage();
        return;
    }
    if (target.size() != source.size() || target.format() != source.format()
        || target.bytesPerLine() != source.bytesPerLine())
        target = QImage(source.size(), source.format());
    // bits() detaches only when the buffer is shared, which callers avoid.
    std::memcpy(target.bits(), source.constBits(), size_t(source.sizeInBytes()));
    target.setDevicePixelRatio(source.devicePixelRatio());
}

QImage backingStoreView(QPainter& painter, qreal ratio, QSize size)
{
    QPaintDevice* device = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image)
        return QImage();
    auto* store = static_cast<QImage*>(device);
    if (store->format() != QImage::Format_RGB32 && store->format() != QImage::Format_ARGB32_Premultiplied)
        return QImage();
    // At a display scale the painter maps the widget's points to the
    // store's pixels by that scale; the frame is in those pixels already.
    const QTransform transform = painter.deviceTransform();
    const bool scaledByRatio = transform.type() == QTransform::TxScale
        && qFuzzyCompare(transform.m11(), ratio) && qFuzzyCompare(transform.m22(), ratio);
    if (transform.type() > QTransform::TxTranslate && !scaledByRatio)
        return QImage();
    const QPoint at(qRound(transform.dx()), qRound(transform.dy()));
    const bool whole = at.x() == transform.dx() && at.y() == transform.dy();
    if (!whole || !store->rect().contains(QRect(at, size)))
        return QImage();
    // Opaque frames are the same bytes in either format.
    uchar* bits = store->bits() + qsizetype(at.y()) * store->bytesPerLine() + qsizetype(at.x()) * 4;
    return QImage(bits, size.width(), size.height(), store->bytesPerLine(), FrameFormat);
}

} // namespace Scene
