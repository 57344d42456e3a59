#include "shell/main_window.h"

#include "shell/curve_panes.h"
#include "shell/document_road.h"
#include "shell/file_commands.h"
#include "shell/frame_commands.h"
#include "shell/output_panes.h"
#include "shell/point_table_set.h"
#include "shell/upload_commands.h"
#include "shell/wheel_guard.h"

std::unique_ptr<CMainFrame> BuildMainWindow(CVeltorDoc& doc, std::unique_ptr<DocumentRoad> road,
                                            DocumentPort* port) {
    InstallWheelGuard();  // before any control is shown: it sets their focus policy
    std::unique_ptr<CMainFrame> frame(new CMainFrame(doc, std::move(road), port));
    InstallFileCommands(*frame);
    InstallCurvePanes(*frame);
    InstallOutputPanes(*frame);
    InstallWaveTrainSet(*frame);  // the wave-train panes and their frame commands
    InstallPointTable(*frame);    // the point table of the data-table mode
    InstallUploadCommands(*frame);
    // The panes installed show the document and the commands their state.
    frame->RefreshFromDocument();
    frame->UpdateCommandStates();
    return frame;
}
