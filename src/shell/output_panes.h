#pragma once
// The analysis-output mode's output view and output form, put into the main
// window and connected to its mode commands.
class CMainFrame;
class CPrintOutForm;
class CPrintView;

// Puts the output view into the output set and the output form into the
// "分析输出信息栏" bar of `frame`. Called once while the frame is built.
void InstallOutputPanes(CMainFrame& frame);
// The installed output view and form, or null.
CPrintView* FindPrintView(const CMainFrame& frame);
CPrintOutForm* FindOutputForm(const CMainFrame& frame);
