#pragma once
// Time and memory of one stage of the bench road: wall and processor time,
// the peak resident size reached during the stage (the kernel's high-water
// mark, reset when the stage starts where the kernel allows it), the
// resident size and the heap bytes in use when it ends, and how much those
// grew over the stage.
#include <cstdint>
#include <string>
#include <vector>

namespace pilebench {

// A file an output stage wrote.
struct ProducedFile {
    std::string path;
    std::int64_t bytes = 0;
    int pages = -1;  // as the writer counted them; -1 where it does not count
};

struct StageFigures {
    std::string name;
    double wallSeconds = 0;
    double cpuSeconds = 0;            // user + system, every thread
    std::int64_t peakRssBytes = 0;    // high-water mark during the stage
    std::int64_t rssBytes = 0;        // resident size at the end
    std::int64_t rssDeltaBytes = 0;   // growth of the resident size
    std::int64_t heapDeltaBytes = 0;  // growth of the heap bytes in use
    bool ok = true;
    std::string note;                 // a refusal or error text; empty when the stage ran
    std::vector<ProducedFile> files;  // output stages only
};

// Resident size and its high-water mark of this process, bytes (0 where
// /proc is not readable).
std::int64_t ResidentBytes();
std::int64_t PeakResidentBytes();
// Heap bytes in use (small blocks and mapped blocks).
std::int64_t HeapBytesInUse();

class StageMeter {
public:
    explicit StageMeter(std::string name);
    // Figures from the start up to now; the meter may be stopped once.
    StageFigures Stop();

private:
    std::string m_name;
    double m_wallStart;
    double m_cpuStart;
    std::int64_t m_rssStart;
    std::int64_t m_heapStart;
};

}  // namespace pilebench
