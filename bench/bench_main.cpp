#include "app/memorypolicy.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

// The benchmarks draw and decode pictures and build widgets (the main
// window, the transition view): that needs a widget application.
int main(int argc, char** argv)
{
    MemoryPolicy::keepFreedBuffers(); // as the program does
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // One 1920 x 1080 screen, the size the show's goals are stated at.
        const std::string screens
            = (std::filesystem::temp_directory_path() / "vantora-bench-screen.json").string();
        std::ofstream(screens) << R"({ "screens": [ { "name": "bench", "x": 0, "y": 0, "width": 1920, )"
                                  R"("height": 1080, "logicalDpi": 96, "logicalBpi": 96, "dpr": 1 } ] })";
        qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens).c_str());
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
