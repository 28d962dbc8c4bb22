/*
 * Checks the About dialog: its fixed size taken from the banner, its label and button texts, the
 * two link fields that open their URLs and leave the dialog open, the modal ShowAboutBox entry
 * point, the layout at a small and a large font, and Enter closing it from any control.
 * FakePrompts captures the URLs the dialog asks to open, so the tests can read them back.
 */
#include "dialogs/aboutdialog.h"
#include "layoutcheck.h"
#include "support/fakeprompts.h"
#include "widgets/skin.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using testsupport::FakePrompts;

TEST(AboutDialog, DesignedContent)
{
    AboutDialog about;
    about.show();
    EXPECT_EQ(about.windowTitle(), "About Vantora");
    auto* banner = about.findChild<QLabel*>(QStringLiteral("bannerLabel"));
    ASSERT_NE(banner, nullptr);
    ASSERT_FALSE(banner->pixmap().isNull());
    // The banner sits at the top-left at 364x54, and the dialog's width equals it.
    EXPECT_EQ(banner->pixmap().size(), QSize(364, 54));
    EXPECT_EQ(banner->geometry(), QRect(0, 0, 364, 54));
    // As wide as the banner, at least as high as first designed, fixed.
    EXPECT_EQ(about.width(), 364);
    EXPECT_GE(about.height(), 221);
    // Equal minimum and maximum sizes mean the dialog cannot be resized.
    EXPECT_EQ(about.minimumSize(), about.maximumSize());

    const struct {
        const char* name;
        const char* text;
    } labels[]
        = { { "mailLabel", "E-Mail:" }, { "webLabel", "Web Site:" }, { "versionLabel", "Vantora 1.10" } };
    for (const auto& l : labels) {
        auto* label = about.findChild<QLabel*>(QString::fromLatin1(l.name));
        ASSERT_NE(label, nullptr) << l.name;
        EXPECT_EQ(label->text(), l.text);
    }
    auto* close = about.findChild<QPushButton*>(QStringLiteral("closeButton"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), "&Close");
    EXPECT_TRUE(close->isDefault());
    // Close in the lower right, below the version.
    auto* version = about.findChild<QLabel*>(QStringLiteral("versionLabel"));
    // Close's left edge lies past the dialog's middle and its top below the version label's top.
    EXPECT_GT(close->x(), about.width() / 2);
    EXPECT_GT(close->y(), version->y());
    EXPECT_TRUE(testsupport::nothingCut(&about));
}

TEST(AboutDialog, LinkFieldsOpenTheirLinksAndStayOpen)
{
    const struct {
        const char* name;
        const char* text;
        const char* url;
    } links[] = {
        { "mailLinkField", "support@vantora.example", "mailto:support@vantora.example" },
        { "webLinkField", "https://www.vantora.example", "https://www.vantora.example" },
    };
    for (const auto& l : links) {
        SCOPED_TRACE(l.name);
        // A fresh FakePrompts and dialog per link, so the URL count starts at zero each time.
        FakePrompts prompts;
        AboutDialog about;
        about.show();
        auto* field = about.findChild<QLineEdit*>(QString::fromLatin1(l.name));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text(), l.text);
        EXPECT_TRUE(field->isReadOnly());
        EXPECT_FALSE(field->hasFrame());
        EXPECT_TRUE(field->font().underline());
        EXPECT_DOUBLE_EQ(field->font().pointSizeF(), 9.75);
        EXPECT_EQ(field->cursor().shape(), Qt::PointingHandCursor);

        // Two clicks must give two requests: each click opens the link again, and the dialog stays
        // visible after both.
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::mouseClick(field, Qt::LeftButton);
        ASSERT_EQ(prompts.urls.size(), 2u);
        EXPECT_EQ(prompts.urls[0], QUrl(QString::fromLatin1(l.url)));
        EXPECT_TRUE(about.isVisible());
    }
}

TEST(AboutDialog, ShowAboutBoxOpensModallyEveryTime)
{
    FakePrompts prompts;
    QWidget owner;
    for (int i = 0; i < 2; ++i) {
        bool seen = false;
        // The zero-delay timer fires inside the modal loop that ShowAboutBox runs, finds the
        // dialog as the active modal widget, checks its owner, width and skin, then clicks Close
        // to end the loop.
        QTimer::singleShot(0, [&] {
            auto* about = qobject_cast<AboutDialog*>(QApplication::activeModalWidget());
            // An ASSERT here returns only from the lambda; seen then stays false and the EXPECT
            // after the call reports it.
            ASSERT_NE(about, nullptr);
            seen = about->parentWidget() == &owner && about->width() == 364
                && about->styleSheet() == StandardSkinStyleSheet();
            about->findChild<QPushButton*>(QStringLiteral("closeButton"))->click();
        });
        ShowAboutBox(&owner);
        EXPECT_TRUE(seen);
    }
    // After both calls no AboutDialog is left as a child of the owner.
    EXPECT_EQ(owner.findChildren<AboutDialog*>().size(), 0);
}

TEST(AboutDialog, LinkFieldsShowTheirWholeAddressAtAnyFont)
{
    // 8.25 and 16 points bracket the design font; at both, each address must fit.
    for (const double points : { 8.25, 16.0 }) {
        SCOPED_TRACE(points);
        AboutDialog about;
        about.setFont(DialogBase::designFont(points));
        ApplySkin(&about);
        about.show();
        // processEvents lets pending layout and style changes run before any geometry is read.
        QApplication::processEvents();
        auto* mailLabel = about.findChild<QLabel*>(QStringLiteral("mailLabel"));
        auto* webLabel = about.findChild<QLabel*>(QStringLiteral("webLabel"));
        for (const char* name : { "mailLinkField", "webLinkField" }) {
            auto* field = about.findChild<QLineEdit*>(QString::fromLatin1(name));
            ASSERT_NE(field, nullptr);
            // Right of the labels, the mail address above the web site.
            EXPECT_GT(field->x(), qMax(mailLabel->geometry().right(), webLabel->geometry().right())) << name;
            // horizontalAdvance of the whole address, in the field's own font, is the width it
            // needs.
            EXPECT_GE(field->width(), field->fontMetrics().horizontalAdvance(field->text())) << name;
            EXPECT_LE(field->geometry().right(), about.width()) << name;
        }
        EXPECT_LT(about.findChild<QLineEdit*>(QStringLiteral("mailLinkField"))->y(),
            about.findChild<QLineEdit*>(QStringLiteral("webLinkField"))->y());
        EXPECT_TRUE(testsupport::nothingCut(&about));
    }
}

// Return and Enter, from the Close button and from each read-only link field, both accept and hide
// the dialog.
TEST(AboutDialog, EnterPressesCloseFromEveryControl)
{
    for (const char* name : { "closeButton", "mailLinkField", "webLinkField" }) {
        for (Qt::Key key : { Qt::Key_Return, Qt::Key_Enter }) {
            SCOPED_TRACE(name);
            AboutDialog about;
            about.show();
            // Key events go to the focused widget, so the window must be exposed before focus is
            // set and keys are sent.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
            QWidget* control = about.findChild<QWidget*>(QString::fromLatin1(name));
            ASSERT_TRUE(control);
            control->setFocus();
            QTest::keyClick(control, key);
            EXPECT_FALSE(about.isVisible());
            EXPECT_EQ(about.result(), QDialog::Accepted);
        }
    }
}
