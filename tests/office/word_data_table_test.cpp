// A data-table page of the editable Word report written into the page
// table: the rows it keeps, the cell layout of the heads, captions and the
// print-mode-2 statistics head, the text sizes and the exact row heights.
#include "office/word_data_table.h"

#include <gtest/gtest.h>

#include <set>

#include "office/text_width.h"
#include "office/word_page_report.h"

namespace {

using office::WordDataPage;

constexpr int kPageHeadRows = 4;

WordDataPage samplePage(int sections, bool statistics, bool highway, int groups = 2, int rows = 3) {
    WordDataPage page;
    page.groups = groups;
    page.rowsPerGroup = rows;
    page.sectionsPerPage = sections;
    page.statistics = statistics;
    page.highway = highway;
    for (int k = 0; k < sections; ++k) {
        office::WordDataBand band;
        band.caption = "1-" + std::to_string(k + 2) + " 跨距:650mm";
        const int columns = highway ? 2 : 4, stats = highway ? 6 : 5;
        for (int c = 0; c < columns; ++c) {
            band.statistics.emplace_back();
            for (int r = 0; r < stats; ++r)
                band.statistics.back().push_back(std::to_string(10 * c + r) + ".5");
        }
        // The last band runs out of rows one short of the page.
        const int filled = groups * rows - (k + 1 == sections ? 1 : 0);
        for (int n = 0; n < filled; ++n)
            band.rows.push_back({std::to_string(n) + ".00", "4.321", "98.7", "150.2", "  312"});
        page.bands.push_back(band);
    }
    return page;
}

// A fresh page table with `kPageHeadRows` rows of header.
struct PageTable {
    office::WordReport report;
    docx::Table* table = &office::AddPageTable(report, 3);
};

std::string text(const docx::TableCell& cell) {
    std::string out;
    for (const docx::Paragraph& paragraph : cell.paragraphs) {
        if (!out.empty()) out += '|';
        for (const docx::Inline& item : paragraph.content)
            if (const auto* run = std::get_if<docx::Run>(&item)) out += run->text;
    }
    return out;
}

int halfPoints(const docx::TableCell& cell) {
    return cell.paragraphs.front().markFormat.halfPoints;
}

std::vector<int> spans(const docx::TableRow& row) {
    std::vector<int> out;
    for (const docx::TableCell& cell : row.cells) out.push_back(cell.columnCount);
    return out;
}

TEST(WordDataTable, TableEndsWithTheDataRowsOfEachLayout) {
    struct Case {
        bool statistics, highway;
        int rowsAfterHead;  // caption, heads, statistics and g·b data rows
        int splitRows;      // w
    };
    for (const Case& c :
         {Case{false, false, 1 + 1 + 6, 9}, Case{true, false, 1 + 1 + 5 + 1 + 6, 16},
          Case{false, true, 1 + 1 + 6, 9}, Case{true, true, 1 + 1 + 6 + 1 + 6, 17}}) {
        SCOPED_TRACE(std::to_string(c.statistics) + std::to_string(c.highway));
        PageTable page;
        const WordDataPage content = samplePage(2, c.statistics, c.highway);
        EXPECT_EQ(office::WordDataSplitRows(content), c.splitRows);
        office::WriteWordDataTable(*page.table, kPageHeadRows, content);
        ASSERT_EQ(page.table->rowCount(), kPageHeadRows + c.rowsAfterHead);
        // The header rows are left as they were.
        EXPECT_EQ(page.table->cellCount(1), office::kPageTableColumns);
        // Exact heights that add up to 640 pt (up to rounding); the heads
        // hold two lines of 11 pt (1.3 line spacing), every other row the same.
        int total = 0;
        std::set<int> bodyHeights;
        for (int r = kPageHeadRows + 1; r <= page.table->rowCount(); ++r) {
            const docx::TableRow& row = page.table->rows[static_cast<size_t>(r - 1)];
            EXPECT_TRUE(row.exactHeight);
            total += row.minHeightTwips;
            const bool joined =
                r == kPageHeadRows + 2 || (c.statistics && r == page.table->rowCount() - 6);
            if (joined) {
                EXPECT_GE(row.minHeightTwips, c.highway ? 2 * 260 : 2 * 286) << r;
            }
            if (!joined && r > kPageHeadRows + 1) bodyHeights.insert(row.minHeightTwips);
            int covered = 0;
            for (const docx::TableCell& cell : row.cells) covered += cell.columnCount;
            EXPECT_EQ(covered, 10) << r;
        }
        EXPECT_NEAR(total, 640 * 20, c.splitRows);
        EXPECT_EQ(bodyHeights.size(), 1u);
        // The last band's last data row is empty; the first band's is not.
        const docx::TableRow& last = page.table->rows.back();
        EXPECT_EQ(text(last.cells[0]), "5.00");
        EXPECT_EQ(text(last.cells[5]), "");
        EXPECT_EQ(text(page.table->cell(page.table->rowCount() - 1, 6)), "4.00");
    }
}

TEST(WordDataTable, HeadsCaptionsAndStatisticsOfTheRegularModes) {
    PageTable page;
    WordDataPage content = samplePage(2, true, false);
    content.frequency = true;
    office::WriteWordDataTable(*page.table, kPageHeadRows, content);
    docx::Table& t = *page.table;
    const int caption = kPageHeadRows + 1, headA = kPageHeadRows + 2, headB = kPageHeadRows + 8;
    EXPECT_EQ(spans(t.rows[caption - 1]), (std::vector<int>{5, 5}));
    EXPECT_EQ(text(t.cell(caption, 2)), "1-3 跨距:650mm");
    EXPECT_EQ(halfPoints(t.cell(caption, 1)), 22);
    const std::vector<std::string> setA = {" | ", "声速|km/s", "声幅| dB", "声时| us",
                                           "PSD|us^2/m"};
    const std::vector<std::string> setB = {"深度|  m", "声速|km/s", "声幅| dB", "声时| us",
                                           "主频|kHz"};
    for (int c = 0; c < 10; ++c) {
        EXPECT_EQ(text(t.cell(headA, c + 1)), setA[static_cast<size_t>(c % 5)]);
        EXPECT_EQ(text(t.cell(headB, c + 1)), setB[static_cast<size_t>(c % 5)]);
    }
    const std::vector<std::string> labels = {"最大值", "最小值", "平均值", "标准差", "离差"};
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(text(t.cell(headA + 1 + r, 6)), labels[static_cast<size_t>(r)]);
        EXPECT_EQ(text(t.cell(headA + 1 + r, 7)), std::to_string(r) + ".5");
        EXPECT_EQ(text(t.cell(headA + 1 + r, 10)), std::to_string(30 + r) + ".5");
    }
    EXPECT_EQ(text(t.cell(headB + 1, 3)), "98.7");
    // Cells are centred in their rows (room above and below each line); the
    // body keeps the 11-pt size at 16 rows.
    EXPECT_TRUE(t.cell(headB + 1, 1).centreVertically);
    EXPECT_EQ(halfPoints(t.cell(headB + 1, 1)), 22);
}

TEST(WordDataTable, PrintModeTwoStatisticsHead) {
    PageTable page;
    office::WriteWordDataTable(*page.table, 1, samplePage(2, true, true));
    docx::Table& t = *page.table;
    EXPECT_EQ(text(t.cell(2, 1)), "1-2 跨距:650mm");
    EXPECT_EQ(halfPoints(t.cell(2, 1)), 20);
    for (int r = 3; r <= 9; ++r)
        EXPECT_EQ(spans(t.rows[static_cast<size_t>(r - 1)]), (std::vector<int>{1, 2, 2, 1, 2, 2}));
    EXPECT_EQ(text(t.cell(3, 2)), "声速|km/s");
    EXPECT_EQ(text(t.cell(3, 3)), "声幅| dB");
    EXPECT_EQ(halfPoints(t.cell(3, 3)), 20);
    EXPECT_EQ(text(t.cell(9, 4)), "临界值");
    EXPECT_EQ(text(t.cell(9, 5)), "5.5");
    EXPECT_EQ(text(t.cell(9, 6)), "15.5");
    // Set B takes the body's size; cells are centred vertically.
    EXPECT_EQ(text(t.cell(10, 5)), "PSD|us^2/m");
    EXPECT_EQ(halfPoints(t.cell(10, 5)), halfPoints(t.cell(11, 5)));
    EXPECT_TRUE(t.cell(11, 1).centreVertically);
}

// The body takes the size of its rows' count, 11 pt up to 38 split rows and
// 25 - 0.32 w beyond, never above t (10 in print mode 2), in Word's half
// points: a page of 50 rows with the statistics head (w = 60) is set in
// 5.8 pt, 6 in half points, under 11-pt heads, as no text is cut there;
// narrower columns set it as small as their widest number or label needs.
// Every caption and head stays on its lines within its column, its padding
// on both sides (a wrapped "us^2/m" lost its "m" to the exact row height).
TEST(WordDataTable, TextSizesFitTheRowsAndColumns) {
    struct Case {
        int sections;
        bool statistics, highway;
        int groups, rows;
        int body;  // half points
    };
    for (const Case& c : {Case{3, true, false, 10, 5, 12}, Case{3, false, false, 5, 5, 21},
                          Case{4, false, false, 8, 5, 14}, Case{6, false, false, 2, 5, 8},
                          Case{6, true, false, 10, 5, 8}, Case{2, false, true, 8, 5, 20},
                          Case{2, true, true, 10, 5, 11}, Case{1, true, false, 2, 17, 22},
                          Case{3, false, false, 9, 5, 19}}) {
        SCOPED_TRACE(testing::Message()
                     << c.sections << " sections, " << c.groups * c.rows << " rows, statistics "
                     << c.statistics << ", highway " << c.highway);
        PageTable page;
        const WordDataPage content =
            samplePage(c.sections, c.statistics, c.highway, c.groups, c.rows);
        office::WriteWordDataTable(*page.table, kPageHeadRows, content);
        docx::Table& t = *page.table;
        const int last = t.rowCount();
        EXPECT_EQ(halfPoints(t.cell(last, 1)), c.body);
        for (int r = kPageHeadRows + 1; r <= last; ++r) {
            const docx::TableRow& row = t.rows[static_cast<size_t>(r - 1)];
            const int lines =
                (r == kPageHeadRows + 1 || row.cells.front().paragraphs.size() < 2) ? 1 : 2;
            for (const docx::TableCell& cell : row.cells) {
                const int size = halfPoints(cell);
                const int padding =
                    cell.paddingTwips >= 0 ? cell.paddingTwips : office::kPageTextPaddingTwips;
                EXPECT_LE(lines * size * 13 / 10 * 10, row.minHeightTwips) << r;
                for (const docx::Paragraph& paragraph : cell.paragraphs)
                    for (const docx::Inline& item : paragraph.content)
                        if (const auto* run = std::get_if<docx::Run>(&item)) {
                            EXPECT_LE(office::TextWidthTwips(run->text, size) + 2 * padding,
                                      cell.widthTwips)
                                << run->text;
                        }
            }
        }
    }
}

// A page with less room than the full table's (under a template's header
// and footer) is the full page cut short: its rows keep their heights and
// text sizes, and it holds as many data rows as fit the room, with the
// statistics head and without, each page its own count: none beyond it,
// and no room left for two more. A room as high as the full table's or higher holds them all.
TEST(WordDataTable, ALowerPageHoldsFewerRowsOfTheSameSize) {
    const auto height = [](const docx::Table& table) {
        int twips = 0;
        for (size_t r = kPageHeadRows; r < table.rows.size(); ++r)
            twips += table.rows[r].minHeightTwips;
        return twips;
    };
    for (const bool highway : {false, true})
        for (const int sections : {3, 6})
            for (const int room : {16000, 12800, 10900, 10280, 5517, 3000, 800}) {
                SCOPED_TRACE(testing::Message() << sections << " sections, highway " << highway
                                                << ", room " << room << " twips");
                for (const bool statistics : {true, false}) {
                    SCOPED_TRACE(statistics);
                    PageTable full, cut;
                    WordDataPage page = samplePage(sections, statistics, highway, 10, 5);
                    const int rows = office::WordDataRowsWithin(page, room);
                    if (statistics) {
                        EXPECT_EQ(rows == 50, room >= 12800);
                    } else if (room >= 12800) {
                        EXPECT_EQ(rows, 50);
                    }
                    EXPECT_EQ(rows == 1, room == 800);
                    office::WriteWordDataTable(*full.table, kPageHeadRows, page);
                    page.rowsShown = rows;
                    office::WriteWordDataTable(*cut.table, kPageHeadRows, page);
                    ASSERT_EQ(cut.table->rowCount(), full.table->rowCount() - (50 - rows));
                    for (int r = 1; r <= cut.table->rowCount(); ++r) {
                        EXPECT_EQ(cut.table->rows[r - 1].minHeightTwips,
                                  full.table->rows[r - 1].minHeightTwips);
                        EXPECT_EQ(halfPoints(cut.table->cell(r, 1)),
                                  halfPoints(full.table->cell(r, 1)));
                    }
                    if (rows > 1) {
                        EXPECT_LE(height(*cut.table), room);
                    }
                    // No more rows left off than the room needs: no room
                    // for two more (the rows are reckoned at their lowest,
                    // under captions and heads at their largest size, which
                    // narrow columns set smaller).
                    const int rowTwips = full.table->rows.back().minHeightTwips;
                    if (rows > 1 && rows < 50) {
                        EXPECT_LT(room - height(*cut.table) - rowTwips, rowTwips);
                    }
                }
            }
}

// Whether a page holds its heads, a data row and its notes, reckoned as the
// rows a page holds are (captions and heads at their largest size): the
// least room that holds them is never lower than the table written with one
// row and its notes, notes too tall for the rows they share taking their
// own height beyond them, and higher only by what heads set smaller save.
TEST(WordDataTable, ARowFitsWhereTheTableOfOneRowWithItsNotesFits) {
    const auto height = [](const docx::Table& table) {
        int twips = 0;
        for (size_t r = kPageHeadRows; r < table.rows.size(); ++r)
            twips += table.rows[r].minHeightTwips;
        return twips;
    };
    const std::string shortNote = "剖面1-2有50个测点的首波声时未判读";
    std::string tallNotes;
    for (int k = 0; k < 6; ++k)
        tallNotes +=
            "剖面2-3参与统计的测点（有声速的测点，最浅的一个除外）不足两个，"
            "无法计算声速临界值，无法判定桩身完整性类别。\n";
    for (const bool highway : {false, true})
        for (const bool statistics : {true, false})
            for (const std::string& notes : {std::string(), shortNote, tallNotes}) {
                SCOPED_TRACE(testing::Message() << "highway " << highway << ", statistics "
                                                << statistics << ", notes " << notes.size());
                PageTable one;
                WordDataPage page = samplePage(3, statistics, highway, 10, 5);
                page.rowsShown = 1;
                page.notes = notes;
                office::WriteWordDataTable(*one.table, kPageHeadRows, page);
                int width = 0;
                for (const docx::TableCell& cell : one.table->rows.front().cells)
                    width += cell.widthTwips;
                const int twips = height(*one.table);
                int least = 0;
                while (!office::WordDataRowFits(page, least, width)) ++least;
                // Never short of the table written; over it by no more than
                // the heads set smaller than their largest size take.
                EXPECT_GE(least, twips);
                EXPECT_LT(least, twips + 20 * docx::kTwipsPerPoint);
            }
}

// The notes on unjudged sections and unpicked points take a row across the
// table under the data rows, left-aligned, as high as their wrapped lines
// at least (never cut); the body rows give up its height, so that the table
// ends no lower than without them, full or cut short under a letterhead.
TEST(WordDataTable, NotesTakeARowOfTheirOwnWithinTheTablesHeight) {
    const auto height = [](const docx::Table& table) {
        int twips = 0;
        for (size_t r = kPageHeadRows; r < table.rows.size(); ++r)
            twips += table.rows[r].minHeightTwips;
        return twips;
    };
    const std::string notes =
        "剖面2-3参与统计的测点（有声速的测点，最浅的一个除外）不足两个，无法计算声速临界值，"
        "无法判定桩身完整性类别。\n剖面1-2有50个测点的首波声时未判读";
    for (const bool highway : {false, true})
        for (const bool statistics : {true, false})
            for (const int shown : {0, 30}) {
                SCOPED_TRACE(testing::Message() << "highway " << highway << ", statistics "
                                                << statistics << ", rows " << shown);
                PageTable plain, noted;
                WordDataPage page = samplePage(3, statistics, highway, 10, 5);
                page.rowsShown = shown;
                office::WriteWordDataTable(*plain.table, kPageHeadRows, page);
                page.notes = notes;
                office::WriteWordDataTable(*noted.table, kPageHeadRows, page);
                ASSERT_EQ(noted.table->rowCount(), plain.table->rowCount() + 1);
                const docx::TableRow& last = noted.table->rows.back();
                ASSERT_EQ(last.cells.size(), 1u);
                EXPECT_EQ(last.cells[0].columnCount, 15);
                EXPECT_EQ(text(last.cells[0]),
                          "剖面2-3参与统计的测点（有声速的测点，最浅的一个除外）不足两个，"
                          "无法计算声速临界值，无法判定桩身完整性类别。|"
                          "剖面1-2有50个测点的首波声时未判读");
                EXPECT_EQ(last.cells[0].paragraphs.front().format.alignment, docx::Alignment::Left);
                EXPECT_FALSE(last.exactHeight);
                // Two lines of 9 pt at the least; the first wraps on a page
                // of three sections.
                EXPECT_GE(last.minHeightTwips, 3 * 9 * docx::kTwipsPerPoint);
                EXPECT_LE(height(*noted.table), height(*plain.table));
                EXPECT_GT(height(*noted.table),
                          height(*plain.table) - 60 * docx::kTwipsPerPoint / 10);
            }
}

}  // namespace

// A page whose table runs onto a second Word page (no page holds its
// statistics head and a row): laid out as a word processor splits it, the
// first page takes the rows that fit its room, the heads over the data only
// with the first data row; the second repeats the page head and captions
// over the rest, which fit its room with no room left for two more rows.
// A first page with no room for a statistics row under their heads gets no
// rows.
TEST(WordDataTable, ATableRunningOntoASecondPageRepeatsItsHeadsAndFitsTheTwo) {
    for (const bool highway : {false, true})
        for (const std::string notes : {"", "剖面1-2有50个测点的首波声时未判读"})
            for (const auto& [firstRoom, room] :
                 {std::pair{1700, 1700}, std::pair{2000, 2600}, std::pair{900, 2600}}) {
                SCOPED_TRACE(testing::Message()
                             << "highway " << highway << ", notes " << notes.size() << ", rooms "
                             << firstRoom << " / " << room);
                PageTable table;
                WordDataPage page = samplePage(3, true, highway, 10, 5);
                page.notes = notes;
                int width = 0;
                for (const docx::TableCell& cell : table.table->rows.front().cells)
                    width += cell.widthTwips;
                const int rows = office::WordDataRowsRunningOver(page, firstRoom, room, width);
                if (firstRoom == 900) {
                    EXPECT_EQ(rows, 0);
                    continue;
                }
                ASSERT_GT(rows, 0);
                page.rowsShown = rows;
                page.runsOver = true;
                office::WriteWordDataTable(*table.table, kPageHeadRows, page);
                const std::vector<docx::TableRow>& all = table.table->rows;
                EXPECT_EQ(table.table->headingRows, kPageHeadRows + 1);
                // The heads over the data: kept with the first data row alone.
                const size_t heads = kPageHeadRows + 2 + (highway ? 6 : 5);
                ASSERT_LT(heads + 1, all.size());
                EXPECT_EQ(text(all[heads].cells.front()).substr(0, 6), "深度");
                EXPECT_EQ(text(all[heads + 1].cells.front()), "0.00");
                for (size_t r = kPageHeadRows; r < all.size(); ++r)
                    EXPECT_EQ(all[r].cells.front().paragraphs.front().format.keepWithNext,
                              r == heads)
                        << "row " << r;
                // The split: the first page as far as its room holds.
                size_t split = kPageHeadRows;
                for (int used = 0; split < all.size(); ++split) {
                    const int next = all[split].minHeightTwips +
                                     (split == heads ? all[split + 1].minHeightTwips : 0);
                    if (used + next > firstRoom) break;
                    used += all[split].minHeightTwips;
                }
                EXPECT_GT(split, kPageHeadRows + 2) << "no statistics row on the first page";
                EXPECT_LE(split, heads) << "the first page holds what a page would";
                int second = all[kPageHeadRows].minHeightTwips;
                for (size_t r = split; r < all.size(); ++r) second += all[r].minHeightTwips;
                EXPECT_LE(second, room);
                if (rows < 50) {
                    EXPECT_GT(second + 2 * all[heads + 1].minHeightTwips, room);
                }
            }
}
