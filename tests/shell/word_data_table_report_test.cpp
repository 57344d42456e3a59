// The data-table pages of the editable Word report of the generated pile,
// read back by python-docx: captions, spans, the statistics head and the
// data rows hold the core's numbers, and the page table ends with the data.
#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>

#include "../print/print_piles.h"
#include "drawing/draw_ana_curve.h"
#include "model/point_readings.h"
#include "office/word_report.h"
#include "platform/docx_package.h"
#include "platform/numbers.h"
#include "print/print_view.h"
#include "shell/frame_fixture.h"
#include "shell/output_panes.h"
#include "support/docx_readback.h"
#include "support/pile_files.h"

namespace {

// The distinct cells of table row `row`, left to right.
std::vector<testdocx::Cell> RowCells(const testdocx::TableDump& table, int row) {
    std::vector<testdocx::Cell> out;
    for (const testdocx::Cell& cell : table.cells[static_cast<size_t>(row)])
        if (out.empty() || out.back().element != cell.element) out.push_back(cell);
    return out;
}

// The first section's last data row (of `rows`) is filled and the row
// below it, if any, is empty; data start at `firstTop` on the first page,
// at `laterTop` on the others.
void ExpectLastRow(const std::vector<testdocx::TableDump>& tables, int rows, int firstTop,
                   int laterTop) {
    const size_t page = static_cast<size_t>((rows - 1) / 50);
    const int within = (rows - 1) % 50;
    ASSERT_LT(page, tables.size());
    const testdocx::TableDump& table = tables[page];
    const size_t row = static_cast<size_t>((page == 0 ? firstTop : laterTop) + within);
    ASSERT_LT(row, table.cells.size());
    EXPECT_FALSE(table.cells[row][0].text.empty());
    if (row + 1 < table.cells.size()) {
        EXPECT_TRUE(table.cells[row + 1][0].text.empty());
    }
}

class WordDataTableReportTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        pile = printpiles::LoadThreeTube(*doc);
        frame->RefreshFromDocument();
        frame->OnViewAnalysisOutput();
        QApplication::processEvents();
        PrintSettings& settings = doc->m_printSetup;
        settings.printCurves = settings.printWaveTrain = settings.printGreyScale = 0;
        settings.printPointTable = 0;
        settings.printDataTable = 1;
        settings.wordEditable = 1;
        folder = testpile::FreshFolder("word-data-table");
    }

    // The report's tables as python-docx reads them.
    std::vector<testdocx::TableDump> Tables(const std::string& name) {
        CPrintView* view = FindPrintView(*frame);
        EXPECT_NE(view, nullptr);
        if (!view) return {};
        const auto report = view->ExportWordReport();
        EXPECT_NE(report, nullptr);
        if (!report) return {};
        const std::filesystem::path path = folder / name;
        docx::writeDocx(report->document, path.string());
        const testdocx::DocxDump dump = testdocx::readBack(path);
        EXPECT_TRUE(dump.ok);
        EXPECT_LE(dump.pictures, view->m_nTotalPages);  // tube maps only, no page pictures
        return dump.tables;
    }

    PrintSettings& settings() { return doc->m_printSetup; }
    const CSamList& Section(int index) { return *doc->m_pSections[static_cast<size_t>(index)]; }
    std::string Pair(int index, const char* separator) {
        const char base = settings().tubeSymbols == 1   ? 'A'
                          : settings().tubeSymbols == 2 ? 'a'
                                                        : '1';
        return std::string(1, static_cast<char>(base + Section(index).m_nTube1)) + separator +
               std::string(1, static_cast<char>(base + Section(index).m_nTube2));
    }
    std::string Spacing(const char* format, int index) {
        return platform::formatC(format, Section(index).m_fSpacing * 1000.0);
    }

    void TearDown() override {
        doc->m_nPrintMode = 0;  // kept by the settings for the next window
        FrameTest::TearDown();
    }

    std::unique_ptr<testpile::BuiltPile> pile;
};

TEST_F(WordDataTableReportTest, RegularPagesHoldTheCoreNumbers) {
    const auto tables = Tables("data-regular.docx");
    ASSERT_FALSE(tables.empty());
    const CSamList& first = Section(0);
    const int points = first.m_nLastPoint - first.m_nFirstPoint + 1;
    ASSERT_GE(static_cast<int>(tables.size()), (points + 49) / 50);  // 3 sections, 50 rows a page

    // First page: 4 header rows, caption, heads, statistics, heads, 50 rows.
    const testdocx::TableDump& page = tables.front();
    ASSERT_EQ(page.rows, 4 + 1 + 1 + 5 + 1 + 50);
    const auto cell = [&](int row, int k) { return RowCells(page, 4 + row).at(k); };
    // One caption cell over the five columns of each section.
    ASSERT_EQ(RowCells(page, 4).size(), 3u);
    EXPECT_EQ(cell(0, 0).text, Pair(0, "-") + " 跨距:" + Spacing("%.0f", 0) + "mm");
    EXPECT_EQ(cell(0, 1).text, Pair(1, "-") + " 跨距:" + Spacing("%.0f", 1) + "mm");
    for (int row = 1; row < page.rows - 4; ++row) ASSERT_EQ(RowCells(page, 4 + row).size(), 15u);
    EXPECT_EQ(cell(1, 1).text, "声速|km/s");
    EXPECT_EQ(cell(7, 4).text, "PSD|us^2/m");
    EXPECT_EQ(cell(7, 0).text, "深度|  m");

    // Statistics: the velocity maximum of the analysed range; the PSD
    // deviation and Cv are written too.
    const auto& speed = first.m_pSpeedCurve;
    const float vMax = *std::max_element(speed.begin() + first.m_nFirstPoint,
                                         speed.begin() + first.m_nLastPoint + 1);
    EXPECT_EQ(cell(2, 0).text, "最大值");
    EXPECT_EQ(cell(2, 1).text, platform::formatC("%.3f", vMax));
    EXPECT_EQ(cell(5, 0).text, "标准差");
    EXPECT_FALSE(cell(5, 4).text.empty());

    // Data rows: ordinal n is point last - n; depth, velocity, amplitude,
    // time and PSD (none at n = 0, nor at n = 1 beside the placeholder).
    for (int n : {0, 1, 49}) {
        const int index = first.m_nLastPoint - n;
        const auto value = [&](const std::vector<float>& curve, const char* format) {
            return platform::formatC(format, curve[static_cast<size_t>(index)]);
        };
        SCOPED_TRACE(n);
        // A point without a value (the grid's placeholder at 0 m has none)
        // leaves its cell empty.
        const PointReadings readings = ReadingsOf(first, index);
        EXPECT_EQ(n == 0, !readings.time);
        EXPECT_EQ(cell(8 + n, 1).text, readings.velocity ? value(first.m_pSpeedCurve, "%.3f") : "");
        EXPECT_EQ(cell(8 + n, 2).text, readings.amplitude ? value(first.m_pAmpCurve, "%.1f") : "");
        EXPECT_EQ(cell(8 + n, 3).text, readings.time ? value(first.m_pTimeCurve, "%.1f") : "");
        EXPECT_EQ(cell(8 + n, 4).text, n <= 1 ? "" : value(first.m_pPsdCurve, "%6.0f"));
    }
    EXPECT_EQ(cell(8, 0).text, "0.00");

    // Later pages: no statistics head; the section's rows end with its last point.
    ASSERT_EQ(tables.back().rows, 4 + 1 + 1 + 50);
    ExpectLastRow(tables, points, 4 + 8, 4 + 2);
}

TEST_F(WordDataTableReportTest, HighwayModeDecimationAndMainFrequency) {
    doc->m_nPrintMode = 2;
    settings().decimation = 1;
    settings().curveSlots[2] = {1, 3, 10};  // F-H in place of the PSD
    const auto tables = Tables("data-highway.docx");
    ASSERT_FALSE(tables.empty());
    const testdocx::TableDump& page = tables.front();
    // 1 header row, caption, heads, six statistics rows, heads, 50 rows.
    ASSERT_EQ(page.rows, 1 + 1 + 1 + 6 + 1 + 50);
    const auto cell = [&](int row, int k) { return RowCells(page, 1 + row).at(k); };
    EXPECT_EQ(cell(0, 0).text, Pair(0, "-") + "：" + Spacing("%.0f", 0) + "mm");
    // Head and statistics rows: label, velocity and amplitude per section.
    for (int row = 1; row <= 7; ++row) ASSERT_EQ(RowCells(page, 1 + row).size(), 9u);
    EXPECT_EQ(cell(1, 1).text, "声速|km/s");
    EXPECT_EQ(cell(1, 2).text, "声幅| dB");
    EXPECT_EQ(cell(7, 0).text, "临界值");

    // The velocity critical value of the standard over every point (the
    // decimation thins the rows, not the statistics), "%.4f".
    const CSamList& first = Section(0);
    std::vector<float> speed(first.m_pSpeedCurve.begin() + first.m_nFirstPoint,
                             first.m_pSpeedCurve.begin() + first.m_nLastPoint + 1);
    const float critical = doc->GetSpeedCritical(speed.data(), static_cast<int>(speed.size()),
                                                 WorkingSections(*doc).data(), 0, 0);
    EXPECT_EQ(cell(7, 1).text, platform::formatC("%.4f", critical));
    EXPECT_EQ(cell(8, 4).text, "主频|kHz");

    // Every second point; the fifth column is the main frequency.
    for (int n : {0, 1, 2}) {
        const int index =
            first.m_nLastPoint - ((first.m_nLastPoint - first.m_nFirstPoint) % 2) - 2 * n;
        const PointReadings readings = ReadingsOf(first, index);
        EXPECT_EQ(cell(9 + n, 4).text, ReadingText(readings.frequency, "%3.0f"));
        EXPECT_EQ(cell(9 + n, 3).text, ReadingText(readings.time, "%.1f"));
    }
    // The deepest kept point is written, as the printed table shows it
    // (when the pages have room for it).
    const int rows = (first.m_nLastPoint - first.m_nFirstPoint) / 2 + 1;
    ExpectLastRow(tables, std::min(rows, 50 * static_cast<int>(tables.size())), 1 + 9, 1 + 2);
}

}  // namespace
