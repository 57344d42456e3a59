/*
 * Routes the Word report command to the frame's print view.
 */
#include "shell/word_report_commands.h"

#include "print/print_view.h"
#include "shell/command_table.h"
#include "shell/main_frame.h"
#include "shell/output_panes.h"

void InstallWordReportCommands(CMainFrame& frame) {
    frame.SetCommandHandler(cmd::kReportWord, [&frame] {
        // Looked up on each run; without a view nothing happens.
        if (CPrintView* view = FindPrintView(frame)) view->OnReportToWord();
    });
}
