// What every dialog window shares: Esc as its Cancel or Close button, and
// no maximise box for a window of fixed size.
#include "dialogs/aboutdialog.h"
#include "dialogs/effectsdialog.h"
#include "dialogs/helpwindow.h"
#include "dialogs/optionsdialog.h"
#include "settings/settings.h"
#include "support/fakeprompts.h"
#include "support/testsupport.h"

#include <QAccessible>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using testsupport::AppFolderFixture;
using testsupport::FakePrompts;

TEST(DialogWindows, EscIsCancelOrCloseAndNothingIsMaximised)
{
    AppFolderFixture app;
    for (const char* name : { "demo1.jpg", "demo2.jpg" }) {
        QImage demo(64, 48, QImage::Format_RGB32);
        demo.fill(Qt::darkCyan);
        ASSERT_TRUE(QDir(app.path()).mkpath(QStringLiteral("preview")));
        ASSERT_TRUE(demo.save(app.file(QStringLiteral("preview/") + QString::fromLatin1(name)), "JPG"));
    }
    FakePrompts prompts;
    SlideShowSettings settings;
    PreferenceStore preferences; // holds the defaults: nothing is read or written
    settings.DisableEffects = QStringLiteral(",9,");

    struct Case {
        const char* window;
        std::function<QWidget*()> make;
        bool dialog; // a DialogBase, with its result
        QDialog::DialogCode result;
    };
    const Case cases[] = {
        { "Options",
            [&] {
                return new OptionsDialog(settings, preferences, SettingsFile::beside(app.path()), app.path());
            },
            true, QDialog::Rejected },
        { "Transition Effects",
            [&] { return new EffectsDialog(settings, app.path(), SettingsFile::beside(app.path())); }, true,
            QDialog::Rejected },
        { "About", [] { return new AboutDialog; }, true, QDialog::Accepted },
        { "Help", [] { return new HelpWindow; }, false, QDialog::Rejected },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        std::unique_ptr<QWidget> window(c.make());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        if (c.dialog) {
            EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
            EXPECT_FALSE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
            EXPECT_EQ(window->minimumSize(), window->maximumSize()); // fixed: the manager offers no maximise
        }
        // Esc where the focus is, as the user types it.
        QWidget* focus = window->focusWidget() ? window->focusWidget() : window.get();
        QTest::keyClick(focus, Qt::Key_Escape);
        EXPECT_FALSE(window->isVisible());
        if (c.dialog) {
            EXPECT_EQ(static_cast<QDialog*>(window.get())->result(), c.result);
        }
    }
    // Cancel changed nothing and wrote nothing.
    EXPECT_EQ(settings.DisableEffects, QStringLiteral(",9,"));
    EXPECT_FALSE(QFileInfo::exists(app.file(QStringLiteral("config.cfg"))));
    EXPECT_TRUE(prompts.messages.empty());
}

TEST(DialogWindows, EveryLabelReadsItsOwnText)
{
    AppFolderFixture app;
    FakePrompts prompts; // the effects dialog says when its list of names is missing
    SlideShowSettings settings;
    PreferenceStore preferences; // holds the defaults: nothing is read or written
    const std::function<QWidget*()> makers[] = {
        [&] {
            return new OptionsDialog(settings, preferences, SettingsFile::beside(app.path()), app.path());
        },
        [&] { return new EffectsDialog(settings, app.path(), SettingsFile::beside(app.path())); },
        [] { return new AboutDialog; },
    };
    for (const auto& make : makers) {
        std::unique_ptr<QWidget> window(make());
        SCOPED_TRACE(window->windowTitle().toStdString());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        for (QLabel* label : window->findChildren<QLabel*>()) {
            if (label->text().isEmpty())
                continue; // a picture
            QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(label);
            ASSERT_TRUE(reader);
            // What the label shows, without the mark of its shortcut.
            QString shown = label->text();
            shown.remove(QRegularExpression(QStringLiteral("&(?=[^&])")));
            EXPECT_EQ(reader->text(QAccessible::Name), shown) << label->objectName().toStdString();
        }
    }
}
