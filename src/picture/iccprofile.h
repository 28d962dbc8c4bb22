#pragma once

#include <QByteArray>

class QIODevice;

// The colour profile a picture file carries, found in its bytes before
// anything else reads them. Only profiles that pass plausible() leave
// here, so Little CMS never sees a profile whose header lies about its
// size.
namespace IccProfile
{

// A profile larger than this is refused: real ones are a few kilobytes,
// a CMYK one a megabyte or two.
constexpr qsizetype MaxBytes = 8 * 1024 * 1024;

// The header is whole, says the profile's own size (the bytes are cut to
// it), carries the 'acsp' signature, and its tag table fits in it.
bool plausible(QByteArray& icc);

struct JpegColour {
    QByteArray icc; // empty when the file has none (or a damaged one)
    // Adobe's APP14 says the colour transform; 2 is YCCK.
    int adobeTransform = -1;
};

// A JPEG's profile and Adobe transform, from JpegCheck::readHead's walk
// (the device is left at its start). A decode takes them from the walk
// that judges the file instead.
JpegColour fromJpeg(QIODevice& device);

} // namespace IccProfile
