/*
 * Tests the options dialog by driving its named child widgets with clicks, keys, clipboard pastes
 * and setter calls. It then checks the controls, the settings record, the config.cfg written into
 * the application folder, and the separate preferences file. OptionsRig alters a default settings
 * record, loads the preferences, and opens one dialog; get() searches that dialog, so open() must
 * come first. A FakePrompts member's answers are set beforehand, and the messages and requests it
 * records are checked afterwards. Two tests reach the dialog only through ShowOptionsDialog,
 * acting from a zero-delay timer inside its modal loop, and one test covers FindsOrdinaryFile on
 * its own.
 */
#include "base/filesearch.h"
#include "dialogs/optionsdialog.h"
#include "dialogs/savenotice.h"
#include "layoutcheck.h"
#include "settings/preferencestore.h"
#include "settings/settings.h"
#include "support/fakeprompts.h"
#include "support/testsupport.h"
#include "widgets/colorswatch.h"
#include "widgets/skin.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

using testsupport::AppFolderFixture;
using testsupport::FakePrompts;

namespace
{

// OK writes the user's preferences: here they go to a folder of the test's own.
const QString ConfigHome = [] {
    // Being static, the folder lives until the process ends, so every test in the run writes its
    // preferences into the same place. The lambda runs once, during static initialisation, which
    // comes before any test.
    static QTemporaryDir dir;
    // Sets the variable before any test runs, so preference reads and writes in this process go to
    // the temporary folder instead of the user's own.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
    return dir.path();
}();

// One options dialog over a temporary application folder.
struct OptionsRig {
    // Owns a temporary folder that every rig path below is built on; its path ends in a slash,
    // since file names are appended to it directly.
    AppFolderFixture app;
    SlideShowSettings settings;
    PreferenceStore preferences;
    // Passed to the dialog as the folder to save into. A test may change it before open(), as the
    // failed-save test does, while saved() still looks in app's folder.
    QString appFolder = app.path();
    // Only passed to the dialog; the refused-OK test checks that the picture chooser starts here.
    QString pictureFolder = app.path() + QStringLiteral("pictures/");
    FakePrompts prompts;
    // Held by pointer so the dialog outlives its own closing, and result() and isVisible() can
    // still be read after OK, Cancel or a key has closed it.
    std::unique_ptr<OptionsDialog> dialog;

    // The callback edits the default record before the dialog exists, so open() shows the altered
    // values; without a callback the record stays as default-constructed.
    explicit OptionsRig(const std::function<void(SlideShowSettings&)>& record = {})
    {
        if (record)
            record(settings);
    }
    OptionsDialog& open()
    {
        // Reloaded on each open, so a Preferences file saved by the test just before shows up in
        // the check boxes, spin box and screen list.
        preferences.load();
        // The dialog is given the record and store by reference; after OK, tests read the stored
        // values back from the rig's own settings and preferences.
        dialog = std::make_unique<OptionsDialog>(
            settings, preferences, SettingsFile::beside(appFolder), pictureFolder);
        // Shown so that visibility, geometry and focus checks see a laid-out window.
        dialog->show();
        return *dialog;
    }
    template <class W> W* get(const char* name)
    {
        // Looks up the whole child tree by object name, so a widget on any tab page is found,
        // whether or not that page is shown.
        W* w = dialog->findChild<W*>(QString::fromLatin1(name));
        // A non-fatal check, because ASSERT cannot be used in a function that returns a value; the
        // test goes on with whatever pointer was found.
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QLineEdit* delay() { return get<QLineEdit>("delayEdit"); }
    QLineEdit* step() { return get<QLineEdit>("stepEdit"); }
    QScrollBar* delayBar() { return get<QScrollBar>("delaySlider"); }
    QScrollBar* stepBar() { return get<QScrollBar>("stepSlider"); }
    // Goes through QAbstractButton, so the same call presses push buttons, check boxes and radio
    // buttons.
    void click(const char* name) { get<QAbstractButton>(name)->click(); }
    // Tests only whether the file exists; tests that care about its content read it back and
    // compare it with SettingsFile::format.
    bool saved() const { return QFileInfo::exists(app.file(QStringLiteral("config.cfg"))); }
};

} // namespace

TEST(OptionsDialog, NumberBoxesAndBars)
{
    // Each case gives an optional record change, an action on the open dialog, the box texts and
    // bar positions expected before OK, and the Delay and Step stored after it.
    struct Case {
        const char* name;
        std::function<void(SlideShowSettings&)> record;
        std::function<void(OptionsRig&)> act;
        QString delayText;
        int delayBar;
        QString stepText;
        int stepBar;
        qint32 storedDelay;
        qint32 storedStep;
    };
    // Used by the cases that only check how the dialog opens.
    const auto none = [](OptionsRig&) {};
    // Select-all then Delete empties the box first, so the typed keys replace the whole text
    // instead of being inserted into it.
    const auto retype = [](QLineEdit* box, const char* keys) {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, QString::fromLatin1(keys));
    };
    // On opening, Delay is clamped to 1000 at most, and Step into 1..100; for example, a record
    // holding Step 250 opens with "100" in the box and the bar at 100, and stores 100. A negative
    // Delay such as -7 is kept as text and stored unchanged, while its bar rests at 0.
    const std::vector<Case> cases = {
        { "defaults", {}, none, "25", 25, "4", 4, 25, 4 },
        { "delay above range opens as 1000", [](auto& s) { s.Delay = 5000; }, none, "1000", 1000, "4", 4,
            1000, 4 },
        { "step 0 opens as 1", [](auto& s) { s.Step = 0; }, none, "25", 25, "1", 1, 25, 1 },
        { "step above range opens as 100", [](auto& s) { s.Step = 250; }, none, "25", 25, "100", 100, 25,
            100 },
        { "negative delay kept, bar stays at 0", [](auto& s) { s.Delay = -7; }, none, "-7", 0, "4", 4, -7,
            4 },
        { "typed 1234 ends as 1000", {}, [&](OptionsRig& r) { retype(r.delay(), "1234"); }, "1000", 1000, "4",
            4, 1000, 4 },
        { "letters ignored", {}, [&](OptionsRig& r) { retype(r.delay(), "1x2b-3 "); }, "123", 123, "4", 4,
            123, 4 },
        { "leading zero left as typed", {}, [&](OptionsRig& r) { retype(r.delay(), "025"); }, "025", 25, "4",
            4, 25, 4 },
        { "backspace discarded", {},
            [](OptionsRig& r) {
                // With the cursor after "25", Backspace would leave "2"; the case expects "25"
                // still, so the box discards Backspace.
                r.delay()->setFocus();
                r.delay()->end(false);
                QTest::keyClick(r.delay(), Qt::Key_Backspace);
            },
            "25", 25, "4", 4, 25, 4 },
        { "emptied by Delete keeps the earlier value", [](auto& s) { s.Delay = 70; },
            [](OptionsRig& r) {
                // From the start of "70", the first Delete leaves "0" and moves the bar to 0; the
                // second leaves "", which moves nothing. OK then stores the earlier 70.
                r.delay()->setFocus();
                r.delay()->home(false);
                QTest::keyClick(r.delay(), Qt::Key_Delete);
                QTest::keyClick(r.delay(), Qt::Key_Delete);
            },
            "", 0, "4", 4, 70, 4 }, // "70" -> "0" moves the bar; "" does not
        { "pasted text that is no number", {},
            [](OptionsRig& r) {
                // Pasted non-digits stay visible in the step box, but the bar stays at 4 and OK
                // stores the earlier 4.
                QApplication::clipboard()->setText(QStringLiteral("abc"));
                r.step()->selectAll();
                r.step()->paste();
            },
            "25", 25, "abc", 4, 25, 4 },
        { "pasted number above range", {},
            [](OptionsRig& r) {
                // A pasted 5000 is clamped like a typed one: the box and bar show 100, and 100 is
                // stored.
                QApplication::clipboard()->setText(QStringLiteral("5000"));
                r.step()->selectAll();
                r.step()->paste();
            },
            "25", 25, "100", 100, 25, 100 },
        { "Ctrl+V pastes", {},
            [](OptionsRig& r) {
                // Goes through a real key event, unlike the paste() calls above, so the keyboard
                // shortcut path is covered too.
                QApplication::clipboard()->setText(QStringLiteral("640"));
                r.delay()->setFocus();
                r.delay()->selectAll();
                QTest::keyClick(r.delay(), Qt::Key_V, Qt::ControlModifier);
            },
            "640", 640, "4", 4, 640, 4 },
        { "step typed 0 becomes 1", {}, [&](OptionsRig& r) { retype(r.step(), "0"); }, "25", 25, "1", 1, 25,
            1 },
        { "step bar to its left end rests at 1", {}, [](OptionsRig& r) { r.stepBar()->setValue(0); }, "25",
            25, "1", 1, 25, 1 },
        { "delay bar moved", {},
            [](OptionsRig& r) { r.delayBar()->triggerAction(QAbstractSlider::SliderPageStepAdd); }, "26", 26,
            "4", 4, 26, 4 },
        { "delay bar dragged", {}, [](OptionsRig& r) { r.delayBar()->setValue(640); }, "640", 640, "4", 4,
            640, 4 },
    };
    // Each case gets a fresh rig and dialog. Only the clipboard and the preference file are shared
    // between cases.
    for (const Case& c : cases) {
        // Names the failing case in each message, since all cases run inside one test.
        SCOPED_TRACE(c.name);
        OptionsRig rig(c.record);
        rig.open();
        c.act(rig);
        EXPECT_EQ(rig.delay()->text(), c.delayText);
        EXPECT_EQ(rig.delayBar()->value(), c.delayBar);
        EXPECT_EQ(rig.step()->text(), c.stepText);
        EXPECT_EQ(rig.stepBar()->value(), c.stepBar);
        // The stored values are read from rig.settings after this click, so OK must write into the
        // record the dialog was given.
        rig.click("okButton");
        EXPECT_EQ(rig.settings.Delay, c.storedDelay);
        EXPECT_EQ(rig.settings.Step, c.storedStep);
    }
}

TEST(OptionsDialog, EachTabShowsItsPageAndTheResetButton)
{
    // Checks which frames lie on which page, and where Reset sits on each page.
    OptionsRig rig;
    rig.open();
    auto* tabs = rig.get<QTabWidget>("tabs");
    auto* animation = rig.get<QGroupBox>("animationGroup");
    auto* background = rig.get<QGroupBox>("backgroundGroup");
    auto* imageStyle = rig.get<QGroupBox>("imageStyleGroup");
    auto* reset = rig.get<QPushButton>("resetButton");
    auto* showGroup = rig.get<QGroupBox>("showGroup");
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), "Animation options");
    EXPECT_EQ(tabs->tabText(1), "Background");
    EXPECT_EQ(tabs->tabText(2), "Show and list");
    EXPECT_TRUE(tabs->widget(2)->isAncestorOf(showGroup));
    EXPECT_TRUE(tabs->widget(0)->isAncestorOf(animation));
    EXPECT_TRUE(tabs->widget(1)->isAncestorOf(background));
    EXPECT_TRUE(tabs->widget(1)->isAncestorOf(imageStyle));

    // Ends on page 0 again, so moving Reset back to a page it already left is checked too, not
    // only moving it away from the first page.
    for (const int page : { 0, 1, 2, 0 }) {
        SCOPED_TRACE(page);
        tabs->setCurrentIndex(page);
        EXPECT_EQ(animation->isVisible(), page == 0);
        EXPECT_EQ(background->isVisible(), page == 1);
        EXPECT_EQ(imageStyle->isVisible(), page == 1);
        EXPECT_EQ(showGroup->isVisible(), page == 2);
        // Reset stands in the lower right of whichever page is shown, below its frames.
        QWidget* shown = tabs->currentWidget();
        EXPECT_TRUE(reset->isVisible());
        // Reset is a child of the shown page, so the dialog must move it to the new page whenever
        // the tab changes.
        EXPECT_EQ(reset->parentWidget(), shown);
        // This is the frame Reset must sit below on each page: on the background page, that is the
        // image-style frame.
        const QRect frames = page == 0 ? animation->geometry()
            : page == 1                ? imageStyle->geometry()
                                       : showGroup->geometry();
        EXPECT_GT(reset->y(), frames.bottom());
        EXPECT_EQ(reset->geometry().right(), frames.right());
    }
}

TEST(OptionsDialog, BackgroundKindAndStyle)
{
    // Background 1 opens as colour, and any other value (0, 2 or 7 here) opens as image. Style 0
    // selects centred, 2 stretched and 3 tiled; any other style, such as 1 or 7, selects tiled and
    // is stored as 3.
    struct Case {
        qint32 background;
        qint32 style;
        bool image;
        const char* selectedStyle;
        qint32 storedStyle;
    };
    const std::vector<Case> cases = {
        { 1, 0, false, "centeredRadio", 0 },
        { 1, 2, false, "stretchedRadio", 2 },
        { 1, 3, false, "tiledRadio", 3 },
        { 1, 1, false, "tiledRadio", 3 },
        { 1, 7, false, "tiledRadio", 3 },
        { 2, 0, true, "centeredRadio", 0 },
        { 0, 3, true, "tiledRadio", 3 },
        { 7, 2, true, "stretchedRadio", 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Background " << c.background << " style " << c.style);
        OptionsRig rig([&](SlideShowSettings& s) {
            s.Background = c.background;
            s.BackgroundStyle = c.style;
            s.BackgroundImage = QStringLiteral("/"); // a folder: never a picture
        });
        rig.open();
        // Exactly one of the two kind radios is checked, and it decides which side's controls are
        // enabled.
        EXPECT_EQ(rig.get<QRadioButton>("colorRadio")->isChecked(), !c.image);
        EXPECT_EQ(rig.get<QRadioButton>("imageRadio")->isChecked(), c.image);
        EXPECT_EQ(rig.get<QWidget>("chooseColorButton")->isEnabled(), !c.image);
        for (const char* name :
            { "chooseImageButton", "imageEdit", "centeredRadio", "stretchedRadio", "tiledRadio" })
            EXPECT_EQ(rig.get<QWidget>(name)->isEnabled(), c.image) << name;
        // The swatch stays enabled whichever kind is chosen.
        EXPECT_TRUE(rig.get<QWidget>("backgroundColorSwatch")->isEnabled());
        EXPECT_TRUE(rig.get<QRadioButton>(c.selectedStyle)->isChecked());

        // Switching the kind runs the rule the other way.
        rig.click(c.image ? "colorRadio" : "imageRadio");
        EXPECT_EQ(rig.get<QWidget>("chooseColorButton")->isEnabled(), c.image);
        EXPECT_EQ(rig.get<QWidget>("imageEdit")->isEnabled(), !c.image);

        // Choosing colour last means every case stores Background 1, whatever it opened as. The
        // style radio is still stored while it is disabled.
        rig.click("colorRadio");
        rig.click("okButton");
        EXPECT_EQ(rig.settings.Background, 1);
        EXPECT_EQ(rig.settings.BackgroundStyle, c.storedStyle);
    }
}

TEST(FileSearch, FindsOrdinaryFiles)
{
    // Builds a folder holding one ordinary file, two folders (one named like a picture), and a
    // named pipe.
    AppFolderFixture dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("pics")));
    ASSERT_TRUE(dir.write(QStringLiteral("pics/Beach.JPG"), "x"));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("onlyfolders/sub")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("pics/inner.jpg")));
    // mkfifo makes a named pipe. Opening one for reading waits for a writer, so the search must
    // pass it by without opening it.
    ASSERT_EQ(::mkfifo(dir.file(QStringLiteral("pics/pipe.bmp")).toLocal8Bit().constData(), 0600), 0);
    const QString d = dir.path();
    // An exact name matches only with its case as typed, while wildcards ignore case. A trailing
    // slash asks for any ordinary file inside that folder, and wildcards in the folder part are
    // not expanded.
    const struct {
        QString pattern;
        bool found;
    } cases[] = {
        { "", false },
        { d + "pics/Beach.JPG", true },
        { d + "pics/beach.jpg", false }, // an exact name is taken as it is
        { d + "pics/*.jpg", true }, // wildcards match without regard to case
        { d + "pics/B?ach.*", true },
        { d + "pics/*.png", false },
        { d + "pics/", true }, // a folder holding an ordinary file
        { d + "pics", false }, // the folder itself is no file
        { d + "pics/inner.jpg", false }, // a folder named like a picture
        { d + "pics/inner*", false },
        { d + "pics/pipe.bmp", false }, // a pipe is no ordinary file (and must not block)
        { d + "pics/*.bmp", false },
        { d + "onlyfolders/", false },
        { d + "missing/", false },
        { d + "p*s/Beach.JPG", false }, // no wildcards in the folder part
        { d + "pics/Beach.JPG/", false },
    };
    // Prints the pattern on failure, since the cases carry no names.
    for (const auto& c : cases)
        EXPECT_EQ(FindsOrdinaryFile(c.pattern), c.found) << c.pattern.toStdString();
}

TEST(OptionsDialog, OkTestsTheBackgroundPicture)
{
    // Each case fills the picture box, presses OK, and either expects the trimmed text to be
    // stored and saved, or expects one refusal message followed by the picture chooser, with
    // nothing stored.
    struct Case {
        const char* name;
        QString text; // "@" stands for the application folder
        bool passes;
        QString stored;
    };
    const std::vector<Case> cases = {
        { "empty", "", false, "" },
        { "only blanks", "   ", false, "" },
        { "missing file", "@nothing.jpg", false, "" },
        { "ordinary file, blanks trimmed", "  @pics/a.jpg  ", true, "@pics/a.jpg" },
        { "wildcards matching a file", "@pics/*.JPG", true, "@pics/*.JPG" },
        { "folder ending in / holding a file", "@pics/", true, "@pics/" },
        { "folder without its slash", "@pics", false, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Background 2 opens the dialog on the image kind, which is the kind the OK picture check
        // concerns.
        OptionsRig rig([](SlideShowSettings& s) { s.Background = 2; });
        ASSERT_TRUE(QDir(rig.app.path()).mkpath(QStringLiteral("pics")));
        // The one ordinary file that the passing cases point to, either directly or through a
        // wildcard or a folder.
        ASSERT_TRUE(rig.app.write(QStringLiteral("pics/a.jpg"), "x"));
        // A copy of the record, to show later that a refused OK changed nothing in it.
        const SlideShowSettings before = rig.settings;
        rig.open();
        QString text = c.text;
        // replace() changes text in place; since the folder path ends in a slash, "@pics/" becomes
        // that path followed by "pics/".
        rig.get<QLineEdit>("imageEdit")->setText(text.replace(u'@', rig.app.path()));
        rig.click("okButton");
        if (c.passes) {
            EXPECT_TRUE(rig.prompts.messages.empty());
            EXPECT_EQ(rig.settings.Background, 2);
            // Blanks around the text are trimmed before storing, so "  @pics/a.jpg  " is stored as
            // the bare path.
            EXPECT_EQ(rig.settings.BackgroundImage, QString(c.stored).replace(u'@', rig.app.path()));
            EXPECT_TRUE(rig.saved());
            EXPECT_EQ(rig.dialog->result(), QDialog::Accepted);
        } else {
            // A refusal gives exactly one information message with a fixed text and title.
            ASSERT_EQ(rig.prompts.messages.size(), 1u);
            EXPECT_EQ(rig.prompts.messages[0].text, "Please select the background image file");
            EXPECT_EQ(rig.prompts.messages[0].title, "Vantora");
            EXPECT_EQ(rig.prompts.messages[0].icon, QMessageBox::Information);
            // Then the picture chooser, and nothing stored.
            ASSERT_EQ(rig.prompts.fileRequests.size(), 1u);
            EXPECT_EQ(rig.settings, before);
            EXPECT_FALSE(rig.saved());
            // The dialog stays open after a refusal, so the user can correct the path.
            EXPECT_TRUE(rig.dialog->isVisible());
        }
    }
}

TEST(OptionsDialog, RefusedOkThenChosenPictureThenOk)
{
    // No file answer is set on the prompts until after this, and the picture box starts with the
    // record's default image path.
    OptionsRig rig([](SlideShowSettings& s) { s.Background = 2; });
    ASSERT_TRUE(rig.app.write(QStringLiteral("b.bmp"), "x"));
    // The chooser's answer carries blanks on both sides; the box is expected to receive it
    // trimmed.
    rig.prompts.fileAnswer
        = QStringLiteral(" ") + rig.app.file(QStringLiteral("b.bmp")) + QStringLiteral("  ");
    rig.open();
    // The first OK is refused, and the chooser then opens in the picture folder, with JPEG and BMP
    // filters in that order.
    rig.click("okButton");
    ASSERT_EQ(rig.prompts.fileRequests.size(), 1u);
    EXPECT_EQ(rig.prompts.fileRequests[0].startFolder, rig.pictureFolder);
    EXPECT_EQ(rig.prompts.fileRequests[0].filters, QStringList({ "Jpg Files (*.jpg)", "BMP Files (*.bmp)" }));
    EXPECT_EQ(rig.get<QLineEdit>("imageEdit")->text(), rig.app.file(QStringLiteral("b.bmp")));
    // Filling the box from the chooser does not save; only the following OK does.
    EXPECT_FALSE(rig.saved());

    rig.click("okButton");
    EXPECT_EQ(rig.settings.BackgroundImage, rig.app.file(QStringLiteral("b.bmp")));
    EXPECT_TRUE(rig.saved());
}

TEST(OptionsDialog, OkStoresTheWholeRecord)
{
    OptionsRig rig([](SlideShowSettings& s) { s.DisableEffects = QStringLiteral(",5,"); });
    // The chooser answers red 0x12, green 0x34, blue 0x56; that is stored as 0x563412, with red in
    // the low byte and blue in the third.
    rig.prompts.colorAnswer = QColor(0x12, 0x34, 0x56);
    rig.open();
    rig.click("chooseColorButton");
    EXPECT_EQ(rig.prompts.colorRequests, 1);
    // The disabled picture path and style are stored with "Background color" too.
    rig.get<QLineEdit>("imageEdit")->setText(QStringLiteral("/pictures/sky.jpg"));
    rig.get<QRadioButton>("stretchedRadio")->setChecked(true);
    rig.get<QLineEdit>("delayEdit")->setText(QStringLiteral("40"));
    rig.get<QLineEdit>("stepEdit")->setText(QStringLiteral("9"));
    // Each click flips a default: Stretch and Proportional go from off to on, Center and Repeat
    // from on to off.
    rig.click("stretchCheck");
    rig.click("proportionalCheck");
    rig.click("centerCheck");
    rig.click("repeatCheck");
    rig.click("okButton");

    SlideShowSettings expected;
    expected.Background = 1;
    expected.BackgroundStyle = 2;
    expected.BackgroundColor = 0x563412;
    expected.BackgroundImage = QStringLiteral("/pictures/sky.jpg");
    expected.Delay = 40;
    expected.Step = 9;
    expected.Stretch = true;
    expected.Proportional = true;
    expected.ShowCenter = false;
    expected.Repeat = false;
    expected.DisableEffects = QStringLiteral(",5,");
    EXPECT_EQ(rig.settings, expected);
    // The saved file must be byte for byte what SettingsFile::format gives for the expected
    // record.
    EXPECT_EQ(rig.app.read(QStringLiteral("config.cfg")), SettingsFile::format(expected));
    EXPECT_EQ(rig.dialog->result(), QDialog::Accepted);
}

TEST(OptionsDialog, EnterPressesOkFromAnyControlAndEscCancels)
{
    // Return or Enter pressed on any of these controls accepts and saves, and Escape rejects
    // without saving.
    struct Case {
        const char* focus;
        Qt::Key key;
        bool stored;
    };
    const Case cases[] = {
        { "delayEdit", Qt::Key_Return, true },
        { "stepEdit", Qt::Key_Enter, true },
        { "stretchCheck", Qt::Key_Return, true },
        { "repeatCheck", Qt::Key_Enter, true },
        { "colorRadio", Qt::Key_Return, true },
        { "imageEdit", Qt::Key_Return, true },
        { "delayEdit", Qt::Key_Escape, false },
        { "stretchCheck", Qt::Key_Escape, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.focus) + " " + std::to_string(int(c.key)));
        OptionsRig rig;
        rig.open();
        // Waits until the window is on screen and active, so the key events reach the focused
        // control.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(rig.dialog.get()));
        rig.dialog->activateWindow();
        // Changes Delay first, so the stored record shows whether OK's storing ran.
        rig.delay()->setText(QStringLiteral("40"));
        QWidget* focus = rig.get<QWidget>(c.focus);
        // The control's own page shows, as the user would have it.
        auto* tabs = rig.get<QTabWidget>("tabs");
        // Switches to the page holding the control, so that the control is visible when it takes
        // focus.
        for (int page = 0; page < tabs->count(); ++page)
            if (tabs->widget(page)->isAncestorOf(focus))
                tabs->setCurrentIndex(page);
        focus->setFocus();
        QTest::keyClick(focus, c.key);
        EXPECT_EQ(rig.dialog->result(), c.stored ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_FALSE(rig.dialog->isVisible());
        EXPECT_EQ(rig.saved(), c.stored);
        // After Escape the record keeps its default Delay; after Enter it holds the 40 typed
        // above.
        EXPECT_EQ(rig.settings.Delay, c.stored ? 40 : SlideShowSettings().Delay);
    }
}

TEST(OptionsDialog, ColourValueRoundTripsAndCancelledChooserChangesNothing)
{
    // 0x00ff8001 splits into red 0x01, green 0x80 and blue 0xff, low byte first.
    OptionsRig rig([](SlideShowSettings& s) { s.BackgroundColor = 0x00ff8001; });
    rig.open();
    EXPECT_EQ(rig.get<ColorSwatch>("backgroundColorSwatch")->colorValue(), 0x00ff8001);
    EXPECT_EQ(ColorSwatch::toColor(0x00ff8001), QColor(0x01, 0x80, 0xff));
    // No colour answer is set, so the chooser returns nothing and the swatch keeps its value.
    rig.click("chooseColorButton"); // cancelled: no answer
    rig.click("okButton");
    EXPECT_EQ(rig.settings.BackgroundColor, 0x00ff8001);
}

TEST(OptionsDialog, ResetThenCancelChangesNothing)
{
    OptionsRig rig([](SlideShowSettings& s) {
        s.Background = 2;
        s.BackgroundStyle = 0;
        s.BackgroundColor = 0xabcdef;
        s.BackgroundImage = QStringLiteral("/x.jpg");
        s.Delay = 300;
        s.Step = 50;
        s.Stretch = true;
        s.Repeat = false;
        s.DisableEffects = QStringLiteral(",9,");
    });
    // The file is written before opening, so the test can show that Cancel leaves its bytes as
    // they were.
    const QByteArray file = SettingsFile::format(rig.settings);
    ASSERT_TRUE(rig.app.write(QStringLiteral("config.cfg"), file));
    const SlideShowSettings before = rig.settings;
    rig.open();
    // Reset fills the controls with defaults: delay 25, step 4, Stretch and Proportional off,
    // Center and Repeat on, tiled style, colour kind, an empty picture path and colour 0.
    rig.click("resetButton");

    EXPECT_EQ(rig.delay()->text(), "25");
    EXPECT_EQ(rig.delayBar()->value(), 25);
    EXPECT_EQ(rig.step()->text(), "4");
    EXPECT_EQ(rig.stepBar()->value(), 4);
    EXPECT_FALSE(rig.get<QCheckBox>("stretchCheck")->isChecked());
    EXPECT_FALSE(rig.get<QCheckBox>("proportionalCheck")->isChecked());
    EXPECT_TRUE(rig.get<QCheckBox>("centerCheck")->isChecked());
    EXPECT_TRUE(rig.get<QCheckBox>("repeatCheck")->isChecked());
    EXPECT_TRUE(rig.get<QRadioButton>("tiledRadio")->isChecked());
    EXPECT_TRUE(rig.get<QRadioButton>("colorRadio")->isChecked());
    EXPECT_FALSE(rig.get<QWidget>("imageEdit")->isEnabled());
    EXPECT_EQ(rig.get<QLineEdit>("imageEdit")->text(), "");
    EXPECT_EQ(rig.get<ColorSwatch>("backgroundColorSwatch")->colorValue(), 0);

    // Cancel after Reset must leave both the record and the file as they were.
    rig.click("cancelButton");
    EXPECT_EQ(rig.dialog->result(), QDialog::Rejected);
    EXPECT_EQ(rig.settings, before);
    EXPECT_EQ(rig.app.read(QStringLiteral("config.cfg")), file);
}

TEST(OptionsDialog, ResetThenOkStoresTheRecordsDefaults)
{
    OptionsRig rig([](SlideShowSettings& s) {
        s.Background = 2;
        s.BackgroundStyle = 2;
        s.BackgroundColor = 0x123456;
        s.BackgroundImage = QStringLiteral("/y.jpg");
        s.Delay = 900;
        s.Step = 77;
        s.Stretch = true;
        s.Proportional = true;
        s.ShowCenter = false;
        s.Repeat = false;
        s.DisableEffects = QStringLiteral(",4,");
    });
    rig.open();
    rig.click("resetButton");
    // Reset then OK stores a default-constructed record, except for DisableEffects, which keeps
    // ",4,".
    rig.click("okButton");
    // Everything the dialog shows goes back to the record's own defaults;
    // the effect choice is not the dialog's to reset.
    SlideShowSettings expected;
    expected.DisableEffects = QStringLiteral(",4,");
    EXPECT_EQ(rig.settings, expected);
}

TEST(OptionsDialog, FailedSaveIsToldAndTheValuesStay)
{
    OptionsRig rig;
    // Points the save at a folder that does not exist, so writing config.cfg there fails.
    rig.appFolder = rig.app.path() + QStringLiteral("no-such-folder/");
    rig.open();
    rig.get<QLineEdit>("delayEdit")->setText(QStringLiteral("77"));
    rig.click("okButton");
    ASSERT_EQ(rig.prompts.messages.size(), 1u);
    const auto& m = rig.prompts.messages[0];
    EXPECT_EQ(m.title, "Vantora");
    EXPECT_EQ(m.icon, QMessageBox::Warning);
    // The warning names the full path of the file that could not be written.
    EXPECT_TRUE(m.text.contains(rig.appFolder + QStringLiteral("config.cfg"))) << m.text.toStdString();
    // Repeats the same failing save, to get the path and error text that the notice is expected to
    // be built from.
    const SettingsFile::SaveResult failed = SettingsFile::save(rig.appFolder, rig.settings);
    ASSERT_FALSE(failed.ok);
    EXPECT_EQ(m.text, SaveNotice::failedText(failed.path, failed.error));
    EXPECT_TRUE(m.text.contains(failed.error));
    // A failed save still leaves the new values in the record, and the dialog counts as accepted.
    EXPECT_EQ(rig.settings.Delay, 77);
    EXPECT_EQ(rig.dialog->result(), QDialog::Accepted);
}

TEST(OptionsDialog, ShowOptionsDialogIsModalAndBuiltAfresh)
{
    AppFolderFixture app;
    SlideShowSettings settings;
    PreferenceStore preferences;
    FakePrompts prompts;
    QWidget owner;
    // Cancel, then OK, then Cancel. The second opening shows the 25 the first left alone and
    // stores 99; the third shows that 99, and its Cancel keeps it.
    for (const bool ok : { false, true, false }) {
        QString seenDelay;
        bool modal = false;
        // A zero-delay timer fires once ShowOptionsDialog's modal loop is processing events, so
        // the lambda acts on the open dialog and then closes it.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<OptionsDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            // The dialog must be modal, owned by the given widget, and carry the standard skin.
            modal = dialog->isModal() && dialog->parentWidget() == &owner
                && dialog->styleSheet() == StandardSkinStyleSheet();
            auto* delay = dialog->findChild<QLineEdit*>(QStringLiteral("delayEdit"));
            seenDelay = delay->text();
            delay->setText(QStringLiteral("99"));
            dialog->findChild<QPushButton*>(ok ? QStringLiteral("okButton") : QStringLiteral("cancelButton"))
                ->click();
        });
        const qint32 before = settings.Delay;
        EXPECT_EQ(
            ShowOptionsDialog(settings, preferences, SettingsFile::beside(app.path()), app.path(), &owner),
            ok);
        EXPECT_TRUE(modal);
        // Each opening starts from the record, not from the last dialog's controls.
        EXPECT_EQ(seenDelay, QString::number(before));
        EXPECT_EQ(settings.Delay, ok ? 99 : before);
    }
    // Only the OK round writes the file, and it lands in the folder handed to ShowOptionsDialog.
    EXPECT_TRUE(QFileInfo::exists(app.file(QStringLiteral("config.cfg"))));
}

TEST(OptionsDialog, OpensOnThePageUsedLast)
{
    AppFolderFixture app;
    SlideShowSettings settings;
    PreferenceStore preferences;
    FakePrompts prompts;
    QWidget owner;
    struct Step {
        int choose; // the page the user goes to
        bool ok;
    };
    // The page left last is remembered whether the dialog closed by OK or by Cancel: the second
    // opening shows page 2, the third page 1, and the fourth page 0.
    const Step steps[] = { { 2, false }, { 1, true }, { 0, false }, { 2, true } };
    int expected = -1; // the first opening may follow an earlier test's
    for (const Step& step : steps) {
        int seen = -1;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<OptionsDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* tabs = dialog->findChild<QTabWidget*>(QStringLiteral("tabs"));
            seen = tabs->currentIndex();
            tabs->setCurrentIndex(step.choose);
            dialog
                ->findChild<QPushButton*>(
                    step.ok ? QStringLiteral("okButton") : QStringLiteral("cancelButton"))
                ->click();
        });
        ShowOptionsDialog(settings, preferences, SettingsFile::beside(app.path()), app.path(), &owner);
        // The first opening has nothing to compare with.
        if (expected >= 0) {
            EXPECT_EQ(seen, expected);
        }
        expected = step.choose;
    }
}

TEST(OptionsDialog, TextsTabOrderAndNothingCutAtAnyFont)
{
    // Runs at the design size and at about twice it, so layouts are checked to grow with the font.
    for (const double points : { 8.25, 16.0 }) {
        SCOPED_TRACE(points);
        OptionsRig rig;
        OptionsDialog& d = rig.open();
        // The font is set before ApplySkin and the event processing, so the checks see the dialog
        // laid out again at that size.
        d.setFont(DialogBase::designFont(points));
        ApplySkin(&d);
        QApplication::processEvents();
        EXPECT_EQ(d.windowTitle(), "Options");
        // Fixed in size, and never smaller than first designed.
        EXPECT_EQ(d.minimumSize(), d.maximumSize());
        EXPECT_GE(d.width(), 381);
        EXPECT_GE(d.height(), 293);
        for (const int page : { 0, 1, 2 }) {
            rig.get<QTabWidget>("tabs")->setCurrentIndex(page);
            // Lets the page switch finish laying out before checking for clipped widgets.
            QApplication::processEvents();
            EXPECT_TRUE(testsupport::nothingCut(&d)) << "page " << page;
        }
        const struct {
            const char* name;
            const char* text;
        } controls[] = {
            { "stretchCheck", "Stretch image" },
            { "proportionalCheck", "Proportional (preserved aspect ratio)" },
            { "centerCheck", "Center image" },
            { "repeatCheck", "Repeat" },
            { "colorRadio", "Background color" },
            { "imageRadio", "Background image" },
            { "chooseImageButton", "..." },
            { "stretchedRadio", "Stretched" },
            { "allPictureTypesCheck", "&All picture types, not only JPEG" },
            { "shuffleCheck", "S&huffle" },
            { "subfoldersCheck", "Include s&ubfolders" },
            { "captionCheck", "Show capt&ion (file name and position)" },
            { "slowZoomCheck", "Slow &zoom and pan while a picture stands" },
            { "resetButton", "Reset to default" },
            { "okButton", "&OK" },
            { "cancelButton", "&Cancel" },
        };
        for (const auto& c : controls) {
            auto* b = rig.get<QAbstractButton>(c.name);
            EXPECT_EQ(b->text(), c.text);
            EXPECT_FALSE(b->accessibleName().isEmpty()) << c.name;
        }
        // OK is the one default button: Enter presses it.
        for (const char* name : { "okButton", "cancelButton", "resetButton" })
            EXPECT_EQ(rig.get<QPushButton>(name)->isDefault(), QByteArray(name) == "okButton") << name;
    }

    // Tab walks the controls in their order on the pages, then Reset, OK, Cancel.
    OptionsRig rig;
    OptionsDialog& d = rig.open();
    const char* order[] = { "tabs", "delayEdit", "delaySlider", "stepEdit", "stepSlider", "stretchCheck",
        "proportionalCheck", "centerCheck", "repeatCheck", "colorRadio", "chooseColorButton", "imageRadio",
        "chooseImageButton", "imageEdit", "centeredRadio", "stretchedRadio", "tiledRadio",
        "allPictureTypesCheck", "shuffleCheck", "subfoldersCheck", "captionCheck", "slowZoomCheck",
        "slowZoomAmountSpin", "showScreenCombo", "resetButton", "okButton", "cancelButton" };
    QStringList wanted;
    for (const char* name : order)
        wanted << QString::fromLatin1(name);
    // The chain also holds the pages, frames and labels, which Tab passes over.
    QStringList walked;
    QWidget* w = rig.get<QWidget>("tabs");
    // Goes once around the focus chain from the tab bar, keeping each wanted name only the first
    // time it appears.
    do {
        if (wanted.contains(w->objectName()) && !walked.contains(w->objectName()))
            walked << w->objectName();
        w = w->nextInFocusChain();
    } while (w != rig.get<QWidget>("tabs"));
    // Compares joined strings, so a failure prints both orders in full.
    EXPECT_EQ(walked.join(u' ').toStdString(), wanted.join(u' ').toStdString());
    (void)d;
}

TEST(OptionsDialog, DesignedFontReachesEveryControlUnderTheSkin)
{
    SlideShowSettings settings;
    PreferenceStore preferences;
    QWidget owner;
    // The owner is skinned before the dialog is built with it as parent.
    ApplySkin(&owner); // a skinned owner keeps a dialog's font from its children
    // Built directly with an empty settings file and picture folder; this test never presses OK.
    OptionsDialog dialog(settings, preferences, {}, QString(), &owner);
    ApplySkin(&dialog);
    dialog.show();
    for (const char* name : { "delayLabel", "delayEdit", "stretchCheck", "colorRadio", "okButton", "tabs" }) {
        auto* w = dialog.findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(w, nullptr) << name;
        // Each listed control, including labels and the tab bar, carries the 8.25-point designed
        // font and family.
        EXPECT_DOUBLE_EQ(w->font().pointSizeF(), 8.25) << name;
        EXPECT_EQ(w->font().family(), "MS Sans Serif") << name;
    }
}

TEST(OptionsDialog, PreferenceBoxesRoundTripThroughPreferences)
{
    struct Box {
        const char* name;
        // A pointer to member, so one table drives both reading and writing each box's field.
        bool Preferences::*field;
    };
    const Box boxes[] = { { "allPictureTypesCheck", &Preferences::allPictureTypes },
        { "shuffleCheck", &Preferences::shuffle }, { "subfoldersCheck", &Preferences::includeSubfolders },
        { "captionCheck", &Preferences::caption }, { "slowZoomCheck", &Preferences::slowZoom } };
    enum class Close { Ok, Cancel, ResetThenOk };
    // Each way of closing is tried with each box flipped in turn, so 15 runs in all.
    for (const Close close : { Close::Ok, Close::Cancel, Close::ResetThenOk }) {
        for (const Box& flipped : boxes) {
            SCOPED_TRACE(std::string(flipped.name) + " " + std::to_string(int(close)));
            // What the file held, with a key the dialog does not show.
            Preferences before;
            before.lastFolder = QStringLiteral("/home/ann/Bilder");
            before.shuffle = true;
            before.caption = true;
            // Removing the file first makes it hold exactly what before.save() writes.
            QFile::remove(Preferences::filePath());
            ASSERT_TRUE(before.save());

            OptionsRig rig;
            rig.open();
            for (const Box& box : boxes) {
                // Each box opens with the value from the file, and has an accessible name.
                EXPECT_EQ(rig.get<QCheckBox>(box.name)->isChecked(), before.*box.field) << box.name;
                EXPECT_FALSE(rig.get<QCheckBox>(box.name)->accessibleName().isEmpty());
            }
            rig.get<QCheckBox>(flipped.name)->click();

            Preferences expected = before;
            switch (close) {
            case Close::Ok:
                rig.click("okButton");
                // OK changes only the flipped box's field; every other field, including the folder
                // key, keeps its earlier value.
                expected.*flipped.field = !(before.*flipped.field);
                break;
            case Close::Cancel:
                rig.click("cancelButton");
                break;
            case Close::ResetThenOk:
                rig.click("resetButton");
                // Reset sets every box to a default-constructed Preferences value, and OK then
                // stores all five; keys the dialog does not show are left as they were.
                for (const Box& box : boxes)
                    EXPECT_EQ(rig.get<QCheckBox>(box.name)->isChecked(), Preferences {}.*box.field);
                rig.click("okButton");
                for (const Box& box : boxes)
                    expected.*box.field = Preferences {}.*box.field;
                break;
            }
            // Both the file on disk and the store in memory must agree with the expected values.
            EXPECT_EQ(Preferences::load(), expected);
            EXPECT_EQ(rig.preferences.values(), expected); // the one copy the program holds
            // config.cfg keeps its own eleven lines and nothing of these.
            if (rig.saved()) {
                EXPECT_EQ(rig.app.read(QStringLiteral("config.cfg")), SettingsFile::format(rig.settings));
            }
        }
    }
}

TEST(OptionsDialog, TheSlowZoomAmountGoesWithItsBox)
{
    Preferences before;
    before.slowZoom = true;
    before.slowZoomAmount = 125;
    QFile::remove(Preferences::filePath());
    ASSERT_TRUE(before.save());
    OptionsRig rig;
    rig.open();
    // The amount opens at its saved 125, is enabled while its box is ticked, and ranges over
    // 100..130.
    auto* amount = rig.get<QSpinBox>("slowZoomAmountSpin");
    EXPECT_EQ(amount->value(), 125);
    EXPECT_TRUE(amount->isEnabled());
    EXPECT_EQ(amount->minimum(), 100);
    EXPECT_EQ(amount->maximum(), 130);
    amount->setValue(105);
    // Unticking the box disables the amount, but OK still stores the 105 it was set to.
    rig.get<QCheckBox>("slowZoomCheck")->click();
    EXPECT_FALSE(amount->isEnabled());
    rig.click("okButton");
    const Preferences after = Preferences::load();
    EXPECT_FALSE(after.slowZoom);
    EXPECT_EQ(after.slowZoomAmount, 105);
}

TEST(OptionsDialog, TheShowsScreenIsTheMainWindowsEveryOneANamedOneOrOneRememberedThatIsGone)
{
    // A screen the system gives no name (Qt's offscreen one) cannot be
    // chosen by name, and is not listed.
    const QString connected = QGuiApplication::primaryScreen()->name();
    // An empty name means the main window's screen, "all" means every screen, and "unplugged-9" is
    // one that is remembered but no longer connected.
    QStringList names { QString(), QStringLiteral("unplugged-9"), QStringLiteral("all") };
    if (!connected.isEmpty())
        names << connected;
    for (const QString& remembered : names) {
        SCOPED_TRACE(remembered.toStdString());
        Preferences before;
        before.showScreen = remembered;
        QFile::remove(Preferences::filePath());
        ASSERT_TRUE(before.save());
        OptionsRig rig;
        rig.open();
        auto* combo = rig.get<QComboBox>("showScreenCombo");
        EXPECT_EQ(combo->currentData().toString(), remembered);
        // The list starts with the main window's screen, then "all", then the named screens
        // connected from the third entry on.
        EXPECT_EQ(combo->itemData(0).toString(), QString()); // the main window's comes first
        EXPECT_EQ(combo->itemData(1).toString(), QStringLiteral("all")); // then every screen
        // A connected screen appears only if it has a name.
        EXPECT_EQ(combo->findData(connected) >= 2, !connected.isEmpty());
        EXPECT_EQ(combo->findData(QStringLiteral("all")), 1); // listed once, never "not connected"
        // Kept as it was, then the main window's chosen.
        rig.click("okButton");
        // OK without touching the list keeps the remembered entry, even one that is gone.
        EXPECT_EQ(Preferences::load().showScreen, remembered);
        OptionsRig again;
        again.open();
        // A second dialog chooses the first entry, which stores an empty name.
        again.get<QComboBox>("showScreenCombo")->setCurrentIndex(0);
        again.click("okButton");
        EXPECT_EQ(Preferences::load().showScreen, QString());
    }
}

TEST(OptionsDialog, PreferenceBoxesHaveTheirOwnMnemonics)
{
    OptionsRig rig;
    OptionsDialog& d = rig.open();
    QStringList keys;
    // Collects the letter after the first ampersand in every button's text, lowercased, across all
    // pages.
    for (QAbstractButton* b : d.findChildren<QAbstractButton*>()) {
        const QString text = b->text();
        const qsizetype amp = text.indexOf(u'&');
        // Skips an ampersand at the end of a text, which has no letter after it.
        if (amp >= 0 && amp + 1 < text.size())
            keys << text.mid(amp + 1, 1).toLower();
    }
    for (const char* name :
        { "allPictureTypesCheck", "shuffleCheck", "subfoldersCheck", "captionCheck", "slowZoomCheck" }) {
        const QString text = rig.get<QCheckBox>(name)->text();
        const QString key = text.mid(text.indexOf(u'&') + 1, 1).toLower();
        // Each preference box's letter must appear exactly once among all buttons, so no two
        // buttons share it.
        EXPECT_EQ(keys.count(key), 1) << name << " " << key.toStdString();
    }
}
