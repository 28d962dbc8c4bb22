#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <memory>

class QIODevice;
struct heif_context;
struct heif_image_handle;

// HEIC, HEIF and AVIF pictures through libheif. The file's header boxes are
// read when it is opened (the size, before a single pixel is decoded); the
// file's own turns and mirrors are applied by libheif, so the size and the
// picture are upright already. The device must stay open while this lives.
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
    QByteArray format() const { return m_format; } // "heic", "heif" or "avif"

    // The memory decoding `region` of the picture at `target` takes, from
    // the header alone: the codec's planes of the whole picture (it always
    // decodes whole), their RGB conversion unless the picture is shrunk
    // straight from them, and the picture handed back.
    qint64 decodeBytes(QSize region, QSize target) const;

    // Decodes the whole picture, then cuts `clip` (all when null) and scales
    // that to `scaledSize` (its own size when invalid). A null image on
    // failure, with errorString() set.
    QImage read(QSize scaledSize = {}, const QRect& clip = {});

private:
    struct YCbCrMatrix;
    // A picture shown smaller than it is skips libheif's RGB conversion of
    // the whole: 24 and 48 megapixel phone pictures fit in the budget so.
    bool shrinksFromPlanes(QSize region, QSize target) const;
    QImage readShrunk(const QRect& region, QSize target);
    QImage readConverted(const QRect& region, QSize target);

    struct ContextFree {
        void operator()(heif_context* context) const;
    };
    struct HandleFree {
        void operator()(heif_image_handle* handle) const;
    };

    QIODevice& m_device;
    std::unique_ptr<heif_context, ContextFree> m_context;
    std::unique_ptr<heif_image_handle, HandleFree> m_handle;
    QString m_error;
    QSize m_size;
    QByteArray m_format;
    bool m_highBitDepth = false;
    bool m_plainPlanes = false;
};
