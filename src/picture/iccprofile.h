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

// Walks a JPEG's segments up to its first scan for the APP2 "ICC_PROFILE"
// segments, joined by their sequence numbers (a profile over 64 KB is cut
// into several), and Adobe's APP14. The device's position afterwards is
// its start.
JpegColour fromJpeg(QIODevice& device);

} // namespace IccProfile
