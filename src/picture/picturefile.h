#pragma once

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRect>
#include <QSize>
#include <QString>

// A picture file opened for decoding and judged from its header before a
// single pixel is decoded. The preview and the show both read through here,
// so a file gets the same verdict wherever it is shown. Safe to use on a
// worker thread (one object per thread).
class PictureFile
{
public:
    // Nothing larger is opened at all: a hostile header (65535 x 65535) must
    // fail at once, not when memory runs out. A baseline JPEG decodes at a
    // fraction of its size, so this bound is all it needs.
    static constexpr qint64 MaxPixels = 256LL * 1024 * 1024;
    // A progressive JPEG keeps the coefficients of its whole frame, about
    // three bytes a pixel, whatever size it is decoded at.
    static constexpr qint64 CoefficientBudget = 300LL * 1024 * 1024;
    static constexpr int CoefficientBytesPerPixel = 3;
    // The largest picture buffer one reader may make: the whole picture for
    // formats that decode whole before they shrink, the decoder's scaled
    // working size for JPEG. Equal to Qt's default limit, which is
    // process-wide and therefore never changed here.
    static constexpr qint64 AllocationLimit = 128LL * 1024 * 1024;
    static constexpr int BytesPerPixel = 4;

    struct Inspection {
        QString error; // why it will not be decoded; empty when it will
        QSize size; // as shown, after the EXIF orientation
        QByteArray format;
        bool progressive = false;
        bool ok() const { return error.isEmpty(); }
    };

    // Opens and judges the file: quick enough for the UI thread.
    static Inspection inspect(const QString& path);

    explicit PictureFile(const QString& path);
    PictureFile(const PictureFile&) = delete;
    PictureFile& operator=(const PictureFile&) = delete;

    bool ok() const { return m_info.ok(); }
    const QString& errorString() const { return m_info.error; }
    const Inspection& inspection() const { return m_info; }
    QSize size() const { return m_info.size; } // as shown
    QSize storedSize() const { return m_storedSize; }
    // The stored picture is turned a quarter to be shown: its axes swap.
    bool isTransposed() const { return m_transposed; }

    // Decodes the part `clip` of the stored picture (all of it when null)
    // at `scaledSize` (as stored; its own size when invalid), turned upright.
    // Refused before decoding when the reader would need more than
    // AllocationLimit. A null image on failure, with errorString() set.
    QImage read(QSize scaledSize = {}, const QRect& clip = {});

private:
    bool open(const QString& path);
    bool judge();
    qint64 workingBytes(QSize scaledSize, const QRect& clip) const;
    QString tooLarge() const;
    QString readerError(const QString& fallback) const;

    QFile m_file;
    QImageReader m_reader;
    Inspection m_info;
    QSize m_storedSize;
    bool m_transposed = false;
};
