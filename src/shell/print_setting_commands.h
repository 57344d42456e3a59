#pragma once
// The main window's print-settings commands: 32836 "打印页面设置" and 32945
// "打印内容设置" run their dialog on the document's print settings, then the
// settings file is written (whether the dialog ended with OK or cancel).
class CMainFrame;
struct PrintSettings;

void InstallPrintSettingCommands(CMainFrame& frame);

// After the page-setup dialog: the tube map's two direction labels lose
// every blank.
void RemoveBlanksFromDirectionLabels(PrintSettings& settings);
