/*
 * Takes the time and memory readings around one stage of the bench road. The StageMeter
 * constructor stores the starting figures, and Stop subtracts them from fresh readings to give
 * elapsed times and growth. Times come from the steady clock and getrusage, resident sizes from
 * /proc/self/status, and heap use from mallinfo2. All of these are figures of the whole process,
 * so work on other threads during a stage is counted in it.
 */
#include "pilebench/stage_meter.h"

#include <malloc.h>
#include <sys/resource.h>

#include <chrono>
#include <fstream>
#include <string_view>

namespace pilebench {
namespace {

double WallNow() {
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

// User plus system time summed over the threads of the process, so it can exceed wall time: two
// threads busy for 1 s add about 2 s.
double CpuNow() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A "Name:   1234 kB" line of /proc/self/status, in bytes.
std::int64_t StatusBytes(std::string_view key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The key carries its colon, so only the line with exactly that name matches.
        if (line.compare(0, key.size(), key) != 0) continue;
        std::int64_t kilobytes = 0;
        // Padding and the unit are skipped: "VmRSS:   1234 kB" gives 1234, returned as 1263616
        // bytes.
        for (char c : line.substr(key.size()))
            if (c >= '0' && c <= '9') kilobytes = kilobytes * 10 + (c - '0');
        return kilobytes * 1024;
    }
    return 0;
}

// Writing 5 to clear_refs resets the high-water mark to the current
// resident size (Linux 4.0 and later); where refused, the mark stays the
// process's peak so far.
void ResetPeakResident() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

}  // namespace

std::int64_t ResidentBytes() { return StatusBytes("VmRSS:"); }
std::int64_t PeakResidentBytes() { return StatusBytes("VmHWM:"); }

std::int64_t HeapBytesInUse() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<std::int64_t>(info.uordblks + info.hblkhd);
}

StageMeter::StageMeter(std::string name) : m_name(std::move(name)) {
    ResetPeakResident();
    m_rssStart = ResidentBytes();
    m_heapStart = HeapBytesInUse();
    m_cpuStart = CpuNow();
    // The clocks are read last here and first in Stop, which keeps the meter's own /proc reads out
    // of the wall time.
    m_wallStart = WallNow();
}

StageFigures StageMeter::Stop() {
    StageFigures figures;
    figures.wallSeconds = WallNow() - m_wallStart;
    figures.cpuSeconds = CpuNow() - m_cpuStart;
    figures.name = m_name;
    figures.rssBytes = ResidentBytes();
    figures.peakRssBytes = PeakResidentBytes();
    figures.rssDeltaBytes = figures.rssBytes - m_rssStart;
    figures.heapDeltaBytes = HeapBytesInUse() - m_heapStart;
    return figures;
}

}  // namespace pilebench
