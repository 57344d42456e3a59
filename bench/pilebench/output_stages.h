#pragma once
// The output stages of the bench: every road of the program that writes a
// file for the user (print, the picture report, the Word report of the open
// pile, the Excel section results and each report command), one row of a
// table each, run on the open pile of a document in analysis output.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "pilebench/bench_port.h"
#include "pilebench/stage_meter.h"

class CPrintView;
class CVeltorDoc;

namespace pilebench {

struct OutputContext {
    CVeltorDoc& doc;
    CPrintView& view;
    BenchPort& port;
    // Where a stage that chooses its own file name writes, without the
    // extension: "<outputs>/<stage>".
    std::filesystem::path target;
};

// Runs the road; returns the files it wrote (a command's file is wherever
// the program put it; the driver moves it to the outputs). Nothing written
// is a failure, reported with the port's last message.
using OutputRun = std::function<std::vector<ProducedFile>(OutputContext&)>;

struct OutputStage {
    std::string name;
    OutputRun run;
};

const std::vector<OutputStage>& OutputStages();

// The regular multi-pile report of the report files taken `piles` times
// over, "multi_piles_<piles>": how its time and memory grow with the piles.
OutputStage MultiPileScalingStage(int piles);

}  // namespace pilebench
