#include "picture/orientation.h"

#include <QTransform>

namespace Orientation
{

int fromTiff(const QByteArray& tiff)
{
    const bool little = tiff.startsWith(QByteArray("II*\0", 4));
    if (!little && !tiff.startsWith(QByteArray("MM\0*", 4)))
        return 1;
    const auto* bytes = reinterpret_cast<const uchar*>(tiff.constData());
    const qint64 size = tiff.size();
    const auto number = [&](qint64 at, int width) {
        quint32 value = 0;
        for (int i = 0; i < width; ++i)
            value |= quint32(bytes[at + (little ? i : width - 1 - i)]) << (8 * i);
        return value;
    };
    if (size < 8)
        return 1;
    const qint64 directory = number(4, 4);
    if (directory < 8 || directory + 2 > size)
        return 1;
    const qint64 entries = number(directory, 2);
    for (qint64 i = 0; i < entries; ++i) {
        const qint64 entry = directory + 2 + 12 * i;
        if (entry + 12 > size)
            return 1;
        if (number(entry, 2) != 0x0112)
            continue;
        if (number(entry + 2, 2) != 3) // SHORT
            return 1;
        const quint32 value = number(entry + 8, 2);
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
    if (mirror || flip)
        stored.mirror(mirror, flip);
    if (transformation.testFlag(QImageIOHandler::TransformationRotate90))
        stored = stored.transformed(QTransform().rotate(90));
    return stored;
}

} // namespace Orientation
