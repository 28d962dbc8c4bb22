// The colour profiles of pictures: the input walked as a JPEG for its
// ICC_PROFILE segments, and taken as a profile itself, every profile found
// then read by Little CMS for its name and used to convert a picture, as
// the screen's profile too.
#include "fuzzsupport.h"

#include "picture/colourconversion.h"
#include "picture/iccprofile.h"

#include <QBuffer>
#include <QImage>

namespace
{

void convertWith(const QByteArray& icc)
{
    ColourConversion::describe(icc);
    QImage picture(16, 4, QImage::Format_ARGB32);
    picture.fill(qRgba(200, 30, 90, 128));
    ColourConversion::toTarget(picture, icc, ColourConversion::Target {});
    ColourConversion::Target screen;
    screen.screenIcc = icc;
    screen.screenIsSrgb = false;
    QImage plain(16, 4, QImage::Format_RGB32);
    plain.fill(qRgb(10, 240, 120));
    ColourConversion::toTarget(plain, {}, screen);
    if (auto rows = ColourConversion::CmykRows::make(icc, ColourConversion::Target {})) {
        uchar line[16 * 4] = {};
        rows->convert(line, 16);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes = fuzzsupport::bytes(data, size);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QByteArray found;
    {
        fuzzsupport::CpuLimit limit("IccProfile::fromJpeg");
        found = IccProfile::fromJpeg(buffer).icc;
    }
    QByteArray checked = found;
    fuzzsupport::require(found.isEmpty() || IccProfile::plausible(checked), "a profile found is plausible");
    QByteArray own = bytes;
    own.detach();
    for (const QByteArray* icc : { &found, &own }) {
        if (icc->isEmpty())
            continue;
        fuzzsupport::CpuLimit limit("converting through a profile");
        convertWith(*icc);
    }
    return 0;
}
