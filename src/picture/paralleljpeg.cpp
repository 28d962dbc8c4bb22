#include "picture/paralleljpeg.h"

#include "picture/jpegrows.h"
#include "picture/jpegscan.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace ParallelJpeg
{
namespace
{

using JpegScan::Frame;
using JpegScan::McuLayout;
using JpegScan::Pixels;
using JpegScan::RowRenderer;

// The second thread stores at most this share of the MCUs; where it would
// need more, the data is so uneven that the first thread reads on alone.
constexpr int StoredShare = 3; // quarters
// Where in the data the second thread starts: reading is about three
// quarters of the work and drawing a quarter, so this evens them out.
constexpr int SecondStartPercent = 43;
// The places where the first thread looks for the second: enough to meet
// within a few rows of MCUs even when the second thread loses step again.
constexpr std::size_t MeetingPlaces = 32768;

// Where the second thread started an MCU: the bit, its own count of MCUs
// so far and its DC predictions there.
struct MeetingPlace {
    uint64_t bit;
    uint32_t mcu;
    uint32_t predictions[3];
};

// What the second thread hands over once it has read to the end.
struct SecondHalf {
    uint32_t mcus = 0; // MCUs read
    uint32_t lastLostStep = 0; // MCUs before this one may be out of step
};

// What the first thread tells the second once they have met.
struct Plan {
    bool render = false;
    int64_t base = 0; // the MCU the second thread's first stands for
    uint32_t dcShift[3] {};
    int fromRow = 0, toRow = 0;
};

bool isAbandoned(const DecodeBudget::Abandoned& abandoned)
{
    return abandoned && abandoned->load(std::memory_order_relaxed);
}

// The data bits before `offset`: every byte but the zero stuffed after 0xFF.
uint64_t dataBitsBefore(const uint8_t* data, std::size_t offset)
{
    uint64_t stuffed = 0;
    const uint8_t* at = data;
    const uint8_t* end = data + offset;
    while ((at = static_cast<const uint8_t*>(std::memchr(at, 0xFF, std::size_t(end - at)))) != nullptr) {
        if (at + 1 < end && at[1] == 0)
            ++stuffed;
        at += 2;
        if (at >= end)
            break;
    }
    return 8 * (uint64_t(offset) - stuffed);
}

class TwoThreadDecode
{
public:
    TwoThreadDecode(const Frame& frame, McuLayout layout, const uint8_t* data, std::size_t size,
        const DecodeBudget::Abandoned& abandoned)
        : m_frame(frame)
        , m_layout(std::move(layout))
        , m_data(data)
        , m_size(size)
        , m_abandoned(abandoned)
        , m_totalMcus(int64_t(frame.mcusWide()) * frame.mcusHigh())
    {
    }

    int64_t storedMcus() const { return m_totalMcus * StoredShare / 4; }

    bool split() const { return m_split; }

    Outcome run(bool secondThread, QImage& image)
    {
        RowRenderer renderer(m_frame, m_layout);
        image = QImage(renderer.outWide(), renderer.outHigh(), QImage::Format_RGB32);
        if (image.isNull())
            return Outcome::Failed;
        const Pixels pixels { image.bits(), image.bytesPerLine() };
        std::thread second;
        bool shared = false;
        if (secondThread) {
            // The first thread also draws its rows while it reads them, so
            // the second starts before the middle of the data, never inside
            // a stuffed 0xFF 00.
            std::size_t middle = std::size_t(uint64_t(m_size) * SecondStartPercent / 100);
            while (middle > 0 && middle < m_size && m_data[middle - 1] == 0xFF)
                ++middle;
            // Too little data to share: one thread reads it.
            if (middle == 0 || middle >= m_size)
                secondThread = false;
            m_secondStart = middle;
            m_secondStartBit = dataBitsBefore(m_data, middle);
            // With restart markers the second thread starts right after one
            // and knows its place: no need to fall into step.
            if (secondThread && m_frame.restartInterval > 0 && !startAtRestart())
                secondThread = false;
        }
        if (secondThread) {
            try {
                // After a restart marker the meeting is known beforehand.
                if (m_frame.restartInterval == 0)
                    m_places.resize(std::min<std::size_t>(MeetingPlaces, std::size_t(m_totalMcus)));
                m_store = std::make_unique_for_overwrite<int16_t[]>(
                    std::size_t(storedMcus()) * std::size_t(m_layout.coefficients));
                second = std::thread([this, pixels] { secondThreadRun(pixels); });
                shared = true;
            } catch (const std::exception&) {
                // No memory or no thread to spare: this one reads alone.
            }
        }
        const Outcome outcome = firstThreadRun(renderer, pixels, shared);
        m_stop.store(true);
        if (second.joinable()) {
            if (!m_planSent)
                m_plan.set_value({});
            second.join();
        }
        // Either thread may have left rows undrawn once abandoned.
        if (outcome == Outcome::Done && isAbandoned(m_abandoned))
            return Outcome::Cancelled;
        return outcome;
    }

private:
    Outcome firstThreadRun(RowRenderer& renderer, const Pixels& pixels, bool secondThread)
    {
        JpegScan::BitReader bits(m_data, m_data + m_size, 0);
        uint32_t predictions[3] {};
        const uint32_t noShift[3] {};
        const int mcusWide = m_frame.mcusWide();
        std::vector<int16_t> row(std::size_t(mcusWide) * std::size_t(m_layout.coefficients));
        const auto rowMcu
            = [&](int m) { return row.data() + std::size_t(m) * std::size_t(m_layout.coefficients); };
        std::size_t cursor = 0;
        bool looking = secondThread;
        for (int mcuRow = 0; mcuRow < m_frame.mcusHigh(); ++mcuRow) {
            if (isAbandoned(m_abandoned))
                return Outcome::Cancelled;
            bool met = false;
            for (int m = 0; m < mcusWide; ++m) {
                const int64_t mcu = int64_t(mcuRow) * mcusWide + m;
                if (!JpegScan::restartIfDue(bits, m_frame.restartInterval, mcu, predictions))
                    return Outcome::Failed;
                if (looking && !met && m_frame.restartInterval > 0)
                    met = meetsAtRestart(mcu);
                else if (looking && !met && bits.consumed() >= m_secondStartBit)
                    met = meets(bits.consumed(), mcu, predictions, cursor);
                if (!JpegScan::decodeMcu(bits, m_layout, predictions, rowMcu(m)))
                    return Outcome::Failed;
            }
            // Data that ends early is left to libjpeg, which says so.
            if (bits.overran())
                return Outcome::Failed;
            renderer.render(mcuRow, row.data(), noShift, pixels);
            if (met) {
                if (handOver(renderer, pixels, mcuRow + 1)) {
                    m_split = true;
                    return Outcome::Done;
                }
                looking = false; // the second half is no good: read on alone
            }
        }
        return Outcome::Done;
    }

    // Whether the second thread started an MCU on this very bit; then it
    // read everything after exactly as this thread would.
    bool meets(uint64_t bit, int64_t mcu, const uint32_t* predictions, std::size_t& cursor)
    {
        std::size_t published = m_published.load(std::memory_order_acquire);
        for (;;) {
            while (cursor < published && m_places[cursor].bit < bit)
                ++cursor;
            if (cursor < published)
                break;
            // The second thread has not got this far yet (a busy machine
            // may start it late): wait for it rather than read on alone.
            if (!m_secondReading.load(std::memory_order_acquire) || published >= m_places.size()
                || isAbandoned(m_abandoned))
                return false;
            std::this_thread::yield();
            published = m_published.load(std::memory_order_acquire);
        }
        if (m_places[cursor].bit != bit)
            return false;
        const MeetingPlace& place = m_places[cursor];
        m_meeting.base = mcu - int64_t(place.mcu);
        m_meetingMcu = place.mcu;
        for (std::size_t c = 0; c < 3; ++c)
            m_meeting.dcShift[c] = predictions[c] - place.predictions[c];
        return true;
    }

    // With restart markers the threads meet where the second one started,
    // both with their DC predictions just reset.
    bool meetsAtRestart(int64_t mcu)
    {
        if (mcu != m_secondStartMcu)
            return false;
        m_meeting.base = mcu;
        m_meetingMcu = 0;
        return true;
    }

    // Puts the second thread's start after the first restart marker from
    // m_secondStart on, and counts the markers before it for its MCU.
    bool startAtRestart()
    {
        int64_t markers = 0;
        const uint8_t* at = m_data;
        const uint8_t* const end = m_data + m_size - 1;
        while ((at = static_cast<const uint8_t*>(std::memchr(at, 0xFF, std::size_t(end - at)))) != nullptr) {
            const uint8_t marker = at[1];
            if (marker >= 0xD0 && marker <= 0xD7) {
                // The markers count 0 to 7 over and over; another number
                // means damage, which libjpeg reads better.
                if (marker - 0xD0 != int(markers & 7))
                    return false;
                ++markers;
                if (std::size_t(at - m_data) >= m_secondStart) {
                    m_secondStart = std::size_t(at - m_data) + 2;
                    m_secondStartMcu = markers * m_frame.restartInterval;
                    return m_secondStartMcu < m_totalMcus;
                }
            }
            at += marker == 0xFF ? 1 : 2;
            if (at >= end)
                break;
        }
        return false;
    }

    // After the first thread's rows up to `fromRow`, the second thread's
    // own rows follow when it read far enough and stayed in step; the two
    // render them half each.
    bool handOver(RowRenderer& renderer, const Pixels& pixels, int fromRow)
    {
        const SecondHalf half = m_secondDone.get_future().get();
        const int mcusWide = m_frame.mcusWide();
        const bool inStep = m_meetingMcu >= half.lastLostStep;
        const bool complete = m_meeting.base + int64_t(half.mcus) >= m_totalMcus;
        Plan plan = m_meeting;
        plan.render = inStep && complete && !isAbandoned(m_abandoned);
        const int rows = m_frame.mcusHigh();
        plan.fromRow = fromRow + (rows - fromRow) / 2;
        plan.toRow = rows;
        m_planSent = true;
        m_plan.set_value(plan);
        if (!plan.render)
            return false;
        for (int mcuRow = fromRow; mcuRow < plan.fromRow; ++mcuRow) {
            if (isAbandoned(m_abandoned))
                break;
            renderer.render(mcuRow, storedMcu(int64_t(mcuRow) * mcusWide - plan.base), plan.dcShift, pixels);
        }
        return true;
    }

    const int16_t* storedMcu(int64_t index) const
    {
        return m_store.get() + std::size_t(index) * std::size_t(m_layout.coefficients);
    }

    void secondThreadRun(const Pixels& pixels)
    {
        // The decode thread's lowered priority carries over to this one.
        JpegScan::BitReader bits(m_data + m_secondStart, m_data + m_size, m_secondStartBit);
        uint32_t predictions[3] {};
        SecondHalf half;
        const int64_t cap = storedMcus();
        const McuLayout layout = m_layout; // its own copy, in its own cache
        uint32_t mcu = 0;
        const int interval = m_frame.restartInterval;
        while (int64_t(mcu) < cap) {
            if ((mcu & 63) == 0 && m_stop.load(std::memory_order_relaxed))
                break;
            // Where it started is known: nothing past the last MCU is read.
            if (interval > 0 && m_secondStartMcu + mcu >= m_totalMcus)
                break;
            if (interval > 0 && mcu > 0
                && !JpegScan::restartIfDue(bits, interval, m_secondStartMcu + mcu, predictions)) {
                half.lastLostStep = mcu + 1; // damaged: the first thread reads on alone
                break;
            }
            if (bits.exhausted())
                break;
            if (mcu < m_places.size()) {
                m_places[mcu] = { bits.consumed(), mcu, { predictions[0], predictions[1], predictions[2] } };
                m_published.store(mcu + 1, std::memory_order_release);
            }
            int16_t* out = m_store.get() + std::size_t(mcu) * std::size_t(layout.coefficients);
            const bool read = JpegScan::decodeMcu(bits, layout, predictions, out);
            // Past the last MCU only the padding before the end is left.
            if (bits.overran())
                break;
            // Out of step, a code no table has turns up: what was read so
            // far is no good, but a later place may still be.
            if (!read)
                half.lastLostStep = mcu + 1;
            ++mcu;
        }
        // The meeting places stop where the stored MCUs do.
        m_secondReading.store(false, std::memory_order_release);
        half.mcus = mcu;
        m_secondDone.set_value(half);
        const Plan plan = m_plan.get_future().get();
        if (!plan.render)
            return;
        RowRenderer renderer(m_frame, m_layout);
        const int mcusWide = m_frame.mcusWide();
        for (int mcuRow = plan.fromRow; mcuRow < plan.toRow; ++mcuRow) {
            if (isAbandoned(m_abandoned))
                return;
            renderer.render(mcuRow, storedMcu(int64_t(mcuRow) * mcusWide - plan.base), plan.dcShift, pixels);
        }
    }

    const Frame& m_frame;
    const McuLayout m_layout;
    const uint8_t* const m_data;
    const std::size_t m_size;
    const DecodeBudget::Abandoned m_abandoned;
    const int64_t m_totalMcus;

    std::size_t m_secondStart = 0;
    uint64_t m_secondStartBit = 0;
    int64_t m_secondStartMcu = 0; // with restart markers
    std::vector<MeetingPlace> m_places;
    // On a cache line of its own: the second thread writes it for every
    // MCU, and the first thread reads its layout all the time.
    alignas(64) std::atomic<std::size_t> m_published { 0 };
    // The second thread's coefficients: taken by the calling thread, whose
    // memory a picture before it has already paged in.
    std::unique_ptr<int16_t[]> m_store;
    std::atomic<bool> m_stop { false };
    std::atomic<bool> m_secondReading { true }; // publishes more places
    std::promise<SecondHalf> m_secondDone;
    std::promise<Plan> m_plan;
    bool m_planSent = false;
    bool m_split = false;
    Plan m_meeting;
    uint32_t m_meetingMcu = 0;
};

} // namespace

Result decode(const uint8_t* bytes, std::size_t size, int scaleNumerator,
    const DecodeBudget::Abandoned& abandoned, bool secondThread)
{
    // Its Huffman tables are some 70 KB: not for a thread's stack.
    const auto frame = std::make_unique<Frame>();
    if (scaleNumerator < 1 || scaleNumerator > 4 || !JpegScan::parse(bytes, size, *frame))
        return {};
    McuLayout layout = JpegScan::layout(*frame, scaleNumerator);
    // Chroma drawn at half the rate down needs libjpeg's own upsampling.
    if (layout.upsampledDown)
        return {};
    TwoThreadDecode decode(
        *frame, std::move(layout), bytes + frame->scanStart, size - frame->scanStart, abandoned);
    Result result;
    result.outcome = decode.run(secondThread, result.image);
    result.split = decode.split();
    if (result.outcome != Outcome::Done)
        result.image = QImage();
    return result;
}

qint64 workingBytes(QSize stored, int scaleNumerator)
{
    // The most coefficients any sampling keeps for an 8 x 8 block of the
    // picture: three components of 1, 5 x 5, 3 x 3 or 7 x 7 at 1/8 to 1/2
    // (4:4:4; 4:2:0's chroma drawn twice as large keeps less at 1/8), two
    // bytes each, for the share of the MCUs the second thread may store,
    // and its meeting places.
    static constexpr int PerBlock[] = { 0, 14, 75, 27, 147 };
    const qint64 blocks = ((stored.width() + 7) / 8) * qint64((stored.height() + 7) / 8);
    const int scale = std::clamp(scaleNumerator, 1, 4);
    return blocks * PerBlock[scale] * 2 * StoredShare / 4 + qint64(MeetingPlaces * sizeof(MeetingPlace));
}

} // namespace ParallelJpeg
