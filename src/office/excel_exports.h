#pragma once
// The two spreadsheet commands. Each writes a new workbook into the "Excel"
// folder of the program's data folder (a new name each time, so nothing
// written before is replaced) and opens it in the desktop's spreadsheet
// program, where the user keeps it under a name and place of their own.
#include <string>
#include <string_view>

class CVeltorDoc;

// Command 32791 "导出到EXCEL(&E)": the result table of every section with
// data of the open pile, side by side on "Sheet1" (seven columns each and an empty
// one between two tables), or
// one sheet per section with its waves when the curve pages hold one
// section each. Refused with "请先打开文件!" while no file is open.
void OnExportExcel(CVeltorDoc& doc);

// Command 33014 "基桩声波透射法检测台账记录表": the test ledger of the
// files the user chooses (ordered by path), one row per file read; a file
// that fails gives one message and the others go on; with none read no
// workbook is written and a message says so. Uses the document's standard,
// tube symbols and point decimation; the open pile is untouched.
void OnExportLedger(CVeltorDoc& doc);

// A path for a new workbook named after `stem` in the data folder's "Excel"
// folder: "<stem>.xlsx", or "<stem>(2).xlsx"... when taken. Empty when the
// folder cannot be made, with the system's reason in `*error` when given.
std::string NewWorkbookPath(std::string_view stem, int* error = nullptr);
