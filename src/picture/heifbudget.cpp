/*
 * Judges, from a HEIF or AVIF container's boxes and a scan of its coded streams, whether libheif
 * may decode the primary picture and how much the decode will hold. judge() checks the container
 * and the primary item, then Visit walks down from the primary: grids, overlays and identities
 * lead to the items they are built from, and coded items are scanned by HeifStreams with their
 * configuration's parameter sets joined in front of their data. Every alpha picture that refers to
 * a visited item is visited as well. Visit writes its counts and the first refusal straight into
 * the HeifBudget it holds, and judge() then tests those totals against the class limits and works
 * out the decoder memory.
 */
#include "picture/heifbudget.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace
{

const QString Unreadable = QStringLiteral("The picture's header could not be read");
const QString Incomplete = QStringLiteral("The picture is incomplete");

using HeifBytes::bigEndian;

QString sizeText(QSize size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// The spatial extent property: a full box header, then width and height.
QSize statedSize(const HeifContainer& container, const HeifContainer::Item& item)
{
    // The payload starts with the full box's four bytes of version and flags, then a 4-byte width
    // at offset 4 and a 4-byte height at 8. A shorter payload gives an empty size, which callers
    // refuse as stating no size.
    const HeifContainer::Box* ispe = container.property(item, "ispe");
    if (!ispe || ispe->payload.size() < 12)
        return {};
    const quint32 w = quint32(bigEndian(ispe->payload, 4, 4)), h = quint32(bigEndian(ispe->payload, 8, 4));
    // Values above the int range would turn negative in QSize; for example, 0x80000000 is refused
    // here with an empty size rather than becoming a negative width.
    if (w == 0 || h == 0 || w > 0x7fffffff || h > 0x7fffffff)
        return {};
    return QSize(int(w), int(h));
}

// As libheif compares an alpha plane with its picture: turned a quarter by
// its own rotation.
QSize shownSize(const HeifContainer& container, const HeifContainer::Item& item)
{
    const QSize size = statedSize(container, item);
    const HeifContainer::Box* irot = container.property(item, "irot");
    // An odd quarter-turn count, 90 or 270 degrees, swaps the sides. An alpha picture stated at
    // 4000x3000 with irot 1 is compared as 3000x4000.
    if (irot && !irot->payload.isEmpty() && (uchar(irot->payload[0]) & 1))
        return size.transposed();
    return size;
}

// The parameter sets of a HEVC configuration, each after a four-byte
// length, as libheif puts them before the item's data. Empty with `ok`
// false when the configuration cannot be read.
QByteArray hevcParameterSets(const QByteArray& hvcC, bool& ok)
{
    // Set before any return, so every early exit reports failure.
    ok = false;
    QByteArray out;
    // Byte 22 counts the arrays of NAL units, and they start at 23. Each array has a type byte, a
    // 2-byte unit count, then each unit behind a 2-byte length.
    if (hvcC.size() < 23)
        return {};
    const int arrays = uchar(hvcC[22]);
    qsizetype at = 23;
    for (int a = 0; a < arrays; ++a) {
        if (at + 3 > hvcC.size())
            return {};
        const int count = int(bigEndian(hvcC, at + 1, 2));
        at += 3;
        for (int n = 0; n < count; ++n) {
            if (at + 2 > hvcC.size())
                return {};
            const int length = int(bigEndian(hvcC, at, 2));
            at += 2;
            if (at + length > hvcC.size())
                return {};
            // For example, two units of 24 and 40 bytes add 4+24+4+40 = 72 bytes to the output.
            HeifBytes::append32(out, quint32(length));
            out += hvcC.mid(at, length);
            at += length;
        }
    }
    ok = true;
    return out;
}

// `head` followed by `rest`, as one stream.
HeifStreams::Source joined(const QByteArray& head, const HeifStreams::Source& rest)
{
    HeifStreams::Source source;
    source.size = head.size() + rest.size;
    // The lambda holds its own copies of head and rest, so the source stays usable after this
    // returns. A read that starts in head takes what head has, then continues at offset 0 of rest.
    // With a 100-byte head, read(90, 30) gives head's last 10 bytes, then rest.read(0, 20). A
    // short tail makes the whole read empty instead of partial.
    source.read = [head, rest](qint64 offset, qint64 size) -> QByteArray {
        QByteArray out;
        if (offset < head.size()) {
            out = head.mid(offset, size);
            size -= out.size();
            offset = head.size();
        }
        if (size > 0) {
            const QByteArray tail = rest.read(offset - head.size(), size);
            if (tail.size() != size)
                return {};
            out += tail;
        }
        return out;
    };
    return source;
}

bool isAlpha(const HeifContainer::Box* auxC)
{
    if (!auxC || auxC->payload.size() < 5)
        return false;
    // After the four bytes of version and flags comes the auxiliary type as a NUL-terminated
    // string, which is cut at its first NUL.
    const QByteArray type = auxC->payload.mid(4).split('\0').value(0);
    return type == "urn:mpeg:avc:2015:auxid:1" || type == "urn:mpeg:hevc:2015:auxid:1"
        || type == "urn:mpeg:mpegB:cicp:systems:auxiliary:alpha";
}

bool isImage(const QByteArray& type)
{
    // Only these types are walked; visit() refuses any other and names the type.
    return type == "hvc1" || type == "av01" || type == "grid" || type == "iden" || type == "iovl";
}

} // namespace

int HeifBudget::planeBytesTimesTwo(const HeifStreams::Coded& coded)
{
    // Samples of two pixels: monochrome 2, 4:2:0 3, 4:2:2 4, 4:4:4 6.
    static constexpr int Samples[] = { 2, 3, 4, 6 };
    // Clamping keeps an out-of-range chroma value inside the table. For 8-bit 4:2:0 (index 1) this
    // gives 3, which is 1.5 bytes a pixel; at 10 bits it gives 6.
    return Samples[std::clamp(coded.chroma, 0, 3)] * (coded.bitDepth > 8 ? 2 : 1);
}

qint64 HeifBudget::decoderBytes(const HeifStreams::Coded& coded, bool av1)
{
    const qint64 pixels = qint64(coded.size.width()) * coded.size.height();
    const qint64 planes = planeBytesTimesTwo(coded);
    // HEVC: the decoder's planes and libheif's copy, and 1.5 bytes a pixel
    // of block data; dav1d keeps a third set of planes' worth and more.
    return av1 ? pixels * (3 * planes + 4) / 2 : pixels * (2 * planes + 3) / 2;
}

// Holds references to judge()'s container and budget, so it lives only for that call.
struct HeifBudget::Visit {
    const HeifContainer& container;
    HeifBudget& budget;
    QHash<quint32, HeifStreams::Coded> coded; // each coded item read once, however often it is used
    std::vector<quint32> path; // the items being visited, outermost first
    // The largest decoder estimate among the alpha pictures, read by judge() after the walk.
    qint64 alphaDecoding = 0;

    // Returns false so that callers can return its result directly. Only the first reason is kept,
    // so outer levels unwinding after a nested refusal do not overwrite it.
    bool refuse(const QString& reason)
    {
        if (budget.refusal.isEmpty())
            budget.refusal = reason;
        return false;
    }

    // One coded picture: its stream checked against its header.
    bool codedPicture(const HeifContainer::Item& item, HeifStreams::Coded& out)
    {
        // A picture used again is counted again, but it is not rescanned and its bytes are not
        // added a second time.
        if (const auto known = coded.constFind(item.id); known != coded.constEnd()) {
            out = *known;
            count(out, statedSize(container, item));
            return true;
        }
        const bool av1 = item.type == "av01";
        // The first coded picture sets budget.av1, which decoderBytes then applies to every
        // picture, so a second coding format is refused.
        if (av1 != budget.av1 && !coded.isEmpty())
            return refuse(QStringLiteral("The picture mixes coding formats"));
        budget.av1 = av1;
        const QSize stated = statedSize(container, item);
        if (stated.isEmpty())
            return refuse(QStringLiteral("The picture's header states no size"));
        // The iloc construction method: 0 means file offsets and 1 means the idat box; anything
        // above is refused.
        if (item.construction > 1)
            return refuse(Unreadable);
        const HeifContainer::Box* config = container.property(item, av1 ? "av1C" : "hvcC");
        if (!config)
            return refuse(Unreadable);
        HeifStreams::Scan scan;
        if (av1) {
            // The first four bytes of av1C are the record's fixed fields; any configuration OBUs
            // after them go before the item's data.
            scan = HeifStreams::scanAv1(joined(config->payload.mid(4), container.data(item)));
        } else {
            bool ok = false;
            const QByteArray parameterSets = hevcParameterSets(config->payload, ok);
            if (!ok)
                return refuse(Unreadable);
            scan = HeifStreams::scanHevc(joined(parameterSets, container.data(item)));
        }
        if (scan.tooManyUnits)
            return refuse(QStringLiteral("The picture's coded data has too many parts"));
        if (scan.truncated)
            return refuse(Incomplete);
        if (scan.unreadable || !scan.largest.valid())
            return refuse(QStringLiteral("The picture's coded data could not be read"));
        // A picture is one coded picture; the decoder would decode every one.
        if (scan.pictures > 1)
            return refuse(QStringLiteral("The picture's coded data holds %1 pictures").arg(scan.pictures));
        const QSize size = scan.largest.size;
        // Each side may exceed the stated one by at most Padding. A 1000x750 header accepts a
        // coded 1024x768 but refuses 1100 wide. A coded picture smaller than its header passes
        // this test.
        if (size.width() > stated.width() + Padding || size.height() > stated.height() + Padding)
            return refuse(QStringLiteral("The picture's coded size (%1) disagrees with its header (%2)")
                              .arg(sizeText(size), sizeText(stated)));
        budget.codedBytes += item.dataSize;
        coded.insert(item.id, scan.largest);
        out = scan.largest;
        count(out, stated);
        return true;
    }

    // Every decode of a coded picture counts, however often the same one is
    // referred to.
    void count(const HeifStreams::Coded& picture, QSize stated)
    {
        const qint64 bytes = decoderBytes(picture, budget.av1);
        // The largest is chosen by decoder bytes, not pixels: a 10-bit 4:4:4 picture (13.5 bytes a
        // pixel) can outweigh a 4:2:0 picture with twice its pixels.
        if (!budget.largest.valid() || bytes > decoderBytes(budget.largest, budget.av1))
            budget.largest = picture;
        budget.maxSide = std::max(
            { budget.maxSide, picture.size.width(), picture.size.height(), stated.width(), stated.height() });
        budget.codedPixels += qint64(picture.size.width()) * picture.size.height();
    }

    bool gridPicture(const HeifContainer::Item& item, int depth, QSize& out)
    {
        // ImageGrid: byte 1's bit 0 selects 4-byte fields over 2-byte ones, bytes 2 and 3 hold
        // rows and columns minus one, and the output width and height follow from offset 4. That
        // needs 8 or 12 bytes.
        const QByteArray data = container.wholeData(item, 64);
        if (data.size() < 8)
            return refuse(Unreadable);
        const bool wide = uchar(data[1]) & 1;
        if (wide && data.size() < 12)
            return refuse(Unreadable);
        Grid grid;
        // Each count is 1..256, so at most 65536 tiles before MaxTiles applies.
        grid.rows = uchar(data[2]) + 1;
        grid.columns = uchar(data[3]) + 1;
        grid.size = wide ? QSize(int(std::min<quint64>(bigEndian(data, 4, 4), 0x7fffffff)),
                        int(std::min<quint64>(bigEndian(data, 8, 4), 0x7fffffff)))
                         : QSize(int(bigEndian(data, 4, 2)), int(bigEndian(data, 6, 2)));
        const QSize stated = statedSize(container, item);
        if (stated.isEmpty())
            return refuse(QStringLiteral("The picture's header states no size"));
        // libheif's own writer states a turned grid's size turned.
        if (grid.size != stated && grid.size != stated.transposed())
            return refuse(QStringLiteral("The picture's grid (%1) disagrees with its header (%2)")
                              .arg(sizeText(grid.size), sizeText(stated)));
        // The dimg references give the tiles in row order, one per grid cell.
        grid.tiles = container.references(item.id, "dimg");
        const qint64 tiles = qint64(grid.rows) * grid.columns;
        if (tiles > MaxTiles)
            return refuse(QStringLiteral("The picture has too many tiles (%1)").arg(tiles));
        if (qint64(grid.tiles.size()) != tiles)
            return refuse(QStringLiteral("The picture's grid is missing tiles"));
        // Each tile is decoded on its own: a grid naming one tile over and
        // over would decode it over and over from the same few bytes.
        if (QSet<quint32>(grid.tiles.begin(), grid.tiles.end()).size() != qsizetype(grid.tiles.size()))
            return refuse(QStringLiteral("The picture's grid repeats a tile"));
        // Tiles must be coded items themselves, not grids or derived items, all stated at the size
        // of the first tile.
        for (const quint32 id : grid.tiles) {
            const HeifContainer::Item* tile = container.item(id);
            if (!tile || (tile->type != "hvc1" && tile->type != "av01"))
                return refuse(QStringLiteral("The picture's tiles are not coded pictures"));
            const QSize tileSize = statedSize(container, *tile);
            if (grid.tile.isEmpty())
                grid.tile = tileSize;
            if (tileSize.isEmpty() || tileSize != grid.tile)
                return refuse(QStringLiteral("The picture's tiles differ in size"));
            if (!visit(id, depth + 1))
                return false;
        }
        // The tiles cover the grid, overhanging it by less than a tile, and
        // by no more than the grid itself (or a coding block's padding, which
        // libheif's writer gives a small picture's single tile): no tile is
        // decoded in vain.
        const auto fits = [](int count, int tile, int whole) {
            const qint64 covered = qint64(count) * tile;
            return covered >= whole && covered - tile < whole
                && covered <= std::max(2LL * whole, qint64(whole) + Padding);
        };
        if (!fits(grid.columns, grid.tile.width(), grid.size.width())
            || !fits(grid.rows, grid.tile.height(), grid.size.height()))
            return refuse(QStringLiteral("The picture's tiles do not fit its grid"));
        budget.maxSide = std::max({ budget.maxSide, grid.size.width(), grid.size.height() });
        // Only the primary picture's own grid is recorded; nested grids add only to the counts.
        if (depth == 0)
            budget.grid = grid;
        out = grid.size;
        return true;
    }

    bool overlayPicture(const HeifContainer::Item& item, int depth, QSize& out)
    {
        // The parts are counted before any data is read, so the read below is bounded by MaxParts.
        const std::vector<quint32> parts = container.references(item.id, "dimg");
        constexpr int MaxParts = 64;
        if (parts.size() > std::size_t(MaxParts))
            return refuse(QStringLiteral("The picture has too many parts (%1)").arg(parts.size()));
        const QByteArray data = container.wholeData(item, 16 + 8 * MaxParts);
        // ImageOverlay version 0: byte 1's bit 0 selects 4-byte fields, eight bytes of fill colour
        // follow, and the canvas width and height start at offset 10.
        if (data.size() < 2 || data[0] != 0)
            return refuse(Unreadable);
        const int field = (uchar(data[1]) & 1) ? 4 : 2;
        if (data.size() < 2 + 8 + 2 * field)
            return refuse(Unreadable);
        const QSize canvas(int(std::min<quint64>(bigEndian(data, 10, field), 0x7fffffff)),
            int(std::min<quint64>(bigEndian(data, 10 + field, field), 0x7fffffff)));
        const QSize stated = statedSize(container, item);
        if (stated.isEmpty())
            return refuse(QStringLiteral("The picture's header states no size"));
        if (canvas != stated)
            return refuse(QStringLiteral("The picture's overlay (%1) disagrees with its header (%2)")
                              .arg(sizeText(canvas), sizeText(stated)));
        for (const quint32 id : parts) {
            QSize part;
            if (!visit(id, depth + 1, &part))
                return false;
            // Only each part's size is checked against the canvas, not its offsets.
            if (part.width() > canvas.width() || part.height() > canvas.height())
                return refuse(QStringLiteral("The picture's parts do not fit its overlay"));
        }
        budget.maxSide = std::max({ budget.maxSide, canvas.width(), canvas.height() });
        out = canvas;
        return true;
    }

    // An item and everything libheif decodes with it; `shown` is the size
    // it comes out of the decoder at, before its own turn.
    bool visit(quint32 id, int depth, QSize* shown = nullptr)
    {
        // path holds only the chain of items now being visited. An item reached again by a
        // separate branch is allowed here; only a cycle is refused.
        if (std::find(path.begin(), path.end(), id) != path.end())
            return refuse(QStringLiteral("The picture's items refer to each other in a loop"));
        // The primary is at depth 0, so MaxDepth 3 allows four levels of items.
        if (depth > MaxDepth)
            return refuse(QStringLiteral("The picture's items are nested too deeply"));
        const HeifContainer::Item* item = container.item(id);
        if (!item || !isImage(item->type))
            return refuse(item ? QStringLiteral("The picture's type (%1) is not supported")
                                     .arg(QString::fromLatin1(item->type.toPercentEncoding()))
                               : Unreadable);
        path.push_back(id);
        QSize size;
        bool ok = false;
        if (item->type == "grid") {
            ok = gridPicture(*item, depth, size);
        } else if (item->type == "iovl") {
            ok = overlayPicture(*item, depth, size);
        } else if (item->type == "iden") {
            const std::vector<quint32> source = container.references(id, "dimg");
            // An identity must derive from exactly one item.
            ok = source.size() == 1 ? visit(source.front(), depth + 1, &size) : refuse(Unreadable);
        } else {
            HeifStreams::Coded picture;
            ok = codedPicture(*item, picture);
            size = picture.size;
        }
        if (ok)
            ok = alphaOf(*item, depth);
        // Popped on failure as well, so path stays balanced as the recursion unwinds.
        path.pop_back();
        if (shown)
            *shown = size;
        // The maximum over every item visited, tiles and alpha pictures included, not only the
        // primary.
        budget.outputPixels = std::max(budget.outputPixels, qint64(size.width()) * size.height());
        return ok;
    }

    // libheif adds an alpha plane to a picture when an auxiliary alpha
    // picture of its size refers to it, and decodes that too.
    bool alphaOf(const HeifContainer::Item& item, int depth)
    {
        // Only auxl references with a single target equal to this item qualify, from an image item
        // that declares alpha and whose size after its own rotation matches this item's.
        for (const HeifContainer::Reference& reference : container.allReferences()) {
            if (reference.type != "auxl" || reference.to.size() != 1 || reference.to.front() != item.id)
                continue;
            const HeifContainer::Item* aux = container.item(reference.from);
            if (!aux || !isImage(aux->type) || !isAlpha(container.property(*aux, "auxC"))
                || shownSize(container, *aux) != shownSize(container, item))
                continue;
            if (depth == 0)
                budget.alpha = true;
            if (!visit(aux->id, depth + 1))
                return false;
            // The alpha plane is decoded after the picture, beside it.
            alphaDecoding = std::max(alphaDecoding, decoderBytes(coded.value(aux->id), budget.av1));
        }
        return true;
    }
};

HeifBudget HeifBudget::judge(const HeifContainer& container)
{
    HeifBudget budget;
    // A container that could not be parsed passes its own reason through.
    if (!container.error().isEmpty()) {
        budget.refusal = container.error();
        return budget;
    }
    budget.primary = container.primary();
    const HeifContainer::Item* primary = container.item(budget.primary);
    if (!primary || primary->hidden) {
        budget.refusal = Unreadable;
        return budget;
    }
    budget.header = statedSize(container, *primary);
    Visit visit { container, budget, {}, {}, 0 };
    if (!visit.visit(budget.primary, 0))
        return budget;
    // The limit is 67,108,864, exactly 8192x8192, which still passes. The text divides by a
    // million, so 70,000,000 coded pixels reads as 70 megapixels.
    if (budget.codedPixels > MaxCodedPixels) {
        budget.refusal = QStringLiteral("The picture is too large to decode (%1 megapixels coded)")
                             .arg(budget.codedPixels / 1'000'000);
        return budget;
    }
    // Only HEVC above FreeCodedPixels is tested. A 4096x4096 picture (16,777,216 pixels) needs
    // more than 2048 bytes of coded data.
    if (!budget.av1 && budget.codedPixels > FreeCodedPixels
        && budget.codedPixels > budget.codedBytes * MaxHevcPixelsPerByte) {
        budget.refusal = QStringLiteral("The picture's coded data is too small for its size");
        return budget;
    }
    const qint64 largest = decoderBytes(budget.largest, budget.av1);
    // For a grid: the assembled picture at 3 bytes a pixel (6 above 8 bits), plus up to
    // TileThreads decoders at once, each sized as the largest coded picture. An 8000x6000 8-bit
    // grid assembles in 144,000,000 bytes; two 512x512 HEVC 4:2:0 tiles add 2 × 1,179,648.
    if (budget.grid.rows > 0) {
        // The grid is put together in RGB 4:4:4 while its tiles decode.
        const int tiles = int(std::min<qint64>(TileThreads, qint64(budget.grid.tiles.size())));
        budget.assembly = budget.outputPixels * 3 * (budget.largest.bitDepth > 8 ? 2 : 1);
        budget.decoding = budget.assembly + tiles * largest;
    } else {
        budget.decoding = largest;
    }
    // The alpha picture is decoded after the main one, beside a 4-byte-a-pixel output, so the
    // budget takes whichever phase holds more.
    if (budget.alpha)
        budget.decoding = std::max(budget.decoding, visit.alphaDecoding + budget.outputPixels * 4);
    return budget;
}
