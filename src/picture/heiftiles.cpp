/*
 * Decodes part of a tiled HEIF or AVIF grid one row of tiles at a time and shrinks it to a target
 * size, so the whole grid is never held at once. apply says whether a grid qualifies, and bytes
 * estimates what this path costs in memory. read wraps each covered tile in a file of its own,
 * decodes it through libheif to 8-bit 4:2:0 planes, and copies those into a band one tile tall. It
 * then feeds the region's lines in order to a PlaneShrinker, which averages them and converts them
 * to RGB. turns, turned, storedRect and turn carry the grid's own rotations and mirrors, since
 * tiles are put together as stored.
 */
#include "picture/heiftiles.h"

#include <QTransform>

#include <algorithm>
#include <cmath>

#include <libheif/heif.h>

namespace
{

// Deleters, so libheif's objects are freed by their own functions when the unique_ptrs go out of
// scope.
struct ContextFree {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleFree {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct ImageFree {
    void operator()(heif_image* image) const { heif_image_release(image); }
};

using HeifBytes::append32;

// Two bytes, big-endian, as box fields are written.
void append16(QByteArray& out, quint32 value)
{
    out += char(value >> 8);
    out += char(value);
}

// A box starts with its whole length (eight header bytes plus the payload) as four big-endian
// bytes, then its four-character type.
QByteArray box(const char* type, const QByteArray& payload)
{
    QByteArray out;
    append32(out, quint32(8 + payload.size()));
    out += QByteArray(type, 4);
    return out + payload;
}

// A full box: version and flags first.
QByteArray fullBox(const char* type, int version, const QByteArray& payload)
{
    QByteArray head;
    // The version goes in the top byte, and the flags in the lower three are zero.
    append32(head, quint32(version) << 24);
    return box(type, head + payload);
}

// The tile as a file of its own: its configuration, its size and its
// colour as its properties, its data as the one item. libheif converts a
// grid's tiles by their own colour (not the grid's), and so does this.
QByteArray tileFile(const HeifContainer& container, const HeifContainer::Item& tile, const QByteArray& data)
{
    const bool av1 = tile.type == "av01";
    QByteArray properties;
    QByteArray associations;
    // Each property found is appended to ipco and associated by its one-based position there, with
    // the top bit marking it essential. An absent property is skipped, so positions stay
    // consecutive: with an hvcC and a colr but no ispe, the associations are 0x81 and 0x02.
    const auto add = [&](const HeifContainer::Box* property, bool essential) {
        if (!property)
            return;
        properties += property->whole;
        associations += char((essential ? 0x80 : 0) | (associations.size() + 1));
    };
    // The decoder configuration is marked essential; the size and colour are not.
    add(container.property(tile, av1 ? "av1C" : "hvcC"), true);
    add(container.property(tile, "ispe"), false);
    add(container.property(tile, "colr"), false);

    // The major brand, minor version 0, then the compatible brands.
    QByteArray ftyp(av1 ? "avif" : "heic");
    append32(ftyp, 0);
    ftyp += av1 ? "mif1avifmiaf" : "mif1heic";
    QByteArray hdlr;
    append32(hdlr, 0);
    hdlr += "pict";
    // Twelve reserved bytes and the terminating zero of an empty name, after pre_defined and the
    // handler type.
    hdlr += QByteArray(13, '\0');
    QByteArray pitm;
    // The primary item is item 1, the only one.
    append16(pitm, 1);
    QByteArray infe;
    // infe version 2: item ID 1 and protection index 0, then the item type and an empty name.
    append16(infe, 1);
    append16(infe, 0);
    infe += tile.type;
    infe += '\0';
    QByteArray iinf;
    append16(iinf, 1);
    iinf += fullBox("infe", 2, infe);
    QByteArray ipma;
    // One entry, counted in four bytes as version 0 writes it, for item 1 with a one-byte
    // association count.
    append32(ipma, 1);
    append16(ipma, 1);
    ipma += char(associations.size());
    ipma += associations;
    const QByteArray iprp = box("iprp", box("ipco", properties) + fullBox("ipma", 0, ipma));
    const auto iloc = [&](quint32 offset) {
        QByteArray payload;
        payload += char(0x44); // four-byte offsets and lengths
        // base_offset_size 0 and the reserved nibble, so no base offset is written.
        payload += char(0x00);
        append16(payload, 1);
        append16(payload, 1); // the item
        append16(payload, 0); // data_reference_index
        append16(payload, 1); // one extent
        append32(payload, offset);
        append32(payload, quint32(data.size()));
        return fullBox("iloc", 0, payload);
    };
    const auto meta = [&](quint32 offset) {
        return fullBox("meta", 0,
            fullBox("hdlr", 0, hdlr) + fullBox("pitm", 0, pitm) + iloc(offset) + fullBox("iinf", 0, iinf)
                + iprp);
    };
    const QByteArray head = box("ftyp", ftyp);
    // Only iloc's offset depends on dataAt, and it is always four bytes, so meta(0) already has
    // the final meta's size. The 8 is mdat's own header, which puts dataAt at the first byte of
    // the tile's data.
    const qsizetype dataAt = head.size() + meta(0).size() + 8;
    return head + meta(quint32(dataAt)) + box("mdat", data);
}

// A tile decoded to 4:2:0 planes through libheif, as a file of its own;
// `error` says why not.
struct DecodedTile {
    QByteArray file; // libheif reads it in place: kept while the context lives
    // Declared after file and before handle and image. Members are destroyed in reverse order, so
    // the image goes before its handle and context, and the file goes last.
    std::unique_ptr<heif_context, ContextFree> context;
    std::unique_ptr<heif_image_handle, HandleFree> handle;
    std::unique_ptr<heif_image, ImageFree> image;
    // The Y, Cb and Cr planes, valid only while image is held.
    const uint8_t* plane[3] = {};
    int stride[3] = {};
    QString error;

    DecodedTile(QByteArray tileFile, QSize tile)
        : file(std::move(tileFile))
        , context(heif_context_alloc())
    {
        // Starts as an allocation error, so a failed heif_context_alloc still leaves a failure to
        // report.
        heif_error failure { heif_error_Memory_allocation_error, heif_suberror_Unspecified, nullptr };
        if (context) {
            // The tile was judged with the grid; libheif checks it again.
            heif_context_set_maximum_image_size_limit(
                context.get(), std::max(tile.width(), tile.height()) + HeifBudget::Padding);
            failure = heif_context_read_from_memory_without_copy(
                context.get(), file.constData(), std::size_t(file.size()), nullptr);
        }
        // Each step runs only if the one before succeeded, and the failure of the first that did
        // not is kept for the message.
        heif_image_handle* rawHandle = nullptr;
        if (failure.code == heif_error_Ok)
            failure = heif_context_get_primary_image_handle(context.get(), &rawHandle);
        handle.reset(rawHandle);
        heif_image* rawImage = nullptr;
        if (handle)
            failure
                = heif_decode_image(handle.get(), &rawImage, heif_colorspace_YCbCr, heif_chroma_420, nullptr);
        image.reset(rawImage);
        const heif_channel channels[] = { heif_channel_Y, heif_channel_Cb, heif_channel_Cr };
        bool planes = bool(image);
        // Stops at the first plane that is missing or not 8 bits deep, since read copies only
        // 8-bit 4:2:0.
        for (int i = 0; i < 3 && planes; ++i) {
            plane[i] = heif_image_get_plane_readonly(image.get(), channels[i], &stride[i]);
            planes = plane[i] && heif_image_get_bits_per_pixel(image.get(), channels[i]) == 8;
        }
        // A tile may come out larger than it states (a coding block's
        // padding, which libheif's own grid covers with the next tile).
        if (planes && heif_image_get_width(image.get(), heif_channel_Y) >= tile.width()
            && heif_image_get_height(image.get(), heif_channel_Y) >= tile.height())
            return;
        // Reached on any failure, including planes that are missing, deeper or smaller than the
        // tile. In those cases failure may still be Ok, and the plain message is used.
        error = failure.code != heif_error_Ok && failure.message && *failure.message
            ? QStringLiteral("The picture could not be read (%1)").arg(QString::fromUtf8(failure.message))
            : QStringLiteral("The picture could not be read");
    }
};

} // namespace

// YCbCr to RGB by the matrix and range the planes state (BT.601 at full
// range when they state none, as libheif assumes). libheif converts a
// picture to RGB by its item's colour property and hands back 4:2:0 planes
// converted again from that, so it is theirs that count, not the item's.
struct PlaneShrinker::Matrix {
    // For BT.601 these are 91881, 22554, 46802 and 116130, that is 2^16 times 1.402, 0.344, 0.714
    // and 1.772.
    int red, greenFromCb, greenFromCr, blue; // scaled by 2^16
    int lumaScale, lumaOffset, chromaScale; // limited range stretched to full

    explicit Matrix(const heif_image* image)
    {
        // BT.601, used when no nclx profile is found or its matrix is none of those below.
        double kr = 0.299, kb = 0.114;
        bool fullRange = true;
        // libheif may hand back a profile along with an error (values it
        // does not know): freed either way.
        heif_color_profile_nclx* nclx = nullptr;
        const heif_error found = heif_image_get_nclx_color_profile(image, &nclx);
        if (found.code == heif_error_Ok && nclx) {
            switch (nclx->matrix_coefficients) {
            case heif_matrix_coefficients_ITU_R_BT_709_5:
                kr = 0.2126, kb = 0.0722;
                break;
            case heif_matrix_coefficients_ITU_R_BT_2020_2_non_constant_luminance:
            case heif_matrix_coefficients_ITU_R_BT_2020_2_constant_luminance:
                kr = 0.2627, kb = 0.0593;
                break;
            default:
                break;
            }
            fullRange = nclx->full_range_flag != 0;
        }
        heif_nclx_color_profile_free(nclx);
        // From Y = kr R + kg G + kb B, with Cb and Cr at half the range: R = Y + 2(1 - kr) Cr and
        // B = Y + 2(1 - kb) Cb, while G takes both back through kg.
        const double kg = 1 - kr - kb, one = 65536;
        red = int(std::lround(2 * (1 - kr) * one));
        blue = int(std::lround(2 * (1 - kb) * one));
        greenFromCb = int(std::lround(2 * kb * (1 - kb) / kg * one));
        greenFromCr = int(std::lround(2 * kr * (1 - kr) / kg * one));
        // Limited range keeps luma in 16 to 235 and chroma in 16 to 240 around 128; scales of
        // 255/219 and 255/224 stretch them to 0 to 255.
        lumaScale = int(std::lround((fullRange ? 1.0 : 255.0 / 219) * one));
        lumaOffset = fullRange ? 0 : 16;
        chromaScale = int(std::lround((fullRange ? 1.0 : 255.0 / 224) * one));
    }

    QRgb toRgb(int y, int cb, int cr) const
    {
        // luma stays scaled by 2^16, while u and v drop back to whole values, so their products
        // with the 2^16 coefficients land on the same scale.
        const qint64 luma = qint64(y - lumaOffset) * lumaScale;
        const qint64 u = qint64(cb - 128) * chromaScale >> 16, v = qint64(cr - 128) * chromaScale >> 16;
        // Adds one half before the shift to round, then clamps. At limited range, Y 235 gives 219
        // × 76310 = 16711890, which comes to 255, and Y 16 gives 0.
        const auto channel
            = [](qint64 value) { return int(std::clamp<qint64>((value + 32768) >> 16, 0, 255)); };
        return qRgb(channel(luma + v * red), channel(luma - u * greenFromCb - v * greenFromCr),
            channel(luma + u * blue));
    }
};

// The matrix comes from the one image passed in, so that picture's colour description serves every
// row.
PlaneShrinker::PlaneShrinker(const QRect& region, QSize target, const heif_image* image)
    : m_region(region)
    , m_target(target)
    , m_matrix(std::make_unique<Matrix>(image))
    , m_result(target, QImage::Format_RGB32)
    , m_columnOf(std::size_t(std::max(region.width(), 0)))
    , m_sums(std::size_t(std::max(target.width(), 0)) * 3)
    , m_counts(std::size_t(std::max(target.width(), 0)))
{
    // Maps each region column to its target column by x × targetWidth / regionWidth; with 4000
    // columns shrunk to 1000, columns 0 to 3 all go to 0. m_sums holds three channels per target
    // column.
    for (int x = 0; x < region.width(); ++x)
        m_columnOf[std::size_t(x)] = int(qint64(x) * target.width() / region.width());
}

PlaneShrinker::~PlaneShrinker() = default;

void PlaneShrinker::addRow(const uint8_t* luma, const uint8_t* cb, const uint8_t* cr)
{
    // Rows past the last target row are dropped.
    if (m_row >= m_target.height())
        return;
    for (int i = 0; i < m_region.width(); ++i) {
        const int x = m_region.left() + i;
        const std::size_t column = std::size_t(m_columnOf[std::size_t(i)]);
        // Positions are within the planes handed in: luma per column, and chroma per pair of
        // columns, since 4:2:0 halves it horizontally. read passes a band and a region whose left
        // edge is measured within it.
        m_sums[column * 3] += luma[x];
        m_sums[column * 3 + 1] += cb[x / 2];
        m_sums[column * 3 + 2] += cr[x / 2];
        ++m_counts[column];
    }
    // Counts the rows added. With a region 3000 tall shown 750 tall, target row 0 is finished
    // after 4 rows and row 1 after 8.
    ++m_sourceRow;
    // Each row shown takes the stored rows up to its share of the region.
    if (m_sourceRow == int(qint64(m_row + 1) * m_region.height() / m_target.height()))
        finishRow();
}

void PlaneShrinker::finishRow()
{
    // Format_RGB32, so each pixel is one QRgb.
    auto* line = reinterpret_cast<QRgb*>(m_result.scanLine(m_row));
    for (std::size_t column = 0; column < m_counts.size(); ++column) {
        // At least 1, so the division stays defined; adding n/2 rounds each average to nearest.
        const quint32 n = std::max(m_counts[column], 1u);
        line[column] = m_matrix->toRgb(int((m_sums[column * 3] + n / 2) / n),
            int((m_sums[column * 3 + 1] + n / 2) / n), int((m_sums[column * 3 + 2] + n / 2) / n));
    }
    // Cleared so the next target row starts from zero.
    std::fill(m_sums.begin(), m_sums.end(), 0u);
    std::fill(m_counts.begin(), m_counts.end(), 0u);
    ++m_row;
}

namespace HeifTiles
{

std::vector<Turn> turns(const HeifContainer& container, const HeifBudget& budget)
{
    std::vector<Turn> out;
    // Only the primary item's own properties count, in the order it lists them, which is the order
    // turn() applies them.
    const HeifContainer::Item* grid = container.item(budget.primary);
    if (!grid)
        return out;
    for (const int index : grid->properties) {
        const HeifContainer::Box& property = container.properties()[std::size_t(index)];
        // A property with no payload has nothing to read and is skipped.
        if (property.payload.isEmpty())
            continue;
        // Each irot or imir becomes a Turn of its own; irot keeps its low two bits as
        // counter-clockwise quarter turns.
        Turn turn;
        if (property.type == "irot")
            turn.quarters = uchar(property.payload[0]) & 3;
        // libheif mirrors left and right for an axis of 1.
        else if (property.type == "imir")
            (uchar(property.payload[0]) & 1 ? turn.mirrorLeftRight : turn.mirrorTopBottom) = true;
        else
            continue;
        out.push_back(turn);
    }
    return out;
}

QSize turned(QSize stored, const std::vector<Turn>& turns)
{
    // Only odd quarters swap the sides: a picture stored 4000 × 3000 with one quarter turn is
    // shown 3000 × 4000.
    for (const Turn& turn : turns) {
        if (turn.quarters & 1)
            stored.transpose();
    }
    return stored;
}

QRect storedRect(const QRect& shown, QSize stored, const std::vector<Turn>& turns)
{
    // Undone from the last turn back, in the size each turn left.
    QSize size = turned(stored, turns);
    QRect rect = shown;
    for (std::size_t i = turns.size(); i-- > 0;) {
        const Turn& turn = turns[i];
        // Mirrors are undone before quarters, the reverse of turn(), which rotates before it
        // mirrors within a Turn.
        if (turn.mirrorLeftRight)
            rect.moveLeft(size.width() - rect.left() - rect.width());
        if (turn.mirrorTopBottom)
            rect.moveTop(size.height() - rect.top() - rect.height());
        // A quarter turn counter-clockwise takes (x, y) of a w x h picture
        // to (y, w - 1 - x); undone a quarter at a time.
        for (int q = 0; q < turn.quarters; ++q) {
            // The inverse takes shown (X, Y) to stored (w - 1 - Y, X), where w is the stored
            // width, the current height. Shown 0,0,100,50 of a stored 4000 × 3000 picture with one
            // quarter gives 3950,0,50,100.
            rect
                = QRect(size.height() - rect.top() - rect.height(), rect.left(), rect.height(), rect.width());
            size.transpose();
        }
    }
    return rect;
}

QImage turn(QImage stored, const std::vector<Turn>& turns)
{
    for (const Turn& turn : turns) {
        // Qt's y axis points down, so a negative angle turns counter-clockwise as shown.
        if (turn.quarters)
            stored = stored.transformed(QTransform().rotate(-90.0 * turn.quarters));
        if (turn.mirrorLeftRight || turn.mirrorTopBottom)
            stored = stored.mirrored(turn.mirrorLeftRight, turn.mirrorTopBottom);
    }
    return stored;
}

bool apply(const HeifContainer& container, const HeifBudget& budget)
{
    // Only grids with at least one row, no alpha, 8-bit depth and even tile sides qualify; the
    // band holds 4:2:0 chroma at half size, and no alpha plane is read here.
    if (budget.grid.rows == 0 || budget.alpha || budget.largest.bitDepth != 8 || budget.grid.tile.width() % 2
        || budget.grid.tile.height() % 2)
        return false;
    const HeifContainer::Item* grid = container.item(budget.primary);
    // A crop on the grid, or a crop, turn or mirror on any tile, refuses the grid, since read
    // copies each tile's planes as they are stored.
    if (!grid || container.property(*grid, "clap"))
        return false;
    // Every tile must exist as an item; a missing one refuses the grid.
    for (const quint32 id : budget.grid.tiles) {
        const HeifContainer::Item* tile = container.item(id);
        if (!tile)
            return false;
        for (const char* own : { "irot", "imir", "clap" }) {
            if (container.property(*tile, own))
                return false;
        }
    }
    return true;
}

qint64 bytes(const HeifBudget& budget, QSize region, QSize target, bool turned)
{
    // A row of the tiles the region covers, wherever it lies, in 4:2:0
    // planes; one tile's decoder; the picture handed back (and once more
    // when it is turned).
    const QSize tile = budget.grid.tile;
    // The most tile columns a region can straddle. With tiles 512 wide, a region 1000 wide covers
    // 999 / 512 + 2 = 3 at worst, clamped to the grid's columns.
    const int columns = std::clamp((region.width() - 1) / tile.width() + 2, 1, budget.grid.columns);
    // 8-bit 4:2:0 is a full luma plane and two quarter ones, 1.5 bytes a pixel.
    const qint64 band = qint64(columns) * tile.width() * tile.height() * 3 / 2;
    // Four bytes a pixel for the RGB32 image the shrinker fills.
    const qint64 handedBack = qint64(target.width()) * target.height() * 4;
    return band + HeifBudget::decoderBytes(budget.largest, budget.av1) + handedBack * (turned ? 2 : 1);
}

QImage read(const HeifContainer& container, const HeifBudget& budget, const QRect& region, QSize target,
    QString& error)
{
    const HeifBudget::Grid& grid = budget.grid;
    const HeifContainer::Item* gridItem = container.item(budget.primary);
    const QSize tile = grid.tile;
    // bottom() and right() are inclusive, so a region ending on a tile edge takes no extra row or
    // column.
    const int firstRow = region.top() / tile.height(), lastRow = region.bottom() / tile.height();
    const int firstColumn = region.left() / tile.width(), lastColumn = region.right() / tile.width();
    // Also refuses a region reaching past the grid's tiles.
    if (!gridItem || region.isEmpty() || lastRow >= grid.rows || lastColumn >= grid.columns) {
        error = QStringLiteral("The picture could not be read");
        return {};
    }
    const int bandLeft = firstColumn * tile.width();
    const int bandWidth = (lastColumn - firstColumn + 1) * tile.width();
    // One band, a tile tall and as wide as the covered columns, reused for each row of tiles. Each
    // covered tile overwrites its own slot, so nothing from the row before remains.
    std::vector<uint8_t> luma(std::size_t(bandWidth) * std::size_t(tile.height()));
    std::vector<uint8_t> cb(std::size_t(bandWidth / 2) * std::size_t(tile.height() / 2));
    std::vector<uint8_t> cr(cb.size());
    std::unique_ptr<PlaneShrinker> shrinker;
    // Top is 0 because rows are fed in order and the shrinker counts them; left is moved into band
    // coordinates.
    const QRect inBand(region.left() - bandLeft, 0, region.width(), region.height());
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            // Tiles are listed row by row.
            const quint32 id = grid.tiles[std::size_t(row * grid.columns + column)];
            const HeifContainer::Item* tileItem = container.item(id);
            const QByteArray data
                = tileItem ? container.wholeData(*tileItem, tileItem->dataSize) : QByteArray();
            // A missing tile item, or data shorter than its stated size, ends the read as
            // incomplete.
            if (!tileItem || data.size() != tileItem->dataSize) {
                error = QStringLiteral("The picture is incomplete");
                return {};
            }
            // Tiles are decoded one at a time. Each DecodedTile and its libheif context is freed
            // at the end of its iteration, which is why bytes() counts a single tile's decoder.
            const DecodedTile decoded(tileFile(container, *tileItem, data), tile);
            if (!decoded.error.isEmpty()) {
                error = decoded.error;
                return {};
            }
            // Made once, from the first tile decoded, whose colour description then serves the
            // whole region.
            if (!shrinker) {
                shrinker = std::make_unique<PlaneShrinker>(inBand, target, decoded.image.get());
                if (!shrinker->ok()) {
                    error = QStringLiteral("The picture is too large (%1x%2)")
                                .arg(target.width())
                                .arg(target.height());
                    return {};
                }
            }
            const std::size_t left = std::size_t((column - firstColumn) * tile.width());
            // Luma lines one tile wide go into the tile's slot. The source stride may be wider,
            // and a tile decoded larger than stated is cut to its stated size.
            for (int line = 0; line < tile.height(); ++line)
                std::copy_n(decoded.plane[0] + qsizetype(line) * decoded.stride[0], tile.width(),
                    luma.begin() + std::ptrdiff_t(std::size_t(line) * std::size_t(bandWidth) + left));
            for (int line = 0; line < tile.height() / 2; ++line) {
                // Chroma goes at half width and half height, from half the luma offset.
                const std::size_t at = std::size_t(line) * std::size_t(bandWidth / 2) + left / 2;
                std::copy_n(decoded.plane[1] + qsizetype(line) * decoded.stride[1], tile.width() / 2,
                    cb.begin() + std::ptrdiff_t(at));
                std::copy_n(decoded.plane[2] + qsizetype(line) * decoded.stride[2], tile.width() / 2,
                    cr.begin() + std::ptrdiff_t(at));
            }
        }
        // The region's rows in this row of tiles, in order.
        const int top = std::max(region.top(), row * tile.height());
        const int bottom = std::min(region.bottom(), (row + 1) * tile.height() - 1);
        for (int line = top; line <= bottom; ++line) {
            const int inTile = line - row * tile.height();
            shrinker->addRow(luma.data() + std::size_t(inTile) * std::size_t(bandWidth),
                cb.data() + std::size_t(inTile / 2) * std::size_t(bandWidth / 2),
                cr.data() + std::size_t(inTile / 2) * std::size_t(bandWidth / 2));
        }
    }
    // The region is non-empty and inside the grid, so at least one tile was decoded and shrinker
    // is set by now.
    return shrinker->result();
}

} // namespace HeifTiles
