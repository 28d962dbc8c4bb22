/*
 * Checks that PathCodec turns any file-name bytes into a QString and back to the same bytes, even
 * when the bytes are not valid UTF-8. A byte that cannot be decoded becomes a lone code unit (0xE9
 * gives 0xDCE9 in the test), which displayText shows as U+FFFD. The second test creates such a
 * name on disk with POSIX calls and opens it through the decoded text.
 */
#include "base/pathcodec.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

TEST(PathCodec, EveryByteNameRoundTrips)
{
    const QByteArray names[] = {
        "plain.jpg",
        "Gr\xc3\xb6\xc3\x9f"
        "e.jpg", // valid UTF-8
        "\xe6\x97\xa5\xe6\x9c\xac.jpg", // CJK
        "\xf0\x9f\x93\xb7.jpg", // outside the BMP
        "latin1-\xe9t\xe9.jpg", // not UTF-8
        "\xff\xfe\x80.jpg", // stray bytes
        "cut-\xe6\x97.jpg", // truncated sequence
        "\xed\xa0\x80.jpg", // encoded surrogate: invalid
        "\xc0\xaf.jpg", // overlong
    };
    for (const QByteArray& name : names) {
        // The hex form is traced because these names may not print.
        SCOPED_TRACE(name.toHex().toStdString());
        const QString text = PathCodec::decode(name);
        EXPECT_EQ(PathCodec::encode(text), name);
        EXPECT_FALSE(PathCodec::displayText(text).isEmpty());
    }
    EXPECT_EQ(PathCodec::decode("latin1-\xe9.jpg"),
        QStringLiteral("latin1-") + QChar(0xDCE9) + QStringLiteral(".jpg"));
    EXPECT_EQ(PathCodec::displayText(PathCodec::decode("a\xe9")), QStringLiteral("a\uFFFD"));
}

TEST(PathCodec, OpensAFileWhoseNameIsNotUtf8)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.path()) + "/bild-\xe9\xff.jpg";
    // Raw open writes the bytes exactly as given, without going through Qt's file-name encoding.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "abc", 3), 3);
    ::close(fd);

    QFile file;
    ASSERT_TRUE(PathCodec::openForReading(file, PathCodec::decode(path)));
    EXPECT_EQ(file.readAll(), QByteArray("abc"));

    QFile missing;
    // A missing file fails and leaves an error message.
    EXPECT_FALSE(PathCodec::openForReading(missing, PathCodec::decode(path + "-gone")));
    EXPECT_FALSE(missing.errorString().isEmpty());
    ::unlink(path.constData()); // QTemporaryDir cannot name it to remove it
}
