/*
 * Checks a colour profile's bytes before use and gives a JPEG's profile and Adobe transform;
 * plausible cuts the bytes to the profile's declared size, and fromJpeg takes both from
 * JpegCheck::readHead's walk.
 */
#include "picture/iccprofile.h"

#include "picture/jpegcheck.h"

#include <QIODevice>

#include <cstring>

namespace IccProfile
{

namespace
{

quint32 bigEndian32(const char* at)
{
    const auto* b = reinterpret_cast<const uchar*>(at);
    return quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | quint32(b[3]);
}

constexpr qsizetype HeaderBytes = 128;

} // namespace

bool plausible(QByteArray& icc)
{
    if (icc.size() < HeaderBytes + 4 || icc.size() > MaxBytes)
        return false;
    const quint32 declared = bigEndian32(icc.constData());
    if (declared < HeaderBytes + 4 || declared > quint32(icc.size()))
        return false;
    // A profile with padding after it is still whole.
    icc.truncate(qsizetype(declared));
    if (std::memcmp(icc.constData() + 36, "acsp", 4) != 0)
        return false;
    const quint32 tags = bigEndian32(icc.constData() + HeaderBytes);
    // Each tag entry takes 12 bytes after the 4-byte count: a declared size of 500 allows (500 -
    // 132) / 12 = 30 tags.
    return tags <= (declared - HeaderBytes - 4) / 12;
}

JpegColour fromJpeg(QIODevice& device)
{
    JpegCheck::Head head = JpegCheck::readHead(device);
    return { std::move(head.icc), head.adobeTransform };
}

} // namespace IccProfile
