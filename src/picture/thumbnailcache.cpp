/*
 * Reads and writes the shared thumbnail cache. A file is named by the MD5 of its URI, and a cached
 * PNG counts only when its text keys match the file's current time and size. Lookups go from find
 * or failed through readAll, a bounded read, to readValid and readMatching, which check the PNG's
 * chunks and header before any pixel is decoded. Writes go from store or recordFailure to write,
 * which makes the folders and renames a finished temporary file into place. Paths inside the cache
 * root are refused by both store and recordFailure; the only state kept is the cleaned root.
 */
#include "picture/thumbnailcache.h"

#include "base/pathcodec.h"
#include "base/version.h"
#include "picture/formatcheck.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace
{

// The first three keys are the standard's. ReasonKey is this program's own and is read back only
// from failure records, since find passes no reason.
const char* const UriKey = "Thumb::URI";
const char* const MTimeKey = "Thumb::MTime";
const char* const SizeKey = "Thumb::Size";
const char* const ReasonKey = "Vantora::Reason";

// Reads the picture and, when its text keys match the file, returns it.
// (QImageReader::text() cannot name these keys: it splits "Thumb::URI" at
// its first colon. The keys of the image read are whole.) The size is
// checked from the header before any pixel is read. The chunks are walked
// first, as for any picture: libpng takes a chunk's length on trust and
// allocates it before reading (a file of 200 bytes that claims a 512 MB
// text chunk), and the walk refuses a chunk that runs past the end.
QImage readMatching(
    QIODevice& device, const QByteArray& uri, const ThumbnailCache::FileFacts& facts, QString* reason)
{
    // Anything that is not a PNG, or whose chunk walk finds a fault, is refused before Qt's reader
    // sees it.
    if (FormatCheck::detect(device.peek(64)) != PictureFormat::Png
        || !FormatCheck::judge(device, PictureFormat::Png).fault.isEmpty())
        return {};
    QImageReader reader(&device, "png");
    reader.setAutoTransform(false);
    // The limit is in megabytes: 16 MiB / 1 MiB gives 16, the same bound as the file's own size.
    reader.setAllocationLimit(int(ThumbnailCache::LargestFileBytes / (1024 * 1024)));
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > ThumbnailCache::LargestSide
        || size.height() > ThumbnailCache::LargestSide)
        return {};
    QImage image = reader.read();
    // A decode whose size differs from the header's is treated as broken.
    if (image.isNull() || image.size() != size)
        return {};
    // The URI must match byte for byte, so a thumbnail of another file whose name hashes to the
    // same MD5 is not taken.
    if (image.text(QString::fromLatin1(UriKey)).toUtf8() != uri)
        return {};
    bool ok = false;
    // MTime is required and must equal the file's seconds; a missing or non-numeric value refuses
    // the thumbnail.
    const qint64 mtime = image.text(QString::fromLatin1(MTimeKey)).trimmed().toLongLong(&ok);
    if (!ok || mtime != facts.mtime)
        return {};
    const QString sizeText = image.text(QString::fromLatin1(SizeKey)).trimmed();
    // Size may be absent and is then not checked; when present it must parse and equal the file's
    // byte count.
    if (!sizeText.isEmpty() && (sizeText.toLongLong(&ok) != facts.size || !ok))
        return {};
    if (reason)
        *reason = image.text(QString::fromLatin1(ReasonKey));
    return image;
}

// Reads at most LargestFileBytes + 1 bytes, so a file that grew past the limit after its size was
// checked reads one byte too many and is refused.
bool readAll(const QString& file, QByteArray& bytes)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly) || in.size() > ThumbnailCache::LargestFileBytes)
        return false;
    bytes = in.read(ThumbnailCache::LargestFileBytes + 1);
    return bytes.size() <= ThumbnailCache::LargestFileBytes;
}

// Each missing folder of the path below `root`'s parent, made 0700: the
// cache tells what the user looked at.
bool makeFolders(const QString& root, const QString& folder)
{
    if (QFileInfo(folder).isDir())
        return true;
    const QString parent = QFileInfo(root).path();
    if (!QDir().mkpath(parent))
        return false;
    // Only the steps below the root's parent are made here, each 0700; mkpath made the parent
    // itself with default rights. Example: root ~/.cache/thumbnails and folder
    // ~/.cache/thumbnails/fail/x give the steps thumbnails, fail, x. EEXIST is accepted for a
    // folder made meanwhile.
    const QStringList steps = QDir(parent).relativeFilePath(folder).split(u'/', Qt::SkipEmptyParts);
    QString at = parent;
    for (const QString& step : steps) {
        at += u'/' + step;
        if (::mkdir(QFile::encodeName(at).constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    // This catches an EEXIST that came from a plain file standing in the way.
    return QFileInfo(folder).isDir();
}

} // namespace

std::optional<ThumbnailCache::FileFacts> ThumbnailCache::factsOf(const QString& path)
{
    struct stat st;
    // stat follows symbolic links; directories, devices and missing paths give no facts. The mtime
    // keeps whole seconds only.
    if (::stat(PathCodec::encode(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return FileFacts { path, qint64(st.st_mtime), qint64(st.st_size) };
}

QByteArray ThumbnailCache::uriOf(const QString& path)
{
    // cleanPath comes first, so /a//b/../c and /a/c give the same URI and the same cache name.
    const QByteArray bytes = PathCodec::encode(QDir::cleanPath(path));
    static const char* const hex = "0123456789ABCDEF";
    QByteArray uri("file://");
    uri.reserve(7 + bytes.size() * 3);
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        const bool plain = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')
            || std::strchr("-_.!~*'()$&+,/:=@", c) != nullptr;
        // strchr finds a NUL byte as the string's terminator, so u != 0 stops it from counting as
        // plain. Example: a space (0x20) becomes %20, and a byte 0xC3 becomes %C3.
        if (plain && u != 0) {
            uri += c;
        } else {
            uri += '%';
            uri += hex[u >> 4];
            uri += hex[u & 15];
        }
    }
    return uri;
}

QString ThumbnailCache::fileNameOf(const QString& path)
{
    return QString::fromLatin1(QCryptographicHash::hash(uriOf(path), QCryptographicHash::Md5).toHex())
        + QStringLiteral(".png");
}

// Picks the first flavour whose side reaches devicePixels: 200 gives 1 (256), 128 gives 0, zero or
// less gives 0, and 2000 gives 3, the largest.
int ThumbnailCache::flavourFor(int devicePixels)
{
    for (int i = 0; i < int(Flavours.size()); ++i)
        if (Flavours[std::size_t(i)].pixels >= devicePixels)
            return i;
    return int(Flavours.size()) - 1;
}

QString ThumbnailCache::defaultRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
        + QStringLiteral("/thumbnails");
}

ThumbnailCache::ThumbnailCache(QString root)
    : m_root(QDir::cleanPath(root))
{
}

bool ThumbnailCache::holds(const QString& path) const
{
    const QString clean = QDir::cleanPath(path);
    // The slash keeps /x/thumbnails2 from counting as inside /x/thumbnails.
    return clean == m_root || clean.startsWith(m_root + u'/');
}

QString ThumbnailCache::thumbnailPath(const QString& path, int flavour) const
{
    // Clamped, so a flavour out of range names the nearest folder.
    const int f = std::clamp(flavour, 0, int(Flavours.size()) - 1);
    return m_root + u'/' + QLatin1String(Flavours[std::size_t(f)].folder) + u'/' + fileNameOf(path);
}

QString ThumbnailCache::failurePath(const QString& path) const
{
    // The program's version is part of the folder, so a new version does not find failures an
    // older one recorded and tries those files again.
    return m_root + QStringLiteral("/fail/vantora-") + versionText() + u'/' + fileNameOf(path);
}

QImage ThumbnailCache::readValid(const QByteArray& png, const QByteArray& uri, const FileFacts& facts)
{
    QBuffer buffer;
    buffer.setData(png);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    return readMatching(buffer, uri, facts, nullptr);
}

QImage ThumbnailCache::find(const FileFacts& facts, int flavour) const
{
    const QByteArray uri = uriOf(facts.path);
    // Starts at the flavour asked for and only goes up, never to a smaller one. An unreadable
    // file, or one made for another file or time, is skipped.
    for (int f = std::max(0, flavour); f < int(Flavours.size()); ++f) {
        QByteArray bytes;
        if (!readAll(thumbnailPath(facts.path, f), bytes))
            continue;
        QImage image = readValid(bytes, uri, facts);
        if (!image.isNull())
            return image;
    }
    return {};
}

bool ThumbnailCache::failed(const FileFacts& facts, QString* reason) const
{
    QByteArray bytes;
    if (!readAll(failurePath(facts.path), bytes))
        return false;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // True only when the record matches the file as it is now, so a file changed since its failure
    // is tried again.
    return !readMatching(buffer, uriOf(facts.path), facts, reason).isNull();
}

bool ThumbnailCache::store(const FileFacts& facts, int flavour, const QImage& thumbnail, QSize fullSize,
    const QString& mimeType) const
{
    if (thumbnail.isNull() || holds(facts.path))
        return false;
    const int f = std::clamp(flavour, 0, int(Flavours.size()) - 1);
    // The keys are set on a 32-bit copy, with alpha kept when present; the caller's image is left
    // as it was.
    QImage image = thumbnail.hasAlphaChannel() ? thumbnail.convertToFormat(QImage::Format_ARGB32)
                                               : thumbnail.convertToFormat(QImage::Format_RGB32);
    image.setText(QString::fromLatin1(UriKey), QString::fromUtf8(uriOf(facts.path)));
    image.setText(QString::fromLatin1(MTimeKey), QString::number(facts.mtime));
    // Size is always written, so a thumbnail stored here is checked on both time and size when it
    // is read back.
    image.setText(QString::fromLatin1(SizeKey), QString::number(facts.size));
    if (!mimeType.isEmpty())
        image.setText(QStringLiteral("Thumb::Mimetype"), mimeType);
    if (fullSize.isValid()) {
        image.setText(QStringLiteral("Thumb::Image::Width"), QString::number(fullSize.width()));
        image.setText(QStringLiteral("Thumb::Image::Height"), QString::number(fullSize.height()));
    }
    image.setText(QStringLiteral("Software"), QStringLiteral("Vantora ") + versionText());
    return write(thumbnailPath(facts.path, f), image);
}

bool ThumbnailCache::recordFailure(const FileFacts& facts, const QString& reason) const
{
    if (holds(facts.path))
        return false;
    // A 1×1 transparent PNG carrying the same keys as a thumbnail, so failed() checks it through
    // readMatching like any cached file.
    QImage mark(1, 1, QImage::Format_ARGB32);
    mark.fill(Qt::transparent);
    mark.setText(QString::fromLatin1(UriKey), QString::fromUtf8(uriOf(facts.path)));
    mark.setText(QString::fromLatin1(MTimeKey), QString::number(facts.mtime));
    mark.setText(QString::fromLatin1(SizeKey), QString::number(facts.size));
    mark.setText(QString::fromLatin1(ReasonKey), reason.left(200));
    mark.setText(QStringLiteral("Software"), QStringLiteral("Vantora ") + versionText());
    return write(failurePath(facts.path), mark);
}

bool ThumbnailCache::write(const QString& target, const QImage& image) const
{
    const QString folder = QFileInfo(target).path();
    if (!makeFolders(m_root, folder))
        return false;
    // A reader never sees half a file: the PNG is written beside its name
    // (QTemporaryFile makes it 0600) and renamed over it in one step.
    QTemporaryFile temporary(folder + QStringLiteral("/.vantora-XXXXXX.png"));
    if (!temporary.open())
        return false;
    QImageWriter writer(&temporary, "png");
    // Flushed so that all the bytes are in the file before its rights are set and it is renamed.
    if (!writer.write(image) || !temporary.flush())
        return false;
    if (::fchmod(temporary.handle(), 0600) != 0)
        return false;
    temporary.close();
    // The temporary file lies in the target's own folder, so the rename stays on one file system
    // and replaces the target in one step.
    if (std::rename(
            QFile::encodeName(temporary.fileName()).constData(), QFile::encodeName(target).constData())
        != 0)
        return false;
    // Set only after a successful rename. On every earlier return the destructor removes the
    // temporary file, so no stray file is left in the folder.
    temporary.setAutoRemove(false);
    return true;
}
