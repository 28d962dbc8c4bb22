#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QImage;

// Pictures from their own colour space to the screen's, through Little
// CMS. The screen's profile and whether the user wants colour managed at
// all are one process-wide value that the application sets and every
// decode thread reads; a picture's profile comes from its file. With no
// screen profile the screen is sRGB, and an sRGB picture there (untagged,
// or tagged sRGB) is left as it is: no transform at all.
namespace ColourConversion
{

// What the decode threads convert to. Replaced whole, never changed.
struct Target {
    QByteArray screenIcc; // empty: sRGB
    bool screenIsSrgb = true;
    bool enabled = true;
    quint64 generation = 0; // a new number for every change
};

// Sets the screen's profile (empty, or damaged: sRGB).
void setScreenProfile(const QByteArray& icc);
// Colour management off: the pictures' numbers go to the screen as they are.
void setEnabled(bool enabled);
std::shared_ptr<const Target> target();
// sRGB, converted to whatever the screen or the user's switch: what the
// shared thumbnail cache holds, which other programs read as sRGB.
std::shared_ptr<const Target> srgbTarget();

// Converts `image` (as decoded, any format) from the colour space `icc`
// describes (empty: sRGB; a damaged or unsupported profile is taken as
// sRGB) to the target's. Leaves the image as it is when nothing is to do.
void toTarget(QImage& image, const QByteArray& icc, const Target& target);
inline void toScreen(QImage& image, const QByteArray& icc)
{
    toTarget(image, icc, *target());
}

// The converter of a CMYK JPEG's rows (Adobe's inverted form) to the
// target's 32-bit pixels, through the picture's profile; null when the
// profile is not a usable CMYK one.
class CmykRows
{
public:
    static std::unique_ptr<CmykRows> make(const QByteArray& icc, const Target& target);
    ~CmykRows();
    // `width` pixels of 4 bytes, converted in place.
    void convert(uchar* line, int width) const;

private:
    explicit CmykRows(std::shared_ptr<const void> transform);
    std::shared_ptr<const void> m_transform;
};

// The profile a CMYK picture that carries none is read by: a standard
// press profile, Ghostscript's (Debian's libgs-common), read once; empty
// when it is not installed or not a CMYK profile (the rows then take a
// plain formula).
QByteArray standardCmykProfile();
// Where it is looked for.
QString standardCmykProfilePath();

// What the user reads of the picture's colour space: the profile's
// description ("Display P3", "Adobe RGB (1998)"), empty for sRGB and for
// a profile that cannot be read.
QString describe(const QByteArray& icc);

// Chromaticities (x, y) of red, green, blue and white.
struct Primaries {
    float rx, ry, gx, gy, bx, by, wx, wy;
};
// A profile of these primaries with sRGB's tone curve (a HEIF picture's
// nclx box: Display P3 is BT.709's curve over P3's primaries, near enough).
QByteArray srgbCurveProfile(const Primaries& primaries);

// Whether the profile describes sRGB (as most cameras tag their photos).
bool isSrgb(const QByteArray& icc);

} // namespace ColourConversion
