#include "fuzzsupport.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace fuzzsupport
{
namespace
{

long long cpuNanoseconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return (long long)now.tv_sec * 1'000'000'000 + now.tv_nsec;
}

} // namespace

CpuLimit::CpuLimit(const char* what)
    : m_what(what)
    , m_startNs(cpuNanoseconds())
{
}

CpuLimit::~CpuLimit()
{
    const long long ms = (cpuNanoseconds() - m_startNs) / 1'000'000;
    if (ms > MaxCpuMilliseconds) {
        std::fprintf(stderr, "==vantora-fuzz== SLOW: %s took %lld ms of CPU (at most %lld)\n", m_what, ms,
            MaxCpuMilliseconds);
        std::abort();
    }
}

void require(bool ok, const char* what)
{
    if (ok)
        return;
    std::fprintf(stderr, "==vantora-fuzz== BROKEN PROMISE: %s\n", what);
    std::abort();
}

} // namespace fuzzsupport

namespace
{

// Qt's readers warn about every damaged file (millions of lines in a run);
// only a fatal message matters, and it still ends the process.
void quiet(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        std::abort();
    }
}

} // namespace

// Qt's readers find their plugins and the decode threads keep their
// priority (DecodeBudget never lowers the application's own thread) only
// with an application object, as in the program.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    qInstallMessageHandler(quiet);
    return 0;
}
