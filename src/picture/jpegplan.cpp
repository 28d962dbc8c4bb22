#include "picture/jpegplan.h"

#include "picture/decodebudget.h"
#include "picture/jpegdecoder.h"
#include "picture/jpegscan.h"
#include "picture/paralleljpeg.h"

#include <atomic>
#include <thread>

#ifndef VANTORA_TWO_THREAD_JPEG
#define VANTORA_TWO_THREAD_JPEG 1
#endif

namespace JpegPlan
{
namespace
{

constexpr int BytesPerPixel = 4;

std::atomic<bool> allowed { VANTORA_TWO_THREAD_JPEG != 0 };

qint64 area(QSize size)
{
    return qint64(size.width()) * size.height();
}

// A component drawn at half the rate down needs libjpeg's upsampling
// across rows (4:4:0), which the two-thread reader leaves to libjpeg.
bool upsampledDown(const JpegHeader& header, int scale)
{
    if (header.components <= 1)
        return false;
    int hMax = 1, vMax = 1;
    for (int c = 0; c < header.components; ++c) {
        hMax = std::max(hMax, header.sampling[std::size_t(c)].h);
        vMax = std::max(vMax, header.sampling[std::size_t(c)].v);
    }
    for (int c = 0; c < header.components; ++c) {
        const JpegHeader::Sampling& s = header.sampling[std::size_t(c)];
        if (JpegScan::upsampledDown(hMax, vMax, s.h, s.v, scale))
            return true;
    }
    return false;
}

} // namespace

DecodePlan decide(const JpegHeader& header, QSize region, QSize target, bool clipped)
{
    DecodePlan plan;
    // libjpeg shrinks by up to 8 on the way in and the rest is scaled
    // afterwards; count on no more than the power of two that still covers
    // the target.
    int shrink = 1;
    while (shrink < 8 && region.width() / (shrink * 2) >= target.width()
        && region.height() / (shrink * 2) >= target.height())
        shrink *= 2;
    const QSize working((region.width() + shrink - 1) / shrink, (region.height() + shrink - 1) / shrink);
    plan.bytes = area(working) * BytesPerPixel + (working != target ? area(target) * BytesPerPixel : 0);
    if (header.multipleScans)
        plan.bytes += header.coefficientBytes;

    if (!twoThreadsAllowed() || clipped || header.multipleScans || !header.twoThreadKind
        || header.fileBytes <= 0 || header.fileBytes > LargestFileInMemory
        || area(header.size) < MinimumPixels)
        return plan;
    // Reading the data is most of a decode shrunk by half or more; a larger
    // one is drawing, which one thread does as fast.
    const int scale = JpegDecoder::scaleNumerator(header.size, target, false);
    if (scale > 4 || upsampledDown(header, scale) || std::thread::hardware_concurrency() < 2)
        return plan;
    const qint64 extra = header.fileBytes + ParallelJpeg::workingBytes(header.size, scale);
    if (plan.bytes + extra <= DecodeBudget::Bytes)
        plan.twoThreadBytes = extra;
    return plan;
}

bool twoThreadsAllowed()
{
    return allowed.load(std::memory_order_relaxed);
}

void setTwoThreadsAllowed(bool allow)
{
    allowed.store(allow, std::memory_order_relaxed);
}

} // namespace JpegPlan
