/*
 * Binds the report and table commands to the functions that produce them. A local table pairs each
 * command id with a callable, and one loop hands both to the frame, so adding a command takes one
 * new row. The callables hold references to the frame's document and, for the transport report, to
 * the frame, and these must stay alive as long as the handlers.
 */
#include "shell/report_commands.h"

#include <functional>
#include <utility>

#include "office/info_table_exports.h"
#include "platform/data_folder.h"
#include "reports/single_pile_report_command.h"
#include "reports/transport_report_command.h"
#include "shell/command_table.h"
#include "shell/main_frame.h"
#include "shell/output_panes.h"

void ConnectReportCommands(CMainFrame& frame) {
    CVeltorDoc& doc = frame.Doc();
    const std::pair<int, std::function<void()>> commands[] = {
        {cmd::kSinglePileReport1, [&doc] { RunSinglePileReport(doc, 0); }},
        {cmd::kSinglePileReport2, [&doc] { RunSinglePileReport(doc, 1); }},
        {cmd::kSinglePileReport3, [&doc] { RunSinglePileReport(doc, 2); }},
        {cmd::kSinglePileReport4, [&doc] { RunSinglePileReport(doc, 3); }},
        {cmd::kInfoTable1, [&doc] { office::OnExportInfoTable1(doc); }},
        {cmd::kInfoTable2, [&doc] { office::OnExportInfoTable2(doc); }},
        {cmd::kInfoTable3, [&doc] { office::OnExportInfoTable3(doc); }},
        {cmd::kInfoTable4, [&doc] { office::OnExportInfoTable4(doc); }},
        {cmd::kInfoTableShenzhen, [&doc] { office::OnExportInfoTableShenzhen(doc); }},
        {cmd::kInfoTableGuizhou, [&doc] { office::OnExportInfoTableGuizhou(doc); }},
        {cmd::kSummaryTable, [&doc] { office::OnExportSummaryTable(doc); }},
        {cmd::kPreliminaryTable, [&doc] { office::OnExportPreliminaryTable(doc); }},
        {cmd::kInterimReport, [&doc] { office::OnExportInterimReport(doc); }},
        // Opens each file into the document; the output view writes its pages.
        {cmd::kSinglePileTransport,
         [&frame, &doc] {
             // The report window is looked up when the command runs, not when it is connected.
             reports::RunTransportReport(doc, ReportWindowOf(frame));
         }},
    };
    // The table is gone once this function returns, so SetCommandHandler has to keep its own copy
    // of each callable.
    for (const auto& [id, run] : commands) {
        frame.SetCommandHandler(id, run);
        // Enabled whatever the document holds, so the called functions must cope with a document
        // without a pile.
        frame.SetUpdateHandler(id, [] { return true; });
    }
}
