#pragma once

#include "picture/colourconversion.h"
#include "picture/decodebudget.h"
#include "picture/decodeplan.h"
#include "picture/picturetypes.h"

#include <QFile>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <memory>

class PictureCodec;

// A picture file opened for decoding and judged from its header before a
// single pixel is decoded. The preview and the show both read through here,
// so a file gets the same verdict wherever it is shown. The format is told
// from the content (FormatCheck) and decoded by its type's codec
// (PictureTypes); the rules of size, budget and turn are the same for all.
// Safe to use on a worker thread (one object per thread).
class PictureFile
{
public:
    // Nothing larger is opened at all: a hostile header (65535 x 65535) must
    // fail at once, not when memory runs out. A baseline JPEG decodes at a
    // fraction of its size, so this bound is all it needs.
    static constexpr qint64 MaxPixels = 256LL * 1024 * 1024;
    static constexpr int BytesPerPixel = 4;

    struct Inspection {
        QString error; // why it will not be decoded; empty when it will
        QSize size; // as shown, after the EXIF orientation
        PictureFormat format = PictureFormat::Unknown; // by the content
        // A JPEG decoded scan by scan (progressive, or its components in
        // scans of their own): it holds the whole frame's coefficients.
        bool multipleScans = false;
        bool ok() const { return error.isEmpty(); }
    };

    // Opens and judges the file. It reads the header and walks every
    // marker, so it belongs on a worker thread.
    static Inspection inspect(const QString& path);

    explicit PictureFile(const QString& path);
    ~PictureFile();
    PictureFile(const PictureFile&) = delete;
    PictureFile& operator=(const PictureFile&) = delete;

    bool ok() const { return m_info.ok(); }
    const QString& errorString() const { return m_info.error; }
    const Inspection& inspection() const { return m_info; }
    QSize size() const { return m_info.size; } // as shown
    QSize storedSize() const { return m_storedSize; }
    // The stored picture is turned a quarter to be shown: its axes swap.
    bool isTransposed() const { return m_transposed; }

    // How decoding `clip` at `scaledSize` (as for read()) goes, from the
    // header alone: its memory (the whole frame's coefficients of a JPEG of
    // several scans, the whole picture of formats that decode whole, the
    // scaled working size of a JPEG, and the picture handed back) and
    // whether a second thread shares it.
    DecodePlan plan(QSize scaledSize = {}, const QRect& clip = {}) const;
    // The memory of that decode on one thread.
    qint64 decodeBytes(QSize scaledSize = {}, const QRect& clip = {}) const
    {
        return plan(scaledSize, clip).bytes;
    }

    // Decodes the part `clip` of the stored picture (all of it when null)
    // at `scaledSize` (as stored; its own size when invalid), turned upright.
    // Refused before decoding when it would take more than DecodeBudget
    // allows; waits for its share of the budget first, and gives up when
    // `abandoned` is set meanwhile. A null image on failure, with
    // errorString() set.
    QImage read(QSize scaledSize = {}, const QRect& clip = {}, const DecodeBudget::Abandoned& abandoned = {});
    // The colours read() gives: the screen's (ColourConversion::target(),
    // the default) or another target's, sRGB for the thumbnail cache.
    void setColourTarget(std::shared_ptr<const ColourConversion::Target> target)
    {
        m_colourTarget = std::move(target);
    }

    // The part of the stored picture that shows as `part` of the upright
    // one, for read()'s clip; null when the format turns the picture itself
    // and the stored part cannot be told.
    QRect storedPart(const QRect& part) const;

    // The colour space the picture's numbers are in, as the user reads it,
    // once read; empty for sRGB (tagged so or not tagged at all).
    QString colourSpace() const;

private:
    bool open(const QString& path);
    bool judge();

    QFile m_file;
    std::unique_ptr<PictureCodec> m_codec;
    Inspection m_info;
    QSize m_storedSize;
    bool m_transposed = false;
    // The EXIF orientation of a JPEG, PNG or WebP, by Orientation::fromTiff;
    // turned here, never by the codec.
    int m_orientation = 1;
    std::shared_ptr<const ColourConversion::Target> m_colourTarget; // null: the screen's
};
