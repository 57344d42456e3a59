#pragma once
// The analysis-output mode's output view and output form, put into the main
// window and connected to its mode commands.
#include "reports/report_window.h"

class CMainFrame;
class CPrintOutForm;
class CPrintView;

// Puts the output view into the output set and the output form into the
// "分析输出信息栏" bar of `frame`. Called once while the frame is built.
void InstallOutputPanes(CMainFrame& frame);
// The installed output view and form, or null.
CPrintView* FindPrintView(const CMainFrame& frame);
CPrintOutForm* FindOutputForm(const CMainFrame& frame);
// The window's part in the report runs that open each file into the
// document: to analysis output and back, and the output view.
reports::ReportWindow ReportWindowOf(CMainFrame& frame);
