#pragma once
// What the bench prints: a table of the stages of each file, the targets
// checked against them, and the JSON summary read from outside.
#include <cstdio>
#include <vector>

#include "pilebench/road.h"

namespace pilebench {

// Waves of the reference pile (18 sections x 2000 points); timed targets
// are checked on times scaled linearly to this many waves.
inline constexpr int kReferenceWaves = 36000;

// Every stage of every run of one file merged into one figure per stage:
// the median of each number over the runs.
RoadResult MedianOfRuns(const std::vector<RoadResult>& runs);

void PrintStages(std::FILE* out, const RoadResult& result, int runs);
// Prints one line per target that applies to the file; returns the number
// of targets missed.
int PrintTargets(std::FILE* out, const RoadResult& result);
// The summary of all files as one JSON object.
void PrintJson(std::FILE* out, const std::vector<RoadResult>& results, int standard, int runs);

}  // namespace pilebench
