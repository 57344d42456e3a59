/*
 * Writes results to new workbooks along two paths: one lays out the sections of the open pile, the
 * other a ledger row for each file that could be read. Both make their checks and gather their
 * input before a workbook is created, so a refusal or a cancelled prompt ends the command early.
 * After that the order is the same: create, fill, and show last.
 */
#include "office/excel_exports.h"

#include <array>
#include <filesystem>
#include <system_error>
#include <vector>

#include "analysis/algorithm.h"
#include "document/document_port.h"
#include "document/veltor_doc.h"
#include "model/helpers.h"
#include "office/ledger_files.h"
#include "office/office_excel.h"
#include "office/section_table.h"
#include "platform/data_folder.h"
#include "platform/messages.h"
#include "platform/write_failure.h"

std::string NewWorkbookPath(std::string_view stem, int* error) {
    return platform::newOutputPath("Excel", stem, ".xlsx", error).string();
}

namespace {

// Starts the workbook named after `stem` in the data folder's "Excel"
// folder; false after the message, naming that folder and why when it
// cannot be made.
bool CreateWorkbook(OfficeExcel& excel, std::string_view stem, DocumentPort& port) {
    // Read only when the path comes back empty. A false from Create is passed on as it is, with no
    // message added here.
    int error = 0;
    const std::string path = NewWorkbookPath(stem, &error);
    if (!path.empty()) return excel.Create(path);
    port.showMessage(platform::WriteFailureText(
        msg::kExcelNewFileFailed, (platform::dataFolder() / "Excel").string(), error));
    return false;
}

}  // namespace

void OnExportExcel(CVeltorDoc& doc) {
    DocumentPort& port = doc.Port();
    if (doc.m_nCurSection == -1 || doc.m_nCurPoint == -1) {
        port.showMessage(msg::kOpenFileFirst);
        return;
    }
    if (!doc.CheckPrintContent()) return;

    OfficeExcel excel(port);
    // Only the folder and the last extension go: "P1.2.dat" gives the stem "P1.2".
    const std::string stem = std::filesystem::path(doc.m_strFilePath).stem().string();
    if (!CreateWorkbook(excel, stem, port)) return;

    // Bare pointers; the document keeps ownership. An entry's index stays the section's own
    // number, because the writers get the whole array together with `i`.
    std::array<CSamList*, kSectionCount> sections{};
    for (int i = 0; i < kSectionCount; ++i) sections[i] = doc.m_pSections[i].get();
    const PrintSettings& print = doc.m_printSetup;
    // List index 1 of the curve pages' sections per page: one section each.
    const bool sheetPerSection = print.sectionsPerPage == 1;
    int column = 1;
    for (int i = 0; i < kSectionCount; ++i) {
        if (!SectionHasResults(*sections[i])) continue;
        if (sheetPerSection) {
            excel.WriteSectionSheet(kBaseSheetName, sections, i, *doc.m_pAlgorithm,
                                    print.tubeSymbols, doc.m_header);
        } else {
            excel.WriteSectionTables(kBaseSheetName, sections, i, *doc.m_pAlgorithm, 1, column,
                                     print.tubeSymbols, doc.m_header);
        }
        // Reached only for a section with results, so a skipped one leaves no gap: with results in
        // sections 0 and 2 but not 1, section 2 starts at 1 + kSectionBlockColumns.
        column += kSectionBlockColumns;
    }
    excel.Show();
}

void OnExportLedger(CVeltorDoc& doc) {
    DocumentPort& port = doc.Port();
    std::vector<std::string> paths = port.promptOpenFiles(msg::kFilterLedger);
    if (paths.empty()) return;
    SortStrings(paths);

    // A standard object of its own: judging other piles leaves the
    // document's evaluation state alone.
    std::unique_ptr<CAlgorithm> algorithm = doc.MakeStandard(doc.m_header.m_nStandard);
    // Holds a bare pointer to the algorithm, so `algorithm` has to stay alive until the records
    // are built.
    const LedgerSettings settings{algorithm.get(), doc.m_printSetup.tubeSymbols,
                                  doc.m_printSetup.instrumentModel};
    const std::vector<LedgerRecord> rows = BuildLedgerRecords(paths, settings, port);
    if (rows.empty()) {
        port.showMessage(msg::kReportNoFileRead);
        return;
    }

    OfficeExcel excel(port);
    if (!CreateWorkbook(excel, msg::kLedgerSheetName, port)) return;
    excel.WriteLedgerTable(kBaseSheetName, rows);
    excel.Show();
}
