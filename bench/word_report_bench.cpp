// The editable Word report of the reference pile (18 sections x 2000
// points x 1024 samples) with every page group on, built in memory and
// packed as a .docx, as "报告输出到WORD" does before it writes the file.
// Target: under 10 s and under 1 GB peak memory of the whole process (the
// pile itself included); the benchmark reports an error when either is
// missed. The picture form is measured for the record, also under a
// letterhead that leaves 37 % of the paper, where its pages go in slices.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <memory>

#include "document/veltor_doc.h"
#include "office/word_report.h"
#include "platform/docx_package.h"
#include "print/print_view.h"
#include "support/pile_builder.h"
#include "support/pile_document.h"

namespace {

constexpr double kTargetSeconds = 10.0;
constexpr double kTargetMegabytes = 1024.0;

QApplication& App() {
    static int argc = 1;
    static char name[] = "word_report_bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

struct Reference {
    std::unique_ptr<testpile::BuiltPile> pile =
        testpile::BuildPile(testpile::ReferencePileSpec(18, 2000, 1024));
    CVeltorDoc doc{DocumentRole::Private};
    std::unique_ptr<CPrintView> view;

    Reference() {
        App();
        testpile::LoadIntoDocument(doc, *pile);
        PrintSettings& settings = doc.m_printSetup;
        settings.printCurves = settings.printWaveTrain = settings.printGreyScale = 1;
        settings.printDataTable = settings.printPointTable = 1;
        view = std::make_unique<CPrintView>(doc);
    }
};

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kB on Linux
}

// A logo 55 mm high and ten lines over the pages, three under them.
constexpr int kLetterheadHeader = 3118 + 10 * 434;
constexpr int kLetterheadFooter = 3 * 434;

void reportOfReference(benchmark::State& state, bool editable, bool letterhead = false) {
    static Reference reference;
    reference.view->m_nWordHeaderRoom = letterhead ? kLetterheadHeader : 0;
    reference.view->m_nWordFooterRoom = letterhead ? kLetterheadFooter : 0;
    double slowest = 0.0;
    size_t bytes = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto report = editable ? reference.view->WriteWordEditableReport(false)
                                     : reference.view->WriteWordPictureReport(false);
        if (!report) {
            state.SkipWithError("no report of the reference pile");
            return;
        }
        bytes = docx::packageBytes(report->document).size();
        slowest = std::max(
            slowest,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    const double peak = peakMegabytes();
    state.counters["pages"] = reference.view->m_nTotalPages;
    state.counters["docx_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["peak_MB"] = peak;
    state.counters["seconds"] = slowest;
    // A missed target hides the counters, so the message carries the figures.
    if (editable && (slowest > kTargetSeconds || peak > kTargetMegabytes)) {
        char figures[200];
        std::snprintf(figures, sizeof figures,
                      "the editable report misses its target (10 s, 1 GB): %.1f s, %.0f MB peak, "
                      "%d pages, %.1f MB docx",
                      slowest, peak, reference.view->m_nTotalPages,
                      static_cast<double>(bytes) / 1e6);
        state.SkipWithError(figures);
    }
}

void BM_EditableReportOfReferencePile(benchmark::State& state) { reportOfReference(state, true); }
void BM_PictureReportOfReferencePile(benchmark::State& state) { reportOfReference(state, false); }
void BM_PictureReportUnderALetterhead(benchmark::State& state) {
    reportOfReference(state, false, true);
}

}  // namespace

BENCHMARK(BM_EditableReportOfReferencePile)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PictureReportOfReferencePile)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PictureReportUnderALetterhead)->Unit(benchmark::kMillisecond)->Iterations(1);
