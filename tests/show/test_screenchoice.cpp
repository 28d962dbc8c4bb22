#include "show/screenchoice.h"

#include <gtest/gtest.h>

TEST(ScreenChoice, TheNamedScreenOrTheMainWindowsWhenItIsGone)
{
    const QStringList screens { QStringLiteral("DP-1"), QStringLiteral("HDMI-1"), QStringLiteral("eDP-1") };
    const struct {
        const char* wanted;
        int mainIndex;
        int picked;
    } cases[] = {
        { "", 2, 2 }, // nothing chosen: the main window's
        { "main", 0, 0 },
        { "HDMI-1", 2, 1 },
        { "eDP-1", 0, 2 },
        { "hdmi-1", 2, 2 }, // names are told exactly
        { "VGA-1", 1, 1 }, // unplugged since
        { "all", 0, 0 }, // every screen: the main window's first
        { "all", 2, 2 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScreenChoice::pick(QString::fromLatin1(c.wanted), screens, c.mainIndex), c.picked)
            << c.wanted;
    EXPECT_EQ(ScreenChoice::pick(QStringLiteral("DP-1"), {}, 0), 0);
}

TEST(ScreenChoice, EveryScreenCoversThemAllTheMainWindowsFirst)
{
    const QStringList screens { QStringLiteral("DP-1"), QStringLiteral("HDMI-1"), QStringLiteral("eDP-1") };
    const struct {
        const char* wanted;
        QStringList names;
        int mainIndex;
        QList<int> covered;
    } cases[] = {
        { "all", screens, 1, { 1, 0, 2 } }, { "all", screens, 0, { 0, 1, 2 } },
        { "all", screens, -1, { 0, 1, 2 } }, // the main window's screen is not known
        { "all", { QStringLiteral("DP-1") }, 0, { 0 } }, { "HDMI-1", screens, 0, { 1 } }, // one screen only
        { "main", screens, 2, { 2 } }, { "VGA-1", screens, 2, { 2 } }, // a remembered one that is gone
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScreenChoice::cover(QString::fromLatin1(c.wanted), c.names, c.mainIndex), c.covered)
            << c.wanted << " " << c.mainIndex;
}
