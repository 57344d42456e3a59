/*
 * Builds a workbook through libxlsxwriter and puts it in place of the target as the last step.
 * XlsxWorkbook owns the library's workbook, the sheets and a cache of formats, and a sheet refers
 * back to it to turn a cell style into a format. Library errors and indexes out of range surface
 * as XlsxError. Save closes the library's workbook, which frees its worksheets and formats too, so
 * sheets must not be written to afterwards.
 */
#include "platform/xlsx_workbook.h"

#include <xlsxwriter.h>

#include <cerrno>
#include <cmath>

#include "platform/atomic_write.h"
#include "platform/text_codec.h"

namespace platform {

namespace {

void check(lxw_error error, std::string_view what) {
    if (error != LXW_NO_ERROR) throw XlsxError(std::string(what) + ": " + lxw_strerror(error));
}

// The text without the control characters XML 1.0 cannot hold.
std::string xmlSafe(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Plain char may be signed; the bytes of a multi-byte character would then compare as
        // negative, below 0x20, and be dropped.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && c != '\t' && c != '\n' && c != '\r') continue;
        out += c;
    }
    return out;
}

constexpr std::uint8_t kPaperA4 = 9;
constexpr double kLandscapeA4Width = 841.89;  // points
constexpr double kPortraitA4Width = 595.28;
// Margins in inches: narrow at the sides, where a wide sheet needs the room.
constexpr double kSideMargin = 0.4;
constexpr double kTopBottomMargin = 0.6;
// The codes are the spreadsheet's own: &C centres the footer, &P gives the page number and &N the
// number of pages.
constexpr const char* kPageNumberFooter = "&C第 &P 页，共 &N 页";

// The range is tested on the int, before the cast, because a negative row would become a huge
// unsigned one.
lxw_row_t rowIndex(int row) {
    if (row < 0 || row >= LXW_ROW_MAX) throw XlsxError("row outside the sheet");
    return static_cast<lxw_row_t>(row);
}

// lxw_col_t has 16 bits: without the test, column 65536 would wrap to 0 and overwrite column A.
lxw_col_t columnIndex(int column) {
    if (column < 0 || column >= LXW_COL_MAX) throw XlsxError("column outside the sheet");
    return static_cast<lxw_col_t>(column);
}

}  // namespace

void XlsxSheet::SetColumnWidth(int first, int last, double width) {
    check(worksheet_set_column(m_sheet, columnIndex(first), columnIndex(last), width, nullptr),
          "column width");
}

double XlsxColumnPoints(double width) {
    constexpr double kPointsPerPixel = 0.75;
    constexpr double kWidestSubstitute = 4.0 / 3.0;
    // A width of 10 gives 70 + 5 = 75 pixels, which is 56.25 points, and 75 points once the
    // allowance of a third for a substitute font is added.
    return (std::round(width * 7.0) + 5.0) * kPointsPerPixel * kWidestSubstitute;
}

double XlsxPrintedPageWidth(int scalePercent, bool portrait) {
    constexpr double kPointsPerInch = 72.0;
    const double paper = portrait ? kPortraitA4Width : kLandscapeA4Width;
    // Scaling down makes room for more sheet: landscape leaves 841.89 - 57.6 = 784.29 points
    // between the margins at 100 percent, and 1568.58 at 50 percent.
    return (paper - 2.0 * kSideMargin * kPointsPerInch) * 100.0 / scalePercent;
}

void XlsxSheet::SetPrintLayout(const XlsxPrintLayout& layout) {
    worksheet_set_paper(m_sheet, kPaperA4);
    if (!layout.portrait) worksheet_set_landscape(m_sheet);
    worksheet_set_margins(m_sheet, kSideMargin, kSideMargin, kTopBottomMargin, kTopBottomMargin);
    worksheet_set_print_scale(m_sheet, static_cast<std::uint16_t>(layout.scalePercent));
    worksheet_print_across(m_sheet);
    check(worksheet_set_footer(m_sheet, kPageNumberFooter), "page numbers");
    // The last head row is itself repeated, so 0 repeats row 0 alone, while -1 skips the call.
    if (layout.lastHeadRow >= 0)
        check(worksheet_repeat_rows(m_sheet, 0, rowIndex(layout.lastHeadRow)), "print heads");
    if (layout.lastTitleColumn >= 0)
        check(worksheet_repeat_columns(m_sheet, 0, columnIndex(layout.lastTitleColumn)),
              "print title columns");
    if (layout.pageStarts.empty()) return;
    // The library's list of breaks ends with a 0.
    std::vector<lxw_col_t> breaks;
    // A 0 inside the list would end it early and hide the breaks after it, so only columns above 0
    // pass: 0, 8, 16 becomes 8, 16 and the closing 0.
    for (const int column : layout.pageStarts)
        if (column > 0) breaks.push_back(columnIndex(column));
    breaks.push_back(0);
    check(worksheet_set_v_pagebreaks(m_sheet, breaks.data()), "page breaks");
}

void XlsxSheet::SetRowHeight(int row, double height) {
    check(worksheet_set_row(m_sheet, rowIndex(row), height, nullptr), "row height");
}

void XlsxSheet::WriteNumber(int row, int column, double value, const XlsxCellStyle& style) {
    check(worksheet_write_number(m_sheet, rowIndex(row), columnIndex(column), value,
                                 m_book.Format(style)),
          "number cell");
}

void XlsxSheet::WriteText(int row, int column, std::string_view text, const XlsxCellStyle& style) {
    // NUL bytes go too, so c_str hands over the whole text instead of stopping at the first of
    // them. The copy must live until the call returns.
    const std::string safe = xmlSafe(text);
    check(worksheet_write_string(m_sheet, rowIndex(row), columnIndex(column), safe.c_str(),
                                 m_book.Format(style)),
          "text cell");
}

void XlsxSheet::WriteBlank(int row, int column, const XlsxCellStyle& style) {
    check(worksheet_write_blank(m_sheet, rowIndex(row), columnIndex(column), m_book.Format(style)),
          "blank cell");
}

void XlsxSheet::MergeRange(int firstRow, int firstColumn, int lastRow, int lastColumn,
                           std::string_view text, const XlsxCellStyle& style) {
    // A single cell cannot be merged; it simply holds the text.
    if (firstRow == lastRow && firstColumn == lastColumn) {
        WriteText(firstRow, firstColumn, text, style);
        return;
    }
    const std::string safe = xmlSafe(text);
    check(worksheet_merge_range(m_sheet, rowIndex(firstRow), columnIndex(firstColumn),
                                rowIndex(lastRow), columnIndex(lastColumn), safe.c_str(),
                                m_book.Format(style)),
          "merged range");
}

XlsxWorkbook::XlsxWorkbook(std::string target, bool constantMemory) : m_target(std::move(target)) {
    int error = 0;
    m_temporary = createTemporaryBeside(m_target, error);
    if (m_temporary.empty()) throw XlsxError("no temporary file beside " + m_target, error);
    lxw_workbook_options options{};
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    options.use_zip64 = LXW_TRUE;  // sheets of waves may pass 4 GB of XML
    m_book = workbook_new_opt(m_temporary.c_str(), &options);
    if (!m_book) {
        // The destructor does not run for an object whose constructor throws, so the temporary is
        // removed here.
        discardTemporary(m_temporary);
        throw XlsxError("workbook not created");
    }
}

XlsxWorkbook::~XlsxWorkbook() {
    // Save sets m_book to null whether it succeeds or fails, so only a workbook never saved is
    // closed and discarded here.
    if (!m_book) return;
    // Closing is the library's only way to free a workbook; its file is the
    // temporary, which goes.
    workbook_close(m_book);
    discardTemporary(m_temporary);
}

XlsxSheet& XlsxWorkbook::AddSheet(std::string_view name) {
    const std::string text(name);
    // The library would name an unnamed sheet itself.
    if (text.empty()) throw XlsxError("sheet without a name");
    for (const auto& sheet : m_sheets) {
        // Case is ignored for A-Z only; names that differ in other letters are left for the
        // library's own check to judge.
        if (asciiLower(sheet->m_sheet->name) == asciiLower(text))
            throw XlsxError("sheet name used twice: " + text);
    }
    check(workbook_validate_sheet_name(m_book, text.c_str()), "sheet name " + text);
    lxw_worksheet* sheet = workbook_add_worksheet(m_book, text.c_str());
    if (!sheet) throw XlsxError("sheet not added: " + text);
    // The constructor is private to this friend, which rules out make_unique. Holding the sheets
    // by pointer keeps the returned references valid while the vector grows.
    m_sheets.push_back(std::unique_ptr<XlsxSheet>(new XlsxSheet(*this, sheet)));
    return *m_sheets.back();
}

void XlsxWorkbook::Save() {
    if (!m_book) throw XlsxError("workbook already closed");
    // The library writes through the C library, which leaves the system's
    // reason for a failed write in errno.
    errno = 0;
    const lxw_error closed = workbook_close(m_book);
    // errno is copied at once, before the cleanup below can overwrite it.
    const int error = errno;
    // The library has freed the workbook even when closing failed; the null keeps the destructor
    // from closing it a second time.
    m_book = nullptr;
    if (closed != LXW_NO_ERROR) {
        discardTemporary(m_temporary);
        throw XlsxError("writing " + m_target + ": " + lxw_strerror(closed), error);
    }
    if (const int refused = replaceWithTemporary(m_temporary, m_target))
        throw XlsxError("cannot replace " + m_target, refused);
}

// Looks up the style in m_formats and makes a library format only for a style not met before. The
// pointers belong to the workbook and die when it is closed.
lxw_format* XlsxWorkbook::Format(const XlsxCellStyle& style) {
    // A null format means the library's default look, so plain cells add no format to the
    // workbook.
    if (style == XlsxCellStyle{}) return nullptr;
    const auto found = m_formats.find(style);
    if (found != m_formats.end()) return found->second;
    lxw_format* format = workbook_add_format(m_book);
    if (!style.numberFormat.empty()) format_set_num_format(format, style.numberFormat.c_str());
    if (style.centred) format_set_align(format, LXW_ALIGN_CENTER);
    if (style.middle) format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
    if (style.wrap) format_set_text_wrap(format);
    if (style.thinBorder) format_set_border(format, LXW_BORDER_THIN);
    if (style.fill != kNoFill) {
        format_set_pattern(format, LXW_PATTERN_SOLID);
        format_set_bg_color(format, style.fill);
    }
    m_formats.emplace(style, format);
    return format;
}

}  // namespace platform
