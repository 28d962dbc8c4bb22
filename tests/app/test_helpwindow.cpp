/*
 * Tests the help window. It shows a file, or a "Not found" page naming the path it tried. The main
 * window's Contents entry and F1 reuse one help window, centred over the main window. The shipped
 * help page points only to pictures that exist and states the facts users look for. Each test
 * writes into its own AppFolderFixture, so help.html is present only when the test puts it there.
 */
#include "app/appstate.h"
#include "app/mainwindow.h"
#include "dialogs/helpwindow.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

using testsupport::AppFolderFixture;

TEST(HelpWindow, ShowsTheFileOrItsNotFoundPage)
{
    AppFolderFixture app;
    ASSERT_TRUE(app.write(QStringLiteral("help.html"), "<html><body><h1>Delay and Step</h1></body></html>"));
    // The third case passes the app folder itself, which exists but is a directory and must count
    // as not found.
    const struct {
        QString path;
        bool found;
    } cases[] = {
        { app.file(QStringLiteral("help.html")), true }, { app.file(QStringLiteral("missing.html")), false },
        { app.path(), false }, // a folder is no help file
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // A new window for each case, so nothing carries over from the case before.
        HelpWindow help;
        help.openFile(c.path);
        EXPECT_EQ(help.showsNotFound(), !c.found);
        const QString text = help.browser()->toPlainText();
        if (c.found) {
            EXPECT_TRUE(text.contains(QStringLiteral("Delay and Step")));
        } else {
            EXPECT_TRUE(text.contains(QStringLiteral("Not found")));
            // The not-found page must name the path it tried, so the user can see where the file
            // was looked for.
            EXPECT_TRUE(text.contains(c.path));
        }
    }
}

TEST(HelpWindow, ContentsOpensOneHelpWindowOverTheMainWindow)
{
    AppFolderFixture app;
    AppState state;
    state.appFolder = app.path();
    MainWindow main(state);
    // No help.html exists yet, so the window opens on its not-found page.
    main.openHelpContents();
    auto help = main.findChildren<HelpWindow*>();
    ASSERT_EQ(help.size(), 1);
    EXPECT_TRUE(help[0]->isVisible());
    EXPECT_TRUE(help[0]->showsNotFound());

    // The file appears; asking again reuses the window and shows it.
    ASSERT_TRUE(app.write(QStringLiteral("help.html"), "<p>Slide show keys</p>"));
    // Asking again after the file appears must read it anew and still leave only one HelpWindow
    // child.
    main.openHelpContents();
    help = main.findChildren<HelpWindow*>();
    ASSERT_EQ(help.size(), 1);
    EXPECT_FALSE(help[0]->showsNotFound());
    EXPECT_TRUE(help[0]->browser()->toPlainText().contains(QStringLiteral("Slide show keys")));
}

TEST(HelpWindow, F1OpensItCentredOnTheMainWindowAndCtrlQEndsTheProgram)
{
    AppFolderFixture app;
    AppState state;
    state.appFolder = app.path();
    MainWindow main(state);
    // A known geometry before showing, so the centres can be compared; a Manhattan offset of up to
    // 2 pixels allows for rounding.
    main.setGeometry(40, 30, 900, 700);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    main.activateWindow();
    QTest::keyClick(&main, Qt::Key_F1);
    const auto help = main.findChildren<HelpWindow*>();
    ASSERT_EQ(help.size(), 1);
    EXPECT_TRUE(help[0]->isVisible());
    const QPoint offset = help[0]->geometry().center() - main.geometry().center();
    EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();

    // The main window is activated again so that Ctrl+Q reaches it rather than the help window
    // shown in between.
    main.activateWindow();
    QTest::keyClick(&main, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(main.isVisible());
}

TEST(HelpWindow, ShippedHelpFindsAllItsPictures)
{
    // The help folder is found relative to the test data folder that VANTORA_TEST_DATA supplies at
    // build time.
    const QString helpFolder = QDir::cleanPath(QStringLiteral(VANTORA_TEST_DATA "/../../help")) + u'/';
    QFile file(helpFolder + QStringLiteral("help.html"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    // Only double-quoted src attributes directly after "<img " are matched and checked.
    const QRegularExpression image(QStringLiteral("<img src=\"([^\"]+)\""));
    int pictures = 0;
    // The loop's increment counts each match, so after the loop pictures holds the number of
    // images found.
    for (auto it = image.globalMatch(html); it.hasNext(); ++pictures) {
        const QString source = it.next().captured(1);
        EXPECT_TRUE(QFileInfo(helpFolder + source).isFile()) << source.toStdString();
    }
    // At least six pictures, so a page that has lost its images does not pass.
    EXPECT_GE(pictures, 6);
    // The timing the show keeps, told in seconds.
    for (const char* fact : { "100 &divide; Step", "2.5 seconds", "half a second", "2 seconds", "a plain cut",
             // and what users look for first.
             "<b>F5</b>", "<td>Space</td>", "Left, Right, the mouse wheel", "<b>Shuffle</b>",
             "<b>Include subfolders</b>", "<b>Show caption</b>", "<b>All picture types" })
        EXPECT_TRUE(html.contains(QString::fromLatin1(fact))) << fact;
}
