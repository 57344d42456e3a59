#include "shell/office_commands.h"

#include "office/excel_exports.h"
#include "reports/multi_pile_commands.h"
#include "shell/busy_dialog.h"
#include "shell/command_table.h"
#include "shell/main_frame.h"
#include "shell/output_panes.h"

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
    // report from the output view in analysis output; they need no open pile.
    const reports::ReportWindow window = ReportWindowOf(frame);
    using reports::MultiPileReport;
    for (const auto& [command, report] :
         {std::pair{cmd::kMultiPileRegular, MultiPileReport::Regular},
          std::pair{cmd::kMultiPileHenan, MultiPileReport::Henan},
          std::pair{cmd::kMultiPileChongqing, MultiPileReport::Chongqing},
          std::pair{cmd::kMultiPileRail, MultiPileReport::Rail},
          std::pair{cmd::kMultiPileSichuan, MultiPileReport::Sichuan},
          std::pair{cmd::kMultiPileHengwan, MultiPileReport::Hengwan},
          std::pair{cmd::kMultiPileGuizhou, MultiPileReport::Guizhou}}) {
        // Captured by an initializer: clang before 16 captures no structured binding.
        frame.SetCommandHandler(command, [&doc, window, report = report] {
            reports::RunMultiPileCommand(doc, report, window);
        });
        frame.SetUpdateHandler(command, [] { return true; });
    }
}
