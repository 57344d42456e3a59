/*
 * Runs each settings dialog modally on the frame's document and saves through the frame's road
 * object once it closes.
 */
#include "shell/print_setting_commands.h"

#include <algorithm>

#include "document/veltor_doc.h"
#include "print/dlg_print_content_set.h"
#include "print/dlg_print_set0.h"
#include "shell/command_table.h"
#include "shell/main_frame.h"

void RemoveBlanksFromDirectionLabels(PrintSettings& settings) {
    // Only the plain space character goes: "N E" becomes "NE", while a tab stays.
    for (std::string* label : {&settings.directionLabel1, &settings.directionLabel2})
        std::erase(*label, ' ');
}

void InstallPrintSettingCommands(CMainFrame& frame) {
    frame.SetCommandHandler(cmd::kPageSetup, [&frame] {
        DlgPrintSet0 dialog(frame.Doc(), &frame);
        dialog.exec();
        // Must precede the save, or the file would keep the blanks.
        RemoveBlanksFromDirectionLabels(frame.Doc().m_printSetup);
        frame.Road().SaveSettings();
    });
    frame.SetCommandHandler(cmd::kPrintContent, [&frame] {
        CDlgPrintContentSet dialog(frame.Doc(), &frame);
        dialog.exec();
        frame.Road().SaveSettings();
    });
}
