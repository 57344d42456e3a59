/*
 * Connects the two slope-correction commands to the curve view in use. The view is asked of the
 * panes each time a handler runs and not stored, because another may have become active since.
 * Confirming acts directly on that view; the automatic command opens a modal dialog that works
 * back on the program through three hooks: find the view, undo, refresh.
 */
#include "shell/tube_slope_commands.h"

#include "dialogs/dlg_guan_xie_temp.h"
#include "document/veltor_doc.h"
#include "shell/command_table.h"
#include "shell/curve_panes.h"
#include "shell/frame_commands.h"
#include "shell/main_frame.h"
#include "shell/veltor_app.h"
#include "views/analysis_view.h"
#include "views/wave_train_view.h"

namespace {

void OpenTemplateDialog(CMainFrame& frame, CurvePanes& panes) {
    CAnalysisView* view = panes.ActiveView();
    CVeltorDoc& doc = frame.Doc();
    // Repeats the rule of the kAutoSlope update handler, so a call that arrives by another way
    // does nothing.
    if (!view || doc.m_nCurSection < 0) return;
    // Has to run before the dialog is built, since the document's slope statistics are passed to
    // its constructor below.
    view->ComputeSlopeStatistics();
    const CDlgGuanXieTemp::Hooks hooks{[&panes] { return panes.ActiveView(); },
                                       [&doc] { doc.OnEditUndo(); },
                                       [&frame] {
                                           // The wave train shows the corrected distances at
                                           // once; the table and the panel follow a try
                                           // taken back as well.
                                           WaveTrainSet* set = FindWaveTrainSet(frame);
                                           // The redraw needs view kind 0 and an existing
                                           // wave-train view; the frame refresh after it happens
                                           // in either case.
                                           if (theApp.m_nViewKind == 0 && set && set->view)
                                               set->view->Redraw(true);
                                           frame.RefreshFromDocument();
                                       }};
    CDlgGuanXieTemp dialog(doc, doc.m_nSlopeTemplateSpan, doc.m_fSlopeTemplateValue,
                           doc.m_fSlopeTemplateLower, doc.m_fSlopeStatMax, doc.m_fSlopeStatMin,
                           doc.m_fSlopeStatCritical, hooks, &frame);
    // Modal, so the references held by the hooks stay valid throughout. The result is not used:
    // the dialog's work reaches the program through the hooks while it is open.
    dialog.exec();
}

}  // namespace

void InstallTubeSlopeCommands(CMainFrame& frame, CurvePanes& panes) {
    CVeltorDoc& doc = frame.Doc();
    frame.SetCommandHandler(cmd::kConfirmSlope, [&panes] {
        // The active view may be null, so it is tested here again and not left to the update
        // handler.
        if (CAnalysisView* view = panes.ActiveView()) view->ConfirmTubeSlopeCorrection();
    });
    frame.SetUpdateHandler(cmd::kConfirmSlope, [&panes] {
        const CAnalysisView* view = panes.ActiveView();
        // Confirming needs a selection shown in the view.
        return view && view->SelectionShown();
    });
    frame.SetCommandHandler(cmd::kAutoSlope,
                            [&frame, &panes] { OpenTemplateDialog(frame, panes); });
    frame.SetUpdateHandler(cmd::kAutoSlope,
                           [&panes, &doc] { return panes.ActiveView() && doc.m_nCurSection >= 0; });
}
