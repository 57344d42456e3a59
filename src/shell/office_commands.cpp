#include "shell/office_commands.h"

#include "office/excel_exports.h"
#include "reports/multi_pile_commands.h"
#include "shell/busy_dialog.h"
#include "shell/command_table.h"
#include "shell/main_frame.h"

void ConnectOfficeCommands(CMainFrame& frame) {
    CVeltorDoc& doc = frame.Doc();
    // A sheet per section carries every wave: that workbook takes a while,
    // so the export runs off the window's thread under the busy box.
    frame.SetCommandHandler(cmd::kExportExcel, [&frame, &doc] {
        runWithBusyBox(&frame, [&doc] { OnExportExcel(doc); });
    });
    // The ledger asks for its files first; its workbook is small.
    frame.SetCommandHandler(cmd::kExportLedger, [&doc] { OnExportLedger(doc); });
    frame.SetUpdateHandler(cmd::kExportLedger, [] { return true; });
    // The multi-pile reports open each file into the document and take its
    // report in analysis output; they need no open pile.
    const reports::ReportWindow window{[&frame] { frame.OnViewAnalysisOutput(); },
                                       [&frame] { frame.OnViewReturnMain(); }};
    frame.SetCommandHandler(cmd::kMultiPileRegular,
                            [&doc, window] { reports::RunRegularMultiPileReport(doc, window); });
    frame.SetUpdateHandler(cmd::kMultiPileRegular, [] { return true; });
    frame.SetCommandHandler(cmd::kMultiPileHenan,
                            [&doc, window] { reports::RunHenanMultiPileReport(doc, window); });
    frame.SetUpdateHandler(cmd::kMultiPileHenan, [] { return true; });
    for (const auto& [command, run] :
         {std::pair{cmd::kMultiPileChongqing, &reports::RunChongqingMultiPileReport},
          std::pair{cmd::kMultiPileRail, &reports::RunRailMultiPileReport},
          std::pair{cmd::kMultiPileSichuan, &reports::RunSichuanMultiPileReport},
          std::pair{cmd::kMultiPileHengwan, &reports::RunHengwanPilesReport},
          std::pair{cmd::kMultiPileGuizhou, &reports::RunGuizhouPilesReport}}) {
        frame.SetCommandHandler(command, [&doc, window, run] { run(doc, window); });
        frame.SetUpdateHandler(command, [] { return true; });
    }
}
