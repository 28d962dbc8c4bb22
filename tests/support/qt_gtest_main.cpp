#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The metadata cache and whatever else the program keeps in the user's
    // cache go to a folder of this run, never the user's own.
    QTemporaryDir cache;
    if (qEnvironmentVariableIsEmpty("VANTORA_TEST_KEEP_CACHE_HOME") && cache.isValid())
        qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
