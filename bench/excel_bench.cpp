// Writing the section results of the reference pile (18 sections x 2000
// points x 1024 samples) to a workbook, as "导出到EXCEL" does.
//
// SideBySide: the eighteen tables with their point rows on one sheet.
// Target: under 5 s and under 300 MB peak memory of the whole process (the
// pile itself included); the benchmark reports an error when either is
// missed. WithWaves: one sheet per section with every point's wave beside
// its row (37 million cells), measured for the record.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <memory>

#include "analysis/algorithm.h"
#include "analysis/standard_classes.h"
#include "document/document_port.h"
#include "document/veltor_doc.h"
#include "model/pile_header_record.h"
#include "office/office_excel.h"
#include "office/section_table.h"
#include "support/pile_builder.h"
#include "support/pile_files.h"

namespace {

constexpr double kTargetSeconds = 5.0;
constexpr double kTargetMegabytes = 300.0;

// The reference pile, prepared as opening prepares it (curves built).
struct ReferencePile {
    std::unique_ptr<testpile::BuiltPile> pile;
    std::array<CSamList*, kSectionCount> sections{};
    std::unique_ptr<CAlgorithm> standard = CreateAlgorithm(3);
};

ReferencePile& referencePile() {
    static ReferencePile reference = [] {
        testpile::PileSpec spec;
        spec.tubeCount = 7;
        for (int second = 1; second < spec.tubeCount; ++second)
            for (int first = 0; first < second; ++first)
                if (spec.pairs.size() < kSectionCount) spec.pairs.emplace_back(first, second);
        spec.samples = 1024;
        spec.sampleInterval = 0.4f;
        spec.depthStep = 0.05f;
        spec.topDepth = 0.2f;
        spec.pileLength = spec.topDepth + spec.depthStep * 1999.0f;
        ReferencePile r;
        r.pile = testpile::BuildPile(spec);
        for (int i = 0; i < kSectionCount; ++i) r.sections[i] = &r.pile->sections[i];
        CVeltorDoc::RecomputeSections(nullptr, r.sections, r.pile->header);
        return r;
    }();
    return reference;
}

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kB on Linux
}

void exportReference(benchmark::State& state, bool withWaves) {
    ReferencePile& reference = referencePile();
    const std::filesystem::path folder = testpile::FreshFolder("excel-bench");
    double slowest = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        OfficeExcel excel(silentPort());
        if (!excel.Create((folder / "reference.xlsx").string())) {
            state.SkipWithError("the workbook cannot be created");
            return;
        }
        for (int i = 0; i < kSectionCount; ++i) {
            if (withWaves) {
                excel.WriteSectionSheet("sheet1", reference.sections, i, *reference.standard, 0,
                                        reference.pile->header);
            } else {
                excel.WriteSectionTables("sheet1", reference.sections, i, *reference.standard, 1,
                                         1 + kSectionBlockColumns * i, 0, reference.pile->header);
            }
        }
        if (!excel.Show()) {
            state.SkipWithError("the workbook was not written");
            return;
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        slowest = std::max(slowest, took.count());
    }
    const double peak = peakMegabytes();
    state.counters["peak_MB"] = peak;
    state.counters["file_MB"] =
        static_cast<double>(std::filesystem::file_size(folder / "reference.xlsx")) / 1048576.0;
    if (!withWaves && (slowest >= kTargetSeconds || peak >= kTargetMegabytes))
        state.SkipWithError("target missed: 5 s and 300 MB");
}

void SideBySide(benchmark::State& state) { exportReference(state, false); }
void WithWaves(benchmark::State& state) { exportReference(state, true); }

}  // namespace

BENCHMARK(SideBySide)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(WithWaves)->Unit(benchmark::kMillisecond)->Iterations(1);
