#pragma once
// Spreadsheet workbooks (.xlsx) through libxlsxwriter: sheets in the order
// they are added, typed cells (numbers stay numbers), cell looks, merged
// ranges and column widths. The workbook is written to a hidden temporary
// beside its target and renamed over it only once it is complete.
//
// Rows and columns count from 0 (row 0 is row 1 of the sheet, column 0 is
// column A). In constant-memory mode each sheet keeps only its current row:
// rows must be written in ascending order, and a merge may not reach back
// into a row already passed.
#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace platform {

// Why a workbook could not be built or written (libxlsxwriter's reason),
// with the system's error number when its file could not be written
// (write_failure.h), else 0.
class XlsxError : public std::runtime_error {
public:
    explicit XlsxError(const std::string& what, int error = 0)
        : std::runtime_error(what), m_error(error) {}
    int error() const noexcept { return m_error; }

private:
    int m_error;
};

inline constexpr std::uint32_t kNoFill = 0xFFFFFFFF;

// How a sheet wider than a page prints: on A4 (landscape unless `portrait`)
// at `scalePercent`,
// rows 0..lastHeadRow on top and columns 0..lastTitleColumn at the left of
// every page (-1: none), a new page at each column of `pageStarts`
// (ascending, above 0), the pages numbered in the footer and taken across
// before down, so that a band of rows is printed whole before the next.
struct XlsxPrintLayout {
    bool portrait = false;
    int scalePercent = 100;
    int lastHeadRow = -1;
    int lastTitleColumn = -1;
    std::vector<int> pageStarts;
};

// The printed width in points of a column `width` characters wide, at the
// most it takes: a spreadsheet program sizes columns by the digits of the
// sheet's font, Calibri's 7 pixels (at 96 an inch) a character plus 5 of
// padding, and one without Calibri by its substitute's, up to a third
// wider (DejaVu Sans).
double XlsxColumnPoints(double width);
// The width of sheet, in points, that a page of XlsxPrintLayout holds
// between its margins at `scalePercent`.
double XlsxPrintedPageWidth(int scalePercent, bool portrait = false);

// How a cell looks. Cells of one look share one format of the workbook.
struct XlsxCellStyle {
    std::string numberFormat;      // e.g. "0.000", "0.00%", "@"; empty: General
    bool centred = false;          // centred across the cell
    bool middle = false;           // centred from top to bottom
    bool wrap = false;             // line breaks in the text show
    bool thinBorder = false;       // thin lines on all four sides
    std::uint32_t fill = kNoFill;  // solid background 0xRRGGBB

    auto operator<=>(const XlsxCellStyle&) const = default;
};

class XlsxWorkbook;

class XlsxSheet {
public:
    // Width of the columns first..last in character units.
    void SetColumnWidth(int first, int last, double width);
    // Height of a row in points; in constant-memory mode before its cells.
    void SetRowHeight(int row, double height);
    void SetPrintLayout(const XlsxPrintLayout& layout);
    void WriteNumber(int row, int column, double value, const XlsxCellStyle& style = {});
    // Control characters that XML cannot carry (all below 0x20 but tab, line
    // feed and carriage return) are left out.
    void WriteText(int row, int column, std::string_view text, const XlsxCellStyle& style = {});
    // An empty cell that still shows its look (borders, fill).
    void WriteBlank(int row, int column, const XlsxCellStyle& style);
    // One cell over the rectangle, holding `text`, every cell of it in `style`
    // (a rectangle of one cell is that cell).
    void MergeRange(int firstRow, int firstColumn, int lastRow, int lastColumn,
                    std::string_view text, const XlsxCellStyle& style);

private:
    friend class XlsxWorkbook;
    XlsxSheet(XlsxWorkbook& book, lxw_worksheet* sheet) : m_book(book), m_sheet(sheet) {}
    XlsxWorkbook& m_book;
    lxw_worksheet* m_sheet;
};

class XlsxWorkbook {
public:
    // A new, empty workbook for `target` (UTF-8 path). Throws XlsxError when
    // no temporary can be made beside the target.
    XlsxWorkbook(std::string target, bool constantMemory);
    // A workbook never saved leaves nothing behind.
    ~XlsxWorkbook();
    XlsxWorkbook(const XlsxWorkbook&) = delete;
    XlsxWorkbook& operator=(const XlsxWorkbook&) = delete;

    // Appends a sheet; throws XlsxError for a name the format refuses (empty,
    // longer than 31 characters, holding []:*?/\, or already used in any case).
    XlsxSheet& AddSheet(std::string_view name);
    // Writes the workbook and puts it in place of the target; throws
    // XlsxError when that fails (the target then stays as it was).
    void Save();

private:
    friend class XlsxSheet;
    lxw_format* Format(const XlsxCellStyle& style);

    std::string m_target;
    std::string m_temporary;
    lxw_workbook* m_book = nullptr;
    std::vector<std::unique_ptr<XlsxSheet>> m_sheets;
    std::map<XlsxCellStyle, lxw_format*> m_formats;
};

}  // namespace platform
