// The column widths and the page flow of a template's tables: the table as
// cells and texts for measuring, new widths of its grid columns, rows kept
// on one page.
#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

#include "platform/docx_template_parts.h"

namespace docx {
namespace {

// Follows a path of child names and gives nullptr as soon as one step is missing. numberAttribute
// accepts that nullptr and returns its default, so callers chain the two without checks between.
const xml::Node* childAt(const xml::Node* node, std::initializer_list<std::string_view> names) {
    for (std::string_view name : names)
        if (node) node = node->child(name);
    return node;
}

// The font size (half points) of runs that set none: the document default.
int defaultHalfPoints(const std::vector<PackageMember>& members) {
    constexpr int kWordDefault = 20;  // 10 pt when the styles say nothing
    const auto styles = std::find_if(members.begin(), members.end(),
                                     [](const auto& member) { return member.name == kStylesPart; });
    if (styles == members.end()) return kWordDefault;
    // Styles that cannot be parsed count as styles that say nothing: measuring goes on with the
    // default instead of failing.
    try {
        const std::unique_ptr<xml::Node> root = xml::parse(styles->bytes);
        return numberAttribute(
            childAt(root.get(), {"w:docDefaults", "w:rPrDefault", "w:rPr", "w:sz"}), "w:val",
            kWordDefault);
    } catch (const std::exception&) {
        return kWordDefault;
    }
}

// A missing, unreadable or non-positive span counts as one column, so the column position moves
// forward with every cell.
int gridSpanOf(const xml::Node& cell) {
    return std::max(1, numberAttribute(childAt(&cell, {"w:tcPr", "w:gridSpan"}), "w:val", 1));
}

// The run properties after the size in the order the schema gives them
// (the complex-script size first): a size written after one of these is
// one a word processor may refuse.
constexpr std::array<std::string_view, 15> kAfterSize = {"w:szCs",
                                                         "w:highlight",
                                                         "w:u",
                                                         "w:effect",
                                                         "w:bdr",
                                                         "w:shd",
                                                         "w:fitText",
                                                         "w:vertAlign",
                                                         "w:rtl",
                                                         "w:cs",
                                                         "w:em",
                                                         "w:lang",
                                                         "w:eastAsianLayout",
                                                         "w:specVanish",
                                                         "w:oMath"};

// Sets the size for ordinary and complex-script text alike. An existing element is changed in
// place; a missing one is inserted where the schema wants it. For w:rFonts followed by w:u, w:sz
// goes in at index 1 and w:szCs at index 2, both ahead of w:u. The order of the two names matters:
// w:szCs is placed by the w:sz that the first pass has ensured.
void setSize(xml::Node& properties, int halfPoints) {
    const std::string value = std::to_string(halfPoints);
    for (const std::string_view name : {"w:sz", "w:szCs"}) {
        xml::Node* size = properties.child(name);
        if (!size) {
            // The end is the right place when none of the later properties is present.
            size_t at = properties.children.size();
            for (size_t i = 0; i < properties.children.size(); ++i)
                if (std::find(kAfterSize.begin(), kAfterSize.end(), properties.children[i]->name) !=
                    kAfterSize.end()) {
                    at = i;
                    break;
                }
            // The complex-script size follows the size.
            if (const xml::Node* before = name == "w:szCs" ? properties.child("w:sz") : nullptr)
                at = properties.indexOf(before) + 1;
            size = &properties.insert(at, xml::element(name));
        }
        size->setAttribute("w:val", value);
    }
}

// Reduces a paragraph to what measuring needs: its texts with their sizes and the size of its
// mark. Text comes from w:t elements in the paragraph's direct runs; `halfPoints` stands in where
// a run or the mark sets no size.
Paragraph paragraphOf(const xml::Node& p, int halfPoints) {
    Paragraph paragraph;
    const int mark = numberAttribute(childAt(&p, {"w:pPr", "w:rPr", "w:sz"}), "w:val", halfPoints);
    paragraph.markFormat.halfPoints = mark;
    for (const xml::Node* run : p.childElements("w:r")) {
        RunFormat format;
        format.halfPoints = numberAttribute(childAt(run, {"w:rPr", "w:sz"}), "w:val", halfPoints);
        std::string text;
        for (const xml::Node* t : run->childElements("w:t")) text += t->allText();
        // A run without text, such as one holding just a drawing, adds nothing to the outline.
        if (!text.empty()) paragraph.appendText(text, format);
    }
    return paragraph;
}

}  // namespace

// The widths of the grid columns in order, empty when the table has no w:tblGrid. A column without
// a readable width stays in the list as 0, so that indexes keep matching the grid columns.
std::vector<int> TemplateDocument::columnWidths(int index) const {
    std::vector<int> grid;
    if (const xml::Node* columns = childAt(&m_parts->table(index), {"w:tblGrid"}))
        for (const xml::Node* column : columns->childElements("w:gridCol"))
            grid.push_back(numberAttribute(column, "w:w", 0));
    return grid;
}

// Builds a separate model of the table to measure. Changes to it do not reach the template; new
// widths go back through setColumnWidths. Reading it does unpack the table and all its rows in
// place.
Table TemplateDocument::tableOutline(int index) const {
    const xml::Node& table = m_parts->table(index);
    const int halfPoints = defaultHalfPoints(m_parts->members);
    Table outline;
    outline.cellPaddingTwips = numberAttribute(
        childAt(&table, {"w:tblPr", "w:tblCellMar", "w:left"}), "w:w", kCellPaddingTwips);
    const std::vector<int> grid = columnWidths(index);
    for (const xml::Node* tr : m_parts->rows(index)) {
        TableRow& row = outline.rows.emplace_back();
        row.columnsAtCreation = static_cast<int>(grid.size());
        // Columns the row leaves free before its first cell: with w:gridBefore 1, the first cell
        // starts at grid column 1, counted from 0.
        int column = numberAttribute(childAt(tr, {"w:trPr", "w:gridBefore"}), "w:val", 0);
        for (const xml::Node* tc : tr->childElements("w:tc")) {
            TableCell& cell = row.cells.emplace_back();
            cell.firstColumn = column;
            cell.columnCount = gridSpanOf(*tc);
            // The width comes from the grid, not from the cell's own w:tcW. With a grid of 1000,
            // 1500, 2000, a cell at column 1 spanning 2 is 3500 wide. A span running past the grid
            // adds just the columns that exist.
            for (int c = column; c < column + cell.columnCount && c < static_cast<int>(grid.size());
                 ++c)
                cell.widthTwips += grid[static_cast<size_t>(c)];
            for (const xml::Node* p : tc->childElements("w:p"))
                cell.paragraphs.push_back(paragraphOf(*p, halfPoints));
            // Every cell of the outline has at least one paragraph, even when the template's cell
            // holds none of its own.
            if (cell.paragraphs.empty()) cell.paragraphs.emplace_back();
            column += cell.columnCount;
        }
    }
    return outline;
}

// Writes the new widths to both the grid and each cell, then the left and right padding. `widths`
// needs one entry per existing w:gridCol.
void TemplateDocument::setColumnWidths(int index, const std::vector<int>& widths,
                                       int cellPaddingTwips) {
    xml::Node& table = m_parts->table(index);
    xml::Node& gridNode = table.ensureChild("w:tblGrid");
    const std::vector<xml::Node*> columns = gridNode.childElements("w:gridCol");
    // Checked before a width is written, so a list of the wrong length leaves the old widths
    // standing.
    if (columns.size() != widths.size()) throw std::out_of_range("grid columns");
    for (size_t c = 0; c < columns.size(); ++c)
        columns[c]->setAttribute("w:w", std::to_string(widths[c]));
    for (xml::Node* tr : m_parts->rows(index)) {
        // A negative w:gridBefore is raised to 0 before the cast, which would otherwise turn it
        // into a huge index.
        size_t column = static_cast<size_t>(
            std::max(0, numberAttribute(childAt(tr, {"w:trPr", "w:gridBefore"}), "w:val", 0)));
        for (xml::Node* tc : tr->childElements("w:tc")) {
            int twips = 0;
            const size_t end =
                std::min(widths.size(), column + static_cast<size_t>(gridSpanOf(*tc)));
            // Moves `column` on while adding, so the next cell starts where this one ended. Widths
            // of 1000, 1500, 2000 with spans 2 and 1 give cells of 2500 and 2000.
            for (; column < end; ++column) twips += widths[column];
            xml::Node& w = tc->ensureChild("w:tcPr", true).ensureChild("w:tcW", true);
            // The cell's preferred width has to agree with the grid, or a word processor may lay
            // the table out from the old value.
            w.setAttribute("w:w", std::to_string(twips));
            w.setAttribute("w:type", "dxa");
        }
    }
    const int current = numberAttribute(childAt(&table, {"w:tblPr", "w:tblCellMar", "w:left"}),
                                        "w:w", kCellPaddingTwips);
    // Unchanged padding writes no margins, so a table that relied on the default gets no
    // w:tblCellMar of its own. Just the left side is compared; a change sets both sides.
    if (cellPaddingTwips == current) return;
    xml::Node& margins = table.ensureChild("w:tblPr", true).ensureChild("w:tblCellMar");
    for (std::string_view side : {"w:left", "w:right"}) {
        xml::Node& edge = margins.ensureChild(side);
        edge.setAttribute("w:w", std::to_string(cellPaddingTwips));
        edge.setAttribute("w:type", "dxa");
    }
}

// Overwrites the size of every run and paragraph mark in the table's rows. The marks matter too:
// an empty paragraph is as high as its mark, so a large one would keep a row tall after its text
// had shrunk.
void TemplateDocument::setTableFontSize(int index, int halfPoints) {
    for (xml::Node* tr : m_parts->rows(index))
        tr->forEachElement([&](xml::Node& node) {
            // A run's properties come first in it; a mark's last in the
            // paragraph's properties.
            if (node.name == "w:r") setSize(node.ensureChild("w:rPr", true), halfPoints);
            if (node.name == "w:p")
                setSize(node.ensureChild("w:pPr", true).ensureChild("w:rPr"), halfPoints);
        });
}

// Ties each row to the one below it by marking the paragraphs of its cells. The last row is left
// out, as its mark would tie the group to whatever follows: for rows 2 to 4, rows 2 and 3 are
// marked. When `first` is not below `last`, nothing changes.
void TemplateDocument::keepRowsTogether(int index, int first, int last) {
    for (int r = first; r < last; ++r)
        for (xml::Node* tc : m_parts->row(index, r).childElements("w:tc"))
            for (xml::Node* p : tc->childElements("w:p")) {
                xml::Node& properties = p->ensureChild("w:pPr", true);
                // A paragraph that already has the element is skipped, so repeated calls or
                // overlapping ranges add no duplicate.
                if (properties.child("w:keepNext")) continue;
                // After the style, as the schema orders them.
                const size_t at = properties.child("w:pStyle") ? 1 : 0;
                properties.insert(at, xml::element("w:keepNext"));
            }
}

}  // namespace docx
