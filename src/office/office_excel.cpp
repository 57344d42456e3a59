#include "office/office_excel.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <new>

#include "document/document_port.h"
#include "model/pile_header_record.h"
#include "model/section_names.h"
#include "office/ledger_sheet.h"
#include "office/section_table.h"
#include "platform/atomic_write.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "platform/text_codec.h"
#include "platform/write_failure.h"
#include "platform/xlsx_workbook.h"

// What one planned sheet holds; written when the workbook is written.
class OfficeExcel::Content {
public:
    virtual ~Content() = default;
    virtual void Write(platform::XlsxSheet& sheet) const = 0;
    // True when the rows are written top to bottom (constant memory allowed).
    virtual bool WritesRowsInOrder() const = 0;
};

// Section tables placed on a sheet: side by side, or one with its waves.
class OfficeExcel::SectionTablesContent : public Content {
public:
    struct Placed {
        SectionTable table;
        int topRow;      // 0-based
        int leftColumn;  // 0-based
    };
    std::vector<Placed> tables;

    bool WritesRowsInOrder() const override { return true; }

    void Write(platform::XlsxSheet& sheet) const override {
        if (tables.empty()) return;
        sheet.SetPrintLayout(PrintLayout(SetColumnWidths(sheet)));
        int rows = 0;
        for (const Placed& placed : tables)
            rows = std::max(rows, placed.topRow + placed.table.RowCount());
        // Row by row across the tables, as constant memory needs.
        for (int row = 0; row < rows; ++row) {
            double height = 0.0;
            for (const Placed& placed : tables) {
                const int tableRow = row - placed.topRow;
                if (tableRow >= 0 && tableRow < placed.table.RowCount())
                    height = std::max(height, SectionRowHeight(placed.table, tableRow));
            }
            if (height > 0.0) sheet.SetRowHeight(row, height);
            for (const Placed& placed : tables) {
                const int tableRow = row - placed.topRow;
                if (tableRow >= 0 && tableRow < placed.table.RowCount())
                    WriteSectionTableRow(sheet, placed.table, tableRow, row, placed.leftColumn);
            }
        }
    }

private:
    // The width of each column up to the last table's, in characters.
    std::vector<double> SetColumnWidths(platform::XlsxSheet& sheet) const;
    platform::XlsxPrintLayout PrintLayout(const std::vector<double>& widths) const;
};

// Each table's columns as wide as their numbers need; a column between two
// tables narrow; every other column of the sheet kSectionColumnWidth wide.
std::vector<double> OfficeExcel::SectionTablesContent::SetColumnWidths(
    platform::XlsxSheet& sheet) const {
    constexpr int kLastColumn = 16383;
    int end = 0;
    for (const Placed& placed : tables)
        end = std::max(end, placed.leftColumn + kSectionTableColumns);
    std::vector<double> widths(static_cast<size_t>(end), kSectionGapWidth);
    for (const Placed& placed : tables) {
        const auto own = SectionColumnWidths(placed.table);
        for (int c = 0; c < kSectionTableColumns; ++c)
            widths[static_cast<size_t>(placed.leftColumn + c)] = own[static_cast<size_t>(c)];
    }
    // Runs of one width, as the file's column records may not overlap.
    for (int first = 0; first < end;) {
        int last = first;
        while (last + 1 < end &&
               widths[static_cast<size_t>(last + 1)] == widths[static_cast<size_t>(first)])
            ++last;
        sheet.SetColumnWidth(first, last, widths[static_cast<size_t>(first)]);
        first = last + 1;
    }
    sheet.SetColumnWidth(end, kLastColumn, kSectionColumnWidth);
    return widths;
}

// Printed upright, no page cuts a table (its caption included): a page
// holds as many whole tables side by side as its width takes (one, as a
// rule), each further table starts a page, the waves of a table's sheet
// start one of their own, and the scale shrinks only where a single table
// is wider than the page. The caption and heads stand over every page of a
// table.
platform::XlsxPrintLayout OfficeExcel::SectionTablesContent::PrintLayout(
    const std::vector<double>& widths) const {
    const auto points = [&widths](int first, int last) {
        double sum = 0.0;
        for (int c = first; c < last && c < static_cast<int>(widths.size()); ++c)
            sum += platform::XlsxColumnPoints(widths[static_cast<size_t>(c)]);
        return sum;
    };
    std::vector<const Placed*> order;
    for (const Placed& placed : tables) order.push_back(&placed);
    std::ranges::sort(order, {}, &Placed::leftColumn);
    double widest = 0.0;
    for (const Placed* placed : order)
        widest =
            std::max(widest, points(placed->leftColumn, placed->leftColumn + kSectionTableColumns));
    platform::XlsxPrintLayout layout;
    layout.portrait = true;
    constexpr int kFullScale = 100;
    const double page = platform::XlsxPrintedPageWidth(kFullScale, layout.portrait);
    layout.scalePercent =
        widest > page ? std::max(10, static_cast<int>(kFullScale * page / widest)) : kFullScale;
    layout.lastHeadRow = kSectionTableHeadRows - 1;
    const double room = platform::XlsxPrintedPageWidth(layout.scalePercent, layout.portrait);
    int pageStart = order.front()->leftColumn;
    for (const Placed* placed : order) {
        const int end = placed->leftColumn + kSectionTableColumns;
        if (placed->leftColumn > pageStart && points(pageStart, end) > room) {
            pageStart = placed->leftColumn;
            layout.pageStarts.push_back(pageStart);
        }
        if (!placed->table.waves.empty())
            layout.pageStarts.push_back(placed->leftColumn + kSectionBlockColumns);
    }
    return layout;
}

class OfficeExcel::LedgerContent : public Content {
public:
    explicit LedgerContent(std::vector<LedgerRecord> rows) : m_rows(std::move(rows)) {}
    bool WritesRowsInOrder() const override { return false; }  // heads merge over two rows
    void Write(platform::XlsxSheet& sheet) const override { WriteLedgerSheet(sheet, m_rows); }

private:
    std::vector<LedgerRecord> m_rows;
};

struct OfficeExcel::PlannedSheet {
    std::string name;
    std::unique_ptr<Content> content;
};

namespace {

// The busy window while the workbook is written, closed on every way out.
class BusyWindow {
public:
    explicit BusyWindow(DocumentPort& port) : m_port(port) { m_port.progressBegin(msg::kBusyText); }
    ~BusyWindow() { m_port.progressEnd(); }
    BusyWindow(const BusyWindow&) = delete;
    BusyWindow& operator=(const BusyWindow&) = delete;

private:
    DocumentPort& m_port;
};

// Only a section with an analysed range of existing points has a table.
bool hasResults(SectionPointers sections, int index) {
    return index >= 0 && index < kSectionCount && sections[static_cast<size_t>(index)] &&
           SectionHasResults(*sections[static_cast<size_t>(index)]);
}

std::string sectionSheetTitle(const CSamList& section, int index, const PileHeaderRecord& header) {
    // A CT pile has a straight and two oblique sections per tube pair: its
    // fixed section names tell them apart.
    if (header.m_strModel == "TKZ-MWCT") return std::string(sectionAlias(0, index)) + "剖面";
    return platform::formatC("%d-%d剖面", section.m_nTube1 + 1, section.m_nTube2 + 1);
}

}  // namespace

OfficeExcel::OfficeExcel(DocumentPort& port) : m_port(port) {}

OfficeExcel::~OfficeExcel() = default;

bool OfficeExcel::Create(const std::string& path) {
    m_created = false;
    m_sheets.clear();
    // The folder must take the temporary the workbook is written to.
    if (path.empty()) {
        m_port.showMessage(msg::kExcelNewFileFailed);
        return false;
    }
    int error = 0;
    const std::string probe = createTemporaryBeside(path, error);
    if (probe.empty()) {
        m_port.showMessage(platform::WriteFailureText(msg::kExcelNewFileFailed, path, error));
        return false;
    }
    discardTemporary(probe);
    m_path = path;
    m_created = true;
    m_sheets.push_back(std::make_unique<PlannedSheet>(
        PlannedSheet{std::string(kBaseSheetName), std::make_unique<SectionTablesContent>()}));
    return true;
}

OfficeExcel::PlannedSheet* OfficeExcel::FindSheet(std::string_view name) {
    const std::string wanted = platform::asciiLower(name);
    for (auto& sheet : m_sheets)
        if (platform::asciiLower(sheet->name) == wanted) return sheet.get();
    return nullptr;
}

std::string OfficeExcel::UniqueTitle(std::string_view title) const {
    auto taken = [this](const std::string& name) {
        const std::string lower = platform::asciiLower(name);
        return std::ranges::any_of(m_sheets, [&](const auto& sheet) {
            return platform::asciiLower(sheet->name) == lower;
        });
    };
    std::string name(title);
    for (int n = 2; taken(name); ++n) name = std::string(title) + "(" + std::to_string(n) + ")";
    return name;
}

OfficeExcel::PlannedSheet* OfficeExcel::InsertSheet(std::string_view before,
                                                    std::string_view title) {
    const PlannedSheet* next = m_created ? FindSheet(before) : nullptr;
    if (!next) {
        m_port.showMessage(msg::kExcelNewSheetFailed);
        return nullptr;
    }
    const auto at =
        std::ranges::find_if(m_sheets, [next](const auto& s) { return s.get() == next; });
    return m_sheets
        .insert(at, std::make_unique<PlannedSheet>(
                        PlannedSheet{UniqueTitle(title), std::make_unique<SectionTablesContent>()}))
        ->get();
}

bool OfficeExcel::AddSheet(std::string_view before, std::string_view title) {
    return InsertSheet(before, title) != nullptr;
}

void OfficeExcel::WriteSectionTables(std::string_view sheetName, SectionPointers sections,
                                     int index, CAlgorithm& algorithm, int topRow, int leftColumn,
                                     int tubeSymbols, const PileHeaderRecord& header) {
    PlannedSheet* sheet = m_created ? FindSheet(sheetName) : nullptr;
    auto* content = sheet ? dynamic_cast<SectionTablesContent*>(sheet->content.get()) : nullptr;
    if (!content || topRow < 1 || leftColumn < 1) {
        m_port.showMessage(msg::kExcelGetSheetFailed);
        return;
    }
    if (!hasResults(sections, index)) return;
    content->tables.push_back(
        {BuildSectionTable(sections, index, algorithm, tubeSymbols, header, false), topRow - 1,
         leftColumn - 1});
}

void OfficeExcel::WriteSectionSheet(std::string_view sheetName, SectionPointers sections, int index,
                                    CAlgorithm& algorithm, int tubeSymbols,
                                    const PileHeaderRecord& header) {
    if (!hasResults(sections, index)) return;
    const std::string title =
        sectionSheetTitle(*sections[static_cast<size_t>(index)], index, header);
    PlannedSheet* sheet = InsertSheet(sheetName, title);
    if (!sheet) return;
    auto content = std::make_unique<SectionTablesContent>();
    content->tables.push_back(
        {BuildSectionTable(sections, index, algorithm, tubeSymbols, header, true), 0, 0});
    sheet->content = std::move(content);
}

bool OfficeExcel::WriteLedgerTable(std::string_view sheetName,
                                   const std::vector<LedgerRecord>& rows) {
    if (rows.empty()) return false;
    PlannedSheet* sheet = InsertSheet(sheetName, msg::kLedgerSheetName);
    if (!sheet) return false;
    sheet->content = std::make_unique<LedgerContent>(rows);
    return true;
}

std::vector<std::string> OfficeExcel::SheetNames() const {
    std::vector<std::string> names;
    for (const auto& sheet : m_sheets) names.push_back(sheet->name);
    return names;
}

bool OfficeExcel::Show() {
    if (!m_created) return false;
    const bool inOrder = std::ranges::all_of(m_sheets, [](const auto& sheet) {
        return !sheet->content || sheet->content->WritesRowsInOrder();
    });
    try {
        const BusyWindow busy(m_port);
        platform::XlsxWorkbook book(m_path, inOrder);
        for (const auto& planned : m_sheets) {
            planned->content->Write(book.AddSheet(planned->name));
        }
        book.Save();
    } catch (const std::exception& failure) {
        const auto* xlsx = dynamic_cast<const platform::XlsxError*>(&failure);
        const int error = xlsx                                           ? xlsx->error()
                          : dynamic_cast<const std::bad_alloc*>(&failure) ? ENOMEM
                                                                          : 0;
        m_port.showMessage(platform::WriteFailureReasonText(
            std::string(msg::kExcelWriteFailed) + m_path, error));
        return false;
    }
    m_created = false;
    if (!m_port.openWithDesktop(m_path))
        m_port.showMessage(std::string(msg::kExcelOpenFailed) + m_path);
    return true;
}
