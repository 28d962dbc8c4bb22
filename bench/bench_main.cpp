#include "app/memorypolicy.h"

#include <QApplication>
#include <benchmark/benchmark.h>

// The benchmarks draw and decode pictures and build widgets (the main
// window, the transition control): that needs a widget application.
int main(int argc, char** argv)
{
    MemoryPolicy::keepFreedBuffers(); // as the program does
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
