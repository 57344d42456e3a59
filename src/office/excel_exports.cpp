#include "office/excel_exports.h"

#include <array>
#include <filesystem>
#include <system_error>
#include <vector>

#include "analysis/algorithm.h"
#include "analysis/standard_classes.h"
#include "document/document_port.h"
#include "document/veltor_doc.h"
#include "model/helpers.h"
#include "office/ledger_files.h"
#include "office/office_excel.h"
#include "office/section_table.h"
#include "platform/data_folder.h"
#include "platform/messages.h"

namespace {

// Sections of the seven-column blocks on a shared sheet.
constexpr int kBlockColumns = kSectionTableColumns;

// A file name part without folder separators or control characters.
std::string plainStem(std::string_view stem) {
    std::string out;
    for (const char c : stem) {
        const bool bad = c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
        out += bad ? '_' : c;
    }
    if (out.empty() || out == "." || out == "..") out = "Excel";
    return out;
}

}  // namespace

std::string NewWorkbookPath(std::string_view stem) {
    namespace fs = std::filesystem;
    const fs::path data = platform::dataFolder();
    if (data.empty()) return {};
    const fs::path folder = data / "Excel";
    std::error_code error;
    fs::create_directories(folder, error);
    if (!fs::is_directory(folder, error)) return {};
    const std::string base = plainStem(stem);
    fs::path path = folder / (base + ".xlsx");
    for (int n = 2; fs::exists(path, error); ++n)
        path = folder / (base + "(" + std::to_string(n) + ").xlsx");
    return path.string();
}

void OnExportExcel(CVeltorDoc& doc) {
    DocumentPort& port = doc.Port();
    if (doc.m_nCurSection == -1 || doc.m_nCurPoint == -1) {
        port.showMessage(msg::kOpenFileFirst);
        return;
    }
    if (!doc.CheckPrintContent()) return;

    OfficeExcel excel(port);
    const std::string stem = std::filesystem::path(doc.m_strFilePath).stem().string();
    if (!excel.Create(NewWorkbookPath(stem))) return;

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
        column += kBlockColumns;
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
    std::unique_ptr<CAlgorithm> algorithm = CreateAlgorithm(doc.m_header.m_nStandard);
    algorithm->m_fSpeedUpper = doc.m_fSpeedUpper;
    algorithm->m_fSpeedLower = doc.m_fSpeedLower;
    algorithm->m_bUseSpeedUpper = doc.m_bUseSpeedUpper;
    algorithm->m_bUseSpeedLower = doc.m_bUseSpeedLower;
    const LedgerSettings settings{algorithm.get(), doc.m_printSetup.tubeSymbols,
                                  doc.m_printSetup.decimation};
    const std::vector<LedgerRecord> rows = BuildLedgerRecords(paths, settings, port);

    OfficeExcel excel(port);
    if (!excel.Create(NewWorkbookPath(msg::kLedgerSheetName))) return;
    excel.WriteLedgerTable(kBaseSheetName, rows);
    excel.Show();
}
