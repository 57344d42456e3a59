#include "shell/output_panes.h"

#include <algorithm>

#include "dialogs/dialog_view_dlg.h"
#include "dialogs/dialog_view_dlg_mid.h"
#include "dialogs/screen_fit.h"
#include "print/dlg_xiece_extend.h"
#include "print/print_out_form.h"
#include "print/print_view.h"
#include "shell/main_frame.h"
#include "shell/veltor_app.h"

namespace {

// What the oblique schematic's dialog adds around the page's size.
constexpr QSize kSchematicFrame(0, 80);

}  // namespace

CPrintView* FindPrintView(const CMainFrame& frame) {
    return qobject_cast<CPrintView*>(frame.Pane(PaneSlot::PrintView));
}

reports::ReportWindow ReportWindowOf(CMainFrame& frame) {
    return {[&frame] { frame.OnViewAnalysisOutput(); }, [&frame] { frame.OnViewReturnMain(); },
            [&frame] { return FindPrintView(frame); },
            [&frame] {
                const CPrintOutForm* form = FindOutputForm(frame);
                return form ? form->CountShownSections() : 0;
            }};
}

CPrintOutForm* FindOutputForm(const CMainFrame& frame) {
    return qobject_cast<CPrintOutForm*>(frame.OutputForm());
}

void InstallOutputPanes(CMainFrame& frame) {
    auto* view = new CPrintView(frame.Doc());
    frame.ReplacePane(PaneSlot::PrintView, view);
    // The popups of the output page, run modally over the window.
    QObject::connect(view, &CPrintView::allSectionsPopupRequested, view, [&frame] {
        CDialogViewDlg dialog(frame.Doc(), &frame);
        dialog.exec();
    });
    QObject::connect(view, &CPrintView::criticalValuesPopupRequested, view, [&frame] {
        CDialogViewDlgMid dialog(frame.Doc(), &frame);
        dialog.exec();
    });
    QObject::connect(view, &CPrintView::obliqueSchematicRequested, view, [&frame, view] {
        // The schematic is drawn for the page's size, and its dialog is
        // that high and more: bounded, so that it fits the screen.
        QSize client = view->viewport()->size();
        client.setHeight(std::min(
            client.height(),
            BoundedByScreen(frame, client + kSchematicFrame).height() - kSchematicFrame.height()));
        CDlgXieceeextend dialog(frame.Doc(), client, 2, &frame);
        dialog.exec();
        // Areas picked in the schematic show on the page.
        if (theApp.m_bAnalysisOutput) view->viewport()->update();
    });
    auto* form = new CPrintOutForm(frame.Doc(), view);
    form->analysisOutput = [] { return theApp.m_bAnalysisOutput != 0; };
    form->returnToMainMode = [&frame] {
        if (frame.m_bWaveSetActive == 1)
            frame.OnViewWaveTrain();
        else
            frame.OnViewDataTable();
    };
    frame.typedValuesAccepted = [form] {
        return !theApp.m_bAnalysisOutput || form->CheckNumberFields();
    };
    frame.typedValuesDropped = [form] {
        return !theApp.m_bAnalysisOutput || form->DropRefusedText();
    };
    frame.ReplaceOutputForm(form);
    frame.returnToMain = [form] { form->OnReturnToMain(); };
}
