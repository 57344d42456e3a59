#pragma once
// The main window's Word report commands of chosen result files: the
// single-pile reports 格式1..格式4 and the information tables of
// "信息表导出". Always offered: they need no open pile.
class CMainFrame;

void ConnectReportCommands(CMainFrame& frame);
