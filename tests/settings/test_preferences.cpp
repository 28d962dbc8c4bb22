/*
 * Tests how Preferences stores its fields in a per-user INI file through QSettings, and how
 * PreferenceStore keeps an in-memory copy in step with that file. Before any test runs, a
 * process-wide temporary folder is set as XDG_CONFIG_HOME, so Preferences::filePath() resolves
 * inside it. The fixture deletes the file before each test, and writeFile() gives each
 * hand-written file its own later modification time, so every rewrite can be noticed. The tests
 * check a full round trip, check that malformed values fall back to their defaults one by one, and
 * count the store's changed signals to check that only real differences are written and announced.
 */
#include "base/pathcodec.h"
#include "settings/preferences.h"
#include "settings/preferencestore.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>

// Readable failures.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// GoogleTest prints a value in a failed assertion through a PrintTo overload found for its type.
// Here every field is shown, with byte arrays as hex and an unset sort column as none, so a
// mismatch names its field.
void PrintTo(const Preferences& p, std::ostream* os)
{
    *os << "{ lastFolder \"" << p.lastFolder.toStdString() << "\", allPictureTypes " << p.allPictureTypes
        << ", geometry " << p.windowGeometry.toHex().toStdString() << ", state "
        << p.windowState.toHex().toStdString() << ", splitters " << p.splitters.toHex().toStdString()
        << ", sortColumn " << (p.sortColumn ? std::to_string(*p.sortColumn) : std::string("none"))
        << ", sortAscending " << p.sortAscending << ", shuffle " << p.shuffle << ", includeSubfolders "
        << p.includeSubfolders << ", caption " << p.caption << ", colourManaged " << p.colourManaged
        << ", slowZoom " << p.slowZoom << " at " << p.slowZoomAmount << ", screen \""
        << p.showScreen.toStdString() << "\", thumbnailView " << p.thumbnailView << ", thumbnailSize "
        << p.thumbnailSize << " }";
}

namespace
{

// QSettings finds its folder once per process, so the user's config folder
// is a private one from before the first test.
const QString ConfigHome = [] {
    // Being static, the folder outlives every test, and QTemporaryDir deletes it when the process
    // exits.
    static QTemporaryDir dir;
    ::setenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()).constData(), 1);
    // The lambda runs while this file's globals are initialised, before main, so no QSettings
    // object can have looked up its folder yet.
    return dir.path();
}();

// Each test starts without a preferences file; writeFile puts exact bytes in place of what save()
// would produce.
class PreferencesFixture : public ::testing::Test
{
protected:
    // Removing a file that is absent simply returns false, so the first test starts as clean as
    // the later ones.
    void SetUp() override { QFile::remove(Preferences::filePath()); }

    // Writes `text` as the whole Vantora.conf.
    void writeFile(const QByteArray& text)
    {
        // In a fresh config home the program's folder may not exist yet; mkpath creates every
        // missing level.
        QDir().mkpath(ConfigHome + "/Vantora");
        QFile f(Preferences::filePath());
        // An ASSERT in a void helper returns only from the helper. The calling test goes on with a
        // recorded failure.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        // QSettings keeps a file it has read until its time or size changes:
        // each write gets a time of its own.
        static QDateTime when = QDateTime::currentDateTime().addYears(-1);
        // Starting a year back and adding one second per call keeps every stamp distinct, rising
        // and in the past, even for several writes within one real second. The static value
        // carries across all tests in the process.
        when = when.addSecs(1);
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    }
};

} // namespace

TEST_F(PreferencesFixture, LivesInTheUsersConfigFolderAndNowhereElse)
{
    // The path must follow the XDG_CONFIG_HOME set above, not the real home folder.
    EXPECT_EQ(Preferences::filePath(), ConfigHome + "/Vantora/Vantora.conf");
    Preferences p;
    p.lastFolder = "/home/ann/Pictures";
    ASSERT_TRUE(p.save());
    QStringList files;
    // Hidden and Subdirectories together make the walk see every file in the whole tree, dot-files
    // included, so no stray file from save() goes unnoticed.
    QDirIterator it(ConfigHome, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    EXPECT_EQ(files, QStringList { ConfigHome + "/Vantora/Vantora.conf" });
}

TEST_F(PreferencesFixture, MissingFileGivesTheDefaults)
{
    // SetUp removed the file, so this is the no-file path of load().
    const Preferences p = Preferences::load();
    EXPECT_EQ(p, Preferences {});
    // The fields are checked one by one as well, so a changed default fails here even though
    // operator== would still match a default-constructed value; 115 is the default slow-zoom
    // amount.
    EXPECT_TRUE(p.lastFolder.isEmpty());
    EXPECT_FALSE(p.allPictureTypes);
    EXPECT_FALSE(p.sortColumn.has_value());
    EXPECT_FALSE(p.shuffle || p.includeSubfolders || p.caption || p.slowZoom);
    EXPECT_EQ(p.slowZoomAmount, 115);
    EXPECT_TRUE(p.colourManaged);
}

TEST_F(PreferencesFixture, EveryValueComesBackAndNoneRemovesItsKey)
{
    Preferences p;
    // QSettings reads an unquoted INI value that contains a comma as a list, so this string checks
    // that save() writes it in a form that loads back as a single string.
    p.lastFolder = QStringLiteral("/home/ann/Bilder, alt/Ümlaut=ja");
    p.allPictureTypes = true;
    // The lengths are given because these literals hold a zero byte, which would otherwise end
    // them early.
    p.windowGeometry = QByteArray("\x01\xd9\xd0\xcb\0\x03", 6);
    p.windowState = "state";
    p.splitters = QByteArray("\0\xff", 2);
    p.sortColumn = 2;
    p.sortAscending = false;
    p.shuffle = true;
    p.includeSubfolders = true;
    p.caption = true;
    p.colourManaged = false;
    p.slowZoom = true;
    p.slowZoomAmount = 130;
    p.showScreen = QStringLiteral("HDMI-1");
    p.thumbnailView = true;
    p.thumbnailSize = 512;
    ASSERT_TRUE(p.save());
    // operator== compares every field, so one value that is lost or changed fails the round trip.
    EXPECT_EQ(Preferences::load(), p);
    {
        // The raw file is read to check that thumbnailView is stored under list/view as the word,
        // not as a boolean.
        const QSettings file(Preferences::filePath(), QSettings::IniFormat);
        EXPECT_EQ(file.value(QStringLiteral("list/view")).toString(), QStringLiteral("thumbnails"));
    }

    // A folder whose name is not UTF-8 comes back byte for byte.
    p.lastFolder = PathCodec::decode("/home/ann/Bilder-\xe9\xff");
    ASSERT_TRUE(p.save());
    EXPECT_EQ(PathCodec::encode(Preferences::load().lastFolder), QByteArray("/home/ann/Bilder-\xe9\xff"));

    // Back to "none": the keys go, and the defaults read back.
    const Preferences defaults;
    // The defaults hold an empty folder, empty byte arrays and no sort column; each of these must
    // remove its key rather than write an empty value.
    ASSERT_TRUE(defaults.save());
    EXPECT_EQ(Preferences::load(), defaults);
    const QSettings file(Preferences::filePath(), QSettings::IniFormat);
    // The streamed key names which entry was left behind when a check fails.
    for (const char* key :
        { "browse/lastFolder", "window/geometry", "window/state", "window/splitters", "list/sortColumn" })
        EXPECT_FALSE(file.contains(QLatin1String(key))) << key;
}

TEST_F(PreferencesFixture, HostileValuesFallBackToTheirDefaults)
{
    struct Case {
        const char* name;
        QByteArray text;
        // A lambda that changes nothing means every value in that case's text must be rejected.
        std::function<void(Preferences&)> expect; // applied to the defaults
    };
    // The cases pin each range by its edges. thumbnailSize keeps 96 and drops 95 and 513;
    // slowZoomAmount keeps 100 and drops 99 and 131; sortColumn keeps 0 and 1 and drops 4, -1 and
    // text. Truth values accept true or false in any case and the number 1, but not 2 or other
    // words, and colourManaged does not take off. Blanks around numbers and names are trimmed.
    const Case cases[] = {
        { "words for truth values", "[show]\nshuffle=yes\ncaption=banana\nincludeSubfolders=TRUE\n",
            [](Preferences& p) { p.includeSubfolders = true; } },
        { "numbers for truth values", "[browse]\nallPictureTypes=1\n[show]\nshuffle=2\n",
            [](Preferences& p) { p.allPictureTypes = true; } },
        { "sort column out of range", "[list]\nsortColumn=4\nsortAscending=false\n", [](Preferences&) {} },
        { "negative sort column", "[list]\nsortColumn=-1\n", [](Preferences&) {} },
        { "sort column not a number", "[list]\nsortColumn=Name\n", [](Preferences&) {} },
        { "sort column with bad direction", "[list]\nsortColumn=1\nsortAscending=down\n",
            [](Preferences& p) { p.sortColumn = 1; } },
        { "sort column descending", "[list]\nsortColumn= 0 \nsortAscending=false\n",
            [](Preferences& p) {
                // With " 0 " trimmed to a valid column, sortAscending=false takes effect. In the
                // out-of-range case the same line is dropped together with the column.
                p.sortColumn = 0;
                p.sortAscending = false;
            } },
        { "colour management off", "[display]\ncolourManaged=false\n",
            [](Preferences& p) { p.colourManaged = false; } },
        { "a word for colour management", "[display]\ncolourManaged=off\n", [](Preferences&) {} },
        { "a list for a folder", "[browse]\nlastFolder=a, b\n", [](Preferences&) {} },
        { "thumbnails at their smallest", "[list]\nview= Thumbnails \nthumbnailSize=96\n",
            [](Preferences& p) {
                // The view word is matched without regard to case or surrounding blanks.
                p.thumbnailView = true;
                p.thumbnailSize = 96;
            } },
        { "an unknown view and sizes out of range", "[list]\nview=icons\nthumbnailSize=95\n",
            [](Preferences&) {} },
        { "a size too large", "[list]\nview=details\nthumbnailSize=513\n", [](Preferences&) {} },
        { "a size that is no number", "[list]\nthumbnailSize=big\n", [](Preferences&) {} },
        { "text for a geometry", "[window]\ngeometry=hello\nsplitters=@ByteArray(ok)\n",
            [](Preferences& p) { p.splitters = "ok"; } },
        { "slow zoom on, its amount as written", "[show]\nslowZoom=true\nslowZoomAmount= 100\n",
            [](Preferences& p) {
                // 100 is the lowest amount kept, and the blank before it is trimmed.
                p.slowZoom = true;
                p.slowZoomAmount = 100;
            } },
        { "a screen by its name", "[show]\nscreen= DP-2 \n", [](Preferences& p) { p.showScreen = "DP-2"; } },
        { "the main window's screen", "[show]\nscreen=main\n", [](Preferences&) {} },
        { "every screen", "[show]\nscreen=all\n", [](Preferences& p) { p.showScreen = "all"; } },
        { "a screen's name with control characters", "[show]\nscreen=\"DP\\t1\"\n", [](Preferences&) {} },
        { "a list for a screen", "[show]\nscreen=a, b\n", [](Preferences&) {} },
        { "slow zoom amounts out of range", "[show]\nslowZoomAmount=131\n", [](Preferences&) {} },
        { "slow zoom amount below", "[show]\nslowZoomAmount=99\n", [](Preferences&) {} },
        { "slow zoom amount not a number", "[show]\nslowZoom=1\nslowZoomAmount=115%\n",
            [](Preferences& p) { p.slowZoom = true; } },
        { "garbage around a good line", QByteArray("\0\xff[[\n=\n[show]\ncaption=true\n\x01=\x02\n", 31),
            [](Preferences& p) { p.caption = true; } },
    };
    // Each case overwrites the file, and writeFile's fresh time stamp keeps a cached copy of the
    // previous case's file from being read again.
    for (const Case& c : cases) {
        writeFile(c.text);
        Preferences expected;
        c.expect(expected);
        // The case name labels the failure, since all cases share one test.
        EXPECT_EQ(Preferences::load(), expected) << c.name;
    }
}

TEST_F(PreferencesFixture, TheStoreWritesOnlyWhatChangedAndTellsOnce)
{
    // The file differs from the defaults only in shuffle.
    writeFile("[show]\nshuffle=true\n");
    PreferenceStore store;
    QSignalSpy changed(&store, &PreferenceStore::changed);
    store.load();
    // A store starts with the defaults, so a load() that reads the file's different values emits
    // changed once.
    ASSERT_EQ(changed.count(), 1); // the defaults gave way to the file
    EXPECT_TRUE(store.values().shuffle);

    // Another program sets a key meanwhile; this one changes another.
    QSettings other(Preferences::filePath(), QSettings::IniFormat);
    // sync() puts the other writer's key on disk before the store writes, so the store must merge
    // with it rather than overwrite it.
    other.setValue("browse/lastFolder", "/home/ann/elsewhere");
    other.sync();
    Preferences next = store.values();
    next.caption = true;
    next.sortColumn = 2;
    next.sortAscending = false;
    // set() returns true on success and emits changed with the new values first and the previous
    // ones second.
    ASSERT_TRUE(store.set(next));
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.last().at(0).value<Preferences>(), next);
    EXPECT_FALSE(changed.last().at(1).value<Preferences>().caption);
    EXPECT_EQ(store.values(), next);

    Preferences onDisk = next;
    onDisk.lastFolder = "/home/ann/elsewhere"; // kept: this store did not change it
    // The store wrote only the keys it changed, so the folder from the other writer survives on
    // disk while store.values() still lacks it.
    EXPECT_EQ(Preferences::load(), onDisk);

    // The same values again: nothing to write, nothing to tell.
    EXPECT_TRUE(store.set(next));
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(PreferencesFixture, TheStoreReadsTheFileAgainOnlyWhenItChanged)
{
    // The spy is attached after load(), so the signal from the initial load is not counted.
    writeFile("[show]\ncaption=true\n");
    PreferenceStore store;
    store.load();
    QSignalSpy changed(&store, &PreferenceStore::changed);

    // The file has not changed since load(), so there is nothing to re-read.
    store.reloadIfChanged();
    EXPECT_EQ(changed.count(), 0);

    // What the store wrote itself is no news to it.
    Preferences next = store.values();
    next.shuffle = true;
    ASSERT_TRUE(store.set(next));
    ASSERT_EQ(changed.count(), 1);
    // The store's own write must not look like an outside change, or every set() would be
    // announced twice.
    store.reloadIfChanged();
    EXPECT_EQ(changed.count(), 1);

    // Another Vantora writes the file: read again and told.
    writeFile("[show]\ncaption=false\nincludeSubfolders=true\n");
    store.reloadIfChanged();
    ASSERT_EQ(changed.count(), 2);
    Preferences expected;
    // caption=false equals the default, so only includeSubfolders differs from a
    // default-constructed value.
    expected.includeSubfolders = true;
    EXPECT_EQ(store.values(), expected);

    // A hostile file reads as the defaults, as at the start.
    writeFile(QByteArray("\0\xff[[\n[show]\ncaption=banana\n", 27));
    store.reloadIfChanged();
    // caption=banana is rejected and nothing else in the text parses, so includeSubfolders from
    // the previous file also returns to its default.
    EXPECT_EQ(store.values(), Preferences {});
}
