/*
 * Formats the refusal message, naming the picture's width and height.
 */
#include "picture/picturecodec.h"

QString PictureCodec::tooLarge(QSize size)
{
    // Width first: an 8000 by 6000 picture reads "(8000x6000)".
    return QStringLiteral("The picture is too large (%1x%2)").arg(size.width()).arg(size.height());
}
