// The page-table rows the Word curve pages and user-defined heads lay out:
// information, picture and statistics rows of a curve page, the eight-row
// block of print mode 2, the oblique-pair and CT variants, and the split
// text block of a user-defined head; one report of three such pages read
// back by python-docx.
#include "office/word_body_rows.h"

#include <gtest/gtest.h>

#include "office/word_page_report.h"
#include "platform/docx_package.h"
#include "platform/picture_file.h"
#include "support/bmp_bytes.h"
#include "support/docx_readback.h"
#include "support/pile_files.h"

namespace {

using docx::VerticalMerge;

// Joins a cell's paragraphs with '|' so that one string shows the breaks between them: the
// two-paragraph caption reads "声速|km/s", and a cell of three empty paragraphs reads "||". Inlines
// that are not runs, such as pictures, add nothing.
std::string textOf(const docx::TableCell& cell) {
    std::string text;
    for (const docx::Paragraph& paragraph : cell.paragraphs) {
        // Compares addresses, not contents, so that an empty first paragraph or two equal ones
        // still give the right number of separators.
        if (&paragraph != &cell.paragraphs.front()) text += '|';
        for (const docx::Inline& item : paragraph.content)
            if (const auto* run = std::get_if<docx::Run>(&item)) text += run->text;
    }
    return text;
}

// Takes the row number counted from 1, as the writers' rowsUsed and pictureLastRow count. Row 0
// wraps to a huge index, and at() then throws instead of reading outside the table.
const docx::TableRow& rowOf(const docx::Table& table, int row) {
    return table.rows.at(static_cast<size_t>(row - 1));
}

// Sums the cells of one row. A vertically merged cell still has its own entry in each row it
// spans, so rows of one table can be compared by this sum however they are split.
int rowWidth(const docx::TableRow& row) {
    int width = 0;
    for (const docx::TableCell& cell : row.cells) width += cell.widthTwips;
    return width;
}

// Makes a slot whose texts tell where they belong: statistics row q, cell t holds the name
// followed by q * 10 + t, so row 2, cell 0 of "1-3" reads "1-320". A text written into the wrong
// slot, row or cell then fails the comparison.
office::WordCurveSlot curveSlot(const std::string& name) {
    office::WordCurveSlot s;
    s.info = {"剖面:" + name, "跨距:850mm", "PSDMax:  3us^2/m", "系统延迟时间:12.0us"};
    for (size_t q = 0; q < 5; ++q)
        for (size_t t = 0; t < 4; ++t) s.statistics[q][t] = name + std::to_string(q * 10 + t);
    return s;
}

// The columns may be fewer than sectionsPerPage; the slots left over are laid out without texts,
// which several tests below rely on.
office::WordCurveRows curveSpec(int sectionsPerPage, int infoRows,
                                std::vector<office::WordCurveSlot> columns) {
    office::WordCurveRows spec;
    spec.sectionsPerPage = sectionsPerPage;
    spec.infoRows = infoRows;
    spec.columns = std::move(columns);
    return spec;
}

// The settings of a page and the row counts expected from them. Two information rows are the base,
// with one more each for psd and delay. The defect column raises the statistics rows from 3 to 5.
struct CurveCase {
    bool defectColumn, psd, delay;
    int infoRows, statisticsRows;
};

// Checks the row arithmetic under a head of four rows. With all settings on, the information rows
// are 5-8, the picture rows 9-38 and the statistics rows 39-43. With all off they are 5-6, 7-38
// and 39-41.
TEST(WordCurveRows, InformationPictureAndStatisticsRowsByTheSettings) {
    const int head = 4;
    const std::vector<CurveCase> cases = {
        {true, true, true, 4, 5}, {false, false, false, 2, 3}, {true, false, true, 3, 5}};
    for (const CurveCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.infoRows) + " information rows");
        office::WordReport report;
        docx::Table& table = office::AddPageTable(report, 3);
        // Measured before the rows are written, as the width that the split rows must still add up
        // to.
        const int width = rowWidth(table.rows.front());
        // The third slot stays empty.
        office::WordCurveRows spec = curveSpec(3, 2 + c.psd + c.delay, {curveSlot("1-2"), curveSlot("1-3")});
        spec.tubeMapCells = true;
        spec.defectColumn = c.defectColumn;
        const office::WordBodyRows rows = office::WriteWordCurveRows(table, head, spec);
        // The picture gives up two rows for the two defect rows, so picture and statistics rows
        // together stay at 35: 30 + 5 or 32 + 3.
        const int g = office::WordCurvePictureRows(c.defectColumn);
        EXPECT_EQ(g, c.defectColumn ? 30 : 32);
        EXPECT_EQ(rows.rowsUsed, head + c.infoRows);
        EXPECT_EQ(rows.pictureLastRow, head + c.infoRows + g);
        // The curve page takes 35 rows below its information rows.
        EXPECT_EQ(table.rowCount(), head + c.infoRows + 35);
        // Splitting a cell must share out its width without loss, or the right edge of the table
        // would be ragged.
        for (const docx::TableRow& row : table.rows) EXPECT_EQ(rowWidth(row), width);

        // Information rows: the first cell (two line feeds) and the slots'
        // map cells span them all; each text row holds one text.
        const docx::TableRow& first = rowOf(table, head + 1);
        // Text cells stand at the odd indexes 1, 3 and 5, each followed by its map cell at 2, 4
        // and 6. The empty third slot has its cells too.
        ASSERT_EQ(first.cells.size(), 7u);  // first cell + 3 x (text, map)
        EXPECT_EQ(textOf(first.cells[0]), "||");
        EXPECT_EQ(first.cells[0].verticalMerge, VerticalMerge::Restart);
        EXPECT_EQ(first.cells[2].verticalMerge, VerticalMerge::Restart);
        EXPECT_EQ(rowOf(table, rows.rowsUsed).cells[2].verticalMerge, VerticalMerge::Continue);
        EXPECT_EQ(textOf(first.cells[1]), "剖面:1-2");
        EXPECT_EQ(first.cells[1].paragraphs.front().markFormat.halfPoints, 18);  // 9 pt
        EXPECT_EQ(textOf(first.cells[3]), "剖面:1-3");
        EXPECT_EQ(textOf(first.cells[5]), "");
        EXPECT_EQ(textOf(rowOf(table, head + 2).cells[1]), "跨距:850mm");

        // Statistics rows after the picture rows: caption cell + 3 x 3.
        static const char* kCaptions[] = {"", "声速", "声幅", "缺陷始", "缺陷终"};
        // Without the defect column the loop ends after "声幅", as the last two captions have no
        // rows then. The first statistics row has an empty caption.
        for (int q = 0; q < c.statisticsRows; ++q) {
            const docx::TableRow& row = rowOf(table, head + c.infoRows + g + 1 + q);
            ASSERT_EQ(row.cells.size(), 10u);
            EXPECT_EQ(textOf(row.cells[0]), kCaptions[q]);
            // Cell 0 is the caption and each slot takes three cells, so slot two begins at cell 4
            // and the empty slot three at cell 7.
            EXPECT_EQ(textOf(row.cells[4]), "1-3" + std::to_string(q * 10));
            EXPECT_EQ(textOf(row.cells[7]), "");
        }
        // The picture merge of the report writer is a valid rectangle.
        office::PlacePagePicture(table, rows.rowsUsed + 1, rows.pictureLastRow, docx::PictureRef{});
        // The picture rows begin right below rowsUsed. Once merged, the row counts as a single
        // cell over the full width; a default PictureRef is enough, since only the merge is
        // checked here.
        EXPECT_EQ(table.cellCount(rows.rowsUsed + 1), 1);
    }
}

// With one filled slot out of three and no map cells, each slot is a single cell beside the first
// one, which makes four.
TEST(WordCurveRows, WithoutMapsTheTextCellsTakeTheColumnsAndEmptySlotsStopSplitting) {
    office::WordReport report;
    docx::Table& table = office::AddPageTable(report, 3);
    office::WordCurveRows spec = curveSpec(3, 2, {curveSlot("A-B")});
    spec.statisticsCells = 4;
    office::WriteWordCurveRows(table, 3, spec);
    const docx::TableRow& first = rowOf(table, 4);
    ASSERT_EQ(first.cells.size(), 4u);
    // Slot 1 is split (the page stops there), slot 2 is one cell over both rows.
    EXPECT_EQ(first.cells[2].verticalMerge, VerticalMerge::None);
    EXPECT_EQ(first.cells[3].verticalMerge, VerticalMerge::Restart);
    // The information rows are 4-5 and the picture rows 6-35, so this is row 37, the second
    // statistics row: one caption cell and 3 x 4 values make 13.
    EXPECT_EQ(rowOf(table, 4 + 2 + 30 + 1).cells.size(), 13u);  // 4 cells per section
}

// Both page kinds depart from the usual count: the oblique pair writes one row whatever infoRows
// asks for, and the CT page has no statistics rows.
TEST(WordCurveRows, ObliquePairAndCtPagesCountTheirRows) {
    office::WordReport report;
    docx::Table& oblique = office::AddPageTable(report, 2);
    office::WordCurveRows spec = curveSpec(2, 4, {curveSlot("1-2"), curveSlot("1-2")});
    spec.obliquePair = true;
    const office::WordBodyRows rows = office::WriteWordCurveRows(oblique, 4, spec);
    // One caption row split into n cells, no texts; the rows are counted so
    // that the picture merge covers the picture rows.
    EXPECT_EQ(rows.rowsUsed, 5);
    // Counted from the single caption row, 5 + 30, and not from the four information rows asked
    // for, which would give 38.
    EXPECT_EQ(rows.pictureLastRow, 35);
    EXPECT_EQ(rowOf(oblique, 5).cells.size(), 3u);
    EXPECT_EQ(textOf(rowOf(oblique, 5).cells[1]), "");
    // Row 36 is the statistics row without a caption, so "声速" stands in row 37. Its value cells
    // stay empty although both slots carry statistics.
    EXPECT_EQ(textOf(rowOf(oblique, 37).cells[0]), "声速");
    EXPECT_EQ(textOf(rowOf(oblique, 37).cells[1]), "");
    office::PlacePagePicture(oblique, rows.rowsUsed + 1, rows.pictureLastRow, docx::PictureRef{});
    office::EndEditablePage(report, false, {});

    docx::Table& ct = office::AddPageTable(report, 3);
    // Built anew rather than changed, so that obliquePair does not carry over to the CT page.
    spec = curveSpec(3, 3, {curveSlot("1-2")});
    spec.ct = true;
    const office::WordBodyRows ctRows = office::WriteWordCurveRows(ct, 4, spec);
    EXPECT_EQ(ctRows.rowsUsed, 7);
    // The picture takes all 35 rows below the information rows and ends on the table's last row,
    // 42.
    EXPECT_EQ(ctRows.pictureLastRow, 7 + 35);
    EXPECT_EQ(ct.rowCount(), 42);
}

// Below one head row the block takes rows 2-9: the section names, the velocity and amplitude
// captions, then six rows of values. The picture gets the remaining rows 10-40.
TEST(WordHighwayRows, BlockOfEightRows) {
    for (const int n : {1, 3}) {
        SCOPED_TRACE(std::to_string(n) + " sections per page");
        office::WordReport report;
        docx::Table& table = office::AddPageTable(report, n);
        office::WordHighwayRows spec;
        spec.sectionsPerPage = n;
        office::WordHighwayColumn column;
        column.name = "1-2：850mm";
        column.velocity = {"4.500", "4.100", "4.3000", "0.1000", "0.0200", "4.0000"};
        column.amplitude = {"120.00", "100.00", "110.000", "3.000", "0.030", "104.000"};
        // Only one column is given even for three sections per page, so the cell counts below must
        // come from sectionsPerPage and not from the filled columns.
        spec.columns = {column};
        const office::WordBodyRows rows = office::WriteWordHighwayRows(table, 1, spec);
        EXPECT_EQ(rows.rowsUsed, 9);
        EXPECT_EQ(rows.pictureLastRow, 40);
        EXPECT_EQ(table.rowCount(), 40);
        // The name row has one cell per section, the rows under it two: for n = 3 that is 4 cells,
        // then 7.
        EXPECT_EQ(rowOf(table, 2).cells.size(), static_cast<size_t>(1 + n));
        for (int r = 3; r <= 9; ++r)
            EXPECT_EQ(rowOf(table, r).cells.size(), static_cast<size_t>(1 + 2 * n)) << r;
        EXPECT_EQ(textOf(rowOf(table, 2).cells[0]), "内定");
        // "内定" spans the name row and the caption row, so the first cell of row 3 only continues
        // it.
        EXPECT_EQ(rowOf(table, 3).cells[0].verticalMerge, VerticalMerge::Continue);
        EXPECT_EQ(textOf(rowOf(table, 2).cells[1]), "1-2：850mm");
        EXPECT_EQ(textOf(rowOf(table, 3).cells[1]), "声速|km/s");
        EXPECT_EQ(textOf(rowOf(table, 3).cells[2]), "幅度|dB");
        EXPECT_EQ(textOf(rowOf(table, 4).cells[0]), "最大值");
        EXPECT_EQ(textOf(rowOf(table, 9).cells[0]), "临界值");
        // Values start in row 4, so row 9 holds the sixth of each list; cell 2 is the first
        // section's amplitude.
        EXPECT_EQ(textOf(rowOf(table, 9).cells[2]), "104.000");
        // Centred throughout, the head row above the block too.
        for (const docx::TableRow& row : table.rows)
            for (const docx::TableCell& cell : row.cells)
                EXPECT_EQ(cell.paragraphs.front().format.alignment, docx::Alignment::Center);
        office::PlacePagePicture(table, rows.rowsUsed + 1, rows.pictureLastRow, docx::PictureRef{});
    }
    // An oblique pair keeps the velocity and amplitude captions only.
    office::WordReport report;
    docx::Table& table = office::AddPageTable(report, 2);
    office::WordHighwayRows spec;
    spec.sectionsPerPage = 2;
    spec.filled = false;
    office::WriteWordHighwayRows(table, 1, spec);
    // Unfilled, the name row is split like the rows below it, 1 + 2 x 2 cells, instead of one cell
    // per section.
    EXPECT_EQ(rowOf(table, 2).cells.size(), 5u);
    EXPECT_EQ(textOf(rowOf(table, 2).cells[0]), "");
    EXPECT_EQ(textOf(rowOf(table, 3).cells[3]), "声速|km/s");
    EXPECT_EQ(textOf(rowOf(table, 4).cells[0]), "");
}

// The texts fill the shown rows in order, caption and value joined by "：".
TEST(WordCustomHead, TextBlockSplitByTheShownRows) {
    office::WordCustomHead head;
    head.captions = {"工程名称", "桩号", "检测日期", "桩长", "自编"};
    head.values = {"大桥", "P3", "2017-10-10 09:30", "20.00m", ""};
    // A zero hides its row, so four entries give two rows: texts 1-2 in the first, texts 3-5 in
    // the second. The counts add up to the five captions.
    head.rowCells = {2, 0, 3, 0};
    head.tubeMap = true;
    office::WordReport report;
    docx::Table& table = office::AddPageTable(report, 4);
    const docx::PictureRef map{};
    EXPECT_EQ(office::WriteWordCustomHead(table, head, &map, 4), 2);
    EXPECT_EQ(table.rowCount(), 39);
    ASSERT_EQ(rowOf(table, 1).cells.size(), 3u);  // 2 texts and the map
    ASSERT_EQ(rowOf(table, 2).cells.size(), 4u);
    EXPECT_EQ(textOf(rowOf(table, 1).cells[1]), "桩号：P3");
    EXPECT_EQ(textOf(rowOf(table, 2).cells[0]), "检测日期：2017-10-10 09:30");
    // An empty value keeps its caption and colon.
    EXPECT_EQ(textOf(rowOf(table, 2).cells[2]), "自编：");
    // The map is one cell beside both text rows, so the second row only continues it.
    EXPECT_EQ(rowOf(table, 2).cells[3].verticalMerge, VerticalMerge::Continue);
    EXPECT_EQ(rowOf(table, 1).cells[0].paragraphs.front().markFormat.halfPoints, 22);
    EXPECT_EQ(rowWidth(rowOf(table, 1)), rowWidth(rowOf(table, 3)));

    // No shown row: one empty row; without the map it spans the table.
    head.rowCells = {0, 0, 0, 0};
    head.tubeMap = false;
    docx::Table& empty = office::AddPageTable(report, 3);
    // The head still takes one row when no text is shown, and the returned count says so; a caller
    // that goes on below the head needs that number.
    EXPECT_EQ(office::WriteWordCustomHead(empty, head, nullptr, 3), 1);
    ASSERT_EQ(rowOf(empty, 1).cells.size(), 1u);
    EXPECT_EQ(textOf(rowOf(empty, 1).cells[0]), "");
}

// A custom-head curve page, a print mode 2 page and an oblique pair's page,
// as a word processor reads them.
TEST(WordBodyRows, ReportOfThreePagesReadsBack) {
    office::WordReport report;
    // Added to the document once; the same reference then serves the pictures of all three pages.
    const docx::PictureRef picture =
        report.document.addPicture(docx::pictureFromBytes(testbmp::Bmp24(40, 30)));
    office::WordCustomHead head;
    head.captions = {"工程名称", "桩号", "检测日期", "桩长", "仪器型号"};
    head.values = {"大桥", "P3", "2017-10-10", "20.00m", "TKZ-MW7"};
    head.rowCells = {2, 0, 3, 0};
    docx::Table& custom = office::AddPageTable(report, 2);
    // The returned row count is passed on as the head of the curve rows, so that they start right
    // below the text block.
    const int headRows = office::WriteWordCustomHead(custom, head, nullptr, 2);
    office::WordCurveRows curve = curveSpec(2, 3, {curveSlot("1-2"), curveSlot("1-3")});
    office::WordBodyRows rows = office::WriteWordCurveRows(custom, headRows, curve);
    // Must come before rows is assigned again for the next page, since it holds the picture range
    // of this table only.
    office::PlacePagePicture(custom, rows.rowsUsed + 1, rows.pictureLastRow, picture);
    office::EndEditablePage(report, false, {});

    docx::Table& highway = office::AddPageTable(report, 2);
    office::WordHighwayRows block;
    block.sectionsPerPage = 2;
    block.columns = {{"1-2：850mm", {}, {}}};
    rows = office::WriteWordHighwayRows(highway, 1, block);
    office::PlacePagePicture(highway, rows.rowsUsed + 1, rows.pictureLastRow, picture);
    office::EndEditablePage(report, false, {});

    docx::Table& oblique = office::AddPageTable(report, 2);
    // The spec of the first page is reused with its three information rows, yet the oblique pair
    // writes a single caption row.
    curve.obliquePair = true;
    rows = office::WriteWordCurveRows(oblique, 4, curve);
    office::PlacePagePicture(oblique, rows.rowsUsed + 1, rows.pictureLastRow, picture);
    office::EndEditablePage(report, true, {});

    const auto path = testpile::FreshFolder("word-body-rows") / "body-rows.docx";
    docx::writeDocx(report.document, path.string());
    const testdocx::DocxDump dump = testdocx::readBack(path);
    ASSERT_TRUE(dump.ok);
    ASSERT_EQ(dump.tables.size(), 3u);

    const testdocx::TableDump& first = dump.tables[0];
    // The dump counts rows and columns from 0, so its indexes are one less than the row numbers
    // used when writing.
    EXPECT_EQ(first.rows, 2 + 3 + 35);
    EXPECT_EQ(first.cells[0][0].text, "工程名称：大桥");
    EXPECT_EQ(first.cells[1].back().text, "仪器型号：TKZ-MW7");
    // Positions covered by one merged cell report the same element, which is how the merges are
    // checked here: the first column over the three information rows.
    EXPECT_EQ(first.cells[2][0].element, first.cells[4][0].element);  // the first column
    EXPECT_EQ(first.cells[3][1].text, "跨距:850mm");
    // Opposite corners of the picture area, rows 6-35, belong to one cell, so the merge covers the
    // full width and height.
    EXPECT_EQ(first.cells[5][0].element, first.cells[34][first.columns - 1].element);  // picture
    EXPECT_EQ(first.cells[35][0].text, "");
    EXPECT_EQ(first.cells[39][0].text, "缺陷终");

    const testdocx::TableDump& second = dump.tables[1];
    EXPECT_EQ(second.rows, 40);
    EXPECT_EQ(second.cells[1][0].text, "内定");
    EXPECT_EQ(second.cells[1][0].element, second.cells[2][0].element);
    EXPECT_EQ(second.cells[2][second.columns - 1].text, "幅度|dB");
    EXPECT_EQ(second.cells[8][0].text, "临界值");
    // Rows 10-40 of the block page, down to the table's last row.
    EXPECT_EQ(second.cells[9][0].element, second.cells[39][second.columns - 1].element);

    const testdocx::TableDump& third = dump.tables[2];
    EXPECT_EQ(third.rows, 4 + 1 + 35);
    // Four head rows and one caption row put the picture in rows 6-35, the same range as on the
    // first page with its 2 + 3 rows.
    EXPECT_EQ(third.cells[5][0].element, third.cells[34][third.columns - 1].element);
    EXPECT_EQ(third.cells[37][0].text, "声幅");
}

}  // namespace
