/*
 * Tests SettingsFile, which reads and writes the slide-show settings as key=value lines in
 * config.cfg, together with the NumberText parsers it uses for numbers and flags. Each parse case
 * writes its bytes into an AppFolderFixture folder and compares load() with a default
 * SlideShowSettings changed by the case's lambda, so a case states only the fields it expects to
 * move. Other tests cover missing, unreadable and oversized files, the CRLF lines that save()
 * writes, saves that fail or stop part-way and must keep the previous file, and the choice between
 * a folder beside the program and the user's config folder.
 */
#include "base/numbertext.h"
#include "settings/settings.h"
#include "support/testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>

using namespace SettingsFile;
using namespace NumberText;
using testsupport::AppFolderFixture;

namespace
{

// In US English, a comma groups thousands and a dot marks decimals. This is the locale of every
// parse case that names no other.
const QLocale kUs(QLocale::English, QLocale::UnitedStates);
// The program's 127 effects; old files were written for exactly these.
constexpr int kEffectCount = 127;
// This array holds a zero byte, so it is used with an explicit length. Two ShowStep lines follow
// the noise, and 8 wins as the later one, even though it has no line end.
const char kNoise[] = "\0\xff\xfe=\x01\r\n\0ShowStep=9\r\nShowStep=8";
// In German, a dot groups thousands and a comma marks decimals, the reverse of kUs.
const QLocale kGerman(QLocale::German, QLocale::Germany);

struct ParseCase {
    const char* name;
    QByteArray content;
    // The lambda starts from a default-constructed value, so it lists only the fields the case
    // changes.
    std::function<void(SlideShowSettings&)> expect; // applied to the defaults
    QLocale locale = kUs;
};

// Builds config.cfg in an AppFolderFixture local to this call and loads it with the 127-effect
// count. The fixture ends once the result is returned.
SlideShowSettings loaded(const QByteArray& content, const QLocale& locale)
{
    AppFolderFixture app;
    EXPECT_TRUE(app.write(QStringLiteral("config.cfg"), content));
    return SettingsFile::load(app.path(), kEffectCount, locale);
}

} // namespace

// Prints the settings in their file form with each CRLF shown as " | ", so a failed comparison
// stays on one line.
void PrintTo(const SlideShowSettings& s, std::ostream* os)
{
    *os << QString::fromUtf8(SettingsFile::format(s))
               .replace(QStringLiteral("\r\n"), QStringLiteral(" | "))
               .toStdString();
}

TEST(Settings, FileLinesOverDefaults)
{
    // One comma, 398 sevens and one comma make exactly 400 characters; long401 has one seven more,
    // giving 401.
    const QString long400 = u',' + QString(398, u'7') + u',';
    const QString long401 = u',' + QString(399, u'7') + u',';
    // Keys match without regard to case, but a blank before '=' makes a different, unknown key.
    // Numbers are trimmed, must fit in 32 bits and round half to even, so 2.5 gives 2 and 3.5
    // gives 4. Text values keep their blanks and any further '=' signs. A line ends at CRLF, a
    // lone CR or a lone LF. A value that does not convert leaves the earlier value in place.
    const std::vector<ParseCase> cases = {
        { "empty file", "", [](auto&) {} },
        { "key without regard to case", "SHOWDELAY=30\r\n", [](auto& s) { s.Delay = 30; } },
        { "blank beside key is another key", "ShowDelay =30\r\n", [](auto&) {} },
        { "blanks around a number", "ShowDelay=  30 \r\n", [](auto& s) { s.Delay = 30; } },
        { "not a number", "ShowDelay=abc\r\n", [](auto&) {} },
        { "empty number", "ShowDelay=\r\n", [](auto&) {} },
        { "too large for 32 bits", "ShowDelay=2147483648\r\n", [](auto&) {} },
        { "largest 32-bit value", "ShowDelay=2147483647\r\n", [](auto& s) { s.Delay = 2147483647; } },
        { "negative kept", "ShowDelay=-7\r\n", [](auto& s) { s.Delay = -7; } },
        { "half rounds to even (down)", "ShowStep=2.5\r\n", [](auto& s) { s.Step = 2; } },
        { "half rounds to even (up)", "ShowStep=3.5\r\n", [](auto& s) { s.Step = 4; } },
        { "fraction rounds to nearest", "ShowStep=6.7\r\n", [](auto& s) { s.Step = 7; } },
        { "thousands separator of the user", "ShowDelay=1,000\r\n", [](auto& s) { s.Delay = 1000; } },
        { "German decimal comma", "ShowStep=2,5\r\nShowDelay=1.000\r\n",
            [](auto& s) {
                // With the German locale, "2,5" is 2.5 and rounds to even, giving 2, while "1.000"
                // uses the dot as a thousands separator, giving 1000.
                s.Step = 2;
                s.Delay = 1000;
            },
            kGerman },
        { "flag words any case", "Stretch=TRUE\r\nShowCenter=false\r\n",
            [](auto& s) {
                s.Stretch = true;
                s.ShowCenter = false;
            } },
        { "flag numbers", "Stretch=1\r\nRepeat=0\r\nProportional=-3\r\n",
            [](auto& s) {
                // Any nonzero number reads as true, so -3 sets Proportional.
                s.Stretch = true;
                s.Repeat = false;
                s.Proportional = true;
            } },
        { "flag that does not convert", "Repeat=yes\r\nShowCenter=\r\n", [](auto&) {} },
        { "text may be emptied", "BackgroundImage=/x.jpg\r\nBackgroundImage=\r\n", [](auto&) {} },
        { "text keeps further equals signs and blanks", "BackgroundImage= /a=b.jpg \r\n",
            [](auto& s) { s.BackgroundImage = QStringLiteral(" /a=b.jpg "); } },
        { "later line wins", "ShowDelay=5\r\nShowDelay=6\r\n", [](auto& s) { s.Delay = 6; } },
        { "later line that does not convert keeps the earlier", "ShowDelay=5\r\nShowDelay=x\r\n",
            [](auto& s) { s.Delay = 5; } },
        { "lines without a key", "=5\r\nno equals sign\r\nUnknown=3\r\n", [](auto&) {} },
        { "last line needs no end", "Background=2", [](auto& s) { s.Background = 2; } },
        { "a lone CR ends a line", "Background=2\rBackgroundStyle=0\r",
            [](auto& s) {
                // A lone CR ends each of these lines.
                s.Background = 2;
                s.BackgroundStyle = 0;
            } },
        // A file edited with a Unix editor keeps its values.
        { "a lone LF ends a line", "ShowDelay=30\nShowStep=9\n",
            [](auto& s) {
                // A lone LF ends each of these lines, as a Unix editor writes them.
                s.Delay = 30;
                s.Step = 9;
            } },
        { "text ends at a lone LF", "DisableEffects=,3,\nShowStep=9\n",
            [](auto& s) {
                // A text value stops at the LF, so the list does not swallow the next line.
                s.DisableEffects = QStringLiteral(",3,");
                s.Step = 9;
            } },
        { "mixed line ends",
            "Background=2\r\nShowDelay=30\nBackgroundImage=/a b.jpg\rRepeat=False\n\r\nShowStep=9",
            [](auto& s) {
                // The "\n\r\n" run ends the Repeat line and then an empty line, which has no key
                // and is ignored.
                s.Background = 2;
                s.Delay = 30;
                s.BackgroundImage = QStringLiteral("/a b.jpg");
                s.Repeat = false;
                s.Step = 9;
            } },
        { "400 characters kept", ("DisableEffects=" + long400 + "\r\n").toUtf8(),
            [&](auto& s) { s.DisableEffects = long400; } },
        { "401 characters enable everything", ("DisableEffects=" + long401 + "\r\n").toUtf8(),
            [](auto& s) { s.DisableEffects = QStringLiteral(","); } },
        { "binary noise", QByteArray::fromRawData(kNoise, sizeof kNoise - 1), [](auto& s) { s.Step = 8; } },
    };

    for (const ParseCase& c : cases) {
        // SCOPED_TRACE adds the case name to every failure inside this iteration.
        SCOPED_TRACE(c.name);
        SlideShowSettings expected;
        c.expect(expected);
        EXPECT_EQ(loaded(c.content, c.locale), expected);
    }
}

TEST(Settings, MissingOrUnreadableFileGivesDefaults)
{
    AppFolderFixture app;
    // With no config.cfg at all, load() gives the defaults.
    EXPECT_EQ(SettingsFile::load(app.path(), kEffectCount, kUs), SlideShowSettings {});

    // A folder named config.cfg.
    ASSERT_TRUE(QDir(app.path()).mkdir(QStringLiteral("config.cfg")));
    // A folder where the file should be cannot be read as one, so the defaults come back.
    EXPECT_EQ(SettingsFile::load(app.path(), kEffectCount, kUs), SlideShowSettings {});

    AppFolderFixture locked;
    ASSERT_TRUE(locked.write(QStringLiteral("config.cfg"), "ShowDelay=9\r\n"));
    // An empty permission set removes every read, write and execute bit from the file.
    QFile::setPermissions(locked.file(QStringLiteral("config.cfg")), QFileDevice::Permissions {});
    const SlideShowSettings s = SettingsFile::load(locked.path(), kEffectCount, kUs);
    // A user who can still open the file, such as root, cannot produce the unreadable case, so the
    // result is discarded and the test skips.
    if (QFile(locked.file(QStringLiteral("config.cfg"))).open(QIODevice::ReadOnly))
        GTEST_SKIP() << "running with rights that read any file";
    EXPECT_EQ(s, SlideShowSettings {});
}

TEST(Settings, HostileFilesStayCheapAndKeepWhatWasRead)
{
    AppFolderFixture app;
    // 100 MB of one line: only the first bound is looked at, and the cut line is dropped.
    QByteArray huge("ShowStep=9\r\nShowDelay=");
    // The 100 MB value has no line end.
    huge += QByteArray(100 * 1024 * 1024, '7');
    ASSERT_TRUE(app.write(QStringLiteral("config.cfg"), huge));
    QElapsedTimer timer;
    timer.start();
    const SlideShowSettings s = SettingsFile::load(app.path(), kEffectCount, kUs);
    // Two seconds bounds the time load() may spend on the huge file.
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_EQ(s.Step, 9);
    EXPECT_EQ(s.Delay, 25);

    // 10,000 lines: the last valid value wins.
    QByteArray many;
    // The values run from 0 to 9999, one per line.
    for (int i = 0; i < 10000; ++i)
        many += "ShowDelay=" + QByteArray::number(i) + "\r\n";
    ASSERT_TRUE(app.write(QStringLiteral("config.cfg"), many));
    EXPECT_EQ(SettingsFile::load(app.path(), kEffectCount, kUs).Delay, 9999);
}

TEST(Settings, AFileWithUnixLineEndsIsReadAndWrittenBackWithCrLf)
{
    AppFolderFixture app;
    ASSERT_TRUE(app.write(QStringLiteral("config.cfg"),
        "Background=2\nBackgroundStyle=0\nBackgroundColor=255\nBackgroundImage=/p/back.jpg\n"
        "ShowDelay=40\nShowStep=7\nStretch=True\nProportional=True\nShowCenter=False\nRepeat=False\n"
        "DisableEffects=,5,\n"));
    const SlideShowSettings s = SettingsFile::load(app.path(), kEffectCount, kUs);
    EXPECT_EQ(s.Delay, 40);
    EXPECT_EQ(s.BackgroundImage, QStringLiteral("/p/back.jpg"));
    EXPECT_EQ(s.DisableEffects, QStringLiteral(",5,"));
    // save() writes its own fixed key order with CRLF endings, whatever line ends it read. This
    // file already listed the keys in that order, so only the endings change.
    ASSERT_TRUE(SettingsFile::save(app.path(), s).ok);
    EXPECT_EQ(app.read(QStringLiteral("config.cfg")),
        QByteArray(
            "Background=2\r\nBackgroundStyle=0\r\nBackgroundColor=255\r\nBackgroundImage=/p/back.jpg\r\n"
            "ShowDelay=40\r\nShowStep=7\r\nStretch=True\r\nProportional=True\r\n"
            "ShowCenter=False\r\nRepeat=False\r\nDisableEffects=,5,\r\n"));
}

TEST(Settings, SaveWritesElevenLinesAndReadsBack)
{
    AppFolderFixture app;
    // A default-constructed value fixes the defaults as written: eleven lines, flags as True or
    // False, and empty text values written as a key with nothing after '='.
    ASSERT_TRUE(SettingsFile::save(app.path(), SlideShowSettings {}).ok);
    EXPECT_EQ(app.read(QStringLiteral("config.cfg")),
        QByteArray("Background=1\r\nBackgroundStyle=3\r\nBackgroundColor=0\r\nBackgroundImage=\r\n"
                   "ShowDelay=25\r\nShowStep=4\r\nStretch=False\r\nProportional=False\r\n"
                   "ShowCenter=True\r\nRepeat=True\r\nDisableEffects=\r\n"));

    SlideShowSettings s;
    s.Background = 2;
    s.BackgroundStyle = 7;
    s.BackgroundColor = 16777215;
    // A non-ASCII path with blanks and an '=' checks that text values survive a save and a load
    // unchanged.
    s.BackgroundImage = QStringLiteral("/home/zoë/Bilder/Größe=1 日本.jpg");
    s.Delay = -40;
    s.Step = 100;
    s.Stretch = true;
    s.Proportional = true;
    s.ShowCenter = false;
    s.Repeat = false;
    s.DisableEffects = QStringLiteral(",3,17,42,");
    // The saved numbers carry no separators, so reading the file back with either locale must give
    // the same values.
    for (const QLocale& locale : { kUs, kGerman }) {
        ASSERT_TRUE(SettingsFile::save(app.path(), s).ok);
        EXPECT_EQ(SettingsFile::load(app.path(), kEffectCount, locale), s);
    }
}

TEST(Settings, FailedSaveIsReportedAndKeepsTheOldFile)
{
    AppFolderFixture app;
    SlideShowSettings old;
    old.Delay = 77;
    ASSERT_TRUE(SettingsFile::save(app.path(), old).ok);

    // A folder that cannot be written to.
    const QString folder = app.path();
    // With read and execute only, the folder's contents can be listed but no file can be created
    // or replaced in it.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    SlideShowSettings changed;
    changed.Delay = 5;
    const SettingsFile::SaveResult result = SettingsFile::save(folder, changed);
    // Write permission is restored before any assertion, so an early return cannot leave the
    // folder locked for the fixture.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // A user who can write anywhere, such as root, saves successfully despite the permissions, so
    // the test cannot check a failure.
    if (result.ok)
        GTEST_SKIP() << "running with rights that write anywhere";
    EXPECT_FALSE(result.error.isEmpty());
    // Even on failure, result.path names the file that save() meant to write.
    EXPECT_EQ(result.path, app.file(QStringLiteral("config.cfg")));
    EXPECT_EQ(SettingsFile::load(folder, kEffectCount, kUs).Delay, 77);
}

TEST(Settings, WriteThatFailsHalfWayKeepsTheOldFile)
{
    AppFolderFixture app;
    SlideShowSettings old;
    old.Delay = 77;
    ASSERT_TRUE(SettingsFile::save(app.path(), old).ok);

    // A file size limit binds even root: the write stops part-way, as on a full disk.
    SlideShowSettings changed;
    // A 4000-character value makes the file longer than the 1024-byte limit set below.
    changed.BackgroundImage = QString(4000, u'x');
    struct rlimit saved {
    };
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // When a write passes the file size limit, SIGXFSZ would end the process by default. Ignoring
    // it makes the write fail with an error instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 1024;
    // The limit applies to this process only, and only its soft value is lowered.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const SettingsFile::SaveResult result = SettingsFile::save(app.path(), changed);
    // The limit and the handler are restored before any assertion, so a failing check cannot leave
    // them in force for later tests.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_EQ(SettingsFile::load(app.path(), kEffectCount, kUs), old);
    // The folder must hold config.cfg and nothing else, so no partly written file remains beside
    // it.
    EXPECT_EQ(QDir(app.path()).entryList(QDir::Files), QStringList { QStringLiteral("config.cfg") });
}

TEST(SettingsLocation, BesideAWritableProgramElseInTheUsersConfigFolder)
{
    struct Case {
        const char* what;
        bool writable;
        const char* userFolder;
        SettingsFile::Location expected;
    };
    const QString app = QStringLiteral("/usr/lib/vantora/");
    // A writable program folder is used alone, with no second path. Otherwise the user's folder
    // comes first and ends with exactly one slash, trailing slashes added or doubled ones
    // collapsed, and the program folder follows as the place to read from.
    const Case cases[] = {
        { "ready-to-run folder", true, "/home/ann/.config/Vantora", { app, {} } },
        { "installed", false, "/home/ann/.config/Vantora", { "/home/ann/.config/Vantora/", app } },
        { "installed, folder given with a slash", false, "/home/ann/.config/Vantora/",
            { "/home/ann/.config/Vantora/", app } },
        { "installed, XDG_CONFIG_HOME elsewhere", false, "/srv/conf//Vantora",
            { "/srv/conf/Vantora/", app } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(SettingsFile::locate(app, c.writable, QString::fromUtf8(c.userFolder)), c.expected)
            << c.what;
}

TEST(SettingsLocation, TheProgramsFileIsTheDefaultUntilTheUserSavesTheirOwn)
{
    AppFolderFixture program;
    AppFolderFixture home;
    ASSERT_TRUE(program.write(QStringLiteral("config.cfg"), "ShowDelay=42\r\nRepeat=False\r\n"));
    // A new account: not even the config folder is there yet.
    const SettingsFile::Location location
        = SettingsFile::locate(program.path(), false, home.file(QStringLiteral(".config/Vantora")));

    // The user's folder has no file yet, so load() reads the program's config.cfg.
    SlideShowSettings s = SettingsFile::load(location, kEffectCount, kUs);
    EXPECT_EQ(s.Delay, 42);
    EXPECT_FALSE(s.Repeat);

    s.Step = 9;
    // save() writes only to the user's folder and creates the missing .config/Vantora levels on
    // the way.
    const SettingsFile::SaveResult saved = SettingsFile::save(location, s);
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();
    EXPECT_EQ(saved.path, home.file(QStringLiteral(".config/Vantora/config.cfg")));
    EXPECT_EQ(home.read(QStringLiteral(".config/Vantora/config.cfg")), SettingsFile::format(s));
    // The program's own file is left byte for byte as it was.
    EXPECT_EQ(program.read(QStringLiteral("config.cfg")), QByteArray("ShowDelay=42\r\nRepeat=False\r\n"));

    // From now on the user's file alone counts, even where it leaves a default.
    ASSERT_TRUE(home.write(QStringLiteral(".config/Vantora/config.cfg"), "ShowStep=3\r\n"));
    // Delay and Repeat return to their defaults here, not to 42 and False from the program's file.
    SlideShowSettings own;
    own.Step = 3;
    EXPECT_EQ(SettingsFile::load(location, kEffectCount, kUs), own);
}

TEST(SettingsLocation, NoFileAnywhereGivesTheDefaultsAndTheProgramFolderIsNeverMade)
{
    AppFolderFixture home;
    // This program folder does not exist, and the test checks that it is never created.
    const QString gone = home.file(QStringLiteral("no-program/"));
    const SettingsFile::Location installed
        = SettingsFile::locate(gone, false, home.file(QStringLiteral("conf/Vantora")));
    // Neither the user's folder nor the program folder holds a file, so load() gives the defaults.
    EXPECT_EQ(SettingsFile::load(installed, kEffectCount, kUs), SlideShowSettings {});

    // Claiming a missing folder is writable still makes save() fail, and that failure must not
    // create the folder.
    const SettingsFile::Location beside = SettingsFile::locate(gone, true, home.file(QStringLiteral("conf")));
    EXPECT_FALSE(SettingsFile::save(beside, SlideShowSettings {}).ok);
    EXPECT_FALSE(QFileInfo::exists(gone));
}

TEST(SettingsLocation, ATemporaryFolderIsWritableAndAMissingOneIsNot)
{
    AppFolderFixture app;
    EXPECT_TRUE(SettingsFile::writableFolder(app.path()));
    EXPECT_FALSE(SettingsFile::writableFolder(app.file(QStringLiteral("missing"))));
    // An empty path counts as not writable.
    EXPECT_FALSE(SettingsFile::writableFolder(QString()));
    // With only the folder given, locate() checks writableFolder itself; this temporary folder
    // passes, so the settings sit beside it with no second path.
    EXPECT_EQ(SettingsFile::locate(app.path()), (SettingsFile::Location { app.path(), {} }));
}

TEST(Settings, SaveIntoMissingFolderFails)
{
    // The root-level folder does not exist, and save() must report an error message rather than
    // create it.
    const SettingsFile::SaveResult result
        = SettingsFile::save(QStringLiteral("/nonexistent-vantora-folder/"), SlideShowSettings {});
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.isEmpty());
}

TEST(Settings, EffectDisabledTest)
{
    // Each number in the list is fenced by commas, and contains() matches a whole entry only.
    const QString list = QStringLiteral(",3,17,42,");
    EXPECT_TRUE(DisabledEffects::contains(list, 3));
    EXPECT_TRUE(DisabledEffects::contains(list, 42));
    EXPECT_FALSE(DisabledEffects::contains(list, 4));
    EXPECT_FALSE(DisabledEffects::contains(list, 1)); // "1" occurs only inside ",17,"
    // Both an empty list and a lone comma disable nothing.
    EXPECT_FALSE(DisabledEffects::contains(QString(), 3));
    EXPECT_FALSE(DisabledEffects::contains(QStringLiteral(","), 3));
}

TEST(NumberText, IntegersAndFlags)
{
    // The value is written as -2147483647 - 1 because 2147483648 on its own does not fit in an
    // int. One below this smallest int is rejected.
    EXPECT_EQ(readInteger(u"-2147483648", kUs), -2147483647 - 1);
    EXPECT_EQ(readInteger(u"-2147483649", kUs), std::nullopt);
    // Rounding is half to even in both signs: 0.5 gives 0, 1.5 gives 2 and -2.5 gives -2.
    EXPECT_EQ(readInteger(u"0.5", kUs), 0);
    EXPECT_EQ(readInteger(u"1.5", kUs), 2);
    EXPECT_EQ(readInteger(u"-2.5", kUs), -2);
    // Infinity, NaN and blank text are all rejected rather than given some integer.
    EXPECT_EQ(readInteger(u"inf", kUs), std::nullopt);
    EXPECT_EQ(readInteger(u"nan", kUs), std::nullopt);
    EXPECT_EQ(readInteger(u"   ", kUs), std::nullopt);
    EXPECT_EQ(readFlag(u"tRuE", kUs), true);
    EXPECT_EQ(readFlag(u"0", kUs), false);
    // Any nonzero number is true, fractions included. An empty flag is no value at all.
    EXPECT_EQ(readFlag(u"0.25", kUs), true);
    EXPECT_EQ(readFlag(u"", kUs), std::nullopt);
}
