// pilebench: the main road of the program run headless on data files, each
// stage timed and its memory measured, with the targets of the core checked.
//
//   pilebench [options] [FILE...]
//
// Without FILE the reference pile is generated into a temporary folder (a
// binary *.CHZ of every section and a keyword pair *.CHT/*.CHD of the first
// ten) and both are measured. Where the program is built with its windows,
// the output road (print to PDF, picture report, Word report, Excel, every
// report command) follows on the first file, after its main road.
//
//   --standard N   judgement standard 1..10 (default 3)
//   --threads N    picking threads (default 2; 0 = every core)
//   --repeat N     runs per file; figures are the medians (default 1)
//   --sections N --points N --samples N   size of the generated pile
//                  (default 18 x 2000 x 1024)
//   --json         the JSON summary on standard output, the tables on
//                  standard error
//   --keep DIR     work in DIR and keep the files written there
//   --settings FILE    the settings file ("veltor.ini") of the output road
//                      (default: the program's defaults)
//   --outputs DIR      keep every file of the output road in DIR, named by
//                      stage (default: a folder of the work folder)
//   --report-files LIST  comma-separated result files the report commands
//                      read (default: the *.CHP the main road saved)
//   --stages LIST      comma-separated output stages to run (default: all)
//   --multi-piles LIST the regular multi-pile report of the report files
//                      taken N times over, a stage "multi_piles_N" for each
//                      N of the list (e.g. 1,3,10)
//   --no-outputs       the main road only
//   --outputs-only     the output road only, on the first FILE (the report
//                      commands read --report-files, else the *.CHP a kept
//                      work folder holds from an earlier run)
//
// Exit status: 0 when every file opened and every stage ran (targets missed
// are reported, not failed; a keyword save refused for a pile of more than
// ten sections is reported too), 1 otherwise, 2 for a usage error.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#ifdef PILEBENCH_OUTPUTS
#include "pilebench/output_road.h"
#endif
#include "pilebench/reference_pile.h"
#include "pilebench/report.h"
#include "pilebench/road.h"
#include "platform/numbers.h"

namespace fs = std::filesystem;

namespace {

struct Options {
    pilebench::RoadOptions road;
    pilebench::ReferenceSpec reference;
    int repeat = 1;
    bool json = false;
    bool outputs = true;
    bool mainRoad = true;
    fs::path keep;
    fs::path settings;
    fs::path outputFolder;
    std::vector<std::string> reportFiles;
    std::vector<std::string> stages;
    std::vector<int> multiPileCounts;
    std::vector<fs::path> files;
};

int Usage(const char* problem) {
    std::fprintf(stderr,
                 "pilebench: %s\nusage: pilebench [--standard N] [--threads N] [--repeat N] "
                 "[--sections N] [--points N] [--samples N] [--json] [--keep DIR]\n"
                 "       [--settings FILE] [--outputs DIR] [--report-files A,B,...] "
                 "[--stages A,B,...]\n"
                 "       [--multi-piles N,N,...] [--no-outputs] [--outputs-only] [FILE...]\n",
                 problem);
    return 2;
}

std::vector<std::string> SplitList(const std::string& list) {
    std::vector<std::string> items;
    for (std::size_t from = 0; from <= list.size();) {
        const std::size_t comma = std::min(list.find(',', from), list.size());
        if (comma > from) items.push_back(list.substr(from, comma - from));
        from = comma + 1;
    }
    return items;
}

// Parses the options; an error text when they are not usable.
std::string Parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto number = [&](int low, int high, int& out) -> std::string {
            if (i + 1 >= argc) return arg + " needs a value";
            const auto value = platform::parseInteger(argv[++i]);
            if (!value || *value < low || *value > high)
                return arg + " takes a whole number " + std::to_string(low) + ".." +
                       std::to_string(high);
            out = static_cast<int>(*value);
            return {};
        };
        std::string error;
        int threads = 0;
        if (arg == "--standard") {
            error = number(1, 10, options.road.standard);
        } else if (arg == "--threads") {
            error = number(0, 256, threads);
            options.road.pickThreads = static_cast<unsigned>(threads);
        } else if (arg == "--repeat") {
            error = number(1, 100, options.repeat);
        } else if (arg == "--sections") {
            error = number(1, 18, options.reference.sections);
        } else if (arg == "--points") {
            error = number(2, 20000, options.reference.points);
        } else if (arg == "--samples") {
            error = number(64, 1024, options.reference.samples);
        } else if (arg == "--json") {
            options.json = true;
        } else if (arg == "--multi-piles") {
            if (i + 1 >= argc) return arg + " needs a value";
            for (const std::string& item : SplitList(argv[++i])) {
                const auto piles = platform::parseInteger(item);
                if (!piles || *piles < 1 || *piles > 100) return arg + " takes counts 1..100";
                options.multiPileCounts.push_back(static_cast<int>(*piles));
            }
        } else if (arg == "--keep" || arg == "--outputs" || arg == "--settings" ||
                   arg == "--report-files" || arg == "--stages") {
            if (i + 1 >= argc) return arg + " needs a value";
            const std::string value = argv[++i];
            if (arg == "--keep") options.keep = value;
            if (arg == "--outputs") options.outputFolder = value;
            if (arg == "--settings") options.settings = value;
            if (arg == "--report-files") options.reportFiles = SplitList(value);
            if (arg == "--stages") options.stages = SplitList(value);
        } else if (arg == "--no-outputs") {
            options.outputs = false;
        } else if (arg == "--outputs-only") {
            options.mainRoad = false;
        } else if (arg.starts_with("--")) {
            return "unknown option " + arg;
        } else {
            options.files.emplace_back(arg);
        }
        if (!error.empty()) return error;
    }
    return {};
}

// A private folder for the settings the document reads, the generated pile
// and the saved files; removed at the end unless kept.
fs::path WorkFolder(const Options& options) {
    if (!options.keep.empty()) {
        fs::create_directories(options.keep);
        return fs::absolute(options.keep);
    }
    std::string pattern = (fs::temp_directory_path() / "pilebench-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw fs::filesystem_error("mkdtemp", std::error_code(errno, std::generic_category()));
    return pattern;
}

// The keyword kinds hold ten sections; saving more is refused by design.
bool IsKeywordSave(const std::string& stage) { return stage == "save_CHT" || stage == "save_CHS"; }

// The result of a run without the main road: the output road's stages
// follow alone.
pilebench::RoadResult OutputRoadAlone(const fs::path& file) {
    pilebench::RoadResult result;
    result.file = file.string();
    result.opened = true;
    return result;
}

#ifdef PILEBENCH_OUTPUTS
pilebench::OutputOptions OutputOptionsOf(const Options& options, const fs::path& work) {
    pilebench::OutputOptions outputs;
    outputs.settingsFile = options.settings;
    outputs.outputFolder =
        options.outputFolder.empty() ? work / "outputs" : fs::absolute(options.outputFolder);
    outputs.reportFiles = options.reportFiles;
    outputs.stages = options.stages;
    outputs.multiPileCounts = options.multiPileCounts;
    if (outputs.reportFiles.empty())
        outputs.reportFiles.push_back(pilebench::SavedResultFile(options.road).string());
    return outputs;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (const std::string error = Parse(argc, argv, options); !error.empty())
        return Usage(error.c_str());
    if (!options.mainRoad && (!options.outputs || options.files.empty()))
        return Usage("--outputs-only needs a FILE and the output road");

    fs::path work;
    try {
        work = WorkFolder(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pilebench: no work folder: %s\n", e.what());
        return 1;
    }
    // The document reads (and a main document would write) its settings
    // there, never in the user's own data folder.
    setenv("VELTOR_HOME", work.c_str(), 1);
    std::FILE* tables = options.json ? stderr : stdout;

    int status = 0;
    std::vector<pilebench::RoadResult> results;
    try {
        if (options.files.empty()) {
            pilebench::StageMeter meter("generate");
            for (const fs::path& file : pilebench::WriteReferencePiles(options.reference, work))
                options.files.push_back(file);
            std::fprintf(tables, "generated %d x %d x %d pile in %.1f s: %s\n",
                         options.reference.sections, options.reference.points,
                         options.reference.samples, meter.Stop().wallSeconds, work.c_str());
        }
        for (const fs::path& file : options.files) {
            options.road.outputFolder = work / "saved";
            fs::create_directories(options.road.outputFolder);
            std::vector<pilebench::RoadResult> runs;
            for (int run = 0; run < options.repeat; ++run) {
                runs.push_back(options.mainRoad ? pilebench::RunRoad(file, options.road)
                                                : OutputRoadAlone(file));
#ifdef PILEBENCH_OUTPUTS
                if (options.outputs && &file == &options.files.front())
                    pilebench::RunOutputRoad(file, OutputOptionsOf(options, work), runs.back());
#endif
            }
            results.push_back(pilebench::MedianOfRuns(runs));
            const pilebench::RoadResult& result = results.back();
            pilebench::PrintStages(tables, result, options.repeat);
            pilebench::PrintTargets(tables, result);
            if (!result.opened) status = 1;
            for (const pilebench::StageFigures& stage : result.stages)
                if (!stage.ok && !IsKeywordSave(stage.name)) status = 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pilebench: %s\n", e.what());
        status = 1;
    }
    if (options.json) pilebench::PrintJson(stdout, results, options.road.standard, options.repeat);
    if (options.keep.empty()) {
        std::error_code ignored;
        fs::remove_all(work, ignored);
    }
    return status;
}
