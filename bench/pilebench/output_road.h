#pragma once
// The output road run headless on one data file: the file opened into a
// document of its own with the print settings of a settings file (or the
// defaults) and every page group on, then each output stage (see
// output_stages.h) measured in turn on Qt's offscreen platform. Every file a
// stage writes ends in the outputs folder, named after the stage.
#include <filesystem>
#include <string>
#include <vector>

#include "pilebench/road.h"

namespace pilebench {

struct OutputOptions {
    std::filesystem::path settingsFile;    // "veltor.ini"; empty: the defaults
    std::filesystem::path outputFolder;    // "<stage>.<extension>" files go here
    std::vector<std::string> reportFiles;  // what the report commands read
    std::vector<std::string> stages;       // the stages to run; empty: the whole table
    std::vector<int> multiPileCounts;      // a multi_piles_<N> stage for each N
};

// Appends the stages to `result`; a settings file that cannot be read, a
// stage name that is not known, or a pile that does not open, fails the
// first stage and runs no output stage.
void RunOutputRoad(const std::filesystem::path& file, const OutputOptions& options,
                   RoadResult& result);

}  // namespace pilebench
