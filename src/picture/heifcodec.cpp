// HEIC, HEIF and AVIF through HeifDecoder, which judges the file's boxes and
// coded streams before libheif reads them; libheif turns the picture
// upright itself.
#include "picture/heifdecoder.h"
#include "picture/picturecodec.h"

namespace
{

class HeifCodec final : public PictureCodec
{
public:
    explicit HeifCodec(QIODevice& device)
        : m_device(device)
    {
    }

    QString readHeader() override
    {
        m_heif = std::make_unique<HeifDecoder>(m_device);
        m_colourProfile = m_heif->colourProfile();
        return m_heif->errorString();
    }

    QSize storedSize() const override { return m_heif ? m_heif->size() : QSize(); }

    DecodePlan plan(QSize region, QSize target, bool) const override
    {
        return { m_heif->decodeBytes(region, target), 0 };
    }

    QImage read(
        const DecodePlan&, QSize scaledSize, const QRect& clip, const DecodeBudget::Abandoned&) override
    {
        QImage image = m_heif->read(scaledSize, clip);
        if (image.isNull())
            m_error = m_heif->errorString();
        return image;
    }

private:
    QIODevice& m_device;
    std::unique_ptr<HeifDecoder> m_heif;
};

} // namespace

std::unique_ptr<PictureCodec> openHeifCodec(QIODevice& device, const FormatCheck::Judgement&)
{
    return std::make_unique<HeifCodec>(device);
}
