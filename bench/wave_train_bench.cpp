// Drawing the wave train of a 2000-point section of 1024-sample waves:
// a redraw from the cached picture (target: at least 30 per second), a
// rebuild of the cached picture (target: under 150 ms) in the curve and the
// grey-image modes, and a direct pass of a zoomed train.
#include <benchmark/benchmark.h>

#include <memory>

#include <QApplication>

#include "document/veltor_doc.h"
#include "support/pile_builder.h"
#include "views/wave_train_view.h"

namespace {

QApplication& App() {
    static int argc = 1;
    static char name[] = "wave_train_bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

struct Train {
    CVeltorDoc doc{DocumentRole::Private};
    std::unique_ptr<CMainView> view;

    explicit Train(int mode) {
        App();
        testpile::PileSpec spec;
        spec.pileLength = 400.0f;  // 0.2 .. 400 m at 0.2 m: 2000 points
        spec.samples = 1024;
        spec.defects.push_back({150.0f, 160.0f, 0.76f, 12.0f, {}});
        auto pile = testpile::BuildPile(spec);
        doc.m_header = pile->header;
        for (int i = 0; i < kSectionCount; ++i) {
            auto section = std::make_unique<CSamList>(pile->sections[static_cast<size_t>(i)]);
            section->UpdateMeanGain();
            doc.m_pSections[static_cast<size_t>(i)] = std::move(section);
        }
        doc.m_nCurSection = 0;
        doc.m_nCurPoint = 1000;
        doc.m_nCurvePos = 1;
        doc.m_bShowCurWave = 1;
        doc.m_nHighlightSpan = 200;
        doc.m_bShowWaveform = 1;
        doc.m_nTrainMode = mode;
        doc.m_bFastDraw = 1;
        doc.m_nZoomLevel = 1;
        view = std::make_unique<CMainView>(doc);
        view->resize(1200, 900);
        view->show();
        view->Render();           // first pass: a dense section is zoomed in
        doc.m_nZoomLevel = 1;     // the whole section fitted again
        view->Render();
        view->Render();           // builds the cached picture
    }
};

void BM_RedrawFromCachedPicture(benchmark::State& state) {
    Train train(1);
    for (auto _ : state) {
        train.doc.m_bTrainDirty = 0;
        benchmark::DoNotOptimize(train.view->Render());
    }
    state.counters["redraws/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate);
    state.counters["rebuilds"] = train.view->CacheBuilds();
}
BENCHMARK(BM_RedrawFromCachedPicture)->Unit(benchmark::kMillisecond);

void BM_RebuildCachedPicture(benchmark::State& state) {
    Train train(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        train.doc.m_bTrainDirty = 1;
        benchmark::DoNotOptimize(train.view->Render());
    }
    state.counters["rebuilds"] = train.view->CacheBuilds();
}
BENCHMARK(BM_RebuildCachedPicture)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_DirectPassZoomed(benchmark::State& state) {
    Train train(1);
    train.view->OnInitialUpdate();  // a dense section is zoomed in
    train.view->Render();
    for (auto _ : state) benchmark::DoNotOptimize(train.view->Render());
    state.counters["zoom"] = train.doc.m_nZoomLevel;
}
BENCHMARK(BM_DirectPassZoomed)->Unit(benchmark::kMillisecond);

}  // namespace
