#include "office/word_body_rows.h"

#include <algorithm>
#include <stdexcept>

#include "office/word_page_head.h"

namespace office {
namespace {

constexpr int kCurveBodyRows = 35;  // picture and statistics rows of a curve page
constexpr int kCtPictureRows = 35;
constexpr int kHighwayBlockRows = 8;
constexpr int kHighwayPictureRows = 31;
constexpr int kCustomTextColumnsWithMap = 25;
// The body cells' type: 9 pt, 8 pt from four sections per page on.
double bodyPoints(int sectionsPerPage) { return sectionsPerPage >= 4 ? 8.0 : 9.0; }
constexpr const char* kStatisticsCaptions[5] = {"", "声速", "声幅", "缺陷始", "缺陷终"};
constexpr const char* kHighwayCaptions[6] = {"最大值", "最小值",   "平均值",
                                             "标准差", "离差系数", "临界值"};

// The cell widths of `total` twips split evenly into `count` cells; the
// edges fall where an even split into a multiple of `count` puts them too.
std::vector<int> shares(int total, int count) {
    count = std::max(1, count);
    std::vector<int> widths;
    for (int i = 0; i < count; ++i) widths.push_back(total * (i + 1) / count - total * i / count);
    return widths;
}

// The rows of the new layout take the fresh page table's cell format.
class RowMaker {
public:
    explicit RowMaker(const docx::Table& table, int patternRow) {
        if (patternRow < 1 || patternRow > table.rowCount())
            throw std::out_of_range("page table too short for its body");
        const docx::TableRow& row = table.rows[static_cast<size_t>(patternRow - 1)];
        m_pattern = row.cells.front();
        m_pattern.paragraphs.resize(1);
        m_pattern.paragraphs.front().content.clear();
        m_pattern.verticalMerge = docx::VerticalMerge::None;
        int total = 0;
        for (const docx::TableCell& cell : row.cells) total += cell.widthTwips;
        m_column = total / kPageTableColumns;
    }

    // Text of the new cells in `points` (the caption and statistics cells
    // are narrower than the header's).
    void setPoints(double points) {
        docx::Paragraph& paragraph = m_pattern.paragraphs.front();
        paragraph.markFormat.setSizePoints(points);
        paragraph.markFormat.bold = false;
    }

    // Width of `columns` page-table columns.
    int columns(int count) const { return count * m_column; }

    docx::TableRow row(const std::vector<int>& widths) const {
        docx::TableRow row;
        row.columnsAtCreation = static_cast<int>(widths.size());
        for (size_t i = 0; i < widths.size(); ++i) {
            docx::TableCell cell = m_pattern;
            cell.widthTwips = widths[i];
            cell.firstColumn = static_cast<int>(i);
            cell.columnCount = 1;
            row.cells.push_back(std::move(cell));
        }
        return row;
    }

private:
    docx::TableCell m_pattern;
    int m_column = 0;
};

// Replaces `count` rows from row `first` (1-based) with `rows`.
void replaceRows(docx::Table& table, int first, int count, std::vector<docx::TableRow> rows) {
    if (first < 1 || first - 1 + count > table.rowCount())
        throw std::out_of_range("page table too short for its body");
    const auto at = table.rows.begin() + (first - 1);
    table.rows.erase(at, at + count);
    table.rows.insert(table.rows.begin() + (first - 1), std::make_move_iterator(rows.begin()),
                      std::make_move_iterator(rows.end()));
}

// Cell `index` of rows first..last (0-based into `rows`) as one cell.
void mergeDown(std::vector<docx::TableRow>& rows, size_t first, size_t last, size_t index) {
    if (last <= first) return;
    rows[first].cells.at(index).verticalMerge = docx::VerticalMerge::Restart;
    for (size_t r = first + 1; r <= last; ++r)
        rows[r].cells.at(index).verticalMerge = docx::VerticalMerge::Continue;
}

void putPicture(docx::TableCell& cell, const docx::PictureRef& picture) {
    docx::Paragraph& paragraph = cell.paragraphs.front();
    docx::Run run;
    run.kind = docx::Run::Kind::Picture;
    run.format = paragraph.markFormat;
    run.picture = picture;
    paragraph.content.emplace_back(std::move(run));
}

// The information rows of a curve page: a first cell with two line feeds,
// then per slot its text cell split into `r` rows (and its tube-map cell).
// Slots after the first empty one keep one cell over all the rows, as the
// page stops splitting there.
std::vector<docx::TableRow> infoRows(const RowMaker& maker, const WordCurveRows& spec, int n,
                                     int r) {
    const int filled =
        static_cast<int>(std::min<size_t>(spec.columns.size(), static_cast<size_t>(n)));
    std::vector<int> widths{maker.columns(1)};
    struct SlotCells {
        int text = -1, picture = -1;
        bool split = false;
    };
    std::vector<SlotCells> cells;
    for (int k = 0; k < n; ++k) {
        const int share = shares(maker.columns(kPageTableColumns - 1), n)[static_cast<size_t>(k)];
        SlotCells slot;
        slot.split = !spec.obliquePair && k <= filled;
        slot.text = static_cast<int>(widths.size());
        if (slot.split && spec.tubeMapCells) {
            const std::vector<int> thirds = shares(share, 3);
            widths.push_back(thirds[0] + thirds[1]);
            slot.picture = static_cast<int>(widths.size());
            widths.push_back(thirds[2]);
        } else {
            widths.push_back(share);
        }
        cells.push_back(slot);
    }
    const int rowCount = spec.obliquePair ? 1 : r;
    std::vector<docx::TableRow> rows(static_cast<size_t>(rowCount), maker.row(widths));
    rows.front().cells.front().setText("\n\n");
    const size_t last = rows.size() - 1;
    mergeDown(rows, 0, last, 0);
    for (int k = 0; k < n; ++k) {
        const SlotCells& slot = cells[static_cast<size_t>(k)];
        if (slot.picture >= 0) mergeDown(rows, 0, last, static_cast<size_t>(slot.picture));
        if (!slot.split) {
            mergeDown(rows, 0, last, static_cast<size_t>(slot.text));
            continue;
        }
        if (k >= filled) continue;
        const WordCurveSlot& data = spec.columns[static_cast<size_t>(k)];
        for (size_t line = 0; line < rows.size() && line < data.info.size(); ++line)
            rows[line].cells[static_cast<size_t>(slot.text)].setText(data.info[line]);
        if (slot.picture >= 0 && data.tubeMap)
            putPicture(rows.front().cells[static_cast<size_t>(slot.picture)], *data.tubeMap);
    }
    return rows;
}

std::vector<docx::TableRow> statisticsRows(const RowMaker& maker, const WordCurveRows& spec,
                                           int n) {
    const int c = std::max(1, spec.statisticsCells);
    std::vector<int> widths{maker.columns(2)};
    for (const int width : shares(maker.columns(kPageTableColumns - 2), n * c))
        widths.push_back(width);
    std::vector<docx::TableRow> rows;
    const int count = kCurveBodyRows - WordCurvePictureRows(spec.defectColumn);
    for (int q = 0; q < count; ++q) {
        docx::TableRow row = maker.row(widths);
        row.cells.front().setText(kStatisticsCaptions[q]);
        if (!spec.obliquePair)
            for (size_t k = 0; k < spec.columns.size() && k < static_cast<size_t>(n); ++k)
                for (int t = 0; t < c && t < 4; ++t)
                    row.cells[1 + k * static_cast<size_t>(c) + static_cast<size_t>(t)].setText(
                        spec.columns[k].statistics[static_cast<size_t>(q)][static_cast<size_t>(t)]);
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace

int WordCurvePictureRows(bool defectColumn) { return defectColumn ? 30 : 32; }

WordBodyRows WriteWordCurveRows(docx::Table& table, int headRows, const WordCurveRows& spec) {
    const int n = std::max(1, spec.sectionsPerPage);
    const int r = std::clamp(spec.infoRows, 1, 4);
    RowMaker maker(table, headRows + 1);
    maker.setPoints(bodyPoints(n));
    std::vector<docx::TableRow> info = infoRows(maker, spec, n, r);
    const int infoCount = static_cast<int>(info.size());
    // The two caption-block rows, merged over all their cells, are one row
    // before the information cells are split.
    replaceRows(table, headRows + 1, 2, std::move(info));
    WordBodyRows result;
    result.rowsUsed = headRows + infoCount;
    const int pictureRows = spec.ct ? kCtPictureRows : WordCurvePictureRows(spec.defectColumn);
    result.pictureLastRow = result.rowsUsed + pictureRows;
    if (spec.ct) return result;
    const int statisticsCount = kCurveBodyRows - pictureRows;
    replaceRows(table, result.pictureLastRow + 1, statisticsCount, statisticsRows(maker, spec, n));
    return result;
}

WordBodyRows WriteWordHighwayRows(docx::Table& table, int headRows, const WordHighwayRows& spec) {
    const int n = std::max(1, spec.sectionsPerPage);
    RowMaker maker(table, headRows + 1);
    maker.setPoints(bodyPoints(n));
    const int block = maker.columns(kPageTableColumns - 3);
    // Columns 1..3 hold the captions: separate cells until the block is
    // filled, then one caption cell per row.
    std::vector<int> captionCells(3, maker.columns(1));
    if (spec.filled) captionCells = {maker.columns(3)};
    const auto widths = [&](int cells) {
        std::vector<int> all = captionCells;
        for (const int width : shares(block, cells)) all.push_back(width);
        return all;
    };
    std::vector<docx::TableRow> rows;
    rows.push_back(maker.row(widths(n)));
    rows.push_back(maker.row(widths(2 * n)));
    for (int r = 0; r < 6; ++r) rows.push_back(maker.row(widths(2 * n)));
    const size_t first = captionCells.size();
    for (int k = 0; k < 2 * n; ++k)
        rows[1].cells[first + static_cast<size_t>(k)].setText(k % 2 == 0 ? "声速\nkm/s"
                                                                         : "幅度\ndB");
    if (spec.filled) {
        rows[0].cells[0].setText("内定");
        mergeDown(rows, 0, 1, 0);
        for (size_t r = 0; r < 6; ++r) rows[2 + r].cells[0].setText(kHighwayCaptions[r]);
        for (size_t k = 0; k < spec.columns.size() && k < static_cast<size_t>(n); ++k) {
            const WordHighwayColumn& column = spec.columns[k];
            rows[0].cells[first + k].setText(column.name);
            for (size_t r = 0; r < 6; ++r) {
                rows[2 + r].cells[first + 2 * k].setText(column.velocity[r]);
                rows[2 + r].cells[first + 2 * k + 1].setText(column.amplitude[r]);
            }
        }
    }
    // Nine rows become eight: the two caption rows are merged cell by cell.
    replaceRows(table, headRows + 1, kHighwayBlockRows + 1, std::move(rows));
    // This page centres the paragraphs of its whole table, head rows too.
    for (docx::TableRow& row : table.rows)
        for (docx::TableCell& cell : row.cells) cell.setAlignment(docx::Alignment::Center);
    return {headRows + kHighwayBlockRows, headRows + kHighwayBlockRows + kHighwayPictureRows};
}

int WriteWordCustomHead(docx::Table& table, const WordCustomHead& head,
                        const docx::PictureRef* tubeMapPicture, int sectionsPerPage) {
    const RowMaker maker(table, 1);
    const int textColumns = head.tubeMap ? kCustomTextColumnsWithMap : kPageTableColumns;
    std::vector<int> shown;
    for (const int cells : head.rowCells)
        if (cells > 0) shown.push_back(std::min(cells, 3));
    // Without a shown row the text block stays one empty row.
    const bool empty = shown.empty();
    if (empty) shown.push_back(1);
    const bool texts = !head.captions.empty() && !head.values.empty();
    std::vector<docx::TableRow> rows;
    size_t k = 0;
    for (const int cells : shown) {
        std::vector<int> widths = shares(maker.columns(textColumns), cells);
        if (head.tubeMap) widths.push_back(maker.columns(kPageTableColumns - textColumns));
        docx::TableRow row = maker.row(widths);
        for (int j = 0; j < cells && !empty; ++j, ++k)
            if (texts && k < head.captions.size())
                row.cells[static_cast<size_t>(j)].setText(
                    head.captions[k] + "：" + (k < head.values.size() ? head.values[k] : ""));
        rows.push_back(std::move(row));
    }
    if (head.tubeMap) {
        // The map cell ends every row.
        rows.front().cells.back().verticalMerge = docx::VerticalMerge::Restart;
        for (size_t r = 1; r < rows.size(); ++r)
            rows[r].cells.back().verticalMerge = docx::VerticalMerge::Continue;
        if (rows.size() == 1) rows.front().cells.back().verticalMerge = docx::VerticalMerge::None;
        if (tubeMapPicture) putPicture(rows.front().cells.back(), *tubeMapPicture);
    }
    const int headRows = static_cast<int>(rows.size());
    // The four header rows, merged over all their cells, are one row before
    // the text block is split.
    replaceRows(table, 1, 4, std::move(rows));
    if (sectionsPerPage >= 4 && sectionsPerPage <= 6) UseRegularElevenPoints(table, headRows);
    KeepHeadTextsOnOneLine(table, headRows);
    return headRows;
}

}  // namespace office
