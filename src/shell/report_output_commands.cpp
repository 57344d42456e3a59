#include "shell/report_output_commands.h"

#include <QPrinter>

#include "document/veltor_doc.h"
#include "print/dlg_batch_print.h"
#include "print/print_view.h"
#include "shell/command_table.h"
#include "shell/main_frame.h"
#include "shell/output_panes.h"
#include "shell/veltor_app.h"

void OnContinuousPrint(CMainFrame& frame, QPrinter& printer) {
    CVeltorDoc& doc = frame.Doc();
    CPrintView* view = FindPrintView(frame);
    if (!view) return;
    doc.m_bPrinting = 0;
    // A head mode without its head is refused before any file is chosen.
    if (!doc.CheckPrintContent() || !view->PrepareHeadForOutput()) return;
    std::vector<std::string>& files = doc.m_batchFiles;
    files.clear();
    CDlgBatchPrint dialog(files, doc, &frame);
    if (dialog.exec() != QDialog::Accepted || files.empty()) return;
    if (!doc.SaveBeforeBatchPrint()) {
        files.clear();
        return;
    }
    // The open pile is printed as it is when it comes first; otherwise the
    // first file that opens leads the list (one that fails was reported by
    // the open and is left out).
    while (!files.empty() && doc.m_strFilePath != files.front() &&
           !doc.OnOpenDocument(files.front()))
        files.erase(files.begin());
    if (files.empty()) {
        doc.RestoreAfterBatchPrint();
        return;
    }
    const int switched = theApp.m_bAnalysisOutput ? 0 : 1;
    if (switched) frame.OnViewAnalysisOutput();
    view->StartContinuousPrint(switched, printer);
    frame.UpdateCommandStates();
}

void InstallReportOutputCommands(CMainFrame& frame, std::shared_ptr<QPrinter> printer) {
    if (CPrintView* view = FindPrintView(frame))
        QObject::connect(view, &CPrintView::returnFromOutputRequested, &frame,
                         [&frame] { frame.OnViewReturnMain(); });
    frame.SetCommandHandler(cmd::kContinuousPrint,
                            [&frame, printer] { OnContinuousPrint(frame, *printer); });
    frame.SetCommandHandler(cmd::kReportPicture, [&frame] {
        if (CPrintView* view = FindPrintView(frame)) view->OnReportToPicture();
    });
}
