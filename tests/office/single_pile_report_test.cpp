// Single-pile reports of generated piles, one after another in one
// document, read back by python-docx and converted by LibreOffice.
#include "office/single_pile_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "analysis/standard_classes.h"
#include "office/office_pdf.h"
#include "office/report_piles.h"
#include "platform/docx_package.h"
#include "support/docx_readback.h"
#include "support/pile_files.h"

namespace {

// A tube layout as the window draws it: the pile's outline with three tubes,
// as a 24-bit BMP.
std::string tubeLayoutBmp() {
    // Each BMP row must fill a multiple of four bytes; 240 * 3 = 720 already does, so no padding
    // is needed. The 54 bytes in front are the 14-byte file header and the 40-byte info header,
    // and the zero fill covers the fields not set below.
    constexpr int side = 240, stride = side * 3;
    std::string bmp(54 + stride * side, '\0');
    // BMP numbers are little-endian, so the lowest byte goes first: 3780, hex 0EC4, is stored as
    // C4 0E.
    const auto put = [&](int at, unsigned value, int bytes) {
        for (int i = 0; i < bytes; ++i) bmp[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    bmp[0] = 'B', bmp[1] = 'M';
    // File size, offset of the first pixel and size of the info header.
    put(2, static_cast<unsigned>(bmp.size()), 4), put(10, 54, 4), put(14, 40, 4);
    // Width, height, one plane and 24 bits per pixel.
    put(18, side, 4), put(22, side, 4), put(26, 1, 2), put(28, 24, 2);
    // Resolution in pixels per metre; 3780 is about 96 dpi, which makes the 240 pixels 63.5 mm
    // wide.
    put(38, 3780, 4), put(42, 3780, 4);
    const double c = side / 2.0;
    // The centres form a nearly equilateral triangle, each about 70 pixels from the middle.
    const double tubes[3][2] = {{c, c - 70}, {c - 61, c + 35}, {c + 61, c + 35}};
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const double r = std::hypot(x - c, y - c);
            // The outline is a ring about 3 pixels thick at radius 100; the tubes are filled discs
            // of radius 9.
            bool ink = std::abs(r - 100) < 1.5;
            for (const auto& tube : tubes) ink = ink || std::hypot(x - tube[0], y - tube[1]) < 9;
            const char value = ink ? 0 : static_cast<char>(255);
            // A positive height means the rows are stored bottom up, so y = 0 goes into the last
            // row, 239. Three equal bytes give black or white.
            std::fill_n(bmp.begin() + 54 + (side - 1 - y) * stride + x * 3, 3, value);
        }
    }
    return bmp;
}

// The tables are pointers into the report's own body. Collect them only after the last write,
// since a growing body may move its blocks, and do not copy this struct, as the copy would point
// into the original.
struct Written {
    office::WordReport report;
    std::vector<const docx::Table*> tables;
};

// Adds to the list without clearing it, so it is called once per Written.
void collectTables(Written& written) {
    for (const auto& block : written.report.document.body)
        if (const auto* table = std::get_if<docx::Table>(&block)) written.tables.push_back(table);
}

TEST(SinglePileReport, ThreePilesWithPictureConclusionAndPageBreaks) {
    auto piles = reportpiles::makeThreePiles();
    auto& defective = piles[0].built->sections[0];
    // Two defects in slot pairs 0 with 5 and 1 with 6, to be joined in one conclusion.
    defective.m_fDefect[0] = 3.2f, defective.m_fDefect[5] = 3.6f;
    defective.m_fDefect[1] = 10.0f, defective.m_fDefect[6] = 10.4f;
    const auto picture = docx::pictureFromBytes(tubeLayoutBmp());
    const auto standard = CreateAlgorithm(3);
    Written written;
    for (auto& pile : piles) {
        // A copy, so the fields filled in here do not change the generated pile.
        PileHeaderRecord header = pile.header();
        header.m_strUnit = "滨江工程检测中心";
        header.m_strInstrument = "tkz-mw-6";
        header.m_strStrength = "c30";
        header.m_strPerson = "张工";
        header.m_strClient = "滨江建设集团";
        header.m_strSupervisor = "滨江监理公司";
        header.m_fTopElevation = 12.5f;
        header.m_fBottomElevation = 6.5f;
        // Comparing addresses picks out the third pile, because the loop runs by reference.
        header.m_fTestedLength = &pile == &piles[2] ? -1.0f : 6.0f;  // last one never set
        office::writeSinglePileReport(written.report, header, &picture, pile.sections(), 0,
                                      *standard);
    }
    collectTables(written);
    ASSERT_EQ(written.tables.size(), 6u);  // per pile: identification, the rest joined
    // Every row of every block is 70 pt wider than the width the table was made with.
    const int textWidth = written.report.document.lastSection.textWidth();
    for (size_t i = 0; i < written.tables.size(); ++i) {
        for (const auto& row : written.tables[i]->rows) {
            // Integer division drops the remainder, so the created width can fall short of the
            // text width: 9000 twips in 7 columns give 1285 * 7 = 8995. The expected width has to
            // be rounded the same way.
            const int made = textWidth / row.columnsAtCreation * row.columnsAtCreation;
            const int width = std::accumulate(
                row.cells.begin(), row.cells.end(), 0,
                [](int sum, const docx::TableCell& cell) { return sum + cell.widthTwips; });
            EXPECT_EQ(width, made + 70 * docx::kTwipsPerPoint) << "table " << i;
        }
    }

    const auto folder = testpile::FreshFolder("single-pile-report");
    const auto path = folder / "single-pile-report.docx";
    docx::writeDocx(written.report.document, path.string());
    const auto dump = testdocx::readBack(path);
    ASSERT_TRUE(dump.ok);
    // One picture and one page break for each of the three piles.
    EXPECT_EQ(dump.pictures, 3);
    EXPECT_EQ(dump.pageBreaks, 3);
    EXPECT_EQ(std::ranges::count(dump.paragraphs, "超声波单桩检测报告"), 3);
    ASSERT_EQ(dump.tables.size(), 6u);

    const auto& id = dump.tables[0];
    EXPECT_EQ(id.cells[0][0].text, "项目名称");
    EXPECT_EQ(id.cells[0][3].text, "A#12");
    EXPECT_EQ(id.cells[3][1].text, GetStandardCode(piles[0].header()));
    const auto tester = [&](int r) { return id.cells[r].back(); };
    // The same element in both rows shows that the tester's cell is merged downwards.
    EXPECT_EQ(tester(1).element, tester(2).element);
    EXPECT_EQ(tester(1).text, "张工");

    const auto& t = dump.tables[1];
    ASSERT_EQ(t.rows, 4 + 9);  // second block, then caption, six section rows, remarks, conclusion
    const auto& top = t.cells[0];
    EXPECT_EQ(top.front().text, "施工日期");
    EXPECT_EQ(top.back().text, "TKZ-MW6");  // "tkz-mw-6" spelt as every page spells it
    EXPECT_NE(std::ranges::find_if(t.cells[1], [](auto& c) { return c.text == "C30"; }),
              t.cells[1].end());
    // The picture cell spans the caption, section and remarks rows.
    for (int r = 5; r < 12; ++r) EXPECT_EQ(t.cells[r][0].element, t.cells[4][0].element) << r;
    // The conclusion row lies below the picture cell and is not part of it.
    EXPECT_NE(t.cells[12][0].element, t.cells[4][0].element);
    // A cell spanning several grid columns is read back once per column. Keeping a text only where
    // the element differs from its left neighbour gives each cell once.
    const auto texts = [&](int r) {
        std::vector<std::string> out;
        for (size_t c = 0; c < t.cells[r].size(); ++c)
            if (c == 0 || t.cells[r][c].element != t.cells[r][c - 1].element)
                out.push_back(t.cells[r][c].text);
        return out;
    };
    EXPECT_EQ(texts(4), (std::vector<std::string>{"", " 测试结果", "Vm|(Km/s)", "Am|(dB)",
                                                  "VD|(Km/s)", "AD|(dB)"}));
    const auto first = texts(5);
    ASSERT_EQ(first.size(), 6u);
    // Section names have no hyphen in this report: tubes 1 and 2 give "12".
    EXPECT_EQ(first[1], "12");
    EXPECT_EQ(first[3], "120.5");
    EXPECT_EQ(first[4], "3.800");
    EXPECT_EQ(texts(7)[1], "23");
    // The pile has three sections in rows 5 to 7; the block is filled up to six rows, so row 8 is
    // blank.
    EXPECT_EQ(texts(8)[1], "");
    EXPECT_EQ(texts(11), (std::vector<std::string>{"", "注备", ""}));
    EXPECT_EQ(texts(12),
              (std::vector<std::string>{"检测结果:|        12面距桩顶3.20米～3.60米，10.00米～"
                                        "10.40米处有缺陷;|||||"}));
    // The tested length: written where set, empty where never set.
    const auto testedLength = [&](const testdocx::TableDump& table) {
        const auto& row = table.cells[2];
        const auto caption =
            std::ranges::find_if(row, [](auto& c) { return c.text == "测时桩长（m）"; });
        if (caption == row.end()) return std::string("?");
        const auto value = std::find_if(caption, row.end(),
                                        [&](auto& c) { return c.element != caption->element; });
        return value == row.end() ? std::string("?") : value->text;
    };
    EXPECT_EQ(testedLength(t), "6.00");
    // Each pile has two tables, so index 5 is the second table of the third pile.
    EXPECT_EQ(testedLength(dump.tables[5]), "");
    // The pile without an included section.
    EXPECT_EQ(dump.tables[5].cells[12][0].text, "检测结果:|        桩身完整||||");

    const auto pdf = testdocx::convertToPdf(path, folder);
    EXPECT_FALSE(pdf.empty());
    // The tube layout keeps off its cell's top and bottom borders, which
    // its white ground covered, as LibreOffice lays the page out: the
    // bottom border runs from the frame to the results under "注备".
    EXPECT_TRUE(testdocx::pdfRuleUnder(pdf, "管口标高", "测试"));
    const std::vector<testdocx::PdfWord> words = testdocx::pdfWords(pdf, 1);
    // Returns an iterator into words, which must stay alive and unchanged while it is used.
    const auto wordOf = [&words](std::string_view text) {
        return std::ranges::find_if(
            words, [text](const testdocx::PdfWord& word) { return word.text.starts_with(text); });
    };
    const auto remarks = wordOf("注备"), result = wordOf("检测结果");
    ASSERT_NE(remarks, words.end());
    ASSERT_NE(result, words.end());
    // The search band lies between the bottom of the remarks caption and the top of the
    // conclusion, and stops 8 short of the caption's left edge. A thin line can land differently
    // on the pixels at each resolution, so several are tried.
    for (const int dpi : {72, 90, 96, 144})
        EXPECT_TRUE(testdocx::pdfHasRule(pdf, 1, result->left, remarks->bottom, remarks->left - 8,
                                         result->top, dpi))
            << dpi << " dpi";
    reportpiles::keepOutput(path);
    // The README's picture when VELTOR_SHOT_DIR is set.
    savePagesPicture(pdf, "single-pile-report", 1, 1);
}

// Rows of the results block and the conclusion follow the included sections.
TEST(SinglePileReport, RowsFollowIncludedSectionsInAnySlot) {
    auto piles = reportpiles::makeThreePiles();
    auto& built = *piles[2].built;
    const auto standard = CreateAlgorithm(3);
    // The results block has a caption, at least six section rows, remarks and conclusion: none or
    // six sections give 6 + 3 = 9 rows, seven give 10.
    const struct {
        std::vector<int> slots;
        int variant;
        int blockRows;
    } cases[] = {{{}, 1, 9}, {{0, 1, 2, 3, 4, 5, 6}, 2, 10}, {{0, 2, 4, 7, 9, 13}, 3, 9}};
    for (const auto& c : cases) {
        // The same pile serves all cases, so the sections of the previous one are switched off
        // first.
        for (auto& section : built.sections) section.m_bShown = false;
        for (int slot : c.slots) {
            built.sections[slot].m_bShown = true;
            built.sections[slot].m_nTube1 = 0;
            // The name can be worked out from the slot: slot 13 gives tube 13 % 5 = 3, "D", and so
            // "AD".
            built.sections[slot].m_nTube2 = slot % 5;
        }
        if (!c.slots.empty()) {
            // Set for the second case too, where slot 13 is not included, to show that such a
            // defect stays out of the conclusion.
            built.sections[13].m_fDefect[0] = 2.0f;
            built.sections[13].m_fDefect[5] = 2.5f;
        }
        Written written;
        written.report.tubeSymbolStyle = 2;
        // No picture is passed here, so the block is also built without one.
        office::writeSinglePileReport(written.report, built.header, nullptr, piles[2].sections(),
                                      c.variant, *standard);
        collectTables(written);
        ASSERT_EQ(written.tables.size(), 2u);
        const auto& t = *written.tables[1];
        // Variants 1 and 3 have three rows before the results caption, variant 2 has four.
        const int second = c.variant == 1 || c.variant == 3 ? 3 : 4;
        ASSERT_EQ(t.rowCount(), second + c.blockRows);
        const auto& closing = t.rows.back().cells.front();
        ASSERT_EQ(t.rows.back().cells.size(), 1u);
        std::string conclusion;
        // The loop goes over paragraphs and adds a bar after each run, so paragraphs without runs
        // leave no trace in the text.
        for (const auto& run : closing.paragraphs)
            for (const auto& item : run.content) conclusion += std::get<docx::Run>(item).text + "|";
        for (size_t i = 0; i < c.slots.size(); ++i) {
            // Skips the second block and the caption row. Cell 0 is the picture column, so the
            // name is in cell 1.
            const auto& cells = t.rows[second + 1 + i].cells;
            const std::string name = std::string("A") + static_cast<char>('A' + c.slots[i] % 5);
            EXPECT_EQ(std::get<docx::Run>(cells[1].paragraphs[0].content[0]).text, name);
        }
        if (std::ranges::find(c.slots, 13) == c.slots.end())
            EXPECT_EQ(conclusion, "检测结果:|        桩身完整|");
        else
            EXPECT_EQ(conclusion, "检测结果:|        AD面距桩顶2.00米～2.50米处有缺陷;|");
        // Clears the start so that the defect does not carry over into the next case.
        built.sections[13].m_fDefect[0] = -1.0f;
    }
}

}  // namespace
