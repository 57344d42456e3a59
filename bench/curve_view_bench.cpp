// Drawing the depth curves of a 2000-point section: rendering the page with
// its four curves (velocity, amplitude, PSD, main frequency), axes and
// critical lines into the cached picture (target: under 30 ms), the whole
// paint of the curve view (page, then marker), the same with standard 7's
// class strip, and moving the current point, which only paints the marker
// over the cached page (target: under 2 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "support/pile_document.h"
#include "views/analysis_view.h"

namespace {

constexpr int kFourCurves =
    curves::kShowSpeed | curves::kShowAmp | curves::kShowPsd | curves::kShowFreq;

QApplication& App() {
    static int argc = 1;
    static char name[] = "curve_view_bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

struct Curves {
    CVeltorDoc doc{DocumentRole::Private};
    std::unique_ptr<CAnalysisView> view;

    explicit Curves(int standard) {
        App();
        // 0.2 .. 400 m at 0.2 m: 2000 points of 1024 samples, a slow zone at 150-160 m.
        testpile::PileSpec spec = testpile::ZonedPileSpec(400.0f, 0.015f);
        spec.defects[0] = {150.0f, 160.0f, 0.76f, 12.0f, {}};
        testpile::LoadIntoDocument(doc, *testpile::BuildPile(spec), standard);
        doc.m_nShowCurves = kFourCurves;
        doc.m_nCurPoint = 1000;
        view = std::make_unique<CAnalysisView>(doc);
        view->resize(420, 900);
        view->show();
        QApplication::processEvents();
    }
};

void BM_RenderFourCurvesIntoThePage(benchmark::State& state) {
    Curves curves(3);
    CDrawAnaCurve& base = *curves.view;
    base.LoadAxisRanges(curves.doc.m_header, 0, true);
    base.m_rcClient = {0, 0, 406, 900};
    const SectionArray sections = WorkingSections(curves.doc);
    for (auto _ : state) {
        base.RenderToMemory(curves::kLayoutScreen, sections, 0, kFourCurves);
        benchmark::DoNotOptimize(base.m_pMemBitmap->constBits());
    }
    state.counters["points"] = curves.doc.m_pSections[0]->GetCount();
}
BENCHMARK(BM_RenderFourCurvesIntoThePage)->Unit(benchmark::kMillisecond);

// A whole paint that renders: the page (and the class strip for standard 7),
// copied, with the marker over it.
void BM_PaintRenderingThePage(benchmark::State& state) {
    Curves curves(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(curves.view->ComposeFrame());
    state.counters["renders"] = curves.view->RenderCount();
}
BENCHMARK(BM_PaintRenderingThePage)->Arg(3)->Arg(7)->Unit(benchmark::kMillisecond);

void BM_MoveTheCurrentPoint(benchmark::State& state) {
    Curves curves(3);
    curves.view->ComposeFrame();
    const int rendersBefore = curves.view->RenderCount();
    int point = 1000;
    for (auto _ : state) {
        point = point == 1000 ? 1001 : 1000;
        curves.doc.m_nCurPoint = point;
        curves.view->OnCurrentPointMessage(point);  // repaints the marker at once
    }
    if (curves.view->RenderCount() != rendersBefore)
        state.SkipWithError("moving the current point rendered the page again");
    state.counters["renders"] = curves.view->RenderCount() - rendersBefore;
}
BENCHMARK(BM_MoveTheCurrentPoint)->Unit(benchmark::kMillisecond);

}  // namespace
