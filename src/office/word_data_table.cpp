#include "office/word_data_table.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "office/text_width.h"
#include "office/word_page_head.h"

namespace office {
namespace {

constexpr int kBandColumns = 5;
// The merged block the table is split from is 640 pt high.
constexpr int kBlockHeightTwips = 640 * docx::kTwipsPerPoint;
constexpr double kHighwayPoints = 10.0;
constexpr double kSixSectionHeadPoints = 4.0;
// Line height over text size of the fonts of the table (宋体 for Chinese).
constexpr double kLineSpacing = 1.3;
// The smallest size a text of the table is set in.
constexpr double kSmallestPoints = 4.0;
// The notes under the data rows.
constexpr double kNotePoints = 9.0;

// The largest size, in half points from `largest` down to kSmallestPoints,
// at which every line of every text of `texts` fits `widthTwips` on one
// line: a head wrapped further ("us^2/" over "m") loses its last line to
// the row's exact height.
double fittingPoints(const std::vector<std::string_view>& texts, int widthTwips, double largest) {
    int halfPoints = static_cast<int>(std::floor(2.0 * largest));
    const auto fits = [&](int size) {
        for (std::string_view text : texts)
            for (size_t at = 0; at <= text.size();) {
                const size_t end = std::min(text.find('\n', at), text.size());
                if (TextWidthTwips(text.substr(at, end - at), size) + kPageTextRoomTwips >
                    widthTwips)
                    return false;
                at = end + 1;
            }
        return true;
    };
    while (halfPoints > 2 * kSmallestPoints && !fits(halfPoints)) --halfPoints;
    return halfPoints / 2.0;
}

// One line of text of `points` (0: the body's `bodyPoints`), with the
// leading of the Chinese font.
int lineTwips(double points, double bodyPoints) {
    return static_cast<int>(
        std::ceil((points > 0.0 ? points : bodyPoints) * kLineSpacing * docx::kTwipsPerPoint));
}

// The heights of a page's rows: the block's height split into w equal
// rows; the caption and the joined head rows take at least the height of
// their lines of text, and the body rows share the rest.
struct BlockHeights {
    int split = 0;
    int caption = 0;
    int statisticsHead = 0;  // the heads over the statistics (0 without them)
    int dataHead = 0;        // the heads over the data rows
    int body = 0;
    int total = 0;  // of every row: at most the block's height
};
BlockHeights divideBlock(const WordDataPage& page, double captionPoints, double headPoints,
                         double bodyPoints) {
    std::vector<double> heads;
    if (page.highway && page.statistics)
        heads = {headPoints, 0.0};
    else if (page.statistics)
        heads = {headPoints, headPoints};
    else
        heads = {page.highway ? 0.0 : headPoints};
    const int w = WordDataSplitRows(page);
    BlockHeights heights;
    heights.split = kBlockHeightTwips / w;
    heights.caption = std::max(heights.split, lineTwips(captionPoints, bodyPoints));
    int fixed = heights.caption;
    for (double points : heads) {
        heights.dataHead = std::max(2 * heights.split, 2 * lineTwips(points, bodyPoints));
        if (heads.size() > 1 && heights.statisticsHead == 0)
            heights.statisticsHead = heights.dataHead;
        fixed += heights.dataHead;
    }
    const int bodyRows = w - 1 - 2 * static_cast<int>(heads.size());
    heights.body = std::max(1, (kBlockHeightTwips - fixed) / std::max(1, bodyRows));
    heights.total = fixed + bodyRows * heights.body;
    return heights;
}

// The notes' lines wrapped at the width of a table of `columns` columns of
// `columnWidth` (a tenth to spare for the word processors' own measure),
// and the cell's room above and below them; 0 without notes.
int noteTwips(std::string_view notes, int columns, int columnWidth, double bodyPoints) {
    if (notes.empty()) return 0;
    const int width = columns * columnWidth - kPageTextRoomTwips;
    const int halfPoints = static_cast<int>(2 * kNotePoints);
    int lines = 0;
    for (size_t at = 0; at <= notes.size();) {
        const size_t end = std::min(notes.find('\n', at), notes.size());
        const double needed = 1.1 * TextWidthTwips(notes.substr(at, end - at), halfPoints);
        lines += std::max(1, static_cast<int>(std::ceil(needed / std::max(1, width))));
        at = end + 1;
    }
    return lines * lineTwips(kNotePoints, bodyPoints) + 4 * docx::kTwipsPerPoint;
}

// The body rows' height when the notes take theirs from the `shownRows`
// the page shows, so that the table ends where it would without them.
int bodyUnderNotes(int body, int notes, int shownRows) {
    return std::max(1, body - (notes + shownRows - 1) / std::max(1, shownRows));
}

double largestHeadPoints(const WordDataPage& page) {
    if (page.highway) return kHighwayPoints;
    return page.sectionsPerPage >= 6 ? kSixSectionHeadPoints
                                     : WordDataHeadPoints(page.sectionsPerPage);
}

double largestCaptionPoints(const WordDataPage& page) {
    return page.highway ? kHighwayPoints : WordDataHeadPoints(page.sectionsPerPage);
}

// The heads over the statistics (set A) and over the data rows (set B).
constexpr std::array<std::string_view, kBandColumns> kStatisticsHeads = {
    " \n ", "声速\nkm/s", "声幅\n dB", "声时\n us", "PSD\nus^2/m"};
constexpr std::array<std::string_view, kBandColumns> kDataHeads = {
    "深度\n  m", "声速\nkm/s", "声幅\n dB", "声时\n us", "PSD\nus^2/m"};
constexpr std::string_view kFrequencyHead = "主频\nkHz";
constexpr std::array<std::string_view, 5> kLabels = {"最大值", "最小值", "平均值", "标准差",
                                                     "离差"};
constexpr std::array<std::string_view, 6> kHighwayLabels = {"最大值", "最小值",   "平均值",
                                                            "标准差", "离差系数", "临界值"};

// The rows of the statistics head under its heads (none without it).
int statisticsRowCount(const WordDataPage& page) {
    if (!page.statistics) return 0;
    return static_cast<int>(page.highway ? kHighwayLabels.size() : kLabels.size());
}

// Builds the rows of the split block: every row has 5c columns of equal
// width; a cell may span several of them.
class BlockBuilder {
public:
    BlockBuilder(const docx::Paragraph& model, int columns, int columnWidth)
        : m_model(model), m_columns(columns), m_columnWidth(columnWidth) {
        m_model.content.clear();
        m_model.markFormat.setFontName("Times New Roman");
    }
    int columnWidth() const { return m_columnWidth; }
    int columns() const { return m_columns; }

    void setBodyPoints(double points) { m_model.markFormat.setSizePoints(points); }

    // A new row of exact height (or at least that high), its cells
    // appended by cell().
    void row(int heightTwips, bool exact = true) {
        docx::TableRow& row = m_rows.emplace_back();
        row.columnsAtCreation = m_columns;
        row.minHeightTwips = heightTwips;
        row.exactHeight = exact;
    }

    // The next cell of the current row, `span` columns wide.
    void cell(int span, std::string_view text = {}, double points = 0.0) {
        docx::TableRow& row = m_rows.back();
        const int first =
            row.cells.empty() ? 0 : row.cells.back().firstColumn + row.cells.back().columnCount;
        docx::TableCell& cell = row.cells.emplace_back();
        cell.paragraphs.push_back(m_model);
        if (points > 0.0) cell.paragraphs.front().markFormat.setSizePoints(points);
        cell.widthTwips = span * m_columnWidth;
        cell.firstColumn = first;
        cell.columnCount = span;
        // Centred in its row of fixed height: room above and below the line.
        cell.centreVertically = true;
        if (!text.empty()) cell.setText(text);
        // A text that even the smallest size leaves too wide for the usual
        // padding takes the room there is beside it.
        const int size = cell.paragraphs.front().markFormat.halfPoints;
        int widest = 0;
        for (size_t at = 0; at < text.size();) {
            const size_t end = std::min(text.find('\n', at), text.size());
            widest = std::max(widest, TextWidthTwips(text.substr(at, end - at), size));
            at = end + 1;
        }
        if (!text.empty() && widest + kPageTextRoomTwips > cell.widthTwips)
            cell.paddingTwips = std::max(0, (cell.widthTwips - widest) / 2 - docx::kTwipsPerPoint);
    }

    // The last cell, for what cell() does not set.
    docx::TableCell& lastCell() { return m_rows.back().cells.back(); }

    std::vector<docx::TableRow> take() { return std::move(m_rows); }

private:
    docx::Paragraph m_model;
    int m_columns;
    int m_columnWidth;
    std::vector<docx::TableRow> m_rows;
};

const WordDataBand* bandAt(const WordDataPage& page, int k) {
    return k < static_cast<int>(page.bands.size()) ? &page.bands[static_cast<size_t>(k)] : nullptr;
}

std::string_view statisticText(const WordDataBand* band, size_t column, size_t row) {
    if (!band || column >= band->statistics.size() || row >= band->statistics[column].size())
        return {};
    return band->statistics[column][row];
}

class DataTableWriter {
public:
    DataTableWriter(const WordDataPage& page, BlockBuilder& out)
        : m_page(page),
          m_out(out),
          m_sections(std::max(1, page.sectionsPerPage)),
          m_captionPoints(fittingPoints(captions(), kBandColumns * out.columnWidth(),
                                        largestCaptionPoints(page))),
          m_headPoints(fittingPoints(heads(), out.columnWidth(), largestHeadPoints(page))),
          m_bodyPoints(WordDataBlockPoints(page)) {}

    void write() {
        divideHeight();
        m_out.setBodyPoints(m_bodyPoints);
        captionRow();
        if (m_page.highway && m_page.statistics) {
            highwayStatistics();
        } else if (m_page.statistics) {
            headRow(kStatisticsHeads, m_headPoints);
            statistics();
            headRow(dataHeads(), m_headPoints);
        } else {
            // Print mode 2 sets no size of its own on these heads.
            headRow(dataHeads(), m_page.highway ? 0.0 : m_headPoints);
        }
        dataRows();
        noteRow();
    }

private:
    // The body takes WordDataBlockPoints, smaller only where its rows or
    // columns would cut a text.
    void divideHeight() {
        const BlockHeights heights =
            divideBlock(m_page, m_captionPoints, m_headPoints, m_bodyPoints);
        m_splitHeight = heights.split;
        m_captionHeight = heights.caption;
        // The notes' row takes its height from the body rows the page shows,
        // so the table ends where it would without them.
        m_noteHeight = noteTwips(m_page.notes, m_out.columns(), m_out.columnWidth(), m_bodyPoints);
        m_bodyHeight = bodyUnderNotes(heights.body, m_noteHeight, bodyRowsShown());
        const double rowPoints = m_bodyHeight / (kLineSpacing * docx::kTwipsPerPoint);
        m_bodyPoints =
            fittingPoints(bodyTexts(), m_out.columnWidth(), std::min(m_bodyPoints, rowPoints));
    }

    int dataRowsShown() const {
        const int full = std::max(1, m_page.groups) * std::max(1, m_page.rowsPerGroup);
        return m_page.rowsShown > 0 ? std::min(m_page.rowsShown, full) : full;
    }
    int bodyRowsShown() const { return statisticsRowCount(m_page) + dataRowsShown(); }

    int headHeight(double points) const {
        return std::max(2 * m_splitHeight, 2 * lineTwips(points, m_bodyPoints));
    }

    std::array<std::string_view, kBandColumns> dataHeads() const {
        std::array<std::string_view, kBandColumns> heads = kDataHeads;
        if (m_page.frequency) heads[4] = kFrequencyHead;
        return heads;
    }

    std::vector<std::string_view> captions() const {
        std::vector<std::string_view> texts;
        for (const WordDataBand& band : m_page.bands) texts.push_back(band.caption);
        return texts;
    }
    // The column heads set in their own size.
    std::vector<std::string_view> heads() const {
        std::vector<std::string_view> texts(kStatisticsHeads.begin(), kStatisticsHeads.end());
        for (std::string_view head : dataHeads()) texts.push_back(head);
        return texts;
    }
    // What the body's cells hold: labels, statistics and data; in print
    // mode 2 also the heads over the data, which take the body's size.
    std::vector<std::string_view> bodyTexts() const {
        std::vector<std::string_view> texts;
        if (m_page.statistics && m_page.highway)
            texts.insert(texts.end(), kHighwayLabels.begin(), kHighwayLabels.end());
        else if (m_page.statistics)
            texts.insert(texts.end(), kLabels.begin(), kLabels.end());
        if (m_page.highway)
            for (std::string_view head : dataHeads()) texts.push_back(head);
        for (const WordDataBand& band : m_page.bands) {
            for (const auto& column : band.statistics)
                texts.insert(texts.end(), column.begin(), column.end());
            for (const auto& row : band.rows)
                for (const std::string& text : row) texts.push_back(text);
        }
        return texts;
    }

    // One cell of five columns per section shown; single cells beyond them.
    void captionRow() {
        m_out.row(m_captionHeight);
        const double points = m_captionPoints;
        for (int k = 0; k < m_sections; ++k) {
            if (const WordDataBand* band = bandAt(m_page, k))
                m_out.cell(kBandColumns, band->caption, points);
            else
                for (int c = 0; c < kBandColumns; ++c) m_out.cell(1);
        }
    }

    // Two rows of the split block joined into one.
    void headRow(const std::array<std::string_view, kBandColumns>& heads, double points) {
        m_out.row(headHeight(points));
        for (int k = 0; k < m_sections; ++k)
            for (std::string_view head : heads) m_out.cell(1, head, points);
    }

    void statistics() {
        for (size_t r = 0; r < kLabels.size(); ++r) {
            m_out.row(m_bodyHeight);
            for (int k = 0; k < m_sections; ++k) {
                const WordDataBand* band = bandAt(m_page, k);
                m_out.cell(1, band ? kLabels[r] : std::string_view{});
                for (size_t c = 0; c + 1 < kBandColumns; ++c)
                    m_out.cell(1, statisticText(band, c, r));
            }
        }
    }

    // Label, velocity and amplitude columns under a joined head row.
    void highwayStatistics() {
        m_out.row(headHeight(m_headPoints));
        for (int k = 0; k < m_sections; ++k) {
            m_out.cell(1);
            m_out.cell(2, "声速\nkm/s", m_headPoints);
            m_out.cell(2, "声幅\n dB", m_headPoints);
        }
        for (size_t r = 0; r < kHighwayLabels.size(); ++r) {
            m_out.row(m_bodyHeight);
            for (int k = 0; k < m_sections; ++k) {
                const WordDataBand* band = bandAt(m_page, k);
                m_out.cell(1, band ? kHighwayLabels[r] : std::string_view{});
                m_out.cell(2, statisticText(band, 0, r));
                m_out.cell(2, statisticText(band, 1, r));
            }
        }
        headRow(dataHeads(), 0.0);
    }

    void dataRows() {
        for (int i = 0; i < dataRowsShown(); ++i) {
            m_out.row(m_bodyHeight);
            for (int k = 0; k < m_sections; ++k) {
                const WordDataBand* band = bandAt(m_page, k);
                const bool filled = band && i < static_cast<int>(band->rows.size());
                for (size_t c = 0; c < kBandColumns; ++c)
                    m_out.cell(1,
                               filled ? band->rows[static_cast<size_t>(i)][c] : std::string_view{});
            }
        }
    }

    // One cell across the table, left-aligned, at least as high as its
    // wrapped lines: a note is never cut.
    void noteRow() {
        if (m_page.notes.empty()) return;
        m_out.row(m_noteHeight, false);
        m_out.cell(m_out.columns(), m_page.notes, kNotePoints);
        m_out.lastCell().setAlignment(docx::Alignment::Left);
    }

    const WordDataPage& m_page;
    BlockBuilder& m_out;
    int m_sections;
    double m_captionPoints;
    double m_headPoints;  // of the column heads
    double m_bodyPoints;
    int m_splitHeight = 0;
    int m_captionHeight = 0;
    int m_bodyHeight = 0;
    int m_noteHeight = 0;
};

}  // namespace

int WordDataSplitRows(const WordDataPage& page) {
    const int data = std::max(1, page.groups) * std::max(1, page.rowsPerGroup);
    if (!page.statistics) return data + 3;
    return data + (page.highway ? 11 : 10);
}

double WordDataHeadPoints(int sectionsPerPage) {
    if (sectionsPerPage >= 6) return 6.0;
    if (sectionsPerPage == 4) return 10.0;
    return 11.0;
}

double WordDataBlockPoints(const WordDataPage& page) {
    const int w = WordDataSplitRows(page);
    double points = 11.0;
    if (w > 38) points = std::clamp(25.0 - 0.32 * w, kSmallestPoints, 11.0);
    points =
        std::min(points, page.highway ? kHighwayPoints : WordDataHeadPoints(page.sectionsPerPage));
    // Word keeps text sizes in half points (5.8 pt is set as 6).
    return std::round(2.0 * points) / 2.0;
}

int WordDataRowsWithin(const WordDataPage& shape, int roomTwips) {
    const int full = std::max(1, shape.groups) * std::max(1, shape.rowsPerGroup);
    // The captions and heads at their largest leave the body its lowest
    // rows.
    const BlockHeights heights = divideBlock(shape, largestCaptionPoints(shape),
                                             largestHeadPoints(shape), WordDataBlockPoints(shape));
    const int excess = heights.total - roomTwips;
    if (excess <= 0) return full;
    return std::max(1, full - (excess + heights.body - 1) / heights.body);
}

bool WordDataRowFits(const WordDataPage& shape, int roomTwips, int tableWidthTwips) {
    const int full = std::max(1, shape.groups) * std::max(1, shape.rowsPerGroup);
    const double bodyPoints = WordDataBlockPoints(shape);
    const BlockHeights heights =
        divideBlock(shape, largestCaptionPoints(shape), largestHeadPoints(shape), bodyPoints);
    const int shown = statisticsRowCount(shape) + 1;
    const int columns = kBandColumns * std::max(1, shape.sectionsPerPage);
    const int notes = noteTwips(shape.notes, columns, tableWidthTwips / columns, bodyPoints);
    const int body = bodyUnderNotes(heights.body, notes, shown);
    const int table = heights.total - (full - 1 + shown) * heights.body + shown * body + notes;
    return table <= roomTwips;
}

int WordDataRowsRunningOver(const WordDataPage& shape, int firstRoomTwips, int roomTwips,
                            int tableWidthTwips) {
    const int full = std::max(1, shape.groups) * std::max(1, shape.rowsPerGroup);
    const double bodyPoints = WordDataBlockPoints(shape);
    const BlockHeights heights =
        divideBlock(shape, largestCaptionPoints(shape), largestHeadPoints(shape), bodyPoints);
    const int statistics = statisticsRowCount(shape);
    const int columns = kBandColumns * std::max(1, shape.sectionsPerPage);
    const int notes = noteTwips(shape.notes, columns, tableWidthTwips / columns, bodyPoints);
    // The notes take their height from the rows on both pages, and stand on
    // the second.
    for (int rows = full; rows > 0; --rows) {
        const int body = bodyUnderNotes(heights.body, notes, statistics + rows);
        const int onFirst = std::min(
            statistics, (firstRoomTwips - heights.caption - heights.statisticsHead) / body);
        if (onFirst < 1) return 0;
        const int second =
            heights.caption + (statistics - onFirst + rows) * body + heights.dataHead + notes;
        if (second <= roomTwips) return rows;
    }
    return 0;
}

void WriteWordDataTable(docx::Table& table, int headRows, const WordDataPage& page) {
    if (table.rows.empty()) return;
    int width = 0;
    for (const docx::TableCell& cell : table.rows.front().cells) width += cell.widthTwips;
    // A body cell of the page table gives the paragraph format (the header
    // rows may have their own).
    const auto& source =
        table.rows[static_cast<size_t>(std::clamp(headRows, 0, table.rowCount() - 1))];
    const docx::Paragraph model = source.cells.front().paragraphs.front();
    const int columns = kBandColumns * std::max(1, page.sectionsPerPage);
    BlockBuilder block(model, columns, width / columns);
    DataTableWriter(page, block).write();

    table.rows.resize(static_cast<size_t>(std::clamp(headRows, 0, table.rowCount())));
    std::vector<docx::TableRow> rows = block.take();
    table.rows.insert(table.rows.end(), std::make_move_iterator(rows.begin()),
                      std::make_move_iterator(rows.end()));
    if (!page.runsOver) return;
    // The second Word page repeats the page head and the captions; the heads
    // over the data go there with the first data row.
    table.headingRows = table.rowCount() > headRows ? headRows + 1 : 0;
    const int dataHead = headRows + 2 + statisticsRowCount(page);  // its index
    if (dataHead + 1 < table.rowCount()) table.keepRowsTogether(dataHead + 1, dataHead + 2);
}

}  // namespace office
