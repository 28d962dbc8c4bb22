/*
 * Reads the desktop entry and the AppStream file from the package directory the build names. It
 * then compares the MIME types each one lists, as sets, with those gathered from
 * PictureTypes::all(). Each test also counts the raw entries, because a set would hide a
 * duplicate.
 */
#include "picture/picturetypes.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

// The desktop entry and the AppStream data name the MIME types "Open with"
// and software centres offer Vantora for: exactly those of the types table.
namespace
{

QByteArray packageFile(const char* name)
{
    QFile file(QStringLiteral(VANTORA_PACKAGE_DIR "/") + QLatin1String(name));
    // A missing file gives an empty array, so the test fails on its match or its set comparison
    // instead of stopping.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QSet<QString> tableTypes()
{
    QSet<QString> types;
    // Empty strings in a type's MIME list are skipped, so they never count as types.
    for (const PictureTypes::Type& type : PictureTypes::all())
        for (std::string_view mime : type.mimeTypes)
            if (!mime.empty())
                types.insert(QString::fromLatin1(mime.data(), qsizetype(mime.size())));
    return types;
}

} // namespace

TEST(PackageTypes, TheDesktopEntryOffersEveryTypeReadAndNoOther)
{
    const QString entry = QString::fromUtf8(packageFile("vantora.desktop"));
    const QRegularExpressionMatch line
        = QRegularExpression(QStringLiteral("^MimeType=(.*)$"), QRegularExpression::MultilineOption)
              .match(entry);
    ASSERT_TRUE(line.hasMatch()) << entry.toStdString();
    QStringList listed = line.captured(1).split(u';');
    // Because the list ends in ";", splitting leaves an empty last element, which is checked and
    // removed.
    ASSERT_EQ(listed.takeLast(), QString()); // the list ends in ";"
    const QSet<QString> desktopTypes(listed.begin(), listed.end());
    EXPECT_EQ(listed.size(), desktopTypes.size()) << "a type listed twice";
    EXPECT_EQ(desktopTypes, tableTypes());
    // A lower bound, so an empty table and an empty list cannot pass as equal.
    EXPECT_GE(tableTypes().size(), 9);
}

TEST(PackageTypes, TheAppStreamDataProvidesEveryTypeReadAndNoOther)
{
    const QString metainfo = QString::fromUtf8(packageFile("vantora.metainfo.xml"));
    QSet<QString> provided;
    int count = 0;
    QRegularExpressionMatchIterator it
        = QRegularExpression(QStringLiteral("<mediatype>([^<]*)</mediatype>")).globalMatch(metainfo);
    while (it.hasNext()) {
        provided.insert(it.next().captured(1));
        ++count;
    }
    EXPECT_EQ(count, provided.size()) << "a type provided twice";
    EXPECT_EQ(provided, tableTypes());
}
