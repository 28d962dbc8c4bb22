// Writes the seed corpus of every fuzz target, made by the test fixtures:
// JPEGs of every sampling, with and without restart markers, progressive,
// with EXIF orientations and thumbnails, every other picture type, and the
// hostile files the tests use. Nothing of it is kept in the repository.
//
//     vantora-fuzz-seeds FOLDER    writes FOLDER/<target>/<seed>
#include "support/colourfixtures.h"
#include "support/formatfixtures.h"
#include "support/heiffixtures.h"
#include "support/hostilefixtures.h"
#include "support/jpegfixtures.h"
#include "support/jpeghostile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>

#include <utility>
#include <vector>

using namespace testsupport;

namespace
{

using Seeds = std::vector<std::pair<QString, QByteArray>>;

// Makes the folder, then writes each seed as its own file under it; it returns false on the first
// folder or file that fails, leaving whatever was written before that.
bool write(const QString& folder, const Seeds& seeds)
{
    // mkpath also succeeds when the folder is already there, so a second run over the same root
    // writes over the old seeds.
    if (!QDir().mkpath(folder))
        return false;
    for (const auto& [name, bytes] : seeds) {
        QFile file(folder + QLatin1Char('/') + name);
        // An empty seed gets no file at all, so a target never sees a zero-byte seed from here.
        if (bytes.isEmpty())
            continue; // an encoder this machine lacks
        // A short write counts as a failure just like a failed open.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return false;
    }
    return true;
}

// Overwrites the size in the first frame header.
QByteArray claimingSize(QByteArray jpeg, int w, int h)
{
    // Looks for the first 0xFF followed by 0xC0 (baseline frame) or 0xC2 (progressive frame) after
    // the two-byte start marker. After those two bytes come two of length and one of precision,
    // then height and width, each big-endian. The bound at + 9 < size keeps at + 8 inside the
    // data. With w = 30000 (0x7530), bytes 7 and 8 become 0x75 and 0x30. When no frame header is
    // found, the bytes come back unchanged.
    for (qsizetype at = 2; at + 9 < jpeg.size(); ++at) {
        const uchar code = uchar(jpeg[at + 1]);
        if (uchar(jpeg[at]) == 0xff && (code == 0xc0 || code == 0xc2)) {
            jpeg[at + 5] = char(h >> 8);
            jpeg[at + 6] = char(h & 0xff);
            jpeg[at + 7] = char(w >> 8);
            jpeg[at + 8] = char(w & 0xff);
            break;
        }
    }
    return jpeg;
}

// A thumbnail as the shared cache holds it, with the text keys the
// thumbnail cache's target checks against (or, when `keyed` is false,
// without them).
QByteArray cachedThumbnail(QSize size, bool keyed, QImage::Format format = QImage::Format_RGB32)
{
    // A flat picture, so the PNG stays small whatever its size.
    QImage image(size, format);
    image.fill(Qt::darkCyan);
    if (keyed) {
        // QImage keeps these as text entries, which saving as PNG writes into the file as text
        // chunks.
        image.setText(QStringLiteral("Thumb::URI"), QStringLiteral("file:///fuzz/picture.jpg"));
        image.setText(QStringLiteral("Thumb::MTime"), QStringLiteral("1700000000"));
        image.setText(QStringLiteral("Thumb::Size"), QStringLiteral("12345"));
        image.setText(QStringLiteral("Software"), QStringLiteral("Vantora"));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The save result is not checked: a failed save leaves the bytes empty, and write then skips
    // the seed.
    image.save(&buffer, "PNG");
    return bytes;
}

// The TIFF data of the EXIF block that the fixtures put after the start
// marker (APP1: marker, length, "Exif\0\0", then the TIFF data).
QByteArray tiffOfExifBlock(const QByteArray& jpeg)
{
    // Reads the APP1 length from bytes 4 and 5, big-endian. The TIFF data starts at 12: start
    // marker 2, APP1 marker 2, length 2, "Exif\0\0" 6. The length counts its own two bytes and the
    // six-byte header, so a length of 256 gives 248 bytes of TIFF data.
    const int length = uchar(jpeg[4]) << 8 | uchar(jpeg[5]);
    return jpeg.mid(2 + 2 + 2 + 6, length - 2 - 6);
}

// Two megapixels, big enough for a second thread, yet a seed of a few
// kilobytes: nearly flat, with a few soft-edged bands.
QImage bigPicture()
{
    // 1600 × 1264 is 2,022,400 pixels, just over two million.
    constexpr int Wide = 1600, High = 1264;
    QImage image(Wide, High, QImage::Format_RGB888);
    for (int y = 0; y < High; ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < Wide; ++x) {
            // x / 400 and y / 316 each run 0 to 3, so the picture is a 4 × 4 grid of flat tiles
            // worth 0, 40, 80 or 120. For x = 500, y = 700 that is (1 + 2) % 4 × 40 = 120, giving
            // channels 180, 210 and 240. The brightest value, 60 + 120 + 60 = 240, still fits a
            // byte.
            const int band = (x / 400 + y / 316) % 4 * 40;
            for (int c = 0; c < 3; ++c)
                line[3 * x + c] = uchar(60 + band + 30 * c);
        }
    }
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    // Made before any encoding, because Qt finds its image plugins through the application object,
    // as in the fuzz targets.
    QCoreApplication app(argc, argv);
    // Exit code 2 means wrong usage, and 1 means a seed could not be written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    // The folder argument is decoded in the locale's encoding, so non-ASCII paths keep their
    // meaning.
    const QString root = QString::fromLocal8Bit(argv[1]);

    const QImage small = photographic(64, 48, 3);
    const QImage grey = small.convertToFormat(QImage::Format_Grayscale8);
    const QImage odd = photographic(37, 29, 4); // edges inside an MCU
    const QByteArray plain = jpegBytes(small);
    const QByteArray thumbnail = jpegBytes(photographic(40, 30, 6), 80); // 4:3, for a 3:2 picture
    const QImage cameraPicture = photographic(96, 64, 7); // 3:2
    const QByteArray camera = jpegBytes(cameraPicture);
    // The orientation twice, and a thumbnail with a LONG orientation: whose
    // turn wins.
    const QByteArray twice = exifTiff({ { 0x0112, 3, 6 }, { 0x0112, 3, 3 } });
    // 0x0112 is the TIFF orientation tag. Type 3 is SHORT and type 4 is LONG, so the first block
    // repeats the tag with values 6 and 3.
    const QByteArray longAndThumbnail = exifTiff({ { 0x0112, 4, 8 } }, thumbnail);

    // Baseline JPEGs, which the two-thread reader takes.
    const Seeds baseline {
        { "q90-420.jpg", plain },
        { "q40-420.jpg", jpegBytes(small, 40) },
        { "444.jpg", sampledJpegBytes(small, 1, 1) },
        { "422.jpg", sampledJpegBytes(small, 2, 1) },
        { "440.jpg", sampledJpegBytes(small, 1, 2) },
        { "420-restart1.jpg", sampledJpegBytes(small, 2, 2, 1) },
        { "444-restart3.jpg", sampledJpegBytes(small, 1, 1, 3) },
        { "grey.jpg", sampledJpegBytes(grey, 1, 1) },
        { "grey-restart2.jpg", sampledJpegBytes(grey, 1, 1, 2) },
        { "odd-420.jpg", sampledJpegBytes(odd, 2, 2) },
        { "odd-422-restart2.jpg", sampledJpegBytes(odd, 2, 1, 2) },
        // Quantization tables of 16 bits (an extended sequential frame).
        { "coarse-16bit-tables.jpg", testsupport::libjpegBytes(small, { .quality = 1, .baseline = false }) },
        { "quantisation-65535.jpg", withQuantisation16(plain, 65535) },
        { "quantisation-700.jpg", withQuantisation16(sampledJpegBytes(small, 1, 1), 700) },
        { "block-checkerboard-q100.jpg", jpegBytes(blockCheckerboard(64, 48, false), 100) },
        { "block-checkerboard-grey.jpg", sampledJpegBytes(blockCheckerboard(48, 40, true), 1, 1, 3) },
        { "test-card-420.jpg", sampledJpegBytes(colourTestCard(64, 48), 2, 2) },
        { "sampling-chroma-2x2.jpg", withSampling(sampledJpegBytes(small, 1, 1), 1, 2, 2) },
        { "unused-huffman-table.jpg", withUnusedHuffmanTable(plain) },
        { "all-ones-huffman-code.jpg", withAllOnesHuffmanCode(plain) },
        { "fill-bytes.jpg", withFillBytes(plain, 64) },
        { "optimized-444.jpg",
            testsupport::libjpegBytes(small, { .quality = 75, .optimize = true, .lumaH = 1, .lumaV = 1 }) },
    };
    // Big enough for a second thread (two megapixels).
    const QImage bigColour = bigPicture();
    // Kept by name because the 16-bit quantisation seed below is made from the same bytes.
    const QByteArray big420 = testsupport::libjpegBytes(bigColour, { .quality = 50, .optimize = true });
    const Seeds big {
        { "big-420.jpg", big420 },
        { "big-420-quantisation-65535.jpg", withQuantisation16(big420, 65535) },
        { "big-422-restart50.jpg",
            testsupport::libjpegBytes(
                bigColour, { .quality = 50, .optimize = true, .lumaV = 1, .restartInterval = 50 }) },
        { "big-grey.jpg",
            testsupport::libjpegBytes(
                bigColour.convertToFormat(QImage::Format_Grayscale8), { .quality = 50, .optimize = true }) },
    };
    // Both are kept by name because their EXIF blocks are cut out again as TIFF data seeds below.
    const QByteArray withThumbnail = withExifThumbnail(camera, thumbnail, 6);
    const QByteArray withThumbnailMotorola = withExifThumbnail(camera, thumbnail, 8, true);
    const Seeds exif {
        { "exif-orientation6.jpg", withExifOrientation(plain, 6) },
        { "exif-thumbnail.jpg", withThumbnail },
        { "exif-thumbnail-motorola.jpg", withThumbnailMotorola },
        { "exif-thumbnail-upright.jpg", withExifThumbnail(camera, thumbnail) },
        { "exif-loop.jpg", withExifLoop(plain, 3) },
        { "exif-orientation-twice.jpg", encodedWithExif(small, "JPEG", twice) },
        { "exif-long-thumbnail.jpg", encodedWithExif(cameraPicture, "JPEG", longAndThumbnail) },
    };
    // The claiming seeds keep the coded data of a small picture but state a size of 30000 × 30000
    // or 20000 × 20000 in the frame header.
    const Seeds otherJpegs {
        { "progressive.jpg", progressiveJpegBytes(small) },
        { "comment-flood.jpg", withCommentFlood(plain, 64) },
        { "comment-flood-at-end.jpg", withCommentFloodAtEnd(plain, 64) },
        { "multi-scan.jpg", multiScanJpegBytes(small) },
        { "progressive-scan-repeated.jpg", withLastScanRepeated(progressiveJpegBytes(small), 12) },
        { "claiming-30000.jpg", claimingSize(plain, 30000, 30000) },
        { "progressive-claiming-20000.jpg", claimingSize(progressiveJpegBytes(small), 20000, 20000) },
    };
    // TIFF data with no JPEG around it, in the form that fromTiff and takenFromTiff read.
    const Seeds tiffData {
        { "orientation-twice.tiff-data", twice },
        { "orientation-long-thumbnail.tiff-data", longAndThumbnail },
        { "orientation6.tiff-data", exifOrientationTiff(6) },
        { "thumbnail.tiff-data", tiffOfExifBlock(withThumbnail) },
        { "thumbnail-motorola.tiff-data", tiffOfExifBlock(withThumbnailMotorola) },
    };
    // HEIC and AVIF put together from coded pictures: honest ones, grids,
    // and streams that code more than their headers state.
    const CodedPicture hevc = codedPicture(small);
    // huge is made only from a valid HEVC picture; otherwise it is the same invalid value.
    const CodedPicture av1 = codedPicture(small, HeifCodec::Av1);
    const CodedPicture huge = hevc.valid() ? codingSize(hevc, 8192, 8192) : hevc;
    Seeds heif;
    // Every HEIC seed needs the HEVC picture, so without it this list stays empty.
    if (hevc.valid()) {
        heif = {
            { "stating.heic", heifStating(hevc, 64, 48) },
            { "coding-8192-stating-64.heic", heifStating(huge, 64, 48) },
            { "parameter-set-in-data.heic", heifStating(parameterSetInData(hevc, 4096, 4096), 64, 48) },
            { "two-pictures.heic", heifStating(repeated(hevc, 2), 64, 48) },
            { "padded.heic", heifStating(padded(hevc, 256), 64, 48) },
            { "grid-2x2.heic", heifGrid(hevc, 2, 2, { 128, 96 }, { 64, 48 }, true) },
            { "grid-repeating-a-tile.heic", heifGrid(hevc, 2, 2, { 128, 96 }, { 64, 48 }) },
            { "grid-of-a-huge-tile.heic", heifGrid(huge, 1, 1, { 64, 48 }, { 8192, 8192 }) },
            { "grid-turned.heic", heifGridOf({ hevc, hevc, hevc, hevc }, 2, 2, { 128, 96 }, { 64, 48 }, 1) },
        };
    }
    // AVIF depends only on the AV1 picture, so it can still be added when HEVC is missing.
    if (av1.valid())
        heif.emplace_back("stating.avif", heifStating(av1, 64, 48));
    // Any type this machine cannot encode comes out empty and is skipped by write.
    const Seeds otherTypes {
        { "plain.png", encodedBytes(small, "PNG") },
        { "orientation6.png", encodedBytes(small, "PNG", 6) },
        { "plain.webp", encodedBytes(small, "WEBP") },
        { "orientation8.webp", encodedBytes(small, "WEBP", 8) },
        { "plain.bmp", encodedBytes(odd, "BMP") },
        { "orientation5.tiff", encodedBytes(small, "TIFF", 5) },
        { "plain.gif", gifBytes(small) },
        { "orientation6.heic", heifBytes(small, HeifCodec::Hevc, 6) },
        { "plain.avif", heifBytes(small, HeifCodec::Av1) },
        { "orientation-twice.png", encodedWithExif(small, "PNG", twice) },
        { "orientation-twice.webp", encodedWithExif(small, "WEBP", twice) },
        { "chunk-flood.png", withPngChunkFlood(encodedBytes(small, "PNG"), 100) },
        { "sub-block-flood.gif", withGifSubBlockFlood(gifBytes(small), 100) },
        { "chunk-flood.webp", withWebpChunkFlood(encodedBytes(small, "WEBP"), 100) },
        { "claiming-70000.png", pngClaiming(70000, 70000) },
        { "claiming-40000.gif", gifClaiming(40000, 40000) },
        { "claiming-60000.heic", heifClaiming(60000, 60000) },
    };

    // Baseline, EXIF and other JPEGs together form the seeds for the marker walk.
    Seeds allJpegs = baseline;
    for (const Seeds* more : { &exif, &otherJpegs })
        allJpegs.insert(allJpegs.end(), more->begin(), more->end());

    // The two-thread reader's first byte: bits 0-1 the scale less one, bit 2
    // a second thread. Small pictures on one thread (two would refuse
    // them), big ones on both.
    Seeds parallel;
    // Small pictures get first bytes 0, 1 and 3: scales 1, 2 and 4, each on one thread. The byte
    // also prefixes the name, as in "3-grey.jpg".
    for (const auto& [name, bytes] : baseline) {
        for (const int choice : { 0, 1, 3 })
            parallel.emplace_back(QStringLiteral("%1-%2").arg(choice).arg(name), char(choice) + bytes);
    }
    // Big pictures get 1 (scale 2, one thread), 4 (scale 1, two threads), 5 (scale 2, two threads)
    // and 7 (scale 4, two threads).
    for (const auto& [name, bytes] : big) {
        for (const int choice : { 1, 4, 5, 7 })
            parallel.emplace_back(QStringLiteral("%1-%2").arg(choice).arg(name), char(choice) + bytes);
    }

    // Pictures with colour profiles: in one segment and in several, CMYK,
    // and the profiles on their own.
    const Seeds colour {
        { "display-p3.jpg", withIccProfile(plain, displayP3Profile()) },
        { "adobe-rgb-split.jpg", withIccProfile(plain, adobeRgbProfile(), 120, true) },
        { "cmyk.jpg", withIccProfile(cmykJpegBytes(QSize(16, 16), 10, 200, 40, 20), cmykProfile()) },
        { "prophoto.icc", proPhotoProfile() },
        { "cmyk.icc", cmykProfile() },
    };
    // Only the first three colour seeds, the JPEGs, join the JPEG set, which relies on their order
    // in the list; the bare .icc profiles go only to the colour-profile target.
    allJpegs.insert(allJpegs.end(), colour.begin(), colour.begin() + 3);

    // Every picture the whole-file decode reads: all JPEGs, other types, HEIF and the big JPEGs.
    // The big ones appear only from here on, not among the marker walk's seeds.
    Seeds pictures = allJpegs;
    pictures.insert(pictures.end(), otherTypes.begin(), otherTypes.end());
    pictures.insert(pictures.end(), heif.begin(), heif.end());
    pictures.insert(pictures.end(), big.begin(), big.end());
    // The EXIF target gets EXIF JPEGs, bare TIFF data and one JPEG with no EXIF block.
    Seeds exifSeeds = exif;
    exifSeeds.insert(exifSeeds.end(), tiffData.begin(), tiffData.end());
    exifSeeds.emplace_back("no-exif.jpg", plain);
    Seeds formats = pictures;
    formats.insert(formats.end(), tiffData.begin(), tiffData.end());
    // Dates taken: whole, with sub-seconds and offsets, and malformed.
    const QByteArray dated = exifDateTiff({ { 0x9003, "2021:06:30 18:45:12" }, { 0x9291, "25" },
                                              { 0x9011, "+01:00" }, { 0x9004, "2021:06:30 18:45:13" } },
        6);
    // 0x9003 and 0x9004 are the EXIF original and digitized date tags; dated also carries the
    // sub-second tag 0x9291 and the offset tag 0x9011. Here one date is all zeros and the other
    // names February 30 at hour 25.
    const QByteArray malformed
        = exifDateTiff({ { 0x9003, "0000:00:00 00:00:00" }, { 0x9004, "2021:02:30 25:00:00" } });
    // The facts target takes every format seed plus the dated and malformed ones, both bare and
    // inside JPEG, PNG and WEBP.
    Seeds facts = formats;
    facts.insert(facts.end(),
        { { "dated.tiff-data", dated }, { "malformed-date.tiff-data", malformed },
            { "dated.jpg", encodedWithExif(small, "JPEG", dated) },
            { "dated.png", encodedWithExif(small, "PNG", dated) },
            { "dated.webp", encodedWithExif(small, "WEBP", dated) },
            { "malformed-date.jpg", encodedWithExif(small, "JPEG", malformed) } });
    if (hevc.valid()) {
        // The ispe box states 64 × 48, the size of small, which the HEVC picture codes.
        const HeifItem picture { 1, "hvc1", false, { hevc.config, ispeBox(64, 48) }, hevc.data };
        // In HEIF, an Exif item starts with a four-byte big-endian offset to the TIFF header, here
        // 6, which skips "Exif\0\0". The explicit length 10 is needed because the literal holds
        // NULs, and a plain C string would stop at the first one.
        const HeifItem exifItem { 2, "Exif", true, {}, QByteArray("\0\0\0\x06Exif\0\0", 10) + dated };
        // The "cdsc" reference from item 2 to item 1 marks the EXIF item as describing the
        // picture.
        facts.emplace_back("dated.heic", heifFile({ picture, exifItem }, 1, { { "cdsc", 2, { 1 } } }));
    }

    // Each folder is named after its target. The && chain stops at the first failed write, so
    // later targets get no seeds in that run.
    const bool ok = write(root + "/paralleljpeg", parallel) && write(root + "/jpegcheck", allJpegs)
        && write(root + "/formatcheck", formats) && write(root + "/exif", exifSeeds)
        && write(root + "/picturefile", pictures) && write(root + "/colourprofile", colour)
        && write(root + "/picturefacts", facts)
        && write(root + "/thumbnailcache",
            { { "large.png", cachedThumbnail({ 256, 171 }, true) },
                { "alpha.png", cachedThumbnail({ 128, 128 }, true, QImage::Format_ARGB32) },
                { "no-keys.png", cachedThumbnail({ 128, 85 }, false) },
                { "claims-huge.png", pngClaiming(60000, 60000) } });
    if (!ok) {
        std::fprintf(stderr, "could not write the seeds under %s\n", argv[1]);
        return 1;
    }
    return 0;
}
