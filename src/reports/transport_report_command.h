#pragma once
// "输出单桩报告 > 岚汐交通格式": the reports of the chosen result files in
// the transport client's layout, one after another in one Word document.
// Each file is opened into the document and the output view appends its
// pages; the pile open before is kept aside and put back afterwards.
#include <filesystem>
#include <string>

#include "reports/report_window.h"

class CVeltorDoc;
struct PrintSettings;

namespace reports {

// The report's print content: curve pages only, without the defect column,
// the deviation and the system delay. The command leaves the settings so,
// also when it is cancelled, and they are saved like any other change.
void UseTransportPrintContent(PrintSettings& settings);

// The run: the document is built from nothing, no template is needed. The
// written report's path (in the data folder's "Word" folder, handed to the
// desktop), or empty: cancelled, the open pile could not be kept aside, or
// no chosen file gave a page.
std::string RunTransportReport(CVeltorDoc& doc, const ReportWindow& window);

}  // namespace reports
