// The point table of a 2000-point section of 1024-sample waves: showing it
// (the fill with its critical values and marks, the model reset and the
// first paint of the whole table; target: under 50 ms) and selecting another
// row with the Down or Up key (the wave pane, info strip and readouts of the
// new point, and the repaint of the table; target: under 5 ms).
#include <benchmark/benchmark.h>

#include <memory>

#include <QApplication>
#include <QKeyEvent>
#include <QWindow>

#include "document/veltor_doc.h"
#include "support/pile_builder.h"
#include "views/chart_view.h"
#include "views/point_table_model.h"
#include "views/sort_list.h"

namespace {

QApplication& App() {
    static int argc = 1;
    static char name[] = "point_table_bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

struct Table {
    CVeltorDoc doc{DocumentRole::Private};
    std::unique_ptr<CChartView> view;

    explicit Table(int standard) {
        App();
        testpile::PileSpec spec;
        spec.pileLength = 400.0f;  // 0.2 .. 400 m at 0.2 m: 2000 points
        spec.samples = 1024;
        spec.velocityScatter = 0.015f;
        spec.defects.push_back({150.0f, 160.0f, 0.76f, 12.0f, {}});
        auto pile = testpile::BuildPile(spec);
        doc.m_header = pile->header;
        for (int i = 0; i < kSectionCount; ++i) {
            auto section = std::make_unique<CSamList>(pile->sections[static_cast<size_t>(i)]);
            section->UpdateMeanGain();
            section->ReallocCurves();
            section->BuildPointCurves();
            doc.m_pSections[static_cast<size_t>(i)] = std::move(section);
        }
        doc.m_nFileClass = 0;
        doc.m_nCurSection = 0;
        doc.m_nCurPoint = 1000;
        doc.m_fWaveZoom = 1.0f;
        doc.SetStandard(standard);
        view = std::make_unique<CChartView>(doc);
        view->resize(1400, 900);
        view->show();
        // A window paints only once the platform has exposed it.
        while (!view->windowHandle()->isExposed()) QApplication::processEvents();
        view->Refill();
        view->repaint();
    }
    CSamList& Section() { return *doc.m_pSections[0]; }
};

void BM_ShowTableOf2000Points(benchmark::State& state) {
    Table table(static_cast<int>(state.range(0)));
    const int count = table.Section().GetCount();
    int round = 0;
    for (auto _ : state) {
        // One point more or less in the range: the rows change, the model resets.
        table.Section().m_nLastPoint = count - 1 - (++round % 2);
        table.view->Refill();
        table.view->repaint();
    }
    state.counters["rows"] = table.view->Model()->rowCount();
}
// Standard 3, and standard 7, which judges the whole pile and adds the class column.
BENCHMARK(BM_ShowTableOf2000Points)->Arg(3)->Arg(7)->Unit(benchmark::kMillisecond);

void BM_SelectAnotherRow(benchmark::State& state) {
    Table table(static_cast<int>(state.range(0)));
    int round = 0;
    for (auto _ : state) {
        QKeyEvent key(QEvent::KeyPress, ++round % 2 ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
        QApplication::sendEvent(table.view->List(), &key);
        table.view->repaint();
    }
    state.counters["row"] = table.view->SelectedRow();
}
BENCHMARK(BM_SelectAnotherRow)->Arg(3)->Arg(7)->Unit(benchmark::kMillisecond);

}  // namespace
