#include "picture/colourconversion.h"

#include "picture/iccprofile.h"

#include <QColorSpace>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>

#include <lcms2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <functional>
#include <mutex>

namespace ColourConversion
{

namespace
{

// Between two matrix-shaper RGB profiles (every camera and phone space,
// and most screens) a colour is three curves, a matrix and three curves
// back: done here from tables, several times faster than Little CMS's
// general 8-bit path, with its result.
struct MatrixShaper {
    std::array<std::array<float, 256>, 3> linear;
    std::array<float, 9> matrix; // screen RGB from picture RGB, both linear
    // The screen's numbers by the square root of the linear value, so that
    // the dark end, where a gamma curve is steepest, gets fine steps.
    static constexpr int Steps = 4096;
    std::array<std::array<uchar, Steps>, 3> encoded;

    void convert(uchar* line, int width) const
    {
        // QImage's 32-bit pixels: blue, green, red in memory order on a
        // little-endian machine, the other way round on a big-endian one.
        constexpr int R = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? 2 : 1;
        constexpr int G = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? 1 : 2;
        constexpr int B = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? 0 : 3;
        for (int x = 0; x < width; ++x, line += 4) {
            const float r = linear[0][line[R]], g = linear[1][line[G]], b = linear[2][line[B]];
            const float out[3] = { matrix[0] * r + matrix[1] * g + matrix[2] * b,
                matrix[3] * r + matrix[4] * g + matrix[5] * b,
                matrix[6] * r + matrix[7] * g + matrix[8] * b };
            uchar* into[3] = { line + R, line + G, line + B };
            for (int c = 0; c < 3; ++c) {
                const float v = std::clamp(out[c], 0.0f, 1.0f);
                *into[c] = encoded[std::size_t(c)][std::size_t(std::sqrt(v) * (Steps - 1) + 0.5f)];
            }
        }
    }
};

bool inverse(const double m[9], double out[9])
{
    const double det = m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6])
        + m[2] * (m[3] * m[7] - m[4] * m[6]);
    if (std::abs(det) < 1e-9)
        return false;
    out[0] = (m[4] * m[8] - m[5] * m[7]) / det;
    out[1] = (m[2] * m[7] - m[1] * m[8]) / det;
    out[2] = (m[1] * m[5] - m[2] * m[4]) / det;
    out[3] = (m[5] * m[6] - m[3] * m[8]) / det;
    out[4] = (m[0] * m[8] - m[2] * m[6]) / det;
    out[5] = (m[2] * m[3] - m[0] * m[5]) / det;
    out[6] = (m[3] * m[7] - m[4] * m[6]) / det;
    out[7] = (m[1] * m[6] - m[0] * m[7]) / det;
    out[8] = (m[0] * m[4] - m[1] * m[3]) / det;
    return true;
}

// The profile's colorants as the columns of its RGB-to-XYZ matrix, and its
// curves; false when it is no matrix-shaper profile.
bool readMatrixShaper(cmsHPROFILE profile, double matrix[9], const cmsToneCurve* curves[3])
{
    if (!cmsIsMatrixShaper(profile) || cmsGetColorSpace(profile) != cmsSigRgbData)
        return false;
    const cmsTagSignature colorants[3]
        = { cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag };
    const cmsTagSignature trcs[3] = { cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag };
    for (int c = 0; c < 3; ++c) {
        const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, colorants[c]));
        curves[c] = static_cast<const cmsToneCurve*>(cmsReadTag(profile, trcs[c]));
        if (!xyz || !curves[c])
            return false;
        matrix[c] = xyz->X;
        matrix[3 + c] = xyz->Y;
        matrix[6 + c] = xyz->Z;
    }
    return true;
}

std::unique_ptr<MatrixShaper> makeMatrixShaper(cmsHPROFILE source, cmsHPROFILE screen)
{
    double from[9], to[9], back[9];
    const cmsToneCurve* inCurves[3];
    const cmsToneCurve* outCurves[3];
    if (!readMatrixShaper(source, from, inCurves) || !readMatrixShaper(screen, to, outCurves)
        || !inverse(to, back))
        return {};
    auto made = std::make_unique<MatrixShaper>();
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            double sum = 0;
            for (int k = 0; k < 3; ++k)
                sum += back[row * 3 + k] * from[k * 3 + col];
            made->matrix[std::size_t(row * 3 + col)] = float(sum);
        }
    }
    for (std::size_t c = 0; c < 3; ++c) {
        for (int i = 0; i < 256; ++i)
            made->linear[c][std::size_t(i)] = cmsEvalToneCurveFloat(inCurves[c], float(i) / 255.0f);
        cmsToneCurve* reversed = cmsReverseToneCurve(outCurves[c]);
        if (!reversed)
            return {};
        for (int i = 0; i < MatrixShaper::Steps; ++i) {
            const float root = float(i) / float(MatrixShaper::Steps - 1);
            const float value = cmsEvalToneCurveFloat(reversed, root * root);
            made->encoded[c][std::size_t(i)] = uchar(std::clamp(value * 255.0f + 0.5f, 0.0f, 255.0f));
        }
        cmsFreeToneCurve(reversed);
    }
    return made;
}

struct Converter {
    ~Converter() { cmsDeleteTransform(lcms); }
    cmsHTRANSFORM lcms;
    std::unique_ptr<MatrixShaper> fast;
};
using Transform = std::shared_ptr<const Converter>;

// QImage's 32-bit pixels as they lie in memory.
constexpr cmsUInt32Number PixelFormat
    = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? TYPE_BGRA_8 : TYPE_ARGB_8;

struct Profile {
    explicit Profile(cmsHPROFILE handle)
        : handle(handle)
    {
    }
    ~Profile()
    {
        if (handle)
            cmsCloseProfile(handle);
    }
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;
    cmsHPROFILE handle;
};

// Little CMS reads only bytes whose header has been checked; an empty
// profile is sRGB.
Profile open(const QByteArray& icc)
{
    if (icc.isEmpty())
        return Profile(cmsCreate_sRGBProfile());
    QByteArray checked = icc;
    if (!IccProfile::plausible(checked))
        return Profile(nullptr);
    return Profile(cmsOpenProfileFromMem(checked.constData(), cmsUInt32Number(checked.size())));
}

// A grey picture in QImage's 32-bit pixels: its three colour numbers are
// equal, so the grey profile reads the one in the pixel's first byte (the
// last on a big-endian machine) and leaves the alpha byte as it is.
constexpr cmsUInt32Number GreyInPixels = COLORSPACE_SH(PT_GRAY) | CHANNELS_SH(1) | BYTES_SH(1) | EXTRA_SH(3)
    | (QSysInfo::ByteOrder == QSysInfo::LittleEndian ? 0 : DOSWAP_SH(1));

Transform makeTransform(const QByteArray& from, const QByteArray& to, cmsUInt32Number inFormat, bool alpha)
{
    const Profile source = open(from), screen = open(to);
    if (!source.handle || !screen.handle || cmsGetColorSpace(screen.handle) != cmsSigRgbData)
        return {};
    if (inFormat == PixelFormat && cmsGetColorSpace(source.handle) == cmsSigGrayData) {
        inFormat = GreyInPixels;
        alpha = false; // its one extra byte is not the grey's three
    }
    const cmsColorSpaceSignature wanted = T_COLORSPACE(inFormat) == PT_CMYK ? cmsSigCmykData
        : T_COLORSPACE(inFormat) == PT_GRAY                                 ? cmsSigGrayData
                                                                            : cmsSigRgbData;
    if (cmsGetColorSpace(source.handle) != wanted)
        return {};
    // No one-pixel cache: the transform is shared by the decode threads.
    // Alpha is copied only where there is one: in place, the padding byte
    // of an opaque picture stays as it is, and the copy costs a pass.
    const cmsUInt32Number flags = cmsFLAGS_NOCACHE | (alpha ? cmsFLAGS_COPY_ALPHA : 0);
    cmsHTRANSFORM made
        = cmsCreateTransform(source.handle, inFormat, screen.handle, PixelFormat, INTENT_PERCEPTUAL, flags);
    if (!made)
        return {};
    // Made only once Little CMS has read the profiles whole.
    auto converter = std::make_shared<Converter>();
    converter->lcms = made;
    if (wanted == cmsSigRgbData)
        converter->fast = makeMatrixShaper(source.handle, screen.handle);
    return converter;
}

QByteArray digest(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

// One transform per pair of profiles (and input layout), made once: making
// one costs milliseconds, far more than converting a screenful with it.
// A pair that cannot be made is remembered too, as null.
class TransformCache
{
public:
    Transform get(const QByteArray& from, const QByteArray& to, cmsUInt32Number inFormat, bool alpha = false)
    {
        const QByteArray key = digest(from) + digest(to) + QByteArray::number(inFormat) + char('0' + alpha);
        std::lock_guard lock(m_mutex);
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->key == key) {
                Entry entry = *it;
                m_entries.erase(it);
                m_entries.push_back(entry);
                return entry.transform;
            }
        }
        Entry entry { key, makeTransform(from, to, inFormat, alpha) };
        if (m_entries.size() == Capacity)
            m_entries.pop_front();
        m_entries.push_back(entry);
        return entry.transform;
    }

private:
    static constexpr std::size_t Capacity = 16;
    struct Entry {
        QByteArray key;
        Transform transform;
    };
    std::mutex m_mutex;
    std::deque<Entry> m_entries;
};

TransformCache& cache()
{
    static TransformCache instance;
    return instance;
}

std::mutex targetMutex;
std::shared_ptr<const Target>& currentTarget()
{
    static std::shared_ptr<const Target> current = std::make_shared<const Target>();
    return current;
}

void replaceTarget(const std::function<void(Target&)>& change)
{
    std::lock_guard lock(targetMutex);
    auto next = std::make_shared<Target>(*currentTarget());
    change(*next);
    ++next->generation;
    currentTarget() = std::move(next);
}

} // namespace

QByteArray srgbCurveProfile(const Primaries& p)
{
    const cmsCIExyY white { p.wx, p.wy, 1.0 };
    const cmsCIExyYTRIPLE primaries { { p.rx, p.ry, 1.0 }, { p.gx, p.gy, 1.0 }, { p.bx, p.by, 1.0 } };
    // sRGB's curve: IEC 61966-2.1's parameters for Little CMS's type 4.
    const cmsFloat64Number parameters[5] = { 2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045 };
    cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, 4, parameters);
    cmsToneCurve* curves[3] = { curve, curve, curve };
    cmsHPROFILE made = curve ? cmsCreateRGBProfile(&white, &primaries, curves) : nullptr;
    QByteArray bytes;
    cmsUInt32Number size = 0;
    if (made && cmsSaveProfileToMem(made, nullptr, &size) && size > 0) {
        bytes.resize(qsizetype(size));
        if (!cmsSaveProfileToMem(made, bytes.data(), &size))
            bytes.clear();
    }
    if (made)
        cmsCloseProfile(made);
    if (curve)
        cmsFreeToneCurve(curve);
    return bytes;
}

bool isSrgb(const QByteArray& icc)
{
    if (icc.isEmpty())
        return true;
    const QColorSpace space = QColorSpace::fromIccProfile(icc);
    return space.isValid() && space == QColorSpace(QColorSpace::SRgb);
}

void setScreenProfile(const QByteArray& icc)
{
    // A screen profile Little CMS cannot use leaves the screen sRGB.
    const Profile screen = open(icc);
    const bool usable = !icc.isEmpty() && screen.handle && cmsGetColorSpace(screen.handle) == cmsSigRgbData;
    replaceTarget([&](Target& t) {
        t.screenIcc = usable ? icc : QByteArray();
        t.screenIsSrgb = !usable || isSrgb(icc);
    });
}

void setEnabled(bool enabled)
{
    if (target()->enabled == enabled)
        return;
    replaceTarget([&](Target& t) { t.enabled = enabled; });
}

std::shared_ptr<const Target> target()
{
    std::lock_guard lock(targetMutex);
    return currentTarget();
}

std::shared_ptr<const Target> srgbTarget()
{
    static const std::shared_ptr<const Target> srgb = std::make_shared<const Target>();
    return srgb;
}

void toTarget(QImage& image, const QByteArray& icc, const Target& target)
{
    if (!target.enabled || image.isNull())
        return;
    const bool sourceIsSrgb = isSrgb(icc);
    if (sourceIsSrgb && target.screenIsSrgb)
        return;
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
        break;
    default:
        // Premultiplied numbers are no colours; the rest are made 32-bit.
        image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        break;
    }
    const bool alpha = image.format() == QImage::Format_ARGB32;
    Transform transform
        = cache().get(sourceIsSrgb ? QByteArray() : icc, target.screenIcc, PixelFormat, alpha);
    // A damaged or unsupported profile: the picture is taken as sRGB.
    if (!transform && !sourceIsSrgb && !target.screenIsSrgb)
        transform = cache().get({}, target.screenIcc, PixelFormat, alpha);
    if (!transform)
        return;
    // Shown with the numbers converted, not as a colour space to convert.
    image.setColorSpace(QColorSpace());
    if (transform->fast) {
        for (int y = 0; y < image.height(); ++y)
            transform->fast->convert(image.scanLine(y), image.width());
        return;
    }
    cmsDoTransformLineStride(transform->lcms, image.constBits(), image.bits(), cmsUInt32Number(image.width()),
        cmsUInt32Number(image.height()), cmsUInt32Number(image.bytesPerLine()),
        cmsUInt32Number(image.bytesPerLine()), 0, 0);
}

std::unique_ptr<CmykRows> CmykRows::make(const QByteArray& icc, const Target& target)
{
    if (!target.enabled || icc.isEmpty())
        return {};
    Transform transform = cache().get(icc, target.screenIcc, TYPE_CMYK_8_REV);
    if (!transform)
        return {};
    return std::unique_ptr<CmykRows>(new CmykRows(std::move(transform)));
}

CmykRows::CmykRows(std::shared_ptr<const void> transform)
    : m_transform(std::move(transform))
{
}

CmykRows::~CmykRows() = default;

void CmykRows::convert(uchar* line, int width) const
{
    cmsDoTransform(
        static_cast<const Converter*>(m_transform.get())->lcms, line, line, cmsUInt32Number(width));
    auto* pixel = reinterpret_cast<QRgb*>(line);
    for (int x = 0; x < width; ++x)
        pixel[x] |= 0xFF000000u;
}

QString standardCmykProfilePath()
{
    return QStringLiteral("/usr/share/color/icc/ghostscript/default_cmyk.icc");
}

QByteArray standardCmykProfile()
{
    // Read on the first CMYK decode, on its thread; a few hundred KiB at most.
    static const QByteArray profile = [] {
        QFile file(standardCmykProfilePath());
        if (!file.open(QIODevice::ReadOnly) || file.size() > 4 * 1024 * 1024)
            return QByteArray();
        QByteArray icc = file.readAll();
        const Profile opened = open(icc);
        if (!opened.handle || cmsGetColorSpace(opened.handle) != cmsSigCmykData)
            return QByteArray();
        return icc;
    }();
    return profile;
}

QString describe(const QByteArray& icc)
{
    if (isSrgb(icc))
        return {};
    const Profile profile = open(icc);
    if (!profile.handle)
        return {};
    // Only a profile the pictures are converted by has a name worth telling.
    const bool cmyk = cmsGetColorSpace(profile.handle) == cmsSigCmykData;
    if (!cache().get(icc, {}, cmyk ? TYPE_CMYK_8_REV : PixelFormat))
        return {};
    char text[256] = {};
    cmsGetProfileInfoASCII(profile.handle, cmsInfoDescription, "en", "US", text, sizeof text);
    const QString description = QString::fromLatin1(text).trimmed();
    if (!description.isEmpty())
        return description;
    return cmyk ? QStringLiteral("CMYK") : QStringLiteral("ICC profile");
}

} // namespace ColourConversion
