/*
 * Reads the EXIF orientation from TIFF data, maps it to Qt's transformation flags, and applies
 * them or maps a wanted upright rectangle back to stored pixels. fromTiff feeds fromExif, whose
 * result drives upright() or storedPart(); storedPart inverts the same order of steps upright()
 * takes, so a clipped decode turned upright shows exactly the part asked for.
 */
#include "picture/orientation.h"

#include <QTransform>

namespace Orientation
{

int fromTiff(const QByteArray& data)
{
    const Tiff tiff(data);
    if (!tiff.valid())
        return 1;
    // The first directory's offset; below 8 it would lie inside the header.
    const qint64 directory = tiff.u32(4);
    if (directory < 8 || !tiff.fits(directory, 2))
        return 1;
    // Two bytes of entry count, then 12-byte entries.
    const qint64 entries = tiff.u16(directory);
    for (qint64 i = 0; i < entries; ++i) {
        const qint64 entry = directory + 2 + 12 * i;
        if (!tiff.fits(entry, 12))
            return 1;
        // 0x0112 is the orientation tag; other entries are passed over.
        if (tiff.u16(entry) != 0x0112)
            continue;
        if (tiff.u16(entry + 2) != 3) // SHORT
            return 1;
        // A SHORT sits in the first two bytes of the entry's value field.
        const quint32 value = tiff.u16(entry + 8);
        return value >= 1 && value <= 8 ? int(value) : 1;
    }
    return 1;
}

QImageIOHandler::Transformations fromExif(int orientation)
{
    switch (orientation) {
    case 2:
        return QImageIOHandler::TransformationMirror;
    case 3:
        return QImageIOHandler::TransformationRotate180;
    case 4:
        return QImageIOHandler::TransformationFlip;
    case 5:
        return QImageIOHandler::TransformationFlipAndRotate90;
    case 6:
        return QImageIOHandler::TransformationRotate90;
    case 7:
        return QImageIOHandler::TransformationMirrorAndRotate90;
    case 8:
        return QImageIOHandler::TransformationRotate270;
    default:
        return QImageIOHandler::TransformationNone;
    }
}

QImage upright(QImage stored, QImageIOHandler::Transformations transformation)
{
    const bool mirror = transformation.testFlag(QImageIOHandler::TransformationMirror);
    const bool flip = transformation.testFlag(QImageIOHandler::TransformationFlip);
    // Mirror is left-right, flip top-bottom; Qt's Rotate180 is both of these, so it needs no turn.
    if (mirror || flip)
        stored.mirror(mirror, flip);
    // Rotate90 is also set within FlipAndRotate90, MirrorAndRotate90 and Rotate270.
    if (transformation.testFlag(QImageIOHandler::TransformationRotate90))
        stored = stored.transformed(QTransform().rotate(90));
    return stored;
}

QRect storedPart(const QRect& part, QSize stored, QImageIOHandler::Transformations transformation)
{
    // Stored to upright as upright() goes: the mirror or flip, then the
    // quarter turn; its inverse takes the part back.
    const qreal w = stored.width(), h = stored.height();
    // `*=` appends a step, so the mirror, the flip and the turn apply in that order.
    QTransform turn;
    if (transformation.testFlag(QImageIOHandler::TransformationMirror))
        turn *= QTransform(-1, 0, 0, 1, w, 0);
    if (transformation.testFlag(QImageIOHandler::TransformationFlip))
        turn *= QTransform(1, 0, 0, -1, 0, h);
    if (transformation.testFlag(QImageIOHandler::TransformationRotate90))
        turn *= QTransform(0, 1, -1, 0, h, 0);
    const QRectF back = turn.inverted().mapRect(QRectF(part));
    // Rounded outward to whole pixels, then clipped to the stored picture.
    return back.toAlignedRect().intersected(QRect(QPoint(0, 0), stored));
}

} // namespace Orientation
