#include "shell/output_panes.h"

#include "print/print_out_form.h"
#include "print/print_view.h"
#include "shell/main_frame.h"
#include "shell/veltor_app.h"

CPrintView* FindPrintView(const CMainFrame& frame) {
    return qobject_cast<CPrintView*>(frame.Pane(PaneSlot::PrintView));
}

CPrintOutForm* FindOutputForm(const CMainFrame& frame) {
    return qobject_cast<CPrintOutForm*>(frame.OutputForm());
}

void InstallOutputPanes(CMainFrame& frame) {
    auto* view = new CPrintView(frame.Doc());
    frame.ReplacePane(PaneSlot::PrintView, view);
    auto* form = new CPrintOutForm(frame.Doc(), view);
    form->analysisOutput = [] { return theApp.m_bAnalysisOutput != 0; };
    form->returnToMainMode = [&frame] {
        if (frame.m_bWaveSetActive == 1)
            frame.OnViewWaveTrain();
        else
            frame.OnViewDataTable();
    };
    frame.ReplaceOutputForm(form);
    frame.returnToMain = [form] { form->OnReturnToMain(); };
}
