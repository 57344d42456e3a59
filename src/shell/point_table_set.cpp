#include "shell/point_table_set.h"

#include "document/veltor_doc.h"
#include "shell/command_table.h"
#include "shell/frame_commands.h"
#include "shell/main_frame.h"
#include "shell/veltor_app.h"
#include "views/chart_view.h"

namespace {

// The table is the active view in the data-table mode.
bool TableActive() { return theApp.m_bAnalysisOutput == 0 && theApp.m_nViewKind == 1; }

}  // namespace

CChartView* FindPointTable(const CMainFrame& frame) {
    return qobject_cast<CChartView*>(frame.Pane(PaneSlot::ChartView));
}

CChartView* InstallPointTable(CMainFrame& frame) {
    auto* chart = new CChartView(frame.Doc());
    frame.ReplacePane(PaneSlot::ChartView, chart);
    chart->isActiveView = TableActive;

    QObject::connect(&frame, &CMainFrame::documentRefreshed, chart, &CChartView::Refill);
    // The curve view beside the table shows the new current point.
    QObject::connect(chart, &CChartView::currentPointChanged, &frame,
                     [&frame] { frame.Pane(PaneSlot::TableCurve)->update(); });
    // The panel's statistics and current-point readouts go where the wave
    // train's go.
    chart->panelSink = [&frame](const TablePanelTexts& texts) {
        WaveTrainSet* set = FindWaveTrainSet(frame);
        if (!set || !set->statisticsSink) return;
        set->statisticsSink({texts.speedMean, texts.speedCritical, texts.speedStdDev, texts.ampMean,
                             texts.ampCritical, texts.ampStdDev, texts.depth, texts.time,
                             texts.amplitude, texts.velocity, texts.distance});
    };

    // Copy and paste of the main window act on the table while it is the
    // active view.
    frame.SetCommandHandler(cmd::kEditCopy, [chart] {
        if (TableActive()) chart->OnCopyPoints();
    });
    frame.SetCommandHandler(cmd::kEditPaste, [chart] {
        if (TableActive()) chart->OnPastePoints();
    });
    return chart;
}
