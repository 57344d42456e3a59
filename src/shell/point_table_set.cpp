#include "shell/point_table_set.h"

#include <string>
#include <utility>

#include "document/veltor_doc.h"
#include "drawing/qt_text.h"
#include "shell/command_table.h"
#include "shell/frame_commands.h"
#include "shell/main_frame.h"
#include "shell/section_panel_link.h"
#include "shell/veltor_app.h"
#include "views/chart_view.h"
#include "views/section_form.h"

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
    // The section panel shows the table's statistics, its current point and
    // the selected row's cursor data.
    chart->panelSink = [&frame](const TablePanelTexts& texts) {
        CSectionForm* form = frame.SectionForm();
        if (!form) return;
        ShowSectionStatistics(
            *form, {texts.speedMean, texts.speedCritical, texts.speedStdDev, texts.ampMean,
                    texts.ampCritical, texts.ampStdDev, texts.depth, texts.time, texts.amplitude,
                    texts.velocity, texts.distance, texts.verdict});
        const std::pair<PanelField, const std::string*> cursorFields[] = {
            {PanelField::CurveDepth, &texts.cursorDepth},
            {PanelField::CurveTime, &texts.cursorTime},
            {PanelField::CurveAmplitude, &texts.cursorAmplitude},
            {PanelField::CurveVelocity, &texts.cursorVelocity},
            {PanelField::CurvePsd, &texts.cursorPsd},
            {PanelField::CurveFrequency, &texts.cursorFrequency},
        };
        for (const auto& [field, text] : cursorFields) form->SetField(field, toQt(*text));
    };

    // Copy and paste of the main window act on the table while it is the
    // active view (the wave train has them in its own mode).
    CVeltorDoc& doc = frame.Doc();
    const auto fileOpen = [&doc] { return doc.m_nCurSection >= 0; };
    frame.SetModeCommandHandler(
        cmd::kEditCopy, ViewMode::DataTable, [chart] { chart->OnCopyPoints(); }, fileOpen);
    frame.SetModeCommandHandler(
        cmd::kEditPaste, ViewMode::DataTable, [chart] { chart->OnPastePoints(); }, fileOpen);
    return chart;
}
