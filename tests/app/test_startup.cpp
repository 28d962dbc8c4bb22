#include "app/mainwindow.h"
#include "app/appstate.h"
#include "support/testsupport.h"
#include "widgets/picturebutton.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace
{

// A caption as it reads, without its mnemonic marker.
QString plain(QString caption)
{
    return caption.remove(QLatin1Char('&'));
}

QStringList captions(const QMenu* menu)
{
    QStringList out;
    for (const QAction* a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : plain(a->text()) + (a->isEnabled() ? "" : " (off)"));
    return out;
}

} // namespace

TEST(Startup, MainWindowComesUpWithControlsAndMenus)
{
    testsupport::AppFolderFixture app;
    ASSERT_TRUE(app.write(QStringLiteral("config.cfg"), "ShowDelay=42\r\n"));
    AppState state;
    state.appFolder = app.path();
    state.treeStartFolder = app.path().chopped(1);

    MainWindow window(state);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    EXPECT_EQ(window.windowTitle(), QStringLiteral("Vantora"));
    EXPECT_FALSE(window.windowIcon().isNull());
    EXPECT_EQ(state.settings.ShowDelay, 42); // read by the load step

    for (const char* name :
        { "buttonStrip", "folderPane", "listSplitter", "previewSplitter", "previewPane", "pictureView" })
        EXPECT_NE(window.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;

    const char* tips[] = { "Start slide show", "Transition effects", "Options", "Exit" };
    const char* buttons[] = { "startShowButton", "effectsButton", "optionsButton", "exitButton" };
    for (int i = 0; i < 4; ++i) {
        auto* button = window.findChild<PictureButton*>(QString::fromLatin1(buttons[i]));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->toolTip(), QString::fromLatin1(tips[i]));
        EXPECT_EQ(button->size(), QSize(52, 48));
        // The pressed picture shows while a button is held, whichever it is.
        QTest::mousePress(button, Qt::RightButton);
        EXPECT_TRUE(button->isShownPressed());
        QTest::mouseRelease(button, Qt::RightButton);
        EXPECT_FALSE(button->isShownPressed());
    }

    QList<QMenu*> bar;
    for (QAction* a : window.menuBar()->actions())
        bar << a->menu();
    ASSERT_EQ(bar.size(), 3);
    EXPECT_EQ(bar[0]->title(), QStringLiteral("&Main"));
    EXPECT_EQ(captions(bar[0]), QStringList({ "Start slide show (off)", "-", "Exit" }));
    EXPECT_EQ(bar[1]->title(), QStringLiteral("&Options"));
    EXPECT_EQ(captions(bar[1]), QStringList({ "Transition effects", "Options" }));
    EXPECT_EQ(bar[2]->title(), QStringLiteral("&Help"));
    EXPECT_EQ(captions(bar[2]), QStringList({ "Contents", "About" }));

    // Every item has its own Alt letter within its menu, and no shortcut.
    for (const QMenu* menu : bar) {
        QString letters;
        for (const QAction* a : menu->actions()) {
            if (a->isSeparator())
                continue;
            const qsizetype at = a->text().indexOf(QLatin1Char('&'));
            ASSERT_GE(at, 0) << a->text().toStdString();
            EXPECT_FALSE(letters.contains(a->text().at(at + 1).toLower())) << a->text().toStdString();
            letters += a->text().at(at + 1).toLower();
            EXPECT_TRUE(a->shortcut().isEmpty());
        }
    }
    EXPECT_EQ(window.statusBar()->findChildren<QLabel*>().size(), 3);

    window.close();
    EXPECT_FALSE(QFileInfo::exists(app.file(QStringLiteral("config.cfg.tmp"))));
    EXPECT_EQ(app.read(QStringLiteral("config.cfg")), QByteArray("ShowDelay=42\r\n"));
}

TEST(Startup, NoSettingsFileIsWrittenByStartingAndClosing)
{
    testsupport::AppFolderFixture app;
    AppState state;
    state.appFolder = app.path();
    state.treeStartFolder = app.path().chopped(1);
    {
        MainWindow window(state);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_EQ(state.settings, SlideShowSettings {});
        window.close();
    }
    EXPECT_FALSE(QFileInfo::exists(app.file(QStringLiteral("config.cfg"))));
}
