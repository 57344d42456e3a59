#pragma once
// The main window's spreadsheet commands, bound to the document's exports:
// "导出到EXCEL" (the open pile's section results; offered in analysis
// output) and the test ledger under "信息表导出" (always offered).
class CMainFrame;

void ConnectOfficeCommands(CMainFrame& frame);
