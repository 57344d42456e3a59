#pragma once
// The output view's report commands: "连续打印" (the result files chosen in
// the continuous-print dialog printed one after the other on the printer of
// the print commands, the open pile kept aside meanwhile and restored
// afterwards) and "报告输出到图片" (every page as a picture file).
#include <memory>

class CMainFrame;
class QPrinter;

void InstallReportOutputCommands(CMainFrame& frame, std::shared_ptr<QPrinter> printer);
// The command itself: the dialog, the copy of the open pile, the first
// file opened, the switch to analysis output, the run.
void OnContinuousPrint(CMainFrame& frame, QPrinter& printer);
