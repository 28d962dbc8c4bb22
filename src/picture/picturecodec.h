#pragma once

#include "picture/colourconversion.h"
#include "picture/decodebudget.h"
#include "picture/decodeplan.h"

#include <QImage>
#include <QImageIOHandler>
#include <QRect>
#include <QSize>
#include <QString>

#include <memory>

class QIODevice;
namespace FormatCheck
{
struct Judgement;
}

// One way of decoding pictures (our JPEG decoder, libheif, Qt's readers),
// behind PictureFile: it reads a header, says what a decode will cost and
// decodes. PictureFile does what is the same for every format: the file,
// the size and budget rules, the EXIF turn. A codec reads from the device
// PictureFile opened and judged, which must outlive it.
class PictureCodec
{
public:
    virtual ~PictureCodec() = default;

    // Reads and judges the header; why the picture will not be decoded,
    // empty when it will.
    virtual QString readHeader() = 0;
    // As stored, once the header is read.
    virtual QSize storedSize() const = 0;
    // The turn the codec applies while it decodes (Qt's reader, for the
    // formats whose EXIF it reads itself); none when the picture comes out
    // as stored or upright already.
    virtual QImageIOHandler::Transformations ownTurn() const { return {}; }
    // A fault that counts only once the picture fits the budget.
    virtual QString workFault() const { return {}; }
    // The colour profile the file carries, once the header is read (Qt's
    // readers: once the picture is read); empty when it has none.
    virtual QByteArray colourProfile() const { return m_colourProfile; }
    // Whether read() has already converted the picture to the screen's
    // colours (a CMYK JPEG's rows, converted as they come).
    virtual bool convertsColour() const { return false; }
    // A JPEG decoded scan by scan, holding its whole frame's coefficients.
    virtual bool multipleScans() const { return false; }

    // Decoding `region` of the stored picture at `target` (as stored);
    // `clipped`: the region is a part of the picture.
    virtual DecodePlan plan(QSize region, QSize target, bool clipped) const = 0;
    // Decodes as `plan` says, with its memory taken: `clip` (all when null)
    // at `scaledSize` (its own size when invalid), as stored. A null image
    // on failure, with errorString() set.
    virtual QImage read(
        const DecodePlan& plan, QSize scaledSize, const QRect& clip, const DecodeBudget::Abandoned& abandoned)
        = 0;

    const QString& errorString() const { return m_error; }

    // What read() converts to when it converts colours itself; the
    // process's target (the screen's) until set.
    void setColourTarget(std::shared_ptr<const ColourConversion::Target> target)
    {
        m_colourTarget = std::move(target);
    }

    // The reason given for a picture past the size or the budget.
    static QString tooLarge(QSize size);

protected:
    static qint64 area(QSize size) { return qint64(size.width()) * size.height(); }

    std::shared_ptr<const ColourConversion::Target> colourTarget() const
    {
        return m_colourTarget ? m_colourTarget : ColourConversion::target();
    }

    QString m_error;
    QByteArray m_colourProfile;

private:
    std::shared_ptr<const ColourConversion::Target> m_colourTarget;
};

// The codecs, for the picture types' table.
std::unique_ptr<PictureCodec> openJpegCodec(QIODevice& device, const FormatCheck::Judgement& judged);
std::unique_ptr<PictureCodec> openHeifCodec(QIODevice& device, const FormatCheck::Judgement& judged);
std::unique_ptr<PictureCodec> openQtReaderCodec(QIODevice& device, const FormatCheck::Judgement& judged);
