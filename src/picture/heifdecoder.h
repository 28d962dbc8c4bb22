#pragma once

#include "picture/heifbudget.h"
#include "picture/heiftiles.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <memory>

class QIODevice;
struct heif_context;
struct heif_image_handle;

// HEIC, HEIF and AVIF pictures through libheif. The file's boxes and the
// parameter sets of its coded streams are read by HeifBudget when it is
// opened, before libheif sees it: the size, and what decoding it will hold,
// are known before a single pixel is decoded, and a file whose streams are
// larger than its header states is refused. The file's own turns and mirrors
// are applied by libheif, so the size and the picture are upright already.
// The device must stay open while this lives.
class HeifDecoder
{
public:
    // True when `head` (the file's first 12 bytes or more) starts a file
    // of this family, whatever its name.
    static bool recognises(const QByteArray& head);

    explicit HeifDecoder(QIODevice& device);
    ~HeifDecoder();
    HeifDecoder(const HeifDecoder&) = delete;
    HeifDecoder& operator=(const HeifDecoder&) = delete;

    bool ok() const { return m_error.isEmpty(); }
    const QString& errorString() const { return m_error; }
    QSize size() const { return m_size; } // upright
    // The picture's ICC profile, or one made from its nclx colour
    // description; empty for sRGB or when it has neither.
    const QByteArray& colourProfile() const { return m_colourProfile; }
    QByteArray format() const { return m_format; } // "heic", "heif" or "avif"

    // The memory decoding `region` of the picture at `target` takes, from
    // the header and the coded streams' parameter sets: the decoder's own
    // (it always decodes whole), the grid being put together, libheif's
    // conversions of the picture it hands back (to RGBA, unless the picture
    // is shrunk straight from its planes), and the picture handed back.
    qint64 decodeBytes(QSize region, QSize target) const;

    // Decodes the whole picture, then cuts `clip` (all when null) and scales
    // that to `scaledSize` (its own size when invalid). A null image on
    // failure, with errorString() set.
    QImage read(QSize scaledSize = {}, const QRect& clip = {});

private:
    // A picture shown smaller than it is skips libheif's RGB conversion of
    // the whole, and a grid of tiles is never put together whole: 24 and 48
    // megapixel phone pictures fit in the budget so.
    bool shrinksFromPlanes(QSize region, QSize target) const;
    bool shrinksFromTiles(QSize region, QSize target) const;
    QImage readTiles(const QRect& region, QSize target);
    QImage readShrunk(const QRect& region, QSize target);
    QImage readConverted(const QRect& region, QSize target);

    struct ContextFree {
        void operator()(heif_context* context) const;
    };
    struct HandleFree {
        void operator()(heif_image_handle* handle) const;
    };

    QIODevice& m_device;
    std::unique_ptr<HeifContainer> m_container;
    HeifBudget m_budget;
    std::unique_ptr<heif_context, ContextFree> m_context;
    std::unique_ptr<heif_image_handle, HandleFree> m_handle;
    void readColourProfile();
    QString m_error;
    QSize m_size;
    QByteArray m_format;
    bool m_highBitDepth = false;
    bool m_plainPlanes = false;
    bool m_tiles = false; // a grid read a row of tiles at a time
    std::vector<HeifTiles::Turn> m_turns; // the grid's own, when m_tiles
    QByteArray m_colourProfile;
};
