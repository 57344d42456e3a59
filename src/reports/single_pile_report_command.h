#pragma once
// "输出单桩报告" 格式1 … 格式4: the reports of the chosen files with each
// pile's tube-layout schematic drawn by the window side.
class CVeltorDoc;

// `format` 0..3 for the menu items 格式1..格式4.
void RunSinglePileReport(CVeltorDoc& doc, int format);
