#pragma once
// The program's main window as `main` builds it: the frame, then every pane
// set and command installed in the one order the program uses. The tests
// build their windows here too, so that what they try is what the user gets.
#include <memory>

#include "shell/main_frame.h"

class CVeltorDoc;
class DocumentPort;
class DocumentRoad;

// `road` and `port` as for the frame (defaults when null).
std::unique_ptr<CMainFrame> BuildMainWindow(CVeltorDoc& doc,
                                            std::unique_ptr<DocumentRoad> road = nullptr,
                                            DocumentPort* port = nullptr);
