#include "app/appstate.h"
#include "app/formmain.h"
#include "app/helpwindow.h"
#include "support/testsupport.h"

#include <QTextBrowser>
#include <gtest/gtest.h>

using testsupport::AppFolderFixture;

TEST(HelpWindow, ShowsTheFileOrItsNotFoundPage)
{
    AppFolderFixture app;
    ASSERT_TRUE(app.write(QStringLiteral("help.html"), "<html><body><h1>Delay and Step</h1></body></html>"));
    const struct {
        QString path;
        bool found;
    } cases[] = {
        {app.file(QStringLiteral("help.html")), true},
        {app.file(QStringLiteral("missing.html")), false},
        {app.path(), false}, // a folder is no help file
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        HelpWindow help;
        help.openFile(c.path);
        EXPECT_EQ(help.showsNotFound(), !c.found);
        const QString text = help.browser()->toPlainText();
        if (c.found) {
            EXPECT_TRUE(text.contains(QStringLiteral("Delay and Step")));
        } else {
            EXPECT_TRUE(text.contains(QStringLiteral("Not found")));
            EXPECT_TRUE(text.contains(c.path));
        }
    }
}

TEST(HelpWindow, ContentsOpensOneHelpWindowOverTheMainWindow)
{
    AppFolderFixture app;
    AppState state;
    state.AppFolder = app.path();
    FormMain main(state);
    main.Menu_Contents_Click();
    auto help = main.findChildren<HelpWindow*>();
    ASSERT_EQ(help.size(), 1);
    EXPECT_TRUE(help[0]->isVisible());
    EXPECT_TRUE(help[0]->showsNotFound());

    // The file appears; asking again reuses the window and shows it.
    ASSERT_TRUE(app.write(QStringLiteral("help.html"), "<p>Slide show keys</p>"));
    main.Menu_Contents_Click();
    help = main.findChildren<HelpWindow*>();
    ASSERT_EQ(help.size(), 1);
    EXPECT_FALSE(help[0]->showsNotFound());
    EXPECT_TRUE(help[0]->browser()->toPlainText().contains(QStringLiteral("Slide show keys")));
}
