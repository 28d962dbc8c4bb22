#include "settings/appstate.h"
#include "base/filesearch.h"
#include "widgets/skin.h"
#include "widgets/colorswatch.h"
#include "dialogs/optionsdialog.h"
#include "dialogs/savenotice.h"
#include "settings/settings.h"
#include "support/fakeprompts.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

using testsupport::AppFolderFixture;
using testsupport::FakePrompts;

namespace
{

// One options dialog over a temporary application folder.
struct OptionsRig {
    AppFolderFixture app;
    AppState state;
    FakePrompts prompts;
    std::unique_ptr<OptionsDialog> dialog;

    explicit OptionsRig(const std::function<void(SlideShowSettings&)>& record = {})
    {
        state.AppFolder = app.path();
        state.CurrentFolder = app.path();
        if (record)
            record(state.SlideShowSettings);
    }
    OptionsDialog& open()
    {
        dialog = std::make_unique<OptionsDialog>(state);
        dialog->show();
        return *dialog;
    }
    template <class W> W* get(const char* name)
    {
        W* w = dialog->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QLineEdit* delay() { return get<QLineEdit>("txtDelay"); }
    QLineEdit* step() { return get<QLineEdit>("txtStep"); }
    QScrollBar* delayBar() { return get<QScrollBar>("HScroll1"); }
    QScrollBar* stepBar() { return get<QScrollBar>("HScroll2"); }
    void click(const char* name) { get<QAbstractButton>(name)->click(); }
    bool saved() const { return QFileInfo::exists(app.file(QStringLiteral("config.cfg"))); }
};

} // namespace

TEST(OptionsDialog, NumberBoxesAndBars)
{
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
    const auto none = [](OptionsRig&) {};
    const auto retype = [](QLineEdit* box, const char* keys) {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, QString::fromLatin1(keys));
    };
    const std::vector<Case> cases = {
        { "defaults", {}, none, "25", 25, "4", 4, 25, 4 },
        { "delay above range opens as 1000", [](auto& s) { s.ShowDelay = 5000; }, none, "1000", 1000, "4", 4,
            1000, 4 },
        { "step 0 opens as 1", [](auto& s) { s.ShowStep = 0; }, none, "25", 25, "1", 1, 25, 1 },
        { "step above range opens as 100", [](auto& s) { s.ShowStep = 250; }, none, "25", 25, "100", 100, 25,
            100 },
        { "negative delay kept, bar stays at 0", [](auto& s) { s.ShowDelay = -7; }, none, "-7", 0, "4", 4, -7,
            4 },
        { "typed 1234 ends as 1000", {}, [&](OptionsRig& r) { retype(r.delay(), "1234"); }, "1000", 1000, "4",
            4, 1000, 4 },
        { "letters ignored", {}, [&](OptionsRig& r) { retype(r.delay(), "1x2b-3 "); }, "123", 123, "4", 4,
            123, 4 },
        { "leading zero left as typed", {}, [&](OptionsRig& r) { retype(r.delay(), "025"); }, "025", 25, "4",
            4, 25, 4 },
        { "backspace discarded", {},
            [](OptionsRig& r) {
                r.delay()->setFocus();
                r.delay()->end(false);
                QTest::keyClick(r.delay(), Qt::Key_Backspace);
            },
            "25", 25, "4", 4, 25, 4 },
        { "emptied by Delete keeps the earlier value", [](auto& s) { s.ShowDelay = 70; },
            [](OptionsRig& r) {
                r.delay()->setFocus();
                r.delay()->home(false);
                QTest::keyClick(r.delay(), Qt::Key_Delete);
                QTest::keyClick(r.delay(), Qt::Key_Delete);
            },
            "", 0, "4", 4, 70, 4 }, // "70" -> "0" moves the bar; "" does not
        { "pasted text that is no number", {},
            [](OptionsRig& r) {
                QApplication::clipboard()->setText(QStringLiteral("abc"));
                r.step()->selectAll();
                r.step()->paste();
            },
            "25", 25, "abc", 4, 25, 4 },
        { "pasted number above range", {},
            [](OptionsRig& r) {
                QApplication::clipboard()->setText(QStringLiteral("5000"));
                r.step()->selectAll();
                r.step()->paste();
            },
            "25", 25, "100", 100, 25, 100 },
        { "Ctrl+V pastes", {},
            [](OptionsRig& r) {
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OptionsRig rig(c.record);
        rig.open();
        c.act(rig);
        EXPECT_EQ(rig.delay()->text(), c.delayText);
        EXPECT_EQ(rig.delayBar()->value(), c.delayBar);
        EXPECT_EQ(rig.step()->text(), c.stepText);
        EXPECT_EQ(rig.stepBar()->value(), c.stepBar);
        rig.click("Command1");
        EXPECT_EQ(rig.state.SlideShowSettings.ShowDelay, c.storedDelay);
        EXPECT_EQ(rig.state.SlideShowSettings.ShowStep, c.storedStep);
    }
}

TEST(OptionsDialog, TabsShowTheirFrames)
{
    OptionsRig rig;
    rig.open();
    auto* tabs = rig.get<QTabWidget>("TabStrip1");
    auto* frame2 = rig.get<QGroupBox>("Frame2");
    auto* frame1 = rig.get<QGroupBox>("Frame1");
    auto* frame5 = rig.get<QGroupBox>("Frame5");
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "Animation options");
    EXPECT_EQ(tabs->tabText(1), "Background");
    EXPECT_TRUE(frame2->isVisible());
    EXPECT_FALSE(frame1->isVisible());
    EXPECT_FALSE(frame5->isVisible());

    tabs->setCurrentIndex(1);
    EXPECT_FALSE(frame2->isVisible());
    EXPECT_TRUE(frame1->isVisible());
    EXPECT_TRUE(frame5->isVisible());
    // The Background page stands in the place of the first, 150 twips apart.
    EXPECT_EQ(frame1->x(), frame2->x());
    EXPECT_EQ(frame1->width(), frame2->width());
    EXPECT_EQ(frame1->y(), frame2->y() + rig.dialog->px(150));
    EXPECT_EQ(frame5->y(), frame1->y() + frame1->height() + rig.dialog->px(150));

    tabs->setCurrentIndex(0);
    EXPECT_TRUE(frame2->isVisible());
    EXPECT_FALSE(frame1->isVisible());
}

TEST(OptionsDialog, BackgroundKindAndStyle)
{
    struct Case {
        qint32 background;
        qint32 style;
        bool image;
        const char* selectedStyle;
        qint32 storedStyle;
    };
    const std::vector<Case> cases = {
        { 1, 0, false, "oCentered", 0 },
        { 1, 2, false, "oStretched", 2 },
        { 1, 3, false, "oTiled", 3 },
        { 1, 1, false, "oTiled", 3 },
        { 1, 7, false, "oTiled", 3 },
        { 2, 0, true, "oCentered", 0 },
        { 0, 3, true, "oTiled", 3 },
        { 7, 2, true, "oStretched", 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Background " << c.background << " style " << c.style);
        OptionsRig rig([&](SlideShowSettings& s) {
            s.Background = c.background;
            s.BackgroundStyle = c.style;
            s.BackgroundImage = QStringLiteral("/"); // a folder: never a picture
        });
        rig.open();
        EXPECT_EQ(rig.get<QRadioButton>("Option1")->isChecked(), !c.image);
        EXPECT_EQ(rig.get<QRadioButton>("Option2")->isChecked(), c.image);
        EXPECT_EQ(rig.get<QWidget>("btnBackColor")->isEnabled(), !c.image);
        for (const char* name : { "btnBackImage", "TextBg", "oCentered", "oStretched", "oTiled" })
            EXPECT_EQ(rig.get<QWidget>(name)->isEnabled(), c.image) << name;
        EXPECT_TRUE(rig.get<QWidget>("PicBg")->isEnabled());
        EXPECT_TRUE(rig.get<QRadioButton>(c.selectedStyle)->isChecked());

        // Switching the kind runs the rule the other way.
        rig.click(c.image ? "Option1" : "Option2");
        EXPECT_EQ(rig.get<QWidget>("btnBackColor")->isEnabled(), c.image);
        EXPECT_EQ(rig.get<QWidget>("TextBg")->isEnabled(), !c.image);

        rig.click("Option1");
        rig.click("Command1");
        EXPECT_EQ(rig.state.SlideShowSettings.Background, 1);
        EXPECT_EQ(rig.state.SlideShowSettings.BackgroundStyle, c.storedStyle);
    }
}

TEST(FileSearch, FindsOrdinaryFiles)
{
    AppFolderFixture dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("pics")));
    ASSERT_TRUE(dir.write(QStringLiteral("pics/Beach.JPG"), "x"));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("onlyfolders/sub")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("pics/inner.jpg")));
    ASSERT_EQ(::mkfifo(dir.file(QStringLiteral("pics/pipe.bmp")).toLocal8Bit().constData(), 0600), 0);
    const QString d = dir.path();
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
    for (const auto& c : cases)
        EXPECT_EQ(FindsOrdinaryFile(c.pattern), c.found) << c.pattern.toStdString();
}

TEST(OptionsDialog, OkTestsTheBackgroundPicture)
{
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
        OptionsRig rig([](SlideShowSettings& s) { s.Background = 2; });
        ASSERT_TRUE(QDir(rig.app.path()).mkpath(QStringLiteral("pics")));
        ASSERT_TRUE(rig.app.write(QStringLiteral("pics/a.jpg"), "x"));
        const SlideShowSettings before = rig.state.SlideShowSettings;
        rig.open();
        QString text = c.text;
        rig.get<QLineEdit>("TextBg")->setText(text.replace(u'@', rig.app.path()));
        rig.click("Command1");
        if (c.passes) {
            EXPECT_TRUE(rig.prompts.messages.empty());
            EXPECT_EQ(rig.state.SlideShowSettings.Background, 2);
            EXPECT_EQ(
                rig.state.SlideShowSettings.BackgroundImage, QString(c.stored).replace(u'@', rig.app.path()));
            EXPECT_TRUE(rig.saved());
            EXPECT_EQ(rig.dialog->result(), QDialog::Accepted);
        } else {
            ASSERT_EQ(rig.prompts.messages.size(), 1u);
            EXPECT_EQ(rig.prompts.messages[0].text, "Please select the background image file");
            EXPECT_EQ(rig.prompts.messages[0].title, "Vantora");
            EXPECT_EQ(rig.prompts.messages[0].icon, QMessageBox::Information);
            // Then the picture chooser, and nothing stored.
            ASSERT_EQ(rig.prompts.fileRequests.size(), 1u);
            EXPECT_EQ(rig.state.SlideShowSettings, before);
            EXPECT_FALSE(rig.saved());
            EXPECT_TRUE(rig.dialog->isVisible());
        }
    }
}

TEST(OptionsDialog, RefusedOkThenChosenPictureThenOk)
{
    OptionsRig rig([](SlideShowSettings& s) { s.Background = 2; });
    ASSERT_TRUE(rig.app.write(QStringLiteral("b.bmp"), "x"));
    rig.prompts.fileAnswer
        = QStringLiteral(" ") + rig.app.file(QStringLiteral("b.bmp")) + QStringLiteral("  ");
    rig.open();
    rig.click("Command1");
    ASSERT_EQ(rig.prompts.fileRequests.size(), 1u);
    EXPECT_EQ(rig.prompts.fileRequests[0].startFolder, rig.state.CurrentFolder);
    EXPECT_EQ(rig.prompts.fileRequests[0].filters, QStringList({ "Jpg Files (*.jpg)", "BMP Files (*.bmp)" }));
    EXPECT_EQ(rig.get<QLineEdit>("TextBg")->text(), rig.app.file(QStringLiteral("b.bmp")));
    EXPECT_FALSE(rig.saved());

    rig.click("Command1");
    EXPECT_EQ(rig.state.SlideShowSettings.BackgroundImage, rig.app.file(QStringLiteral("b.bmp")));
    EXPECT_TRUE(rig.saved());
}

TEST(OptionsDialog, OkStoresTheWholeRecord)
{
    OptionsRig rig([](SlideShowSettings& s) { s.DisableEffects = QStringLiteral(",5,"); });
    rig.prompts.colorAnswer = QColor(0x12, 0x34, 0x56);
    rig.open();
    rig.click("btnBackColor");
    EXPECT_EQ(rig.prompts.colorRequests, 1);
    // The disabled picture path and style are stored with "Background color" too.
    rig.get<QLineEdit>("TextBg")->setText(QStringLiteral("/pictures/sky.jpg"));
    rig.get<QRadioButton>("oStretched")->setChecked(true);
    rig.get<QLineEdit>("txtDelay")->setText(QStringLiteral("40"));
    rig.get<QLineEdit>("txtStep")->setText(QStringLiteral("9"));
    rig.click("cStretch");
    rig.click("cStretchProportional");
    rig.click("cCenter");
    rig.click("cRepeat");
    rig.click("Command1");

    SlideShowSettings expected;
    expected.Background = 1;
    expected.BackgroundStyle = 2;
    expected.BackgroundColor = 0x563412;
    expected.BackgroundImage = QStringLiteral("/pictures/sky.jpg");
    expected.ShowDelay = 40;
    expected.ShowStep = 9;
    expected.Stretch = true;
    expected.Proportional = true;
    expected.ShowCenter = false;
    expected.Repeat = false;
    expected.DisableEffects = QStringLiteral(",5,");
    EXPECT_EQ(rig.state.SlideShowSettings, expected);
    EXPECT_EQ(rig.app.read(QStringLiteral("config.cfg")), BasicFunc::FormatSettings(expected));
    EXPECT_EQ(rig.dialog->result(), QDialog::Accepted);
}

TEST(OptionsDialog, ColourValueRoundTripsAndCancelledChooserChangesNothing)
{
    OptionsRig rig([](SlideShowSettings& s) { s.BackgroundColor = 0x00ff8001; });
    rig.open();
    EXPECT_EQ(rig.get<ColorSwatch>("PicBg")->colorValue(), 0x00ff8001);
    EXPECT_EQ(ColorSwatch::toColor(0x00ff8001), QColor(0x01, 0x80, 0xff));
    rig.click("btnBackColor"); // cancelled: no answer
    rig.click("Command1");
    EXPECT_EQ(rig.state.SlideShowSettings.BackgroundColor, 0x00ff8001);
}

TEST(OptionsDialog, ResetThenCancelChangesNothing)
{
    OptionsRig rig([](SlideShowSettings& s) {
        s.Background = 2;
        s.BackgroundStyle = 0;
        s.BackgroundColor = 0xabcdef;
        s.BackgroundImage = QStringLiteral("/x.jpg");
        s.ShowDelay = 300;
        s.ShowStep = 50;
        s.Stretch = true;
        s.Repeat = false;
        s.DisableEffects = QStringLiteral(",9,");
    });
    const QByteArray file = BasicFunc::FormatSettings(rig.state.SlideShowSettings);
    ASSERT_TRUE(rig.app.write(QStringLiteral("config.cfg"), file));
    const SlideShowSettings before = rig.state.SlideShowSettings;
    rig.open();
    rig.click("Command3");

    EXPECT_EQ(rig.delay()->text(), "25");
    EXPECT_EQ(rig.delayBar()->value(), 25);
    EXPECT_EQ(rig.step()->text(), "4");
    EXPECT_EQ(rig.stepBar()->value(), 4);
    EXPECT_FALSE(rig.get<QCheckBox>("cStretch")->isChecked());
    EXPECT_FALSE(rig.get<QCheckBox>("cStretchProportional")->isChecked());
    EXPECT_TRUE(rig.get<QCheckBox>("cCenter")->isChecked());
    EXPECT_TRUE(rig.get<QCheckBox>("cRepeat")->isChecked());
    EXPECT_TRUE(rig.get<QRadioButton>("oTiled")->isChecked());
    EXPECT_TRUE(rig.get<QRadioButton>("Option1")->isChecked());
    EXPECT_FALSE(rig.get<QWidget>("TextBg")->isEnabled());
    EXPECT_EQ(rig.get<QLineEdit>("TextBg")->text(), "");
    EXPECT_EQ(rig.get<ColorSwatch>("PicBg")->colorValue(), 0);

    rig.click("Command2");
    EXPECT_EQ(rig.dialog->result(), QDialog::Rejected);
    EXPECT_EQ(rig.state.SlideShowSettings, before);
    EXPECT_EQ(rig.app.read(QStringLiteral("config.cfg")), file);
}

TEST(OptionsDialog, FailedSaveIsToldAndTheValuesStay)
{
    OptionsRig rig;
    rig.state.AppFolder = rig.app.path() + QStringLiteral("no-such-folder/");
    rig.open();
    rig.get<QLineEdit>("txtDelay")->setText(QStringLiteral("77"));
    rig.click("Command1");
    ASSERT_EQ(rig.prompts.messages.size(), 1u);
    const auto& m = rig.prompts.messages[0];
    EXPECT_EQ(m.title, "Vantora");
    EXPECT_EQ(m.icon, QMessageBox::Warning);
    EXPECT_TRUE(m.text.contains(rig.state.AppFolder + QStringLiteral("config.cfg"))) << m.text.toStdString();
    const BasicFunc::SaveResult failed
        = BasicFunc::SaveSettings(rig.state.AppFolder, rig.state.SlideShowSettings);
    ASSERT_FALSE(failed.ok);
    EXPECT_EQ(m.text, BasicFunc::SaveFailedText(failed.path, failed.error));
    EXPECT_TRUE(m.text.contains(failed.error));
    EXPECT_EQ(rig.state.SlideShowSettings.ShowDelay, 77);
    EXPECT_EQ(rig.dialog->result(), QDialog::Accepted);
}

TEST(OptionsDialog, ShowOptionsDialogIsModalAndBuiltAfresh)
{
    AppFolderFixture app;
    AppState state;
    state.AppFolder = app.path();
    FakePrompts prompts;
    QWidget owner;
    for (const bool ok : { false, true, false }) {
        QString seenDelay;
        bool modal = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<OptionsDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            modal = dialog->isModal() && dialog->parentWidget() == &owner
                && dialog->styleSheet() == StandardSkinStyleSheet();
            auto* delay = dialog->findChild<QLineEdit*>(QStringLiteral("txtDelay"));
            seenDelay = delay->text();
            delay->setText(QStringLiteral("99"));
            dialog->findChild<QPushButton*>(ok ? QStringLiteral("Command1") : QStringLiteral("Command2"))
                ->click();
        });
        const qint32 before = state.SlideShowSettings.ShowDelay;
        EXPECT_EQ(ShowOptionsDialog(state, &owner), ok);
        EXPECT_TRUE(modal);
        // Each opening starts from the record, not from the last dialog's controls.
        EXPECT_EQ(seenDelay, QString::number(before));
        EXPECT_EQ(state.SlideShowSettings.ShowDelay, ok ? 99 : before);
    }
    EXPECT_TRUE(QFileInfo::exists(app.file(QStringLiteral("config.cfg"))));
}

TEST(OptionsDialog, DesignedTextsAndPlaces)
{
    OptionsRig rig;
    OptionsDialog& d = rig.open();
    EXPECT_EQ(d.windowTitle(), "Options");
    EXPECT_EQ(d.size(), QSize(d.px(5715), d.px(4395)));
    const struct {
        const char* name;
        const char* text;
        QRect twips;
    } controls[] = {
        { "cStretch", "Stretch image", { 165, 1185, 4020, 195 } },
        { "cStretchProportional", "Proportional (preserved aspect ratio)", { 165, 1515, 4020, 195 } },
        { "cCenter", "Center image", { 165, 1845, 4020, 195 } },
        { "cRepeat", "Repeat", { 165, 2175, 4020, 195 } },
        { "Option1", "Background color", { 270, 405, 1920, 195 } },
        { "Option2", "Background image", { 255, 855, 1935, 255 } },
        { "btnBackImage", "...", { 1965, 870, 450, 285 } },
        { "oStretched", "Stretched", { 1785, 435, 1275, 195 } },
        { "Command3", "Reset to default", { 3585, 3255, 1740, 360 } },
        { "Command1", "&OK", { 1402, 3900, 1095, 360 } },
        { "Command2", "&Cancel", { 3052, 3900, 1095, 360 } },
    };
    for (const auto& c : controls) {
        auto* b = rig.get<QAbstractButton>(c.name);
        EXPECT_EQ(b->text(), c.text);
        EXPECT_EQ(b->geometry(),
            QRect(d.px(c.twips.x()), d.px(c.twips.y()), d.px(c.twips.width()), d.px(c.twips.height())))
            << c.name;
        EXPECT_FALSE(b->accessibleName().isEmpty()) << c.name;
    }
    for (const char* name : { "Command1", "Command2", "Command3" })
        EXPECT_FALSE(rig.get<QPushButton>(name)->isDefault()) << name;
}

TEST(OptionsDialog, DesignedFontReachesEveryControlUnderTheSkin)
{
    AppState state;
    QWidget owner;
    ApplySkin(&owner); // a skinned owner keeps a dialog's font from its children
    OptionsDialog dialog(state, &owner);
    ApplySkin(&dialog);
    dialog.show();
    for (const char* name : { "SkinLabel1", "txtDelay", "cStretch", "Option1", "Command1", "TabStrip1" }) {
        auto* w = dialog.findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(w, nullptr) << name;
        EXPECT_DOUBLE_EQ(w->font().pointSizeF(), 8.25) << name;
        EXPECT_EQ(w->font().family(), "MS Sans Serif") << name;
    }
}
