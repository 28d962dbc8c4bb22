/*
 * Checks the catalogue's text helpers against fixed tables: the current folder taken from a
 * browse-tree buffer, and the totals, decimal, size, date and details strings. Most tests use both
 * a US and a German locale, and the date test adds Finnish and the C locale. Each table-driven
 * test loops over its cases with a trace naming the row, so a failing row is reported and the rest
 * still run.
 */
#include "catalogue/currentfolder.h"
#include "catalogue/textformats.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace
{

// Fixed locales built once, so the expected strings never depend on the machine's own locale:
// comma grouping with a dot for decimals in kUs, the reverse in kDe.
const QLocale kUs(QLocale::English, QLocale::UnitedStates);
const QLocale kDe(QLocale::German, QLocale::Germany);

// Builds a string with one NUL between two Latin-1 parts, the shape of a buffer whose text ends at
// its first NUL; withNul("/a", "") gives "/a" followed by a single NUL.
QString withNul(const char* before, const char* after)
{
    return QString::fromLatin1(before) + QChar(u'\0') + QString::fromLatin1(after);
}

} // namespace

TEST(currentFolderFor, DerivesTheFolderFromTheTreeBuffer)
{
    // The application folder, with its trailing slash, is the expected answer for empty or
    // all-blank input, while the start-up value without the slash comes back as given.
    const QString app = QStringLiteral("/opt/vantora/");
    // 240 blanks pad the buffer after its NUL, as a fixed-width field would.
    const QString blanks(240, u' ');
    struct Case {
        QString browsePath;
        QString expected;
    } cases[] = {
        { withNul("/home/ann/Pictures", "") + blanks, QStringLiteral("/home/ann/Pictures") },
        { withNul("/", "") + blanks, QStringLiteral("/") },
        { withNul("", "") + blanks, QString() }, // entry without a path
        { QStringLiteral("/opt/vantora"), QStringLiteral("/opt/vantora") }, // start-up value
        { QString(), app }, { QStringLiteral("    "), app },
        { QStringLiteral("  /my pics  "), QStringLiteral("/my pics") },
        { withNul("/a", "") + QChar(u'\0') + QStringLiteral("  "), withNul("/a", "") }, // one NUL only
        { QStringLiteral("\t/tab\t"), QStringLiteral("\t/tab\t") }, // only blanks are trimmed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.browsePath.toStdString());
        EXPECT_EQ(Catalogue::currentFolderFor(c.browsePath, app), c.expected);
    }
}

// Units switch only above each limit: up to 1024 bytes the grouped byte count shows with no unit,
// above it KB, above 1,048,576 MB; e.g. 1536 / 1024 gives 1.5KB, 1025 gives 1.0KB, 1048576 stays
// 1,024.0KB, and 1293942 / 1048576 ≈ 1.234 gives 1.23MB. Zero bytes gives its own " 0 KB" text,
// and "files" stays plural even for one.
TEST(TextFormats, TotalsTextAtItsLimits)
{
    struct Case {
        qsizetype count;
        double bytes;
        // Held by reference to the file-scope locales, which outlive the table.
        const QLocale& locale;
        const char* expected;
    } cases[] = {
        { 0, 0, kUs, "Total: 0 files,  0 KB" },
        { 1, 500, kUs, "Total: 1 files, 500" },
        { 1, 1, kUs, "Total: 1 files, 1" },
        { 2, 1024, kUs, "Total: 2 files, 1,024" },
        { 2, 1025, kUs, "Total: 2 files, 1.0KB" },
        { 2, 1536, kUs, "Total: 2 files, 1.5KB" },
        { 4, 1048576, kUs, "Total: 4 files, 1,024.0KB" },
        { 4, 1048577, kUs, "Total: 4 files, 1.0MB" },
        { 3, 2621440, kUs, "Total: 3 files, 2.5MB" },
        { 5, 1293942, kUs, "Total: 5 files, 1.23MB" },
        { 1, 3221225472.0, kUs, "Total: 1 files, 3,072.0MB" },
        { 1, 3221225472.0, kDe, "Total: 1 files, 3.072,0MB" },
        { 2, 1024, kDe, "Total: 2 files, 1.024" },
        { 0, 0, kDe, "Total: 0 files,  0 KB" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(TextFormats::totalsText(c.count, c.bytes, c.locale), QString::fromUtf8(c.expected));
    }
}

// At least one decimal and at most two: 2 becomes 2.0, 1.234 rounds to 1.23, and 0.999 rounds up
// to 1.0, not 1.00.
TEST(TextFormats, DecimalShowsOneOrTwoDecimals)
{
    struct Case {
        double value;
        const char* us;
        const char* de;
    } cases[] = {
        { 1.5, "1.5", "1,5" },
        { 2, "2.0", "2,0" },
        { 1.234, "1.23", "1,23" },
        { 0.999, "1.0", "1,0" },
        { 1234.56, "1,234.56", "1.234,56" },
        { 0, "0.0", "0,0" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextFormats::formatDecimal(c.value, kUs), QString::fromUtf8(c.us));
        EXPECT_EQ(TextFormats::formatDecimal(c.value, kDe), QString::fromUtf8(c.de));
    }
}

// Sizes are unsigned 64-bit, grouped by threes with the locale's separator, up to the largest
// uint64, a value a double cannot hold exactly.
TEST(TextFormats, SizeGroupsThousandsInTheUsersFormat)
{
    struct Case {
        std::uint64_t bytes;
        const char* us;
        const char* de;
    } cases[] = {
        { 0, "0", "0" },
        { 999, "999", "999" },
        { 1000, "1,000", "1.000" },
        { 1234567, "1,234,567", "1.234.567" },
        { 3221225472ull, "3,221,225,472", "3.221.225.472" }, // past 32 bits
        { 18446744073709551615ull, "18,446,744,073,709,551,615", "18.446.744.073.709.551.615" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextFormats::formatSize(c.bytes, kUs), QString::fromUtf8(c.us));
        EXPECT_EQ(TextFormats::formatSize(c.bytes, kDe), QString::fromUtf8(c.de));
    }
}

TEST(TextFormats, DateUsesTheUsersSeparators)
{
    // Fields in the order year, month, day, hour, minute, second, as the expected "2003/11/05
    // 01:56:37" shows.
    const TextFormats::LocalTime t { 2003, 11, 5, 1, 56, 37 };
    // Year/month/day with zero padding in every locale here; only the separators change, slash for
    // US and dot for German.
    EXPECT_EQ(TextFormats::formatModified(t, kUs), QStringLiteral("2003/11/05 01:56:37"));
    EXPECT_EQ(TextFormats::formatModified(t, kDe), QStringLiteral("2003.11.05 01:56:37"));
    const QLocale fi(QLocale::Finnish, QLocale::Finland); // writes times as 1.56
    EXPECT_EQ(TextFormats::formatModified(t, fi), QStringLiteral("2003.11.05 01.56.37"));
    // The C locale writes its dates with a month name: the usual separators stand in.
    EXPECT_EQ(TextFormats::formatModified(t, QLocale::c()), QStringLiteral("2003/11/05 01:56:37"));
    // The last second of a year checks that nothing rolls over.
    EXPECT_EQ(TextFormats::formatModified({ 1999, 12, 31, 23, 59, 59 }, kUs),
        QStringLiteral("1999/12/31 23:59:59"));
    // A time stamp from a hostile file system still has the usual shape.
    EXPECT_EQ(TextFormats::formatModified({ 123456, 99, -3, 25, 61, 70 }, kUs).size(), 19);
}

// Size and date are joined by ", " with " bytes" after the size; the WxH part is added only for a
// valid QSize.
TEST(TextFormats, DetailsTextWithAndWithoutDimensions)
{
    EXPECT_EQ(TextFormats::detailsText("1,234,567", "2003/11/05 01:56:37", QSize(640, 480)),
        QStringLiteral("1,234,567 bytes, 2003/11/05 01:56:37, 640x480"));
    EXPECT_EQ(TextFormats::detailsText("1,234,567", "2003/11/05 01:56:37", QSize()),
        QStringLiteral("1,234,567 bytes, 2003/11/05 01:56:37"));
}
