#include "picture/colourconversion.h"

#include "picture/iccprofile.h"

#include <QColorSpace>
#include <QCryptographicHash>
#include <QImage>

#include <lcms2.h>

#include <deque>
#include <functional>
#include <mutex>

namespace ColourConversion
{

namespace
{

using Transform = std::shared_ptr<void>;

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

Transform makeTransform(const QByteArray& from, const QByteArray& to, cmsUInt32Number inFormat)
{
    const Profile source = open(from), screen = open(to);
    if (!source.handle || !screen.handle || cmsGetColorSpace(screen.handle) != cmsSigRgbData)
        return {};
    const cmsColorSpaceSignature wanted = T_COLORSPACE(inFormat) == PT_CMYK ? cmsSigCmykData : cmsSigRgbData;
    if (cmsGetColorSpace(source.handle) != wanted)
        return {};
    // No one-pixel cache: the transform is shared by the decode threads.
    const cmsUInt32Number flags = cmsFLAGS_NOCACHE | (wanted == cmsSigRgbData ? cmsFLAGS_COPY_ALPHA : 0);
    cmsHTRANSFORM made
        = cmsCreateTransform(source.handle, inFormat, screen.handle, PixelFormat, INTENT_PERCEPTUAL, flags);
    if (!made)
        return {};
    return Transform(made, [](void* t) { cmsDeleteTransform(t); });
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
    Transform get(const QByteArray& from, const QByteArray& to, cmsUInt32Number inFormat)
    {
        const QByteArray key = digest(from) + digest(to) + QByteArray::number(inFormat);
        std::lock_guard lock(m_mutex);
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->key == key) {
                Entry entry = *it;
                m_entries.erase(it);
                m_entries.push_back(entry);
                return entry.transform;
            }
        }
        Entry entry { key, makeTransform(from, to, inFormat) };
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

void toTarget(QImage& image, const QByteArray& icc, const Target& target)
{
    if (!target.enabled || image.isNull())
        return;
    const bool sourceIsSrgb = isSrgb(icc);
    if (sourceIsSrgb && target.screenIsSrgb)
        return;
    Transform transform = cache().get(sourceIsSrgb ? QByteArray() : icc, target.screenIcc, PixelFormat);
    // A damaged or unsupported profile: the picture is taken as sRGB.
    if (!transform && !sourceIsSrgb && !target.screenIsSrgb)
        transform = cache().get({}, target.screenIcc, PixelFormat);
    if (!transform)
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
    // Shown with the numbers converted, not as a colour space to convert.
    image.setColorSpace(QColorSpace());
    cmsDoTransformLineStride(transform.get(), image.constBits(), image.bits(), cmsUInt32Number(image.width()),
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

CmykRows::CmykRows(std::shared_ptr<void> transform)
    : m_transform(std::move(transform))
{
}

CmykRows::~CmykRows() = default;

void CmykRows::convert(uchar* line, int width) const
{
    cmsDoTransform(m_transform.get(), line, line, cmsUInt32Number(width));
    auto* pixel = reinterpret_cast<QRgb*>(line);
    for (int x = 0; x < width; ++x)
        pixel[x] |= 0xFF000000u;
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
