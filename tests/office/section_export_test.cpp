// "导出到EXCEL": the open pile's section tables as openpyxl reads them back.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>

#include "analysis/algorithm.h"
#include "analysis/standard_classes.h"
#include "office/excel_exports.h"
#include "office/excel_fixture.h"
#include "office/office_excel.h"
#include "office/office_pdf.h"
#include "office/section_table.h"
#include "platform/messages.h"
#include "support/docx_readback.h"
#include "support/failing_writes.h"
#include "support/tied_speeds.h"
#include "support/xlsx_dump.h"

namespace fs = std::filesystem;

namespace {

class SectionExport : public ExcelFixture {
protected:
    // Runs the command; the workbook handed to the desktop.
    std::string exportWorkbook() {
        const size_t before = port.openedFiles.size();
        OnExportExcel(*doc);
        EXPECT_EQ(port.openedFiles.size(), before + 1);
        return port.openedFiles.size() > before ? port.openedFiles.back() : std::string();
    }

    // Sections 1, 4 and 7 hold data; section 5 is in use but its range runs
    // past its points.
    void loadSectionsOneFourSeven() {
        testpile::PileSpec spec = smallSpec();
        spec.pairs = {{0, 1}, {0, 2}, {1, 2}, {0, 2}, {1, 2}, {0, 1}, {1, 2}};
        load(spec);
        for (int i : {1, 2, 5}) section(i).m_bShown = false;
        section(4).m_nLastPoint = section(4).GetCount() + 3;
    }

    std::array<const CSamList*, kSectionCount> constSections() {
        std::array<const CSamList*, kSectionCount> out{};
        for (int i = 0; i < kSectionCount; ++i) out[i] = doc->m_pSections[i].get();
        return out;
    }
};

// Side by side, an empty narrow column parts each table from the next, so
// that a right-aligned number never runs into the next table's labels
// ("39.215最大值"), and each column is as wide as its longest number.
TEST_F(SectionExport, SideBySideBlocksStartAtColumnsAIQWithAGapBetween) {
    loadSectionsOneFourSeven();
    section(0).m_pPsdCurve[0] = 123456.78f;  // "123456.78" needs ten characters
    doc->m_printSetup.sectionsPerPage = 3;
    const std::string path = exportWorkbook();
    EXPECT_EQ(fs::path(path).parent_path(), exportFolder());
    EXPECT_EQ(fs::path(path).filename(), "P7.xlsx");
    EXPECT_TRUE(port.messages.empty());

    const WorkbookDump dump = dumpWorkbook(path);
    ASSERT_TRUE(dump.ok);
    EXPECT_EQ(dump.sheets, std::vector<std::string>{"Sheet1"});
    const char* captions[] = {"A1", "I1", "Q1"};
    const char* expected[] = {"1-2跨距：600mm", "1-3跨距：600mm", "2-3跨距：600mm"};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(captions[k]);
        ASSERT_TRUE(dump.cell("Sheet1", captions[k]));
        EXPECT_EQ(dump.cell("Sheet1", captions[k])->value, expected[k]);
    }
    EXPECT_FALSE(dump.cell("Sheet1", "Y1"));  // the fourth block never started
    ASSERT_TRUE(dump.cell("Sheet1", "K2"));
    EXPECT_EQ(dump.cell("Sheet1", "K2")->value, "声速\nkm/s");
    EXPECT_TRUE(dump.cell("Sheet1", "K2")->wrap);
    EXPECT_EQ(dump.cell("Sheet1", "I9")->value, "深度\nm");
    EXPECT_EQ(dump.cell("Sheet1", "I8")->value, "离差");
    for (int row = 1; row <= 9 + section(0).GetCount(); ++row)
        for (const char* gap : {"H", "P"})
            EXPECT_FALSE(dump.cell("Sheet1", gap + std::to_string(row))) << gap << row;
    for (int column : {8, 16})
        EXPECT_NEAR(dump.widthOf("Sheet1", column), storedColumnWidth(2.0), 0.01);
    // The PSD column of the first table (F) widens for its longest number;
    // the depth columns keep their 7 characters, as the sheet does beyond.
    EXPECT_NEAR(dump.widthOf("Sheet1", 6), storedColumnWidth(10.0), 0.01);
    for (int column : {1, 9, 17, 24, 200})
        EXPECT_NEAR(dump.widthOf("Sheet1", column), storedColumnWidth(7.0), 0.01) << column;
    EXPECT_DOUBLE_EQ(dump.heights.at("Sheet1").at(2), 30.0);
}

TEST_F(SectionExport, NumbersAreTheCoreStatisticsOfThePile) {
    loadSectionsOneFourSeven();
    const WorkbookDump dump = dumpWorkbook(exportWorkbook());
    ASSERT_TRUE(dump.ok);

    // The third block (column Q) is section 7.
    const CSamList& s = section(6);
    const int n = s.m_nLastPoint - s.m_nFirstPoint + 1;
    const float* v = s.m_pSpeedCurve.data() + s.m_nFirstPoint;
    const float* a = s.m_pAmpCurve.data() + s.m_nFirstPoint;
    const float* f = s.m_pFreqCurve.data() + s.m_nFirstPoint;
    const auto all = constSections();
    CAlgorithm& standard = *doc->m_pAlgorithm;
    float mean = 0, sd = 0, cv = 0;
    standard.CalcSpeedCriticalEx(v, n, all.data(), 6, mean, sd, cv, 0);
    const float vc = standard.CalcSpeedCritical(v, n, all.data(), 6, 0);
    const float ac = standard.CalcAmpCritical(a, n, &s, 0);
    struct Expected {
        const char* cell;
        double value;
        double tolerance;
        const char* format;
    };
    for (const Expected& e : {
             Expected{"S3", CAlgorithm::MaxSelected(v, n, &s, 0), 5e-4, "0.000"},
             Expected{"S4", CAlgorithm::MinSelected(v, n, &s, 0), 5e-4, "0.000"},
             Expected{"S5", mean, 5e-4, "0.000"},
             Expected{"S6", vc, 5e-4, "0.000"},
             Expected{"S7", sd, 5e-4, "0.000"},
             Expected{"S8", cv, 5e-5, "0.00%"},
             Expected{"T5", CAlgorithm::MeanSelected(a, n, &s, 0), 5e-3, "0.00"},
             Expected{"T6", ac, 5e-3, "0.00"},
             Expected{"U6", 0.0, 0.0, "0.0"},
             Expected{"W5", CAlgorithm::MeanSelected(f, n, &s, 0), 5e-4, "0.000"},
             // First point row: depth, spacing, velocity, amplitude of point 0.
             Expected{"Q10", s.m_nodes[0]->m_fSourDepth, 5e-3, "0.00"},
             Expected{"R10", 600.0, 0.5, "0"},
             Expected{"S10", s.m_pSpeedCurve[0], 5e-4, "0.000"},
             Expected{"T10", s.m_pAmpCurve[0], 5e-2, "0.0"},
             Expected{"W20", s.m_pFreqCurve[10], 5e-4, "0.000"},
         }) {
        SCOPED_TRACE(e.cell);
        const DumpedCell* cell = dump.cell("Sheet1", e.cell);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->type, "n");
        EXPECT_NEAR(cell->number(), e.value, e.tolerance);
        EXPECT_EQ(cell->format, e.format);
    }
    // The PSD column has no critical value, deviation or dispersion; the
    // table ends with the last analysed point.
    EXPECT_FALSE(dump.cell("Sheet1", "V6"));
    EXPECT_FALSE(dump.cell("Sheet1", "V7"));
    EXPECT_TRUE(dump.cell("Sheet1", "Q" + std::to_string(9 + n)));
    EXPECT_FALSE(dump.cell("Sheet1", "Q" + std::to_string(10 + n)));
}

// Fourteen equal velocities under two higher ones over the deepest 16
// points of 2-3 (the section narrowed at its head): enough values, yet
// JGJ106-2014's two-sided iteration runs out of them, and as that standard
// takes its critical value from every section's iteration, no section of
// the pile is judged. Each table says "无法判定" for both critical values,
// shows no velocity or amplitude statistic, and says why under its points.
TEST_F(SectionExport, SectionsWhoseIterationFailsSayWhyInsteadOfStatistics) {
    testpile::PileSpec spec = smallSpec();
    spec.pileLength = 3.4f;        // 17 points
    spec.velocityScatter = 0.03f;  // no ties of their own in 1-2 and 1-3
    load(spec);
    doc->m_header.m_nStandard = 2;
    doc->m_pAlgorithm = CreateAlgorithm(2);
    doc->m_printSetup.sectionsPerPage = 3;
    // In output as the file had them: the whole-pile mean takes each.
    for (int i = 0; i < 3; ++i) section(i).m_nOutputState = section(i).m_nReadOutputState = 1;
    testpile::NarrowWithSpeeds(section(2), testpile::TiedSpeeds());

    const WorkbookDump dump = dumpWorkbook(exportWorkbook());
    ASSERT_TRUE(dump.ok);
    const std::string pileWide =
        "无法判定桩身完整性类别：JGJ106-2014由全桩各剖面的统计得出声速临界值，"
        "剖面2-3的声速无法统计，没有声速临界值。";
    const struct {
        std::array<char, 2> columns;  // first and last column of the block
        int reasonRow;                // under the points
        std::string reason;
    } blocks[] = {
        {{'A', 'G'}, 27, "剖面1-2" + pileWide},
        {{'I', 'O'}, 27, "剖面1-3" + pileWide},
        {{'Q', 'W'},
         26,
         "剖面2-3的声速按JGJ106-2014统计时，迭代逐次剔除低于临界值的声速后参与统计的不足两个，"
         "没有声速平均值和临界值，无法判定桩身完整性类别。"},
    };
    const auto at = [](char column, int offset, int row) {
        return std::string(1, static_cast<char>(column + offset)) + std::to_string(row);
    };
    for (const auto& block : blocks) {
        const char left = block.columns[0];
        SCOPED_TRACE(std::string(1, left));
        for (int row = 3; row <= 8; ++row)
            for (const int velocityOrAmplitude : {2, 3}) {
                const DumpedCell* cell = dump.cell("Sheet1", at(left, velocityOrAmplitude, row));
                if (row != 6) {
                    EXPECT_FALSE(cell) << row;
                } else {
                    ASSERT_TRUE(cell);
                    EXPECT_EQ(cell->value, "无法判定");
                }
            }
        EXPECT_TRUE(dump.cell("Sheet1", at(left, 4, 5)));  // the travel times stay
        const DumpedCell* reason = dump.cell("Sheet1", at(left, 0, block.reasonRow));
        ASSERT_TRUE(reason);
        EXPECT_EQ(reason->value, block.reason);
        EXPECT_TRUE(reason->wrap);
        EXPECT_TRUE(dump.merged("Sheet1", at(left, 0, block.reasonRow) + ":" +
                                              at(block.columns[1], 0, block.reasonRow)));
        // Two lines at least: the reason is wider than the table.
        EXPECT_GE(dump.heights.at("Sheet1").at(block.reasonRow), 2 * kSectionTextLineHeight);
    }
}

// A travel time needs a pick, a PSD the picks of two neighbouring points: a
// section without picks has neither statistics (the time's critical value
// included), one picked every other point no PSD at all. Their cells are
// empty, as a point's missing time and velocity are.
TEST_F(SectionExport, TimesAndPsdsASectionHasNotAreEmptyCells) {
    load(smallSpec());
    doc->m_printSetup.sectionsPerPage = 3;
    CSamList& none = section(0);
    CSamList& alternate = section(1);
    for (auto& node : none.m_nodes) node->m_nArrival = 0;
    for (size_t i = 1; i < alternate.m_nodes.size(); i += 2) alternate.m_nodes[i]->m_nArrival = 0;
    none.BuildPointCurves();
    alternate.BuildPointCurves();

    const WorkbookDump dump = dumpWorkbook(exportWorkbook());
    ASSERT_TRUE(dump.ok);
    const auto at = [](char column, int row) { return std::string(1, column) + std::to_string(row); };
    const int lastRow = 9 + none.GetCount();
    for (int row = 3; row <= lastRow; ++row) {
        SCOPED_TRACE(row);
        if (row == 9) continue;  // the points' head
        EXPECT_FALSE(dump.cell("Sheet1", at('E', row)));  // 1-2: travel time
        EXPECT_FALSE(dump.cell("Sheet1", at('F', row)));  // 1-2: PSD
        EXPECT_FALSE(dump.cell("Sheet1", at('N', row)));  // 1-3: PSD
    }
    EXPECT_TRUE(dump.cell("Sheet1", at('M', 3)));  // 1-3 keeps its travel times
    EXPECT_TRUE(dump.cell("Sheet1", at('V', 3)));  // 2-3 its PSD
}

TEST_F(SectionExport, OneSectionPerPageGivesSheetsWithWaves) {
    load(smallSpec());
    doc->m_printSetup.sectionsPerPage = 1;
    const WorkbookDump dump = dumpWorkbook(exportWorkbook());
    ASSERT_TRUE(dump.ok);
    EXPECT_EQ(dump.sheets, (std::vector<std::string>{"1-2剖面", "1-3剖面", "2-3剖面", "Sheet1"}));
    EXPECT_FALSE(dump.cells.count("Sheet1"));  // stays as the workbook began

    const CSamList& s = section(1);
    EXPECT_EQ(dump.cell("1-3剖面", "A1")->value, "1-3跨距：600mm");
    EXPECT_EQ(dump.cell("1-3剖面", "A9")->value, "深度\nm");
    // Point row 10 onward; its wave from column I, relative to the zero line.
    const CSamNode& point = *s.m_nodes[3];
    EXPECT_NEAR(dump.cell("1-3剖面", "A13")->number(), point.m_fSourDepth, 5e-3);
    for (int i : {0, 40, 127}) {
        SCOPED_TRACE(i);
        const DumpedCell* sample = dump.cell("1-3剖面", columnLetters(9 + i) + "13");
        ASSERT_TRUE(sample);
        EXPECT_EQ(sample->number(), point.m_pWave[i] - 2048.0);
    }
    EXPECT_FALSE(dump.cell("1-3剖面", columnLetters(9 + 128) + "13"));
}

TEST_F(SectionExport, CtSheetsKeepTheirSectionsApart) {
    testpile::PileSpec spec = smallSpec();
    spec.tubeCount = 4;
    spec.pairs = {{0, 1}, {0, 1}, {0, 2}};
    load(spec, "TKZ-MWCT");
    doc->m_printSetup.sectionsPerPage = 1;
    const WorkbookDump dump = dumpWorkbook(exportWorkbook());
    EXPECT_EQ(dump.sheets,
              (std::vector<std::string>{"1-2P剖面", "1-2X剖面", "1-3P剖面", "Sheet1"}));
}

TEST_F(SectionExport, ATubePairTwiceGetsASecondName) {
    testpile::PileSpec spec = smallSpec();
    spec.pairs = {{0, 1}, {0, 1}};
    load(spec);
    doc->m_printSetup.sectionsPerPage = 1;
    const WorkbookDump dump = dumpWorkbook(exportWorkbook());
    EXPECT_EQ(dump.sheets, (std::vector<std::string>{"1-2剖面", "1-2剖面(2)", "Sheet1"}));
}

TEST_F(SectionExport, RefusedWithoutAPileOrPrintContent) {
    OnExportExcel(*doc);
    EXPECT_EQ(port.messages, std::vector<std::string>{std::string(msg::kOpenFileFirst)});

    load(smallSpec());
    port.messages.clear();
    doc->m_printSetup.printCurves = 0;
    OnExportExcel(*doc);
    EXPECT_EQ(port.messages, std::vector<std::string>{std::string(msg::kNoPrintContent)});
    EXPECT_TRUE(port.openedFiles.empty());
    EXPECT_FALSE(fs::exists(exportFolder()) && !fs::is_empty(exportFolder()));
}

TEST_F(SectionExport, EachExportIsANewFile) {
    load(smallSpec());
    const std::string first = exportWorkbook();
    const std::string second = exportWorkbook();
    EXPECT_EQ(fs::path(second).filename(), "P7(2).xlsx");
    EXPECT_TRUE(fs::exists(first));
}

TEST_F(SectionExport, AFolderThatCannotBeMadeStopsTheExport) {
    load(smallSpec());
    std::ofstream(exportFolder()) << "a file where the folder should be";
    OnExportExcel(*doc);
    EXPECT_EQ(port.messages,
              std::vector<std::string>{testpile::SaidFailure(
                  msg::kExcelNewFileFailed, exportFolder(), "同名的文件占据了它的位置")});
    EXPECT_TRUE(port.openedFiles.empty());
    fs::remove(exportFolder());
}

TEST_F(SectionExport, AWorkbookTheDesktopCannotOpenIsReportedButKept) {
    load(smallSpec());
    port.desktopOpens = false;
    OnExportExcel(*doc);
    ASSERT_EQ(port.openedFiles.size(), 1u);
    EXPECT_EQ(port.messages,
              std::vector<std::string>{std::string(msg::kExcelOpenFailed) + port.openedFiles[0]});
    EXPECT_TRUE(fs::exists(port.openedFiles[0]));
}

TEST_F(SectionExport, WritersNeedTheNamedSheet) {
    load(smallSpec());
    OfficeExcel excel(port);
    ASSERT_TRUE(excel.Create((exportFolder().parent_path() / "direct.xlsx").string()));
    std::array<CSamList*, kSectionCount> sections{};
    for (int i = 0; i < kSectionCount; ++i) sections[i] = doc->m_pSections[i].get();
    excel.WriteSectionTables("Sheet9", sections, 0, *doc->m_pAlgorithm, 1, 1, 0, doc->m_header);
    excel.WriteSectionSheet("Sheet9", sections, 0, *doc->m_pAlgorithm, 0, doc->m_header);
    EXPECT_EQ(port.messages, (std::vector<std::string>{std::string(msg::kExcelGetSheetFailed),
                                                       std::string(msg::kExcelNewSheetFailed)}));
    // "sheet1" names the first sheet in any case.
    excel.WriteSectionTables("sheet1", sections, 0, *doc->m_pAlgorithm, 1, 1, 0, doc->m_header);
    EXPECT_EQ(port.messages.size(), 2u);
    EXPECT_EQ(excel.SheetNames(), std::vector<std::string>{"Sheet1"});
}

// LibreOffice prints the side-by-side sheet; with VELTOR_SHOT_DIR set its
// pages become that folder's excel-section-results.png.
TEST_F(SectionExport, LibreOfficePrintsTheSectionTables) {
    if (!libreOfficePresent())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed; scripts/setup installs it";
    testpile::PileSpec spec;  // 20 points of 1024 samples, a weak zone at 2.0-2.6 m
    spec.tubeCount = 3;
    spec.pileLength = 4.0f;
    spec.spacing = 0.6f;
    spec.defects = {{2.0f, 2.6f, 0.8f, 12.0f, {}}};
    load(spec);
    const std::string workbook = exportWorkbook();
    const fs::path pdf = convertToPdf(workbook);
    ASSERT_FALSE(pdf.empty());
    // Every number stands whole ("###" stands for one its column cuts), and
    // a label of a table printed beside another a few points clear of the
    // number before it on its line. No page cuts a table: a page shows each
    // of its tables whole, caption (uncut) and first and last column alike.
    std::vector<std::string> captions;
    for (int page = 1;; ++page) {
        const std::vector<testdocx::PdfWord> words = testdocx::pdfWords(pdf, page);
        if (words.empty()) break;
        const auto count = [&words](std::string_view text) {
            return std::ranges::count_if(
                words, [text](const testdocx::PdfWord& word) { return word.text == text; });
        };
        const auto shown = std::ranges::count_if(words, [&](const testdocx::PdfWord& word) {
            if (word.text.find("跨距：") == std::string::npos) return false;
            captions.push_back(word.text);
            return true;
        });
        EXPECT_EQ(count("深度"), shown) << "page " << page;
        EXPECT_EQ(count("kHz"), 2 * shown) << "page " << page;  // over statistics and points
        for (const testdocx::PdfWord& label : words) {
            EXPECT_EQ(label.text.find("###"), std::string::npos);
            if (label.text != "最大值" && label.text != "离差") continue;
            for (const testdocx::PdfWord& before : words)
                if (before.right <= label.left + 1 && before.right > label.left - 40 &&
                    before.bottom > label.top && before.top < label.bottom) {
                    EXPECT_GE(label.left - before.right, 3.0) << before.text << " " << label.text;
                }
        }
    }
    std::sort(captions.begin(), captions.end());
    captions.erase(std::unique(captions.begin(), captions.end()), captions.end());
    EXPECT_EQ(captions,
              (std::vector<std::string>{"1-2跨距：600mm", "1-3跨距：600mm", "2-3跨距：600mm"}));
    savePagesPicture(pdf, "excel-section-results", 3, 3);
}

}  // namespace
