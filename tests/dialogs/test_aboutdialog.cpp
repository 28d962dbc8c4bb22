#include "dialogs/aboutdialog.h"
#include "widgets/skin.h"
#include "support/fakeprompts.h"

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
    auto* banner = about.findChild<QLabel*>(QStringLiteral("Picture1"));
    ASSERT_NE(banner, nullptr);
    ASSERT_FALSE(banner->pixmap().isNull());
    EXPECT_EQ(banner->pixmap().size(), QSize(364, 54));
    EXPECT_EQ(banner->geometry(), QRect(0, 0, 364, 54));
    // As wide as the banner; the designed height.
    EXPECT_EQ(about.size(), QSize(364, about.px(3315)));

    const struct {
        const char* name;
        const char* text;
    } labels[]
        = { { "SkinLabel1", "E-Mail:" }, { "SkinLabel2", "Web Site:" }, { "SkinLabel3", "Vantora 1.10" } };
    for (const auto& l : labels) {
        auto* label = about.findChild<QLabel*>(QString::fromLatin1(l.name));
        ASSERT_NE(label, nullptr) << l.name;
        EXPECT_EQ(label->text(), l.text);
    }
    auto* close = about.findChild<QPushButton*>(QStringLiteral("Command2"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), "&Close");
    EXPECT_FALSE(close->isDefault());
    EXPECT_EQ(close->geometry(), QRect(about.px(3780), about.px(2730), about.px(1095), about.px(360)));
}

TEST(AboutDialog, LinkFieldsOpenTheirLinksAndStayOpen)
{
    const struct {
        const char* name;
        const char* text;
        const char* url;
    } links[] = {
        { "Text2", "support@vantora.example", "mailto:support@vantora.example" },
        { "Text3", "https://www.vantora.example", "https://www.vantora.example" },
    };
    for (const auto& l : links) {
        SCOPED_TRACE(l.name);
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
        QTimer::singleShot(0, [&] {
            auto* about = qobject_cast<AboutDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(about, nullptr);
            seen = about->parentWidget() == &owner && about->width() == 364
                && about->styleSheet() == StandardSkinStyleSheet();
            about->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
        });
        ShowAboutBox(&owner);
        EXPECT_TRUE(seen);
    }
    EXPECT_EQ(owner.findChildren<AboutDialog*>().size(), 0);
}

TEST(AboutDialog, LinkFieldsShowTheirWholeAddress)
{
    AboutDialog about;
    about.show();
    for (const char* name : { "Text2", "Text3" }) {
        auto* field = about.findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->pos(), QPoint(about.px(1035), name[4] == '2' ? about.px(975) : about.px(1305)));
        EXPECT_GE(field->width(), field->fontMetrics().horizontalAdvance(field->text())) << name;
        EXPECT_LE(field->geometry().right(), about.width()) << name;
    }
}
