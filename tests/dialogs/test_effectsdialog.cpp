#include "settings/appstate.h"
#include "widgets/skin.h"
#include "settings/settings.h"
#include "transition/effects.h"
#include "dialogs/effectsdialog.h"
#include "transition/transitioncontrol.h"
#include "support/fakeprompts.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using testsupport::AppFolderFixture;
using testsupport::FakePrompts;

namespace
{

bool writeDemo(const AppFolderFixture& app, const char* name, QRgb color)
{
    QImage img(64, 48, QImage::Format_RGB32);
    img.fill(color);
    return QDir(app.path()).mkpath(QStringLiteral("preview"))
        && img.save(app.file(QStringLiteral("preview/") + QString::fromLatin1(name)), "JPG");
}

struct EffectsRig {
    AppFolderFixture app;
    AppState state;
    FakePrompts prompts;
    std::unique_ptr<EffectsDialog> dialog;

    explicit EffectsRig(const QString& disabled = {}, bool demo1 = true, bool demo2 = true)
    {
        state.AppFolder = app.path();
        state.SlideShowSettings.DisableEffects = disabled;
        if (demo1) {
            EXPECT_TRUE(writeDemo(app, "demo1.jpg", qRgb(200, 40, 40)));
        }
        if (demo2) {
            EXPECT_TRUE(writeDemo(app, "demo2.jpg", qRgb(40, 40, 200)));
        }
    }
    EffectsDialog& open()
    {
        dialog = std::make_unique<EffectsDialog>(state);
        if (dialog->loaded())
            dialog->show();
        return *dialog;
    }
    QListWidget* list() { return dialog->findChild<QListWidget*>(QStringLiteral("List1")); }
    TransitionControl* preview() { return dialog->findChild<TransitionControl*>(QStringLiteral("XShow")); }
    void click(const char* name) { dialog->findChild<QPushButton*>(QString::fromLatin1(name))->click(); }
    std::vector<int> unchecked()
    {
        std::vector<int> effects;
        for (int row = 0; row < list()->count(); ++row)
            if (list()->item(row)->checkState() != Qt::Checked)
                effects.push_back(row + 1);
        return effects;
    }
    QByteArray savedLine()
    {
        const QByteArray file = app.read(QStringLiteral("config.cfg"));
        const qsizetype at = file.indexOf("DisableEffects=");
        return at < 0 ? QByteArray() : file.mid(at, file.indexOf("\r\n", at) - at);
    }
};

} // namespace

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
        ASSERT_EQ(rig.list()->count(), Effects::Count);
        EXPECT_EQ(rig.list()->item(0)->text(), Effects::name(1));
        EXPECT_EQ(rig.list()->item(126)->text(), Effects::name(127));
        EXPECT_EQ(rig.unchecked(), c.unchecked);
        rig.click("Command2");
        EXPECT_EQ(rig.state.SlideShowSettings.DisableEffects, QString::fromLatin1(c.written));
        EXPECT_EQ(rig.savedLine(), QByteArray("DisableEffects=") + c.written);
        EXPECT_EQ(rig.dialog->result(), QDialog::Accepted);
        EXPECT_TRUE(rig.prompts.messages.empty());
    }
}

TEST(EffectsDialog, NoneThenOkIsRefusedAndCancelKeepsTheChoice)
{
    EffectsRig rig(QStringLiteral(",9,"));
    rig.open();
    rig.click("Command5");
    EXPECT_EQ(rig.unchecked().size(), size_t(Effects::Count));
    rig.click("Command2");
    ASSERT_EQ(rig.prompts.messages.size(), 1u);
    EXPECT_EQ(rig.prompts.messages[0].text, "Please select at least one transition effect");
    EXPECT_EQ(rig.prompts.messages[0].title, "Wrong");
    EXPECT_EQ(rig.prompts.messages[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(rig.dialog->isVisible());
    EXPECT_EQ(rig.state.SlideShowSettings.DisableEffects, ",9,");
    EXPECT_FALSE(QFileInfo::exists(rig.app.file(QStringLiteral("config.cfg"))));

    // Esc does nothing; Cancel closes and changes nothing.
    QTest::keyClick(rig.dialog.get(), Qt::Key_Escape);
    EXPECT_TRUE(rig.dialog->isVisible());
    rig.click("Command3");
    EXPECT_FALSE(rig.dialog->isVisible());
    EXPECT_EQ(rig.dialog->result(), QDialog::Rejected);
    EXPECT_EQ(rig.state.SlideShowSettings.DisableEffects, ",9,");
    EXPECT_FALSE(QFileInfo::exists(rig.app.file(QStringLiteral("config.cfg"))));
}

TEST(EffectsDialog, OneCheckedEffectStoresTheLongestList)
{
    for (const int kept : { 1, 64, 127 }) {
        SCOPED_TRACE(kept);
        EffectsRig rig;
        rig.open();
        rig.click("Command5");
        rig.list()->item(kept - 1)->setCheckState(Qt::Checked);
        rig.click("Command2");
        const QString& stored = rig.state.SlideShowSettings.DisableEffects;
        EXPECT_LE(stored.size(), 399);
        EXPECT_FALSE(BasicFunc::IsEffectDisabled(stored, kept));
        for (int n = 1; n <= Effects::Count; ++n)
            EXPECT_EQ(BasicFunc::IsEffectDisabled(stored, n), n != kept) << n;
        if (kept == 1) {
            EXPECT_EQ(stored.size(), 399);
        }
    }
}

TEST(EffectsDialog, AllChecksEveryEffect)
{
    EffectsRig rig(QStringLiteral(",1,2,3,100,"));
    rig.open();
    rig.click("Command4");
    EXPECT_TRUE(rig.unchecked().empty());
    EXPECT_TRUE(rig.list()->isVisible());
    EXPECT_EQ(rig.dialog->disabledText(), ",");
}

TEST(EffectsDialog, TestTransitionAlternatesThePictures)
{
    EffectsRig rig;
    rig.open();
    const auto& demos = rig.dialog->DemoPictures();
    EXPECT_EQ(demos[0], rig.app.file(QStringLiteral("preview/demo1.jpg")));
    EXPECT_EQ(demos[1], rig.app.file(QStringLiteral("preview/demo2.jpg")));
    // Loading previews once: the second picture, with no current item.
    EXPECT_EQ(rig.dialog->DemoIndex(), 1);
    EXPECT_EQ(rig.preview()->EffectNumber(), rig.list()->currentRow() + 1);

    const struct {
        int row;
        int demoIndex;
    } presses[] = { { 4, 0 }, { 4, 1 }, { 126, 0 }, { 0, 1 } };
    for (const auto& p : presses) {
        rig.list()->setCurrentRow(p.row);
        rig.list()->setFocus();
        // Enter anywhere presses the default button.
        QTest::keyClick(rig.list(), Qt::Key_Return);
        EXPECT_EQ(rig.dialog->DemoIndex(), p.demoIndex);
        EXPECT_EQ(rig.preview()->EffectNumber(), p.row + 1);
    }
    rig.list()->item(10)->setCheckState(Qt::Unchecked);
    rig.list()->setCurrentRow(10);
    rig.click("Command1");
    EXPECT_EQ(rig.preview()->EffectNumber(), 11); // unchecked effects preview too
    EXPECT_EQ(rig.dialog->DemoIndex(), 0);
}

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
        EXPECT_FALSE(ShowEffectsDialog(rig.state, nullptr));
    }
}

TEST(EffectsDialog, FailedSaveIsToldAndTheChoiceStays)
{
    EffectsRig rig;
    // A folder where the file should be: the save cannot replace it.
    ASSERT_TRUE(QDir(rig.app.path()).mkpath(QStringLiteral("config.cfg")));
    rig.open();
    rig.list()->item(6)->setCheckState(Qt::Unchecked);
    rig.click("Command2");
    ASSERT_EQ(rig.prompts.messages.size(), 1u);
    EXPECT_EQ(rig.prompts.messages[0].title, "Vantora");
    EXPECT_TRUE(rig.prompts.messages[0].text.contains(rig.app.file(QStringLiteral("config.cfg"))));
    EXPECT_EQ(rig.state.SlideShowSettings.DisableEffects, ",7,");
    EXPECT_EQ(rig.dialog->result(), QDialog::Accepted);
}

TEST(EffectsDialog, ShowEffectsDialogIsModalAndBuiltAfresh)
{
    EffectsRig rig(QStringLiteral(",5,"));
    QWidget owner;
    for (const bool ok : { false, true }) {
        std::vector<int> seen;
        bool modal = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<EffectsDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            modal = dialog->isModal() && dialog->parentWidget() == &owner
                && dialog->styleSheet() == StandardSkinStyleSheet();
            auto* list = dialog->findChild<QListWidget*>(QStringLiteral("List1"));
            for (int row = 0; row < list->count(); ++row)
                if (list->item(row)->checkState() != Qt::Checked)
                    seen.push_back(row + 1);
            list->item(7)->setCheckState(Qt::Unchecked);
            dialog->findChild<QPushButton*>(ok ? QStringLiteral("Command2") : QStringLiteral("Command3"))
                ->click();
        });
        EXPECT_EQ(ShowEffectsDialog(rig.state, &owner), ok);
        EXPECT_TRUE(modal);
        EXPECT_EQ(seen, std::vector<int> { 5 });
        EXPECT_EQ(rig.state.SlideShowSettings.DisableEffects, ok ? ",5,8," : ",5,");
    }
}

TEST(EffectsDialog, DesignedTextsAndPlaces)
{
    EffectsRig rig;
    EffectsDialog& d = rig.open();
    EXPECT_EQ(d.windowTitle(), "Transition Effects");
    EXPECT_EQ(d.size(), QSize(d.px(7095), d.px(5160)));
    auto at = [&](int l, int t, int w, int h) { return QRect(d.px(l), d.px(t), d.px(w), d.px(h)); };
    EXPECT_EQ(rig.preview()->geometry(), at(150, 255, 3000, 2250));
    EXPECT_EQ(rig.list()->geometry(), at(3420, 240, 3300, 3660));
    const struct {
        const char* name;
        const char* text;
        QRect place;
    } buttons[] = {
        { "Command1", "&Test Transition", at(870, 2595, 1545, 390) },
        { "Command4", "&All", at(4125, 3975, 870, 330) },
        { "Command5", "&None", at(5235, 3975, 870, 330) },
        { "Command2", "&OK", at(2070, 4635, 1095, 360) },
        { "Command3", "&Cancel", at(3630, 4635, 1095, 360) },
    };
    for (const auto& b : buttons) {
        auto* button = d.findChild<QPushButton*>(QString::fromLatin1(b.name));
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->text(), b.text);
        EXPECT_EQ(button->geometry(), b.place) << b.name;
        EXPECT_EQ(button->isDefault(), QByteArray(b.name) == "Command1") << b.name;
    }
    EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("SkinLabel1"))->text(),
        "Check the checkboxes for the transition effects that you want to use in the slide show.");
    EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("SkinLabel2"))->text(),
        "You can click the \"Test Transition\" button or press the \"Enter\" key to view the sample of "
        "selected transition.");
}
