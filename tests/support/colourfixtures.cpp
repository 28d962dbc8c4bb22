/*
 * Builds colour test data with Little CMS and libjpeg: three RGB ICC profiles made from a white
 * point, primaries and one tone curve, a CMYK output profile whose lookup table is sampled from a
 * formula, JPEG bytes with an ICC profile spliced in as APP2 segments, and a solid CMYK JPEG. Each
 * profile builder creates an in-memory profile and tags a description. It then hands the profile
 * to saved(), which serialises and closes it. rgbProfile also frees the curve it receives, so a
 * curve from srgbCurve or cmsBuildGamma must not be used after the call.
 */
#include "support/colourfixtures.h"

#include <jpeglib.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace testsupport
{

namespace
{

// Serialises in two calls: the first, with no buffer, only reports the size, and the second fills
// the array. The profile is closed in every case, so the caller gives up ownership. A null profile
// or a failed size query gives an empty array.
QByteArray saved(cmsHPROFILE profile)
{
    QByteArray bytes;
    cmsUInt32Number size = 0;
    if (profile && cmsSaveProfileToMem(profile, nullptr, &size)) {
        bytes.resize(qsizetype(size));
        cmsSaveProfileToMem(profile, bytes.data(), &size);
    }
    if (profile)
        cmsCloseProfile(profile);
    return bytes;
}

QByteArray rgbProfile(
    const char* description, cmsCIExyY white, cmsCIExyYTRIPLE primaries, cmsToneCurve* curve)
{
    // The same curve serves all three channels. It is freed below once the profile is built, so
    // the caller passes its ownership in.
    cmsToneCurve* curves[3] = { curve, curve, curve };
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsMLU* text = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(text, "en", "US", description);
    cmsWriteTag(profile, cmsSigProfileDescriptionTag, text);
    cmsMLUfree(text);
    cmsFreeToneCurve(curve);
    return saved(profile);
}

cmsToneCurve* srgbCurve()
{
    // Parametric type 4 is the sRGB form: Y = (aX + b)^g for X at or above d, and Y = cX below d,
    // with the parameters in the order g, a, b, c, d.
    const cmsFloat64Number parameters[5] = { 2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045 };
    return cmsBuildParametricToneCurve(nullptr, 4, parameters);
}

} // namespace

QByteArray displayP3Profile()
{
    return rgbProfile("Display P3", { 0.3127, 0.3290, 1.0 },
        { { 0.680, 0.320, 1.0 }, { 0.265, 0.690, 1.0 }, { 0.150, 0.060, 1.0 } }, srgbCurve());
}

QByteArray adobeRgbProfile()
{
    return rgbProfile("Adobe RGB (1998)", { 0.3127, 0.3290, 1.0 },
        { { 0.640, 0.330, 1.0 }, { 0.210, 0.710, 1.0 }, { 0.150, 0.060, 1.0 } },
        cmsBuildGamma(nullptr, 563.0 / 256.0));
}

QByteArray proPhotoProfile()
{
    return rgbProfile("ProPhoto RGB", { 0.3457, 0.3585, 1.0 },
        { { 0.7347, 0.2653, 1.0 }, { 0.1596, 0.8404, 1.0 }, { 0.0366, 0.0001, 1.0 } },
        cmsBuildGamma(nullptr, 1.8));
}

QByteArray cmykProfile()
{
    // A version 4 output profile whose only table is AToB0, so it describes the step from CMYK to
    // Lab.
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(profile, 4.3);
    cmsSetDeviceClass(profile, cmsSigOutputClass);
    cmsSetColorSpace(profile, cmsSigCmykData);
    cmsSetPCS(profile, cmsSigLabData);
    // CMYK to sRGB by the formula, then to Lab (D50) through sRGB's profile.
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    // Each table node gets its Lab value from this transform, passed below as the sampler's cargo.
    // It must live until sampling ends, so it is deleted only after the pipeline is built.
    cmsHTRANSFORM toLab
        = cmsCreateTransform(srgb, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, 4, 3);
    // Nine grid points on each of four inputs, 9^4 = 6561 nodes in all, each giving three Lab
    // outputs.
    cmsStage* table = cmsStageAllocCLut16bit(nullptr, 9, 4, 3, nullptr);
    cmsStageSampleCLut16bit(
        table,
        [](const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo) -> cmsInt32Number {
            // Inputs arrive as 0..65535. Example: C = 32768 and M = Y = K = 0 give k = 1 and red =
            // (about 0.5)^1.6 ≈ 0.33, with green and blue at 1. With no ink and no black all three
            // are 1, which is white.
            const double k = 1.0 - in[3] / 65535.0;
            double rgb[3];
            for (int i = 0; i < 3; ++i)
                rgb[i] = std::pow((1.0 - in[i] / 65535.0) * k, 1.6);
            cmsCIELab lab;
            cmsDoTransform(static_cast<cmsHTRANSFORM>(cargo), rgb, &lab, 1);
            cmsFloat2LabEncoded(out, &lab);
            return TRUE;
        },
        toLab, 0);
    // The A curves, the table and the B curves, as a lutAtoBType holds them.
    cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 4, nullptr));
    cmsPipelineInsertStage(pipeline, cmsAT_END, table);
    cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
    cmsWriteTag(profile, cmsSigAToB0Tag, pipeline);
    cmsPipelineFree(pipeline);
    cmsDeleteTransform(toLab);
    cmsCloseProfile(lab);
    cmsCloseProfile(srgb);
    cmsMLU* text = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(text, "en", "US", "CMYK");
    cmsWriteTag(profile, cmsSigProfileDescriptionTag, text);
    cmsMLUfree(text);
    return saved(profile);
}

QByteArray withIccProfile(const QByteArray& jpeg, const QByteArray& icc, int chunk, bool reversed)
{
    // Ceiling division. Example: 100000 bytes in chunks of 65519 give two segments, the second
    // holding 34481 bytes. An empty profile gives no segments and the JPEG comes back unchanged.
    const int count = int((icc.size() + chunk - 1) / chunk);
    std::vector<QByteArray> segments;
    for (int i = 0; i < count; ++i) {
        const QByteArray part = icc.mid(qsizetype(i) * chunk, chunk);
        QByteArray segment("\xFF\xE2", 2);
        // The marker length counts its own two bytes, the 12-byte tag and the two numbering bytes.
        // At the default chunk of 65519 it reaches 65535, the most 16 bits hold.
        const int length = 2 + 14 + int(part.size());
        segment += char(length >> 8);
        segment += char(length & 0xFF);
        segment += QByteArray("ICC_PROFILE\0", 12);
        // Sequence numbers start at 1 and the total follows them, so a reader can put reversed
        // segments back in order.
        segment += char(i + 1);
        segment += char(count);
        segment += part;
        segments.push_back(segment);
    }
    if (reversed)
        std::reverse(segments.begin(), segments.end());
    QByteArray out = jpeg.left(2);
    for (const QByteArray& segment : segments)
        out += segment;
    return out + jpeg.mid(2);
}

QByteArray cmykJpegBytes(QSize size, int c, int m, int y, int k)
{
    // libjpeg allocates the output buffer through jpeg_mem_dest. Its bytes are copied into the
    // array and the buffer is released with std::free.
    jpeg_compress_struct cinfo {};
    jpeg_error_mgr error {};
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long written = 0;
    jpeg_mem_dest(&cinfo, &out, &written);
    cinfo.image_width = JDIMENSION(size.width());
    cinfo.image_height = JDIMENSION(size.height());
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&cinfo); // writes Adobe's marker for CMYK
    jpeg_set_quality(&cinfo, 100, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // Every row is the same, so one row is built once and written for each scanline.
    std::vector<JSAMPLE> row(std::size_t(size.width()) * 4);
    for (int x = 0; x < size.width(); ++x) {
        // Inverted storage: a byte of 255 means no ink, so c = 0 is written as 255.
        row[std::size_t(x) * 4 + 0] = JSAMPLE(255 - c);
        row[std::size_t(x) * 4 + 1] = JSAMPLE(255 - m);
        row[std::size_t(x) * 4 + 2] = JSAMPLE(255 - y);
        row[std::size_t(x) * 4 + 3] = JSAMPLE(255 - k);
    }
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&cinfo, &line, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(written));
    std::free(out);
    return bytes;
}

} // namespace testsupport
