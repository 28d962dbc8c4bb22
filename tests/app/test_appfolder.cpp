#include "app/appfolder.h"

#include <gtest/gtest.h>

TEST(AppFolder, EndsInExactlyOneSeparator)
{
    struct Case {
        const char* reported;
        const char* folder;
        const char* noSlash;
    };
    const Case cases[] = {
        { "/opt/vantora", "/opt/vantora/", "/opt/vantora" },
        { "/opt/vantora/", "/opt/vantora/", "/opt/vantora" },
        { "/", "/", "/" },
        { "/home/zoë/Bilder und Fotos", "/home/zoë/Bilder und Fotos/", "/home/zoë/Bilder und Fotos" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reported);
        const Startup::AppFolders f = Startup::appFoldersFrom(QString::fromUtf8(c.reported));
        EXPECT_EQ(f.appFolder, QString::fromUtf8(c.folder));
        EXPECT_EQ(f.treeStartFolder, QString::fromUtf8(c.noSlash));
    }
}
