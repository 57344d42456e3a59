#pragma once
// The main road run headless on one data file: open through the document,
// pick every section automatically (the picker alone on a fixed number of
// threads, then the document's command), judge under a chosen standard, record
// undo steps over all sections and save to every writable format, each
// stage measured. Binary files are also read by the reader alone, side by
// side with a plain copy of the file into memory, for the reading ratio.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "pilebench/stage_meter.h"

namespace pilebench {

struct RoadOptions {
    int standard = 3;                    // 1..10
    unsigned pickThreads = 2;            // 0: every core
    std::filesystem::path outputFolder;  // saved files go here
};

struct SectionSummary {
    int index = 0;
    int tube1 = 0;  // 1-based
    int tube2 = 0;
    int points = 0;
    float speedCritical = 0;           // km/s
    float ampCritical = 0;             // dB
    std::array<int, 5> classCounts{};  // [0] points without wave, [1..4] classes
};

struct DepthClass {
    float depth = 0;  // m
    int pileClass = 0;
};

struct RoadResult {
    std::string file;
    std::int64_t fileBytes = 0;
    std::int64_t rawSampleBytes = 0;  // samples of the opened points, 2 bytes each
    int waves = 0;                    // points with a wave
    bool opened = false;
    std::vector<StageFigures> stages;
    std::vector<SectionSummary> sections;
    // Empty unless the sections in use can be combined (1, 3 or 6 of them).
    std::vector<DepthClass> pileClasses;
    const StageFigures* Stage(const std::string& name) const;
};

// The file into memory as `cat` moves it: large reads into one buffer;
// empty when it cannot be read.
std::string ReadWhole(const std::filesystem::path& file);

// The binary result file (*.CHP) the road saves: what the report commands
// of the output road read unless they are given files of their own.
std::filesystem::path SavedResultFile(const RoadOptions& options);

RoadResult RunRoad(const std::filesystem::path& file, const RoadOptions& options);

}  // namespace pilebench
