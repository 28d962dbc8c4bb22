/*
 * Checks Startup::appFoldersFrom and Startup::firstFolder against tables of cases. The first must
 * turn the folder the program reports into a folder with exactly one trailing slash and a tree
 * start folder with none. The second picks the folder to open, from the ready-to-run flag, a
 * pictures folder and the home folder.
 */
#include "app/appfolder.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(AppFolder, EndsInExactlyOneSeparator)
{
    struct Case {
        const char* reported;
        const char* folder;
        const char* noSlash;
    };
    // The root stays "/" in both fields, because trimming its slash would leave an empty path;
    // spaces and non-ASCII letters must pass through unchanged.
    const Case cases[] = {
        { "/opt/vantora", "/opt/vantora/", "/opt/vantora" },
        { "/opt/vantora/", "/opt/vantora/", "/opt/vantora" },
        { "/", "/", "/" },
        { "/home/zoë/Bilder und Fotos", "/home/zoë/Bilder und Fotos/", "/home/zoë/Bilder und Fotos" },
    };
    for (const Case& c : cases) {
        // Names the reported folder in any failure, so the failing row is known.
        SCOPED_TRACE(c.reported);
        const Startup::AppFolders f = Startup::appFoldersFrom(QString::fromUtf8(c.reported));
        EXPECT_EQ(f.appFolder, QString::fromUtf8(c.folder));
        EXPECT_EQ(f.treeStartFolder, QString::fromUtf8(c.noSlash));
    }
}

TEST(AppFolder, AnInstalledProgramOpensThePicturesFolderElseHome)
{
    // Removed with everything under it when the test ends; it stands in as the home folder.
    QTemporaryDir home;
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Bilder")));
    const QString pictures = home.path() + QStringLiteral("/Bilder");
    const QString missing = home.path() + QStringLiteral("/Pictures");
    const Startup::AppFolders build = Startup::appFoldersFrom(QStringLiteral("/src/vantora/build/app"));
    const Startup::AppFolders installed = Startup::appFoldersFrom(QStringLiteral("/usr/lib/vantora"));
    struct Case {
        const char* what;
        Startup::AppFolders folders;
        bool readyToRun;
        QString pictures;
        QString expected;
    };
    // A ready-to-run program opens its own tree start folder; an installed one opens the pictures
    // folder without its trailing slash, or home when that folder is missing or not given.
    const Case cases[] = {
        { "the ready-to-run folder opens on itself", build, true, pictures, "/src/vantora/build/app" },
        { "installed: the Pictures folder", installed, false, pictures + u'/', pictures },
        { "installed without a Pictures folder: home", installed, false, missing, home.path() },
        { "installed, no Pictures folder known: home", installed, false, QString(), home.path() },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Startup::firstFolder(c.folders, c.readyToRun, c.pictures, home.path()), c.expected)
            << c.what;
}
