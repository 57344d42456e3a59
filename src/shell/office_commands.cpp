#include "shell/office_commands.h"

#include "office/excel_exports.h"
#include "shell/command_table.h"
#include "shell/main_frame.h"

void ConnectOfficeCommands(CMainFrame& frame) {
    CVeltorDoc& doc = frame.Doc();
    frame.SetCommandHandler(cmd::kExportExcel, [&doc] { OnExportExcel(doc); });
    frame.SetCommandHandler(cmd::kExportLedger, [&doc] { OnExportLedger(doc); });
    frame.SetUpdateHandler(cmd::kExportLedger, [] { return true; });
}
