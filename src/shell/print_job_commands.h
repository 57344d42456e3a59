#pragma once
// The main window's print commands: "打印" (the system print dialog, which
// also prints to a PDF file), "打印预览" and "打印设置" (the page setup of the
// chosen printer). One printer object serves them all, so a page setup
// holds for the next print.
class CMainFrame;

void InstallPrintJobCommands(CMainFrame& frame);
