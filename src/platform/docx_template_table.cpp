// The table operations of a template: cells by row and column as a word
// processor numbers them, rows cloned and deleted, rectangles merged.
#include <algorithm>
#include <stdexcept>

#include "platform/docx_template_parts.h"
#include "platform/message_format.h"
#include "platform/messages.h"
#include "platform/picture_file.h"

namespace docx {
namespace {

// Reads how many grid columns the cell takes. A missing w:gridSpan, text that is no number and a
// value below 1 all give 1, so callers that add spans up to find grid columns move on by at least
// one per cell.
int span(const xml::Node& cell) {
    if (const xml::Node* properties = cell.child("w:tcPr"))
        if (const xml::Node* gridSpan = properties->child("w:gridSpan"))
            if (const std::string* value = gridSpan->attribute("w:val")) {
                // std::stoi throws on text that is no number or does not fit an int; the exception
                // is swallowed here and the search falls through to the default below.
                try {
                    return std::max(1, std::stoi(*value));
                } catch (const std::exception&) {
                }
            }
    return 1;
}

// The number in the cell's w:tcW, or 0 when it is missing or unreadable. insertPicture takes 0 as
// an unknown width and then does not scale the picture.
int width(const xml::Node& cell) {
    if (const xml::Node* properties = cell.child("w:tcPr"))
        if (const xml::Node* w = properties->child("w:tcW"))
            if (const std::string* value = w->attribute("w:w")) {
                try {
                    return std::stoi(*value);
                } catch (const std::exception&) {
                }
            }
    return 0;
}

// Writes the width and the span together, so that a merged cell's properties agree. No w:gridSpan
// is written for a single column, since span() reads its absence as 1.
void setSpanAndWidth(xml::Node& cell, int columns, int twips) {
    xml::Node& properties = cell.ensureChild("w:tcPr", true);
    xml::Node& w = properties.ensureChild("w:tcW", true);
    w.setAttribute("w:w", std::to_string(twips));
    w.setAttribute("w:type", "dxa");
    // The old span goes first, so that the cell never ends up with two, and so that a cell shrunk
    // to one column keeps none.
    if (xml::Node* old = properties.child("w:gridSpan")) properties.remove(properties.indexOf(old));
    if (columns > 1) {
        auto gridSpan = xml::element("w:gridSpan");
        gridSpan->setAttribute("w:val", std::to_string(columns));
        // The position is looked up after the removal above, which may have shifted it; the span
        // belongs directly after w:tcW.
        properties.insert(properties.indexOf(&w) + 1, std::move(gridSpan));
    }
}

// Where a cell stands in a vertical merge: outside one, as its top cell, or as a cell covered from
// above.
enum class Merge { None, Restart, Continue };

// Replaces whatever merge mark the cell had, so it can be called again with another state. Restart
// is written as w:val="restart", Continue as a w:vMerge without w:val; deleteRow tells the two
// apart by that attribute.
void setVerticalMerge(xml::Node& cell, Merge merge) {
    xml::Node& properties = cell.ensureChild("w:tcPr", true);
    if (xml::Node* old = properties.child("w:vMerge")) properties.remove(properties.indexOf(old));
    if (merge == Merge::None) return;
    auto vMerge = xml::element("w:vMerge");
    if (merge == Merge::Restart) vMerge->setAttribute("w:val", "restart");
    // After the width and span, as the schema orders them.
    size_t at = 0;
    for (size_t i = 0; i < properties.children.size(); ++i) {
        const std::string& name = properties.children[i]->name;
        if (name == "w:tcW" || name == "w:gridSpan" || name == "w:hMerge") at = i + 1;
    }
    properties.insert(at, std::move(vMerge));
}

// A drawing counts as text here, so a paragraph holding just a picture is moved by gatherInto
// instead of being dropped with its cell.
bool hasText(const xml::Node& paragraph) {
    bool found = !paragraph.allText().empty();
    // forEachElement is called on a non-const node, hence the cast; the callback itself changes
    // nothing.
    const_cast<xml::Node&>(paragraph).forEachElement(
        [&](xml::Node& node) { found = found || node.name == "w:drawing"; });
    return found;
}

// Leaves the cell one empty paragraph formatted as its first one.
void emptyCell(xml::Node& cell) {
    // The format is cloned before the loop below deletes the paragraph that owns it.
    xml::Node* first = cell.child("w:p");
    std::unique_ptr<xml::Node> paragraph = xml::element("w:p");
    if (first)
        if (const xml::Node* properties = first->child("w:pPr"))
            paragraph->append(properties->clone());
    // Runs backwards, since each removal shifts the children after it. Nested tables go as well;
    // the cell's own properties stay.
    for (size_t i = cell.children.size(); i-- > 0;)
        if (cell.children[i]->name == "w:p" || cell.children[i]->name == "w:tbl") cell.remove(i);
    cell.append(std::move(paragraph));
}

// Moves the cell's paragraphs that hold something to the end of `into`,
// after its own (an empty one there gives way).
void gatherInto(xml::Node& into, xml::Node& from) {
    // Paragraphs are collected before `into` is touched: when `from` holds nothing but empty ones,
    // both cells stay as they are. With "A", an empty one and "B" in `from` and a single empty
    // paragraph in `into`, the result is "A", "B" there and the empty one left behind.
    std::vector<std::unique_ptr<xml::Node>> moved;
    for (size_t i = 0; i < from.children.size();) {
        if (from.children[i]->name == "w:p" && hasText(*from.children[i]))
            moved.push_back(from.remove(i));
        else
            ++i;
    }
    if (moved.empty()) return;
    std::vector<xml::Node*> own = into.childElements("w:p");
    if (own.size() == 1 && !hasText(*own[0])) into.remove(into.indexOf(own[0]));
    for (auto& paragraph : moved) into.append(std::move(paragraph));
}

}  // namespace

// Rows count from 1, and packed rows count like parsed ones. Unpacking swaps the node in the tree,
// so a pointer taken to the packed node before this call dangles afterwards; use the returned
// reference.
xml::Node& TemplateDocument::Parts::row(int tableIndex, int rowIndex) const {
    const std::vector<xml::Node*> rows = table(tableIndex).childElements("w:tr");
    if (rowIndex < 1 || rowIndex > static_cast<int>(rows.size()))
        throw TemplateMismatch(FormatMessage(msg::kTemplateRowMissing, {tableIndex, rowIndex}));
    xml::Node& found = *rows[rowIndex - 1];
    if (!found.isPacked()) return found;
    xml::Node& owner = *found.parent;
    const size_t at = owner.indexOf(&found);
    // Unpacked before the removal, because removing the packed node destroys it and with it the
    // source of the markup.
    std::unique_ptr<xml::Node> unpacked = xml::unpack(found, blockRootTag());
    owner.remove(at);
    return owner.insert(at, std::move(unpacked));
}

// Goes by number through row() instead of returning the child list directly: row() replaces packed
// nodes, and pointers collected up front would dangle. Each replacement is one for one, so the
// count stays right and the rows already gathered stay valid.
std::vector<xml::Node*> TemplateDocument::Parts::rows(int tableIndex) const {
    std::vector<xml::Node*> all;
    const int count = static_cast<int>(table(tableIndex).childElements("w:tr").size());
    for (int r = 1; r <= count; ++r) all.push_back(&row(tableIndex, r));
    return all;
}

// Swaps the parsed rows of the body's tables for packed ones backed by the spill file; row()
// brings them back on demand. Pointers and references to rows or cells taken before this call must
// not be used after it.
void TemplateDocument::setAsideTableRows() {
    if (!m_parts->spill) m_parts->spill = std::make_shared<SpillFile>();
    for (xml::Node* table : m_parts->tables()) {
        if (table->isPacked()) continue;
        for (std::unique_ptr<xml::Node>& row : table->children) {
            if (row->name != "w:tr" || row->isPacked()) continue;
            const std::string markup = xml::markup(*row);
            // Bookmarks and fields are searched for in the parsed tree, so a row that may hold one
            // has to stay parsed.
            if (mayHoldMarks(markup)) continue;
            std::unique_ptr<xml::Node> packed = xml::packedElement("w:tr", markup, m_parts->spill);
            // The assignment below bypasses insert(), so the parent is set by hand; row() needs it
            // to find the owner when it unpacks.
            packed->parent = table;
            row = std::move(packed);
        }
    }
}

// Counts the w:tc elements of the row, not grid columns: in a row whose cells span 2 and 1
// columns, the third grid column is cell 2.
xml::Node& TemplateDocument::Parts::cell(int tableIndex, int rowIndex, int column) const {
    const std::vector<xml::Node*> cells = row(tableIndex, rowIndex).childElements("w:tc");
    if (column < 1 || column > static_cast<int>(cells.size()))
        throw TemplateMismatch(
            FormatMessage(msg::kTemplateCellMissing, {tableIndex, rowIndex, column}));
    return *cells[column - 1];
}

// Packed rows are still w:tr elements, so counting them unpacks no row, whereas cellCount has to
// open its row.
int TemplateDocument::rowCount(int table) const {
    return static_cast<int>(m_parts->table(table).childElements("w:tr").size());
}

int TemplateDocument::cellCount(int table, int row) const {
    return static_cast<int>(m_parts->row(table, row).childElements("w:tc").size());
}

int TemplateDocument::cellSpan(int table, int row, int column) const {
    return span(m_parts->cell(table, row, column));
}

// Joins the cell's own paragraphs with line feeds. Nothing is added while the text is still empty,
// so empty paragraphs at the start leave no trace: "", "A", "", "B" gives "A\n\nB".
std::string TemplateDocument::cellText(int table, int row, int column) const {
    std::string text;
    for (const xml::Node* paragraph : m_parts->cell(table, row, column).childElements("w:p")) {
        if (!text.empty()) text += '\n';
        text += paragraph->allText();
    }
    return text;
}

// Replaces the cell's paragraphs with one per line of `text`, in the look of the first old one.
// Empty text still leaves one empty paragraph, which a cell needs.
void TemplateDocument::setCellText(int table, int row, int column, std::string_view text) {
    xml::Node& cell = m_parts->cell(table, row, column);
    std::unique_ptr<xml::Node> paragraphFormat;
    std::unique_ptr<xml::Node> font;
    if (const xml::Node* first = cell.child("w:p")) {
        if (const xml::Node* properties = first->child("w:pPr")) {
            paragraphFormat = properties->clone();
            // The paragraph mark's font is the fallback; the first run that has properties of its
            // own overrides it below.
            if (const xml::Node* mark = properties->child("w:rPr")) font = mark->clone();
        }
        for (const xml::Node* run : first->childElements("w:r"))
            if (const xml::Node* properties = run->child("w:rPr")) {
                font = properties->clone();
                break;
            }
    }
    // Both formats are clones by now, so the paragraphs they came from can go.
    for (size_t i = cell.children.size(); i-- > 0;)
        if (cell.children[i]->name == "w:p") cell.remove(i);
    size_t start = 0;
    for (;;) {
        // A line break at the very end yields a last empty paragraph: "a\r\nb\n" becomes "a", "b"
        // and "". Without a further break `end` is npos, and substr clamps the oversized length to
        // the rest of the text.
        size_t end = text.find_first_of("\r\n", start);
        auto paragraph = xml::element("w:p");
        if (paragraphFormat) paragraph->append(paragraphFormat->clone());
        const std::string_view line = text.substr(start, end - start);
        if (!line.empty()) paragraph->append(runWithText(font.get(), line));
        cell.append(std::move(paragraph));
        if (end == std::string_view::npos) break;
        // Steps over the line feed of a CR LF pair, which would otherwise count as a second break
        // and add an empty paragraph.
        if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
        start = end + 1;
    }
}

namespace {

// A new row with the model's cells, spans, widths and paragraph formats but no content. Its cells
// take no part in a vertical merge, even where the model's do.
std::unique_ptr<xml::Node> emptyCopy(const xml::Node& row) {
    std::unique_ptr<xml::Node> copy = row.clone();
    // A row added below a head row holds data: were it marked as a head
    // row too, every page would repeat the piles' rows.
    if (xml::Node* properties = copy->child("w:trPr"))
        if (xml::Node* head = properties->child("w:tblHeader"))
            properties->remove(properties->indexOf(head));
    for (xml::Node* cell : copy->childElements("w:tc")) {
        emptyCell(*cell);
        setVerticalMerge(*cell, Merge::None);
    }
    return copy;
}

}  // namespace

void TemplateDocument::insertRowsAbove(int table, int row, int count) {
    xml::Node& model = m_parts->row(table, row);
    xml::Node& parent = *model.parent;
    // The model's index is looked up anew each time, since every insertion pushes the model one
    // place down. A count of 0 or less adds nothing.
    for (int i = 0; i < count; ++i) parent.insert(parent.indexOf(&model), emptyCopy(model));
}

void TemplateDocument::insertRowsBelow(int table, int row, int count) {
    xml::Node& model = m_parts->row(table, row);
    xml::Node& parent = *model.parent;
    // Each copy goes directly below the model; as the copies are alike, their order among
    // themselves does not matter.
    for (int i = 0; i < count; ++i) parent.insert(parent.indexOf(&model) + 1, emptyCopy(model));
}

void TemplateDocument::deleteRow(int table, int row) {
    xml::Node& gone = m_parts->row(table, row);
    // A vertical merge that started in this row starts in the next one instead.
    if (row < rowCount(table)) {
        xml::Node& next = m_parts->row(table, row + 1);
        // Cells are matched by grid column, not by cell number, because the two rows may be
        // divided differently. With spans 2 and 1 above and 1, 1, 1 below, the second cell of this
        // row starts at column 2 and meets the third cell of the next.
        int column = 0;
        for (xml::Node* cell : gone.childElements("w:tc")) {
            const xml::Node* properties = cell->child("w:tcPr");
            const xml::Node* vMerge = properties ? properties->child("w:vMerge") : nullptr;
            if (vMerge && vMerge->attribute("w:val") && *vMerge->attribute("w:val") == "restart") {
                int below = 0;
                for (xml::Node* other : next.childElements("w:tc")) {
                    if (below == column) {
                        const xml::Node* p = other->child("w:tcPr");
                        const xml::Node* v = p ? p->child("w:vMerge") : nullptr;
                        // Just a cell that continues the merge is promoted; one that starts its
                        // own, or is not merged, stays as it is.
                        if (v && !v->attribute("w:val")) setVerticalMerge(*other, Merge::Restart);
                    }
                    below += span(*other);
                }
            }
            column += span(*cell);
        }
    }
    // Removed last, as the loop above still reads the row's cells.
    gone.parent->remove(gone.parent->indexOf(&gone));
}

void TemplateDocument::merge(int table, int row1, int column1, int row2, int column2) {
    if (row2 < row1) std::swap(row1, row2);
    // Gives the first and last grid column of a cell, counted from 0. In a row with spans 2, 1, 1,
    // cell 1 covers 0 to 1 and cell 2 covers 2 to 2.
    const auto gridRange = [&](int row, int column) {
        int start = 0;
        const std::vector<xml::Node*> cells = m_parts->row(table, row).childElements("w:tc");
        if (column < 1 || column > static_cast<int>(cells.size()))
            throw TemplateMismatch(FormatMessage(msg::kTemplateCellMissing, {table, row, column}));
        for (int i = 0; i < column - 1; ++i) start += span(*cells[i]);
        return std::pair{start, start + span(*cells[column - 1]) - 1};
    };
    const auto [a0, a1] = gridRange(row1, column1);
    const auto [b0, b1] = gridRange(row2, column2);
    const int first = std::min(a0, b0);
    const int last = std::max(a1, b1);
    const auto unmerged = [table] {
        throw TemplateMismatch(FormatMessage(msg::kTemplateCellsUnmerged, {table}));
    };

    // Every row's cells first, so that a merge that would split a cell
    // changes nothing.
    std::vector<std::vector<xml::Node*>> coveredRows;
    for (int row = row1; row <= row2; ++row) {
        std::vector<xml::Node*>& covered = coveredRows.emplace_back();
        int start = 0;
        for (xml::Node* cell : m_parts->row(table, row).childElements("w:tc")) {
            const int end = start + span(*cell) - 1;
            if (end >= first && start <= last) {
                // A cell that sticks out of the rectangle cannot be merged without splitting it.
                // For columns 1 to 2, a cell covering 0 to 1 overlaps but starts too early, so the
                // merge is refused.
                if (start < first || end > last) unmerged();
                covered.push_back(cell);
            }
            start = end + 1;
        }
        // A row too short to reach the rectangle has no cell to merge.
        if (covered.empty()) unmerged();
    }
    xml::Node* top = nullptr;
    for (const std::vector<xml::Node*>& covered : coveredRows) {
        xml::Node& tr = *covered.front()->parent;
        int twips = 0;
        // Summed before the cells are removed; a cell without a readable width adds 0.
        for (xml::Node* cell : covered) twips += width(*cell);
        xml::Node& kept = *covered.front();
        for (size_t i = 1; i < covered.size(); ++i) {
            // The content moves to the kept cell first, since the removal that follows destroys
            // the emptied one.
            gatherInto(kept, *covered[i]);
            tr.remove(tr.indexOf(covered[i]));
        }
        setSpanAndWidth(kept, last - first + 1, twips);
        // A merge within one row is complete with the span; vertical marks are for rectangles of
        // several rows.
        if (row1 == row2) break;
        if (!top) {
            top = &kept;
            setVerticalMerge(kept, Merge::Restart);
        } else {
            gatherInto(*top, kept);
            // All paragraphs of the covered cell may have moved to the top one, yet a cell must
            // still hold a paragraph.
            if (kept.childElements("w:p").empty()) emptyCell(kept);
            setVerticalMerge(kept, Merge::Continue);
        }
    }
}

// Builds the picture in a fragment of its own and imports it, so that importBlocks does the work
// of adding the media part, relationship and ids; the finished run then joins the cell's first
// paragraph.
void TemplateDocument::insertPicture(int table, int row, int column, const Picture& picture) {
    xml::Node& cell = m_parts->cell(table, row, column);
    Document fragment;
    PictureRef ref = fragment.addPicture(picture);
    const long long room =
        static_cast<long long>(std::max(0, width(cell) - 2 * kCellPaddingTwips)) * kEmuPerTwip;
    // Pictures are only ever shrunk. With a natural size of 400 by 200 and room for 100, the
    // extent becomes 100 by 50; multiplying before dividing keeps the integer arithmetic from
    // losing the ratio.
    if (room > 0 && ref.naturalCx > room) {
        ref.extentCx = room;
        ref.extentCy = ref.naturalCy * room / ref.naturalCx;
    }
    Paragraph& paragraph = std::get<Paragraph>(fragment.body.front());
    Run run;
    run.kind = Run::Kind::Picture;
    run.picture = ref;
    paragraph.content.push_back(run);
    // Not packed, because the runs are taken out of the blocks right below.
    std::vector<std::unique_ptr<xml::Node>> blocks = m_parts->importBlocks(fragment, false);
    xml::Node* target = cell.child("w:p");
    if (!target) target = &cell.append(xml::element("w:p"));
    for (auto& block : blocks)
        while (xml::Node* r = block->child("w:r")) target->append(block->remove(block->indexOf(r)));
}

}  // namespace docx
