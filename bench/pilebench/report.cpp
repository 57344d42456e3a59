/*
 * Turns the measured figures of a road into text: a stage table, a list of targets met or missed,
 * and a JSON summary. MedianOfRuns folds repeated runs of one file into a single result of the
 * same type, which the printing functions can take like any other. Stages are looked up by name,
 * so the names used here must match those given in road.cpp and in the output stage table. A
 * figure that could not be had is carried as a negative number, and its target is then left out
 * instead of being counted as missed.
 */
#include "pilebench/report.h"

#include <algorithm>
#include <string>
#include <type_traits>

#include "platform/numbers.h"
#include "platform/text_codec.h"

namespace pilebench {
namespace {

constexpr double kMiB = 1024.0 * 1024.0;

// Sorts its own copy, so the caller's values keep their order. An even count gives the upper of
// the two middle values, not their mean: 1, 2, 3, 4 gives 3. No values give zero.
template <class T>
T Median(std::vector<T> values) {
    if (values.empty()) return T{};
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string JsonText(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            out += platform::formatC("\\u%04x", c);
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Six significant digits: 1234.5678 is written as 1234.57.
std::string JsonNumber(double value) { return platform::formatC("%.6g", value); }

// Compares without regard to ASCII case on the file's side only, so the extension must be passed
// in lower case. The size test comes first because the subtraction would wrap round for a name
// shorter than the extension.
bool EndsWith(const std::string& file, const char* extension) {
    const std::string lower = platform::asciiLower(file);
    const std::string tail = extension;
    return lower.size() >= tail.size() &&
           lower.compare(lower.size() - tail.size(), tail.size(), tail) == 0;
}

// "3 files, 1.2 MiB, 14 pages; " for an output stage, empty for the others.
std::string FilesText(const std::vector<ProducedFile>& files) {
    if (files.empty()) return {};
    std::int64_t bytes = 0;
    int pages = 0;
    for (const ProducedFile& file : files) {
        bytes += file.bytes;
        // A negative page count means unknown and adds nothing: counts of 4, -1 and 10 give 14.
        // JsonFiles writes the same case as null.
        pages += std::max(file.pages, 0);
    }
    std::string text =
        platform::formatC("%zu file%s, %.2f MiB", files.size(), files.size() == 1 ? "" : "s",
                          static_cast<double>(bytes) / kMiB);
    if (pages > 0) text += platform::formatC(", %d pages", pages);
    return text + "; ";
}

// The files of an output stage; nothing for the stages of the main road.
std::string JsonFiles(const std::vector<ProducedFile>& files) {
    if (files.empty()) return {};
    std::string json = ", \"files\": [";
    for (std::size_t i = 0; i < files.size(); ++i)
        json += std::string(i ? ", " : "") + "{\"path\": " + JsonText(files[i].path) +
                ", \"bytes\": " + std::to_string(files[i].bytes) +
                ", \"pages\": " + (files[i].pages < 0 ? "null" : std::to_string(files[i].pages)) +
                "}";
    return json + "]";
}

// One row of the target list. A row is judged only if it applies to the file and its measured
// value is not negative; the limit is in the same unit as the measured value.
struct Target {
    const char* text;
    bool applies;
    double measured;
    double limit;
    bool atLeast;  // the measured value must reach the limit (else stay under it)
    const char* unit;
};

}  // namespace

// Needs at least one run. The first run supplies the list of stages and all that is not a median:
// the ok flags, notes, files, sections and pile classes. A stage that only a later run has does
// not appear.
RoadResult MedianOfRuns(const std::vector<RoadResult>& runs) {
    RoadResult merged = runs.front();
    for (StageFigures& stage : merged.stages) {
        auto median = [&](auto member) {
            // The member expression has a reference type, which a vector cannot hold, so the
            // reference is stripped.
            std::vector<std::remove_cvref_t<decltype(stage.*member)>> values;
            // A run without this stage is passed over, so the median may rest on fewer values than
            // there are runs. Each figure is taken on its own, so the wall and CPU times of a
            // stage can come from different runs.
            for (const RoadResult& run : runs)
                if (const StageFigures* s = run.Stage(stage.name)) values.push_back((*s).*member);
            return Median(values);
        };
        stage.wallSeconds = median(&StageFigures::wallSeconds);
        stage.cpuSeconds = median(&StageFigures::cpuSeconds);
        stage.peakRssBytes = median(&StageFigures::peakRssBytes);
        stage.rssBytes = median(&StageFigures::rssBytes);
        stage.rssDeltaBytes = median(&StageFigures::rssDeltaBytes);
        stage.heapDeltaBytes = median(&StageFigures::heapDeltaBytes);
    }
    return merged;
}

void PrintStages(std::FILE* out, const RoadResult& result, int runs) {
    std::fprintf(out, "\n%s: %.1f MiB, %d waves, %.1f MiB of samples (median of %d run%s)\n",
                 result.file.c_str(), static_cast<double>(result.fileBytes) / kMiB, result.waves,
                 static_cast<double>(result.rawSampleBytes) / kMiB, runs, runs == 1 ? "" : "s");
    std::fprintf(out, "  %-20s %9s %9s %11s %11s %11s  %s\n", "stage", "wall s", "cpu s",
                 "peak RSS MiB", "RSS +MiB", "heap +MiB", "note");
    for (const StageFigures& stage : result.stages) {
        // The failure mark and the file summary are put before the stage's own note. The figures
        // of a failed stage are still printed.
        const std::string note = (stage.ok ? "" : "FAILED ") + FilesText(stage.files) + stage.note;
        std::fprintf(out, "  %-20s %9.3f %9.3f %11.1f %11.1f %11.3f  %s\n", stage.name.c_str(),
                     stage.wallSeconds, stage.cpuSeconds,
                     static_cast<double>(stage.peakRssBytes) / kMiB,
                     static_cast<double>(stage.rssDeltaBytes) / kMiB,
                     static_cast<double>(stage.heapDeltaBytes) / kMiB, note.c_str());
    }
}

int PrintTargets(std::FILE* out, const RoadResult& result) {
    // Fixed costs swamp the figures of a small pile.
    if (!result.opened || result.waves < kReferenceWaves / 10) return 0;
    // A file with 7200 waves gives a scale of 5, so an opening of 0.15 s is judged as 0.75 s.
    // Above the reference size the scale falls below 1. The check above also keeps the division
    // from meeting zero waves.
    const double scale = static_cast<double>(kReferenceWaves) / result.waves;
    auto wall = [&](const char* name) {
        const StageFigures* stage = result.Stage(name);
        return stage && stage->ok ? stage->wallSeconds * scale : -1.0;
    };
    // Heap figures are compared as measured, without the scale that wall applies.
    auto heap = [&](const char* name) {
        const StageFigures* stage = result.Stage(name);
        return stage ? static_cast<double>(stage->heapDeltaBytes) / kMiB : -1.0;
    };
    // The two flags choose the targets for the file's kind; a file of neither kind is held only to
    // the rows common to all.
    const bool binary = EndsWith(result.file, ".chz") || EndsWith(result.file, ".ct");
    const bool keyword = EndsWith(result.file, ".cht");
    const StageFigures* read = result.Stage("read_binary");
    // Speed is the inverse of time, so the plain read's time is divided by the reader's: 0.1 s
    // against 0.2 s gives 0.5, which just meets the limit. Both read the same file, so no scaling
    // is needed.
    auto speedRatio = [&](const char* plainRead) {
        const StageFigures* plain = result.Stage(plainRead);
        return plain && read && read->ok && read->wallSeconds > 0
                   ? plain->wallSeconds / read->wallSeconds
                   : -1.0;
    };
    const StageFigures* pick = result.Stage("auto_pick");
    const StageFigures* save = result.Stage("save_CHZ");
    const StageFigures* dd = result.Stage("dd_copy_sync");
    // Both times cover the same saved bytes, so the ratio is not scaled: a save of 0.3 s against a
    // copy of 0.2 s gives 1.5, under the limit of 2. The copy stage exists only when the CHZ save
    // succeeded.
    const double saveRatio = save && save->ok && dd && dd->ok && dd->wallSeconds > 0
                                 ? save->wallSeconds / dd->wallSeconds
                                 : -1.0;
    // The pointer is not tested because RunRoad records the open stage for every file it opens,
    // and unopened files have returned above. For 36000 waves of 1024 two-byte samples the raw
    // size is about 70.3 MiB, so the limit of 3 allows just under 211 MiB.
    const double memoryRatio = static_cast<double>(result.Stage("open")->heapDeltaBytes) /
                               static_cast<double>(result.rawSampleBytes);

    const Target targets[] = {
        {"open from binary", binary, wall("open"), 1.0, false, "s"},
        {"open from keyword pair", keyword, wall("open"), 2.0, false, "s"},
        {"binary read / cat-style read speed", binary, speedRatio("cat_to_null"), 0.5, true, ""},
        {"binary read / copy into new memory speed", binary, speedRatio("copy_to_memory"), 0.5,
         true, ""},
        {"auto picking (wall)", true, wall("auto_pick"), 1.0, false, "s"},
        {"auto picking (cpu / 2 cores)", true, pick ? pick->cpuSeconds * scale / 2 : -1.0, 1.0,
         false, "s"},
        {"save to binary", true, wall("save_CHZ"), 0.5, false, "s"},
        {"save to binary / dd copy and sync", true, saveRatio, 2.0, false, ""},
        {"save to keyword pair", keyword, wall("save_CHT"), 1.5, false, "s"},
        {"heap after opening / raw sample bytes", true, memoryRatio, 3.0, false, ""},
        {"undo step, first after opening", true, heap("undo_step_first"), 1.0, false, "MiB"},
        {"undo step, every section changed", true, heap("undo_step_changed"), 1.0, false, "MiB"},
        {"undo step, sections unchanged", true, heap("undo_step_unchanged"), 1.0, false, "MiB"},
    };
    // The output roads' targets hold for the reference pile itself: their
    // times are not scaled.
    const bool reference = result.waves >= kReferenceWaves;
    // Unlike wall, this leaves the time as measured; the rows that use it apply only from the
    // reference size upwards.
    auto outputWall = [&](const char* name) {
        const StageFigures* stage = result.Stage(name);
        return stage && stage->ok ? stage->wallSeconds : -1.0;
    };
    auto outputPeak = [&](const char* name) {
        const StageFigures* stage = result.Stage(name);
        return stage && stage->ok ? static_cast<double>(stage->peakRssBytes) / kMiB : -1.0;
    };
    // Memory flat in the piles: what a pasted pile leaves waits on disk.
    const double piles3 = outputPeak("multi_piles_3");
    const double piles30 = outputPeak("multi_piles_30");
    // Needs both scaling stages to have run and succeeded. Peaks of 300 MiB for 3 piles and 315
    // MiB for 30 give 1.05, under the limit of 1.10.
    const double pilesRatio = piles3 > 0 && piles30 > 0 ? piles30 / piles3 : -1.0;
    const Target outputTargets[] = {
        {"print to PDF (all page groups)", reference, outputWall("print_pdf"), 3.0, false, "s"},
        {"print to PDF, peak memory", reference, outputPeak("print_pdf"), 1024.0, false, "MiB"},
        {"picture report, BMP", reference, outputWall("picture_bmp"), 3.0, false, "s"},
        {"picture report, EMF", reference, outputWall("picture_emf"), 5.0, false, "s"},
        {"Word report (editable)", reference, outputWall("word_editable"), 4.0, false, "s"},
        {"Word report, peak memory", reference, outputPeak("word_editable"), 400.0, false, "MiB"},
        {"Word report (picture form)", reference, outputWall("word_picture"), 6.0, false, "s"},
        {"Word report (picture form), peak memory", reference, outputPeak("word_picture"), 400.0,
         false, "MiB"},
        {"multi-pile report (regular, one pile)", reference, outputWall("multi_pile_regular"), 6.0,
         false, "s"},
        {"multi-pile report, peak memory", reference, outputPeak("multi_pile_regular"), 500.0,
         false, "MiB"},
        {"multi-pile report of 10 piles, peak memory", reference, outputPeak("multi_piles_10"),
         1024.0, false, "MiB"},
        {"multi-pile peak, 30 piles / 3 piles", reference, pilesRatio, 1.10, false, ""},
        {"Excel section results", reference, outputWall("excel_sections"), 5.0, false, "s"},
        {"Excel section results, peak memory", reference, outputPeak("excel_sections"), 1024.0,
         false, "MiB"},
    };
    std::fprintf(out, "  targets (times scaled to %d waves, x%.2f; output roads unscaled):\n",
                 kReferenceWaves, scale);
    int missed = 0;
    std::vector<Target> all(std::begin(targets), std::end(targets));
    all.insert(all.end(), std::begin(outputTargets), std::end(outputTargets));
    for (const Target& target : all) {
        // Skipped rows are neither printed nor counted, so a result of zero can also mean that
        // little was checked.
        if (!target.applies || target.measured < 0) continue;
        // A minimum is met by a value equal to the limit, but a maximum is not: exactly 1.0 s
        // misses a limit of 1.0 s.
        const bool met =
            target.atLeast ? target.measured >= target.limit : target.measured < target.limit;
        missed += met ? 0 : 1;
        std::fprintf(out, "    %-40s %9.3f %-3s %s %.2f  %s\n", target.text, target.measured,
                     target.unit, target.atLeast ? ">=" : "< ", target.limit,
                     met ? "met" : "MISSED");
    }
    return missed;
}

// The whole text is gathered in one string and written at the end. Commas go in front of every
// element but the first, so lists of any length, empty ones included, come out well formed.
void PrintJson(std::FILE* out, const std::vector<RoadResult>& results, int standard, int runs) {
    std::string json = "{\n  \"standard\": " + std::to_string(standard) +
                       ",\n  \"runs\": " + std::to_string(runs) + ",\n  \"files\": [";
    for (std::size_t f = 0; f < results.size(); ++f) {
        const RoadResult& r = results[f];
        json += f ? ",\n    {" : "\n    {";
        json += "\n      \"file\": " + JsonText(r.file) +
                ",\n      \"opened\": " + (r.opened ? "true" : "false") +
                ",\n      \"file_bytes\": " + std::to_string(r.fileBytes) +
                ",\n      \"waves\": " + std::to_string(r.waves) +
                ",\n      \"raw_sample_bytes\": " + std::to_string(r.rawSampleBytes) +
                ",\n      \"stages\": [";
        for (std::size_t s = 0; s < r.stages.size(); ++s) {
            const StageFigures& st = r.stages[s];
            json += std::string(s ? "," : "") + "\n        {\"name\": " + JsonText(st.name) +
                    ", \"ok\": " + (st.ok ? "true" : "false") +
                    ", \"wall_s\": " + JsonNumber(st.wallSeconds) +
                    ", \"cpu_s\": " + JsonNumber(st.cpuSeconds) +
                    ", \"peak_rss_bytes\": " + std::to_string(st.peakRssBytes) +
                    ", \"rss_delta_bytes\": " + std::to_string(st.rssDeltaBytes) +
                    ", \"heap_delta_bytes\": " + std::to_string(st.heapDeltaBytes) +
                    ", \"note\": " + JsonText(st.note) + JsonFiles(st.files) + "}";
        }
        json += "\n      ],\n      \"sections\": [";
        for (std::size_t s = 0; s < r.sections.size(); ++s) {
            const SectionSummary& sec = r.sections[s];
            json += std::string(s ? "," : "") +
                    "\n        {\"index\": " + std::to_string(sec.index) + ", \"tubes\": [" +
                    std::to_string(sec.tube1) + ", " + std::to_string(sec.tube2) +
                    "], \"points\": " + std::to_string(sec.points) +
                    ", \"velocity_critical\": " + JsonNumber(sec.speedCritical) +
                    ", \"amplitude_critical\": " + JsonNumber(sec.ampCritical) +
                    ", \"class_counts\": {";
            // Slot 0 is written as no_wave and slots 1 to 4 under their own numbers. Summarise
            // clamps each point's class to this range before counting.
            for (int c = 0; c <= 4; ++c)
                json += std::string(c ? ", " : "") + "\"" + (c ? std::to_string(c) : "no_wave") +
                        "\": " + std::to_string(sec.classCounts[static_cast<std::size_t>(c)]);
            json += "}}";
        }
        json += "\n      ],\n      \"pile_classes\": ";
        // No combined classes are written as null, not as an empty list; otherwise each entry is a
        // pair of depth, to three decimals, and class.
        if (r.pileClasses.empty()) {
            json += "null";
        } else {
            json += "[";
            for (std::size_t k = 0; k < r.pileClasses.size(); ++k)
                json += std::string(k ? ", " : "") + "[" +
                        platform::formatC("%.3f", r.pileClasses[k].depth) + ", " +
                        std::to_string(r.pileClasses[k].pileClass) + "]";
            json += "]";
        }
        json += "\n    }";
    }
    json += "\n  ]\n}\n";
    std::fputs(json.c_str(), out);
}

}  // namespace pilebench
