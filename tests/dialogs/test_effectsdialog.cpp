/*
 * Checks the transition effects dialog: DisableEffects read into unchecked rows and written back
 * on OK, an empty choice refused, the longest list it can store, previews on two alternating demo
 * pictures, the program ending when a demo picture is missing, a failed save reported, and the
 * modal ShowEffectsDialog entry point. Each test builds an EffectsRig, which owns a temporary
 * application folder, the settings, the fake prompts and the dialog, and opens the dialog through
 * it.
 */
#include "dialogs/effectsdialog.h"
#include "layoutcheck.h"
#include "picture/picturesupply.h"
#include "settings/settings.h"
#include "support/fakeprompts.h"
#include "support/testsupport.h"
#include "transition/effects.h"
#include "transition/transitionview.h"
#include "widgets/skin.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using testsupport::AppFolderFixture;
using testsupport::FakePrompts;

namespace
{

// Writes a 64x48 single-colour JPEG into the preview folder, creating the folder if needed; true
// only when both steps succeed.
bool writeDemo(const AppFolderFixture& app, const char* name, QRgb color)
{
    QImage img(64, 48, QImage::Format_RGB32);
    img.fill(color);
    return QDir(app.path()).mkpath(QStringLiteral("preview"))
        && img.save(app.file(QStringLiteral("preview/") + QString::fromLatin1(name)), "JPG");
}

// Members are destroyed in reverse order, so the dialog goes before the prompts, settings and
// folder it was built with.
struct EffectsRig {
    AppFolderFixture app;
    SlideShowSettings settings;
    FakePrompts prompts;
    std::unique_ptr<EffectsDialog> dialog;

    // Sets the disabled text and writes demo1 in red and demo2 in blue unless told not to, so a
    // test can leave out either picture.
    explicit EffectsRig(const QString& disabled = {}, bool demo1 = true, bool demo2 = true)
    {
        settings.DisableEffects = disabled;
        if (demo1) {
            EXPECT_TRUE(writeDemo(app, "demo1.jpg", qRgb(200, 40, 40)));
        }
        if (demo2) {
            EXPECT_TRUE(writeDemo(app, "demo2.jpg", qRgb(40, 40, 200)));
        }
    }
    EffectsDialog& open()
    {
        // Builds the dialog afresh, replacing any earlier one; it is shown only when loaded()
        // reports that its pictures were found.
        dialog = std::make_unique<EffectsDialog>(settings, app.path(), SettingsFile::beside(app.path()));
        if (dialog->loaded())
            dialog->show();
        return *dialog;
    }
    QListWidget* list() { return dialog->findChild<QListWidget*>(QStringLiteral("effectList")); }
    TransitionView* preview() { return dialog->findChild<TransitionView*>(QStringLiteral("preview")); }
    void click(const char* name) { dialog->findChild<QPushButton*>(QString::fromLatin1(name))->click(); }
    // Lists the effects whose rows are not checked, numbered from 1 as in DisableEffects: row r is
    // effect r + 1.
    std::vector<int> unchecked()
    {
        std::vector<int> effects;
        for (int row = 0; row < list()->count(); ++row)
            if (list()->item(row)->checkState() != Qt::Checked)
                effects.push_back(row + 1);
        return effects;
    }
    // The DisableEffects line from config.cfg, up to but not including its CRLF; an empty array
    // when the key is absent.
    QByteArray savedLine()
    {
        const QByteArray file = app.read(QStringLiteral("config.cfg"));
        const qsizetype at = file.indexOf("DisableEffects=");
        return at < 0 ? QByteArray() : file.mid(at, file.indexOf("\r\n", at) - at);
    }
};

} // namespace

// Effect n is disabled when the text holds ",n,"; OK writes the unchecked effects back in
// ascending order wrapped in commas, or a lone comma when none is off. Numbers without both commas
// around them, 0, 128 and non-numbers disable nothing, since the effects run from 1 to 127.
TEST(EffectsDialog, OpensWithTheChecksOfDisableEffectsAndOkWritesThemBack)
{
    const struct {
        const char* disabled;
        std::vector<int> unchecked;
        const char* written;
    } cases[] = {
        { "", {}, "," },
        { ",", {}, "," },
        { ",3,17,42,", { 3, 17, 42 }, ",3,17,42," },
        { ",42,3,17,", { 3, 17, 42 }, ",3,17,42," }, // written back in ascending order
        { ",1,127,", { 1, 127 }, ",1,127," },
        { "3,17", {}, "," }, // no ",n," in it: nothing disabled
        { ",0,128,x,", {}, "," },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.disabled);
        EffectsRig rig(QString::fromLatin1(c.disabled));
        rig.open();
        ASSERT_TRUE(rig.dialog->loaded());
        // 127 rows: row 0 is named for effect 1 and row 126 for effect 127.
        ASSERT_EQ(rig.list()->count(), Effects::Count);
        EXPECT_EQ(rig.list()->item(0)->text(), Effects::name(1));
        EXPECT_EQ(rig.list()->item(126)->text(), Effects::name(127));
        EXPECT_EQ(rig.unchecked(), c.unchecked);
        rig.click("okButton");
        EXPECT_EQ(rig.settings.DisableEffects, QString::fromLatin1(c.written));
        EXPECT_EQ(rig.savedLine(), QByteArray("DisableEffects=") + c.written);
        EXPECT_EQ(rig.dialog->result(), QDialog::Accepted);
        EXPECT_TRUE(rig.prompts.messages.empty());
    }
}

// With every effect unchecked, OK shows one critical message and keeps the dialog open with the
// settings and file untouched; Cancel then rejects and still writes nothing.
TEST(EffectsDialog, NoneThenOkIsRefusedAndCancelKeepsTheChoice)
{
    EffectsRig rig(QStringLiteral(",9,"));
    rig.open();
    rig.click("noneButton");
    EXPECT_EQ(rig.unchecked().size(), size_t(Effects::Count));
    rig.click("okButton");
    ASSERT_EQ(rig.prompts.messages.size(), 1u);
    EXPECT_EQ(rig.prompts.messages[0].text, "Please select at least one transition effect");
    EXPECT_EQ(rig.prompts.messages[0].title, "Wrong");
    EXPECT_EQ(rig.prompts.messages[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(rig.dialog->isVisible());
    EXPECT_EQ(rig.settings.DisableEffects, ",9,");
    EXPECT_FALSE(QFileInfo::exists(rig.app.file(QStringLiteral("config.cfg"))));

    // Cancel closes and changes nothing (Esc does the same: test_dialogwindows).
    rig.click("cancelButton");
    EXPECT_FALSE(rig.dialog->isVisible());
    EXPECT_EQ(rig.dialog->result(), QDialog::Rejected);
    EXPECT_EQ(rig.settings.DisableEffects, ",9,");
    EXPECT_FALSE(QFileInfo::exists(rig.app.file(QStringLiteral("config.cfg"))));
}

// Keeping one effect disables the other 126. With effect 1 kept, ",2,3,...,127," is the longest
// text at 399 characters: the leading comma, plus 8 one-digit, 90 two-digit and 28 three-digit
// numbers each followed by a comma (1 + 16 + 270 + 112).
TEST(EffectsDialog, OneCheckedEffectStoresTheLongestList)
{
    for (const int kept : { 1, 64, 127 }) {
        SCOPED_TRACE(kept);
        EffectsRig rig;
        rig.open();
        rig.click("noneButton");
        // Row kept - 1 holds effect kept.
        rig.list()->item(kept - 1)->setCheckState(Qt::Checked);
        rig.click("okButton");
        const QString& stored = rig.settings.DisableEffects;
        EXPECT_LE(stored.size(), 399);
        EXPECT_FALSE(DisabledEffects::contains(stored, kept));
        for (int n = 1; n <= Effects::Count; ++n)
            EXPECT_EQ(DisabledEffects::contains(stored, n), n != kept) << n;
        if (kept == 1) {
            EXPECT_EQ(stored.size(), 399);
        }
    }
}

// disabledText reads a lone comma straight after All, before any OK.
TEST(EffectsDialog, AllChecksEveryEffect)
{
    EffectsRig rig(QStringLiteral(",1,2,3,100,"));
    rig.open();
    rig.click("allButton");
    EXPECT_TRUE(rig.unchecked().empty());
    EXPECT_TRUE(rig.list()->isVisible());
    EXPECT_EQ(rig.dialog->disabledText(), ",");
}

// Opening previews on demo2 (index 1), and each press of Enter or Test Transition flips the
// picture and plays the current row's effect.
TEST(EffectsDialog, TestTransitionAlternatesThePictures)
{
    EffectsRig rig;
    rig.open();
    const auto& demos = rig.dialog->demoPictures();
    EXPECT_EQ(demos[0], rig.app.file(QStringLiteral("preview/demo1.jpg")));
    EXPECT_EQ(demos[1], rig.app.file(QStringLiteral("preview/demo2.jpg")));
    // Loading previews once: the second picture, with no current item, once
    // the supply has read both.
    EXPECT_EQ(rig.dialog->demoIndex(), 1);
    // Waits up to 5 s for the supply to finish; two decodes mean each demo picture is read once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.dialog->supply().busy(); }, 5000));
    EXPECT_EQ(rig.dialog->supply().decodesStarted(), 2);
    EXPECT_EQ(rig.preview()->effect(), rig.list()->currentRow() + 1);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return rig.preview()->phase() == TransitionView::Phase::Standing; }, 5000));
    // (100, 75) is the middle of the 200x150 preview; once standing it shows blue demo2, so blue
    // must be near 200 and red near 40, with 40 of slack for JPEG loss.
    const QRgb middle = rig.preview()->frame().pixel(100, 75);
    EXPECT_LT(std::abs(qBlue(middle) - 200) + std::abs(qRed(middle) - 40), 40);

    const struct {
        int row;
        int demoIndex;
    } presses[] = { { 4, 0 }, { 4, 1 }, { 126, 0 }, { 0, 1 } };
    for (const auto& p : presses) {
        rig.list()->setCurrentRow(p.row);
        rig.list()->setFocus();
        // Enter anywhere presses the default button.
        QTest::keyClick(rig.list(), Qt::Key_Return);
        EXPECT_EQ(rig.dialog->demoIndex(), p.demoIndex);
        EXPECT_EQ(rig.preview()->effect(), p.row + 1);
    }
    // Previewing ignores the check: an unchecked effect still plays.
    rig.list()->item(10)->setCheckState(Qt::Unchecked);
    rig.list()->setCurrentRow(10);
    rig.click("testButton");
    EXPECT_EQ(rig.preview()->effect(), 11); // unchecked effects preview too
    EXPECT_EQ(rig.dialog->demoIndex(), 0);
}

// A missing demo picture gives one critical message naming the first missing file, asks the
// program to end, and leaves the dialog unloaded; with both missing, only demo1 is named.
TEST(EffectsDialog, MissingDemonstrationPictureEndsTheProgram)
{
    const struct {
        bool demo1, demo2;
        const char* named;
    } cases[] = { { false, true, "preview/demo1.jpg" }, { true, false, "preview/demo2.jpg" },
        { false, false, "preview/demo1.jpg" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        EffectsRig rig({}, c.demo1, c.demo2);
        rig.open();
        EXPECT_FALSE(rig.dialog->loaded());
        ASSERT_EQ(rig.prompts.messages.size(), 1u);
        EXPECT_EQ(rig.prompts.messages[0].text,
            QStringLiteral("Can not find file - ") + rig.app.path() + QString::fromLatin1(c.named)
                + QStringLiteral("\r\nPlease reinstall this software"));
        EXPECT_EQ(rig.prompts.messages[0].title, "Wrong");
        EXPECT_EQ(rig.prompts.messages[0].icon, QMessageBox::Critical);
        EXPECT_EQ(rig.prompts.programEnds, 1);
        // Without its pictures the dialog is never shown.
        EXPECT_FALSE(
            ShowEffectsDialog(rig.settings, rig.app.path(), SettingsFile::beside(rig.app.path()), nullptr));
    }
}

// A folder named config.cfg makes the save fail: the message names the file, yet the new choice
// ",7," (row 6 unchecked) stays in the settings and the dialog still accepts.
TEST(EffectsDialog, FailedSaveIsToldAndTheChoiceStays)
{
    EffectsRig rig;
    // A folder where the file should be: the save cannot replace it.
    ASSERT_TRUE(QDir(rig.app.path()).mkpath(QStringLiteral("config.cfg")));
    rig.open();
    rig.list()->item(6)->setCheckState(Qt::Unchecked);
    rig.click("okButton");
    ASSERT_EQ(rig.prompts.messages.size(), 1u);
    EXPECT_EQ(rig.prompts.messages[0].title, "Vantora");
    EXPECT_TRUE(rig.prompts.messages[0].text.contains(rig.app.file(QStringLiteral("config.cfg"))));
    EXPECT_EQ(rig.settings.DisableEffects, ",7,");
    EXPECT_EQ(rig.dialog->result(), QDialog::Accepted);
}

// Each call builds a new modal dialog owned by the widget: both passes see only effect 5
// unchecked, since Cancel on the first dropped the change to effect 8, and OK on the second stores
// ",5,8," and returns true.
TEST(EffectsDialog, ShowEffectsDialogIsModalAndBuiltAfresh)
{
    EffectsRig rig(QStringLiteral(",5,"));
    QWidget owner;
    for (const bool ok : { false, true }) {
        std::vector<int> seen;
        bool modal = false;
        // Runs inside the dialog's modal loop: records the unchecked effects, unchecks row 7
        // (effect 8), then presses OK or Cancel to end the loop.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<EffectsDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            modal = dialog->isModal() && dialog->parentWidget() == &owner
                && dialog->styleSheet() == StandardSkinStyleSheet();
            auto* list = dialog->findChild<QListWidget*>(QStringLiteral("effectList"));
            for (int row = 0; row < list->count(); ++row)
                if (list->item(row)->checkState() != Qt::Checked)
                    seen.push_back(row + 1);
            list->item(7)->setCheckState(Qt::Unchecked);
            dialog->findChild<QPushButton*>(ok ? QStringLiteral("okButton") : QStringLiteral("cancelButton"))
                ->click();
        });
        EXPECT_EQ(
            ShowEffectsDialog(rig.settings, rig.app.path(), SettingsFile::beside(rig.app.path()), &owner),
            ok);
        EXPECT_TRUE(modal);
        EXPECT_EQ(seen, std::vector<int> { 5 });
        EXPECT_EQ(rig.settings.DisableEffects, ok ? ",5,8," : ",5,");
    }
}

// At 8.25 and 16 points the dialog stays fixed and no smaller than 473x344, the preview stays
// 200x150, the list is wide enough for every name, and the buttons and hint texts read as
// designed.
TEST(EffectsDialog, TextsAndNothingCutAtAnyFont)
{
    for (const double points : { 8.25, 16.0 }) {
        SCOPED_TRACE(points);
        EffectsRig rig;
        EffectsDialog& d = rig.open();
        d.setFont(DialogBase::designFont(points));
        ApplySkin(&d);
        QApplication::processEvents();
        EXPECT_EQ(d.windowTitle(), "Transition Effects");
        // Fixed in size, never smaller than first designed; the pictures are
        // drawn at the preview's own size.
        EXPECT_EQ(d.minimumSize(), d.maximumSize());
        EXPECT_GE(d.width(), 473);
        EXPECT_GE(d.height(), 344);
        EXPECT_EQ(rig.preview()->size(), QSize(200, 150));
        EXPECT_GE(rig.list()->width(), 220);
        EXPECT_GE(rig.list()->height(), 244);
        EXPECT_TRUE(testsupport::nothingCut(&d));
        // Every effect's name shows whole, without scrolling sideways.
        EXPECT_EQ(rig.list()->horizontalScrollBar()->maximum(), 0);
        // The preview with its button and hints on the left, the list with All and None on the right.
        auto* all = d.findChild<QPushButton*>(QStringLiteral("allButton"));
        EXPECT_LT(rig.preview()->geometry().right(), rig.list()->x());
        EXPECT_GT(all->y(), rig.list()->geometry().bottom());

        const struct {
            const char* name;
            const char* text;
        } buttons[] = {
            { "testButton", "&Test Transition" },
            { "allButton", "&All" },
            { "noneButton", "&None" },
            { "okButton", "&OK" },
            { "cancelButton", "&Cancel" },
        };
        for (const auto& b : buttons) {
            auto* button = d.findChild<QPushButton*>(QString::fromLatin1(b.name));
            ASSERT_NE(button, nullptr) << b.name;
            EXPECT_EQ(button->text(), b.text);
            // Only testButton is the default, which is why Enter on the list plays a preview
            // rather than pressing OK.
            EXPECT_EQ(button->isDefault(), QByteArray(b.name) == "testButton") << b.name;
        }
        EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("chooseHintLabel"))->text(),
            "Check the checkboxes for the transition effects that you want to use in the slide show.");
        EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("testHintLabel"))->text(),
            "You can click the \"Test Transition\" button or press the \"Enter\" key to view the sample of "
            "selected transition.");
    }
}
