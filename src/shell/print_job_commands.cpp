/*
 * Binds the print commands to handlers that look up the output view anew on each run and do
 * nothing while there is none.
 */
#include "shell/print_job_commands.h"

#include <QPrinter>
#include <memory>

#include "document/veltor_doc.h"
#include "print/print_view.h"
#include "shell/command_table.h"
#include "shell/report_output_commands.h"
#include "shell/main_frame.h"
#include "shell/output_panes.h"

void InstallPrintJobCommands(CMainFrame& frame) {
    // The handlers' copies of this shared pointer keep the printer alive after the function
    // returns.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    // Print and preview need page groups to print and an output view.
    const auto ready = [&frame]() -> CPrintView* {
        CPrintView* view = FindPrintView(frame);
        if (!view || !frame.Doc().CheckPrintContent()) return nullptr;
        return view;
    };
    frame.SetCommandHandler(cmd::kFilePrint, [ready, printer] {
        if (CPrintView* view = ready()) view->RunPrintDialog(*printer);
    });
    frame.SetCommandHandler(cmd::kFilePrintPreview, [ready, printer] {
        if (CPrintView* view = ready()) view->RunPrintPreview(*printer);
    });
    // Page setup skips the content check, so the paper can be chosen before there is anything to
    // print.
    frame.SetCommandHandler(cmd::kFilePrintSetup, [&frame, printer] {
        if (CPrintView* view = FindPrintView(frame)) view->RunPageSetup(*printer);
    });
    InstallReportOutputCommands(frame, printer);
}
