#pragma once
// The program's spreadsheet output: one new workbook per export, planned
// sheet by sheet, written as an .xlsx file and opened in the desktop's
// default spreadsheet program, where the user keeps or discards it.
//
// A new workbook holds one empty sheet, "Sheet1" (found in any case, as
// "sheet1"); sheets added before it keep their order, so the export's
// sheets come first. The contents are computed when each writer is called
// and written to the file by Show(), in constant-memory mode when no sheet
// needs to go back to an earlier row.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "files/crs_hl_file.h"  // SectionPointers
#include "office/ledger_record.h"

class CAlgorithm;
class DocumentPort;
class PileHeaderRecord;

inline constexpr std::string_view kBaseSheetName = "Sheet1";

class OfficeExcel {
public:
    // Messages and the opening of the finished file go through `port`.
    explicit OfficeExcel(DocumentPort& port);
    ~OfficeExcel();
    OfficeExcel(const OfficeExcel&) = delete;
    OfficeExcel& operator=(const OfficeExcel&) = delete;

    // Starts a new workbook that Show() writes to `path`; false after
    // "新建Excel文件失败!" when nothing can be written in that folder.
    bool Create(const std::string& path);
    // Adds an empty sheet titled `title` (made unique by "(2)", "(3)"... when
    // taken) in front of the sheet named `before`; false after
    // "新建工作薄失败!" when there is no such sheet.
    bool AddSheet(std::string_view before, std::string_view title);

    // Section `index`'s result table with its top-left cell at (topRow,
    // leftColumn), both 1-based as the sheet counts them, on the named sheet;
    // "获取sheet失败!" when there is none. The tables' columns are as wide as
    // their numbers need, at least 7; a column between two tables is narrow.
    // Both writers write nothing for a section without results
    // (SectionHasResults).
    void WriteSectionTables(std::string_view sheetName, SectionPointers sections, int index,
                            CAlgorithm& algorithm, int topRow, int leftColumn, int tubeSymbols,
                            const PileHeaderRecord& header);
    // The same table on a sheet of its own in front of the named sheet,
    // titled by the tube pair ("1-2剖面"; a CT pile by its section names,
    // "1-2P剖面"), with each point's wave in the columns right of its row.
    void WriteSectionSheet(std::string_view sheetName, SectionPointers sections, int index,
                           CAlgorithm& algorithm, int tubeSymbols, const PileHeaderRecord& header);
    // The ledger sheet "基桩声波透射法检测台账记录表" in front of the named
    // sheet; false, doing nothing, without rows or when it cannot be added.
    bool WriteLedgerTable(std::string_view sheetName, const std::vector<LedgerRecord>& rows);

    // Writes the workbook (a busy window meanwhile) and opens it in the
    // desktop's default program. False after a message when it could not be
    // written; a file written but not opened is reported and still true.
    bool Show();

    // Names of the planned sheets in workbook order.
    std::vector<std::string> SheetNames() const;

private:
    class Content;
    class SectionTablesContent;
    class LedgerContent;
    struct PlannedSheet;

    PlannedSheet* FindSheet(std::string_view name);
    // AddSheet's work; the new sheet, or null after the message.
    PlannedSheet* InsertSheet(std::string_view before, std::string_view title);
    std::string UniqueTitle(std::string_view title) const;

    DocumentPort& m_port;
    std::string m_path;
    bool m_created = false;
    std::vector<std::unique_ptr<PlannedSheet>> m_sheets;
};
