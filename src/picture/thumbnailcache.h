#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <array>
#include <optional>

// The desktop's shared thumbnail cache, as the freedesktop.org Thumbnail
// Managing Standard lays it out, so that thumbnails the file manager or
// another viewer made are used here and ours serve them:
// <root>/{normal,large,x-large,xx-large}/<MD5 of the file's URI>.png, each a
// PNG whose text keys say which file (Thumb::URI) at which time
// (Thumb::MTime, Thumb::Size) it shows. Files that could not be thumbnailed
// are recorded under <root>/fail/vantora-<version>/. Plain file work,
// meant for the decode threads; no widget, no UI thread.
class ThumbnailCache
{
public:
    struct Flavour {
        const char* folder;
        int pixels; // the longest side of its thumbnails
    };
    static constexpr std::array<Flavour, 4> Flavours { { { "normal", 128 }, { "large", 256 },
        { "x-large", 512 }, { "xx-large", 1024 } } };
    // A cached PNG larger than this either way, or longer, is not read.
    static constexpr int LargestSide = 2048;
    static constexpr qint64 LargestFileBytes = 16LL * 1024 * 1024;

    // What a thumbnail is checked against: the file as it is now.
    struct FileFacts {
        QString path; // a PathCodec path
        qint64 mtime = 0; // seconds since 1970
        qint64 size = 0; // bytes
    };
    // Null when the path is not a plain file.
    static std::optional<FileFacts> factsOf(const QString& path);

    // The file's URI as GLib writes it (the bytes of the name, %-escaped
    // but for letters, digits and -_.!~*'()$&+,/:=@), which the file
    // manager hashes too.
    static QByteArray uriOf(const QString& path);
    // The MD5 of the URI in lower-case hex, with ".png".
    static QString fileNameOf(const QString& path);
    // The flavour whose thumbnails cover `devicePixels` (the largest when
    // none does).
    static int flavourFor(int devicePixels);

    // $XDG_CACHE_HOME/thumbnails.
    static QString defaultRoot();
    explicit ThumbnailCache(QString root = defaultRoot());
    const QString& root() const { return m_root; }

    // Whether the path lies in the cache folder, whose files are never
    // thumbnailed (that would feed on itself).
    bool holds(const QString& path) const;
    QString thumbnailPath(const QString& path, int flavour) const;
    QString failurePath(const QString& path) const;

    // The thumbnail in `png` when it is one of `uri` at `facts` (its
    // Thumb::MTime equal, its Thumb::Size equal when given) and no larger
    // than LargestSide; otherwise null. What every cached file goes through.
    static QImage readValid(const QByteArray& png, const QByteArray& uri, const FileFacts& facts);

    // The valid thumbnail of the flavour, or of a larger one when that has
    // none; null when none is valid.
    QImage find(const FileFacts& facts, int flavour) const;
    // Whether this program failed on the file as it is now; `reason` then
    // says why, when the record kept it.
    bool failed(const FileFacts& facts, QString* reason = nullptr) const;

    // Writes the thumbnail (at most the flavour's size) with its keys:
    // to a temporary file beside it, then renamed over it, folders 0700,
    // the file 0600. False when it could not be written.
    bool store(const FileFacts& facts, int flavour, const QImage& thumbnail, QSize fullSize,
        const QString& mimeType = {}) const;
    bool recordFailure(const FileFacts& facts, const QString& reason) const;

private:
    bool write(const QString& target, const QImage& image) const;

    QString m_root;
};
