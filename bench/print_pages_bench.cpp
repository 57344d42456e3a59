// Printing the whole reference pile (18 sections x 2000 points of 1024
// samples) to a PDF file with the wave-train, grey-scale, data-table and
// point-table groups on (target: under 15 s and under 1 GB peak memory).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QPrinter>
#include <QTemporaryDir>
#include <memory>

#include "document/veltor_doc.h"
#include "print/print_view.h"
#include "support/pile_builder.h"
#include "support/pile_document.h"

namespace {

// Both targets are only reported as counters beside the measured values; exceeding them does not
// fail the run.
constexpr double kTargetSeconds = 15.0;
constexpr double kTargetMegabytes = 1024.0;

// QApplication keeps references to argc and argv, so they are static like the application itself.
// The platform is chosen before construction, and a value already set in the environment wins.
QApplication& App() {
    static int argc = 1;
    static char name[] = "print_pages_bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

// The peak covers the process's whole life, not just the printing: building and loading the pile
// count too. A ru_maxrss of 524288 gives 512.
double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kB on Linux
}

void PrintReferencePile(benchmark::State& state) {
    // The application must exist before the printing code uses fonts and painting.
    App();
    CVeltorDoc doc{DocumentRole::Private};
    const auto pile = testpile::BuildPile(testpile::ReferencePileSpec(kSectionCount, 2000, 1024));
    testpile::LoadIntoDocument(doc, *pile);
    PrintSettings& settings = doc.m_printSetup;
    settings.printCurves = 0;
    settings.printWaveTrain = settings.printGreyScale = 1;
    settings.printDataTable = settings.printPointTable = 1;
    CPrintView view(doc);
    QTemporaryDir folder;
    // Only this loop is timed; the pile, document and view are prepared before it.
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        // The PDF goes into the temporary folder, which is deleted with its contents when the
        // function returns.
        printer.setOutputFileName(folder.filePath(QStringLiteral("reference.pdf")));
        view.PrintDocument(printer);
        benchmark::DoNotOptimize(view.m_nLastPrintedPages);
    }
    state.counters["pages"] = view.m_nLastPrintedPages;
    state.counters["peak_MB"] = PeakMegabytes();
    state.counters["target_s"] = kTargetSeconds;
    state.counters["target_MB"] = kTargetMegabytes;
}
// One iteration is fixed, since a single pass already prints the whole pile and may take seconds.
BENCHMARK(PrintReferencePile)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
