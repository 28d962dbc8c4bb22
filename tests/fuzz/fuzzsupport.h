#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>

// What every fuzz target shares: the Qt application object (made once, in
// LLVMFuzzerInitialize, fuzzsupport.cpp), the input as bytes without a copy,
// and the rule that no decode or walk may take longer than a second.
namespace fuzzsupport
{

// The most CPU time one decode or walk may take. libFuzzer's own -timeout
// counts the whole input in wall time, which other processes on the machine
// stretch; this counts the work itself, on every thread of the process.
constexpr long long MaxCpuMilliseconds = 1000;

// The input as a QByteArray over libFuzzer's own buffer: a read past its
// end is one AddressSanitizer sees.
inline QByteArray bytes(const uint8_t* data, std::size_t size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Aborts (which libFuzzer reports as a crash and keeps the input of) when
// the scope took more than MaxCpuMilliseconds of CPU.
class CpuLimit
{
public:
    explicit CpuLimit(const char* what);
    ~CpuLimit();
    CpuLimit(const CpuLimit&) = delete;
    CpuLimit& operator=(const CpuLimit&) = delete;

private:
    const char* m_what;
    long long m_startNs;
};

// Aborts with `what` when `ok` is false: a promise a header makes that the
// result broke.
void require(bool ok, const char* what);

} // namespace fuzzsupport
