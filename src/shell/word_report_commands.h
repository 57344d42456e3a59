#pragma once
// "报告输出到WORD": the Word report of the open pile, made by the output view.
class CMainFrame;

void InstallWordReportCommands(CMainFrame& frame);
