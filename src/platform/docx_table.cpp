/*
 * Builds and reshapes a table held as rows of cells. Callers give rows and cells as numbers from
 * 1, counting the cells a row has now, while each cell also records its starting grid column, from
 * 0, and how many columns it spans. Merging removes cells and so shifts their numbers, but grid
 * positions stay, which is why cells of different rows are matched by position and span. A
 * vertical merge keeps a cell in each row, marked Restart at the top and Continue below, and
 * mergedRows finds its extent from those marks.
 */
#include <algorithm>
#include <stdexcept>

#include "platform/docx_document.h"

namespace docx {

// Returns the number of the first new row: a table of 3 rows gives 4. Each cell starts with one
// empty paragraph in the given format.
int Table::appendRows(int count, int columns, int widthTwips, const ParagraphFormat& format,
                      const RunFormat& markFormat) {
    const int first = rowCount() + 1;
    Paragraph empty;
    empty.format = format;
    empty.markFormat = markFormat;
    for (int r = 0; r < count; ++r) {
        TableRow row;
        row.columnsAtCreation = columns;
        for (int c = 0; c < columns; ++c) {
            TableCell cell;
            cell.paragraphs.push_back(empty);
            cell.widthTwips = widthTwips;
            cell.firstColumn = c;
            row.cells.push_back(std::move(cell));
        }
        rows.push_back(std::move(row));
    }
    return first;
}

TableCell& Table::cell(int row, int column) {
    if (row < 1 || row > rowCount() || column < 1 || column > cellCount(row))
        throw std::out_of_range("table cell outside the table");
    return rows[row - 1].cells[column - 1];
}

int Table::cellCount(int row) const {
    if (row < 1 || row > rowCount()) throw std::out_of_range("table row outside the table");
    return static_cast<int>(rows[row - 1].cells.size());
}

// Returns an index from 0, or -1 when no cell has both this start and this span. The row is not
// checked here, so callers must pass a valid one.
int Table::cellIndexAt(int row, int firstColumn, int columnCount) const {
    const auto& cells = rows[row - 1].cells;
    for (size_t i = 0; i < cells.size(); ++i)
        if (cells[i].firstColumn == firstColumn && cells[i].columnCount == columnCount)
            return static_cast<int>(i);
    return -1;
}

std::pair<int, int> Table::mergedRows(int row, int column) const {
    const TableCell& start = rows[row - 1].cells[column - 1];
    const int columns = rows[row - 1].columnsAtCreation;
    // Has to hold before at() is called for another row, because at() indexes with the result of
    // cellIndexAt, which may be -1.
    const auto sameColumn = [&](int r) {
        return r >= 1 && r <= rowCount() && rows[r - 1].columnsAtCreation == columns &&
               cellIndexAt(r, start.firstColumn, start.columnCount) >= 0;
    };
    const auto at = [&](int r) -> const TableCell& {
        return rows[r - 1].cells[cellIndexAt(r, start.firstColumn, start.columnCount)];
    };
    // Climbs while the current cell continues the one above, then descends while the next one
    // continues. With row 2 Restart and rows 3 and 4 Continue, starting from row 3 gives {2, 4};
    // an unmerged cell gives its own row twice.
    int top = row, bottom = row;
    while (at(top).verticalMerge == VerticalMerge::Continue && sameColumn(top - 1)) --top;
    while (sameColumn(bottom + 1) && at(bottom + 1).verticalMerge == VerticalMerge::Continue)
        ++bottom;
    return {top, bottom};
}

void Table::merge(int row1, int column1, int row2, int column2) {
    // Whole corners are swapped, so each column number stays with the row it was counted in. The
    // columns themselves may come in either order, as min and max below sort them out.
    if (row2 < row1) {
        std::swap(row1, row2);
        std::swap(column1, column2);
    }
    const TableCell& a = cell(row1, column1);
    const TableCell& b = cell(row2, column2);
    const int columns = rows[row1 - 1].columnsAtCreation;
    // Taken as plain numbers before the loop, since erasing cells there makes the references a and
    // b unusable.
    const int first = std::min(a.firstColumn, b.firstColumn);
    const int end = std::max(a.firstColumn + a.columnCount, b.firstColumn + b.columnCount);

    // Each row's cells inside [first, end) become one cell.
    for (int r = row1; r <= row2; ++r) {
        TableRow& row = rows[r - 1];
        if (row.columnsAtCreation != columns) throw std::logic_error("merge across unlike rows");
        const auto begin = std::find_if(row.cells.begin(), row.cells.end(),
                                        [&](const TableCell& c) { return c.firstColumn == first; });
        auto stop = begin;
        // Adds up spans until the end is reached. For the range [1, 3), cells spanning 1 and 2
        // columns take it from 1 to 2 to 4, past 3, so the merge is refused because it would cut
        // the second cell.
        int covered = first;
        while (stop != row.cells.end() && covered < end) covered += (stop++)->columnCount;
        if (begin == row.cells.end() || covered != end)
            throw std::logic_error("merge splits a cell");
        TableCell& kept = *begin;
        for (auto it = begin + 1; it != stop; ++it) {
            kept.widthTwips += it->widthTwips;
            if (!it->hasRuns()) continue;
            // An empty cell's blank paragraphs give way to the first text that arrives, so the
            // merged cell doesn't open with an empty line.
            if (!kept.hasRuns()) kept.paragraphs.clear();
            kept.paragraphs.insert(kept.paragraphs.end(), it->paragraphs.begin(),
                                   it->paragraphs.end());
        }
        kept.columnCount = end - first;
        row.cells.erase(begin + 1, stop);
    }
    if (row1 == row2) return;

    // Rows below the first continue the first row's cell (or the merge it
    // already continues); their contents move up into the merge's top.
    const int topIndex = cellIndexAt(row1, first, end - first);
    TableCell& topCell = rows[row1 - 1].cells[topIndex];
    // A cell already marked Continue keeps its mark, so the new rows join the merge above it.
    if (topCell.verticalMerge == VerticalMerge::None)
        topCell.verticalMerge = VerticalMerge::Restart;
    // mergedRows counts cells from 1 while topIndex counts from 0, hence the + 1.
    const int groupTop = mergedRows(row1, topIndex + 1).first;
    TableCell& owner = rows[groupTop - 1].cells[cellIndexAt(groupTop, first, end - first)];
    for (int r = row1 + 1; r <= row2; ++r) {
        TableCell& lower = rows[r - 1].cells[cellIndexAt(r, first, end - first)];
        if (lower.hasRuns()) {
            if (!owner.hasRuns()) owner.paragraphs.clear();
            owner.paragraphs.insert(owner.paragraphs.end(), lower.paragraphs.begin(),
                                    lower.paragraphs.end());
            // The text now belongs to the owner, but a cell must still hold a paragraph, so one
            // stays, emptied.
            lower.paragraphs.resize(1);
            lower.paragraphs.front().content.clear();
        }
        lower.verticalMerge = VerticalMerge::Continue;
        lower.widthTwips = owner.widthTwips;
    }
}

void Table::setCellWidth(int row, int column, int widthTwips) {
    const TableCell& target = cell(row, column);
    // The width goes to each row of a vertical merge, so its cells stay aligned.
    const auto [top, bottom] = mergedRows(row, column);
    const int first = target.firstColumn, count = target.columnCount;
    for (int r = top; r <= bottom; ++r)
        rows[r - 1].cells[cellIndexAt(r, first, count)].widthTwips = widthTwips;
}

void Table::changeCellWidth(int row, int column, int deltaTwips) {
    setCellWidth(row, column, cell(row, column).widthTwips + deltaTwips);
}

void Table::setMinRowHeight(int row, int heightTwips) {
    cellCount(row);  // range check
    rows[row - 1].minHeightTwips = heightTwips;
}

void Table::centreCellsVertically() {
    for (TableRow& row : rows)
        for (TableCell& cell : row.cells) cell.centreVertically = true;
}

void Table::keepRowsTogether(int first, int last) {
    if (first < 1 || last > rowCount()) throw std::out_of_range("rows");
    // Stops before the last row: for rows 2 to 4, rows 2 and 3 are flagged. Flagging row 4 would
    // tie the group to whatever follows it.
    for (int r = first; r < last; ++r)
        for (TableCell& cell : rows[static_cast<size_t>(r - 1)].cells)
            for (Paragraph& paragraph : cell.paragraphs) paragraph.format.keepWithNext = true;
}

}  // namespace docx
