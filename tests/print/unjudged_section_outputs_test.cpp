// A section the standards cannot judge and points without a pick, on every
// page output of the open pile: printed to PDF (read back by pdftotext), a
// curve page as the picture report and the Word picture report draw it, and
// the editable Word report read back by python-docx. Section 2-3 of the
// three-tube pile holds one point; section 1-2 has every other arrival
// unpicked. No output may show the standards' failure values, or a value
// or class for 2-3; each says why and how many points have no pick.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <sstream>

#include "model/point_readings.h"
#include "office/section_table.h"
#include "office/word_report.h"
#include "page_layout.h"
#include "pages/data_table_page.h"
#include "pages/page_surface.h"
#include "pages/point_table_page.h"
#include "pages/section_info.h"
#include "pages/statistics_table.h"
#include "pdf_read_back.h"
#include "platform/docx_package.h"
#include "platform/numbers.h"
#include "print/pagination.h"
#include "print/print_view.h"
#include "print_piles.h"
#include "support/docx_readback.h"
#include "support/recording_port.h"
#include "support_gui/recording_paint_device.h"
#include "views/point_table_model.h"

namespace {

constexpr const char* kOnePointReason =
    "剖面2-3参与统计的测点（有声速的测点，最浅的一个除外）不足两个，无法计算声速临界值，"
    "无法判定桩身完整性类别。";
constexpr const char* kUnpickedNote = "剖面1-2有50个测点的首波声时未判读";

// Text as a search sees it: no blanks, no line breaks (wrapped notes join).
std::string Joined(std::string text) {
    std::erase_if(text, [](char c) { return c == ' ' || c == '\n' || c == '\f'; });
    return text;
}

bool HasFailureValue(const std::string& text) {
    return text.find("-998") != std::string::npos || text.find("-999") != std::string::npos ||
           text.find("−998") != std::string::npos;
}

class UnjudgedSectionOutputs : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        auto built = testpile::BuildPile(testpile::ZonedPileSpec(20.0f, 0.02f));
        CSamList& blocked = built->sections[2];  // 2-3: the deepest point alone
        blocked.m_nodes.resize(1);
        blocked.m_nFirstPoint = blocked.m_nLastPoint = 0;
        CSamList& unpicked = built->sections[0];  // 1-2
        for (size_t i = 1; i < unpicked.m_nodes.size(); i += 2) unpicked.m_nodes[i]->m_nArrival = 0;
        pile = std::move(built);
        testpile::LoadIntoDocument(doc, *pile);
        doc.m_header.m_fPileLent = 20.0f;
        doc.SetPort(port);
        PrintSettings& settings = doc.m_printSetup;
        settings.printCurves = 1;
        settings.printPointTable = settings.printDataTable = settings.printWaveTrain = 0;
        settings.printGreyScale = 0;
        settings.psdMaximum = 1;
        settings.sectionsPerPage = 3;
    }

    // Every text drawn on page `page` as output `kind` draws it.
    std::string PageTexts(int kind, int page) {
        CPrintView view(doc);
        view.m_rcPage = {5, 5, 805, 1405};
        EXPECT_TRUE(view.PrepareHeadForOutput());
        view.CalcPages(kind);
        RecordingPaintDevice device(810, 1410, 96);
        view.RenderPrintPage(device, page, kind);
        std::string all;
        for (const QString& text : device.texts()) all += text.toStdString();
        return Joined(all);
    }

    // Every text drawn on the curve page as output `kind` draws it.
    std::string CurvePageTexts(int kind) {
        CPrintView view(doc);
        view.m_rcPage = {5, 5, 805, 1405};
        EXPECT_TRUE(view.PrepareHeadForOutput());
        view.CalcPages(kind);
        RecordingPaintDevice device(810, 1410, 96);
        view.RenderPrintPage(device, 0, kind);
        std::string all;
        for (const QString& text : device.texts()) all += text.toStdString();
        return Joined(all);
    }

    QTemporaryDir folder;
    RecordingPort port;
    CVeltorDoc doc{DocumentRole::Private};
    std::unique_ptr<testpile::BuiltPile> pile;
};

}  // namespace

TEST_F(UnjudgedSectionOutputs, StatisticsTextsAndNotesOfTheSections) {
    const SectionArray sections = WorkingSections(doc);
    const pages::StatisticsTexts blocked = pages::FillStatisticsTexts(doc, sections, 2);
    EXPECT_EQ(blocked[1][0], "无法判定");
    for (size_t k = 1; k < 4; ++k) EXPECT_EQ(blocked[1][k], "") << k;
    for (const std::string& cell : blocked[2]) EXPECT_EQ(cell, "");
    EXPECT_EQ(pages::VerdictNote(doc, *sections[2]), kOnePointReason);

    const pages::StatisticsTexts picked = pages::FillStatisticsTexts(doc, sections, 0);
    EXPECT_NE(picked[1][0], "无法判定");
    EXPECT_NE(pages::VerdictNote(doc, *sections[0]).find(kUnpickedNote), std::string::npos);
    // The unpicked points enter no statistics: the mean is about the
    // concrete's 4.2 km/s, not raised by distance over delay.
    EXPECT_NEAR(platform::leadingDouble(picked[1][0]), 4.2f, 0.15f);
    EXPECT_EQ(pages::VerdictNote(doc, *sections[1]), "");

    // The data-table pages' statistics block, plain and in print mode 2:
    // the velocity column says so, the amplitude's stays empty.
    for (const bool highway : {false, true}) {
        SCOPED_TRACE(highway);
        const pages::TableStatistics table = pages::DataTableStatistics(doc, sections, 2, highway);
        ASSERT_GE(table.columns.size(), 2u);
        EXPECT_EQ(table.columns[0][0], QStringLiteral("无法判定"));
        for (const QString& cell : table.columns[1]) EXPECT_TRUE(cell.isEmpty());
        EXPECT_NE(pages::DataTableStatistics(doc, sections, 0, highway).columns[0][0],
                  QStringLiteral("无法判定"));
    }

    // No PSD where no two neighbouring points have picked arrivals.
    EXPECT_EQ(pages::PsdMaximumText(doc, *sections[2], "："), "PSDMax：");
    EXPECT_EQ(pages::PsdMaximumText(doc, *sections[0], "："), "PSDMax：");
    EXPECT_TRUE(pages::PsdMaximumText(doc, *sections[1], "：").ends_with("us^2/m"));
}

TEST_F(UnjudgedSectionOutputs, PrintedToPdfInEveryCurveMode) {
    for (const int mode : {0, 2, 3}) {
        SCOPED_TRACE(mode);
        doc.m_nPrintMode = mode;
        CPrintView view(doc);
        const QString path = folder.filePath(QStringLiteral("mode%1.pdf").arg(mode));
        pdfread::PrintToPdf(view, path);
        const std::string text =
            Joined(pdfread::RunTool("pdftotext '" + path.toStdString() + "' -"));
        EXPECT_NE(text.find("无法判定"), std::string::npos) << text;
        EXPECT_FALSE(HasFailureValue(text)) << text;
        // Print mode 2's statistics block says "无法判定" too: why, and the
        // points without a pick, stand over the curves as in the others.
        EXPECT_NE(text.find(kOnePointReason), std::string::npos) << text;
        EXPECT_NE(text.find(kUnpickedNote), std::string::npos) << text;
    }
    EXPECT_TRUE(port.messages.empty());
}

TEST_F(UnjudgedSectionOutputs, DataTablesPrintedAloneSayWhyInEveryMode) {
    PrintSettings& settings = doc.m_printSetup;
    settings.printCurves = 0;
    settings.printDataTable = 1;
    settings.statisticsHead = 1;
    for (const int mode : {0, 2}) {
        SCOPED_TRACE(mode);
        doc.m_nPrintMode = mode;
        for (const int kind : {pages::kPictureFile, pages::kWordPicture}) {
            SCOPED_TRACE(kind);
            const std::string text = PageTexts(kind, 0);
            EXPECT_NE(text.find("无法判定"), std::string::npos) << text;
            EXPECT_NE(text.find(kOnePointReason), std::string::npos) << text;
            EXPECT_NE(text.find(kUnpickedNote), std::string::npos) << text;
        }
        // The editable Word report's data pages (Word tables) say it in a
        // row under the data rows of the first page.
        CPrintView editable(doc);
        const auto report = editable.WriteWordEditableReport(false);
        ASSERT_TRUE(report);
        const std::filesystem::path path =
            folder.filePath(QStringLiteral("data%1.docx").arg(mode)).toStdString();
        docx::writeDocx(report->document, path.string());
        const testdocx::DocxDump dump = testdocx::readBack(path);
        ASSERT_TRUE(dump.ok);
        ASSERT_FALSE(dump.tables.empty());
        const testdocx::TableDump& first = dump.tables.front();
        const std::string last = Joined(first.cells.back().front().text);
        EXPECT_NE(last.find(kOnePointReason), std::string::npos) << last;
        EXPECT_NE(last.find(kUnpickedNote), std::string::npos) << last;
    }
}

// A point's time, velocity, amplitude and main frequency are in every table
// exactly where the point has them (ReadingsOf): none for a grid point the
// one-point section does not have, no time, velocity, amplitude or
// frequency for a point without a pick, no velocity for a point without a
// transducer distance.
TEST_F(UnjudgedSectionOutputs, EveryTableShowsAPointsValuesAsItsReadings) {
    CSamList& unpicked = *doc.m_pSections[0];
    unpicked.m_nodes[2]->m_fDistance = 0.0f;  // picked, no distance
    unpicked.BuildPointCurves();
    CSamList& blocked = *doc.m_pSections[2];
    ASSERT_TRUE(blocked.ExtendToDepth(20.0f, doc.m_header.m_fPointSpacing, -1));
    blocked.m_nFirstPoint = 0;
    blocked.m_nLastPoint = blocked.GetCount() - 1;
    blocked.BuildPointCurves();
    ASSERT_GT(blocked.GetCount(), 1);

    std::array<CSamList*, kSectionCount> all{};
    for (int i = 0; i < kSectionCount; ++i) all[static_cast<size_t>(i)] = doc.m_pSections[i].get();
    int withoutPick = 0, withoutWave = 0;
    for (const int index : {0, 2}) {
        const CSamList& section = *all[static_cast<size_t>(index)];
        const SectionTable sheet =
            BuildSectionTable(all, index, *doc.m_pAlgorithm, 1, doc.m_header, false);
        const int first = section.m_nFirstPoint;
        for (int i = first; i <= section.m_nLastPoint; ++i) {
            SCOPED_TRACE(std::to_string(index) + ":" + std::to_string(i));
            const PointReadings r = ReadingsOf(section, i);
            const CSamNode* node = section.NodeAt(i);
            EXPECT_EQ(r.time.has_value(), CSamList::HasPickedArrival(node));
            EXPECT_EQ(r.velocity.has_value(), section.HasVelocity(node));
            withoutPick += node->HasWave() && !r.time;
            withoutWave += !node->HasWave();
            const int top = section.m_nLastPoint;
            using namespace pointtable;
            EXPECT_EQ(CellText(section, i, kTime, top).empty(), !r.time);
            EXPECT_EQ(CellText(section, i, kVelocity, top).empty(), !r.velocity);
            EXPECT_EQ(CellText(section, i, kAmplitude, top).empty(), !r.amplitude);
            EXPECT_EQ(CellText(section, i, kFrequency, top).empty(), !r.frequency);
            const std::vector<QString> page = pages::PointValueTexts(section, i);
            EXPECT_FALSE(page[0].isEmpty());  // the depth
            EXPECT_EQ(page[1].isEmpty(), !r.time);
            EXPECT_EQ(page[2].isEmpty(), !r.velocity);
            const auto& row = sheet.points[static_cast<size_t>(i - first)];
            EXPECT_EQ(row[2].has_value(), r.velocity.has_value());
            EXPECT_EQ(row[3].has_value(), r.amplitude.has_value());
            EXPECT_EQ(row[4].has_value(), r.time.has_value());
            EXPECT_EQ(row[6].has_value(), r.frequency.has_value());
            // No PSD beside a point without a time: here at no point.
            EXPECT_FALSE(PsdOf(section, i));
            EXPECT_EQ(CellText(section, i, kPsd, top), "");
            EXPECT_FALSE(row[5].has_value());
        }
    }
    EXPECT_GT(withoutPick, 10);
    EXPECT_GT(withoutWave, 10);
    EXPECT_TRUE(PsdOf(*all[1], 3));  // a picked section has its PSDs
}

// Sections without picks (1-3 and the one-point 2-3 here) have no travel
// time, a section picked every other point (1-2) no PSD: the statistics say
// nothing and their cells stay empty on the data-table pages, printed and as
// the page pictures draw them, and in the editable Word report; no made-up
// 0 stands in any of them.
TEST_F(UnjudgedSectionOutputs, NoTimeOrPsdFiguresWithoutPicks) {
    for (const int index : {1, 2}) {
        CSamList& none = *doc.m_pSections[index];
        for (auto& node : none.m_nodes) node->m_nArrival = 0;
        none.BuildPointCurves();
    }
    PrintSettings& settings = doc.m_printSetup;
    settings.printCurves = 0;
    settings.printDataTable = 1;
    settings.statisticsHead = 1;
    const auto isMadeUp = [](std::string text) {
        std::erase(text, ' ');
        return text == "0" || text == "0.0" || text == "0.00%";
    };

    const SectionArray sections = WorkingSections(doc);
    const pages::TableStatistics alternate = pages::DataTableStatistics(doc, sections, 0, false);
    const pages::TableStatistics unpicked = pages::DataTableStatistics(doc, sections, 1, false);
    ASSERT_EQ(alternate.columns.size(), 4u);
    ASSERT_EQ(unpicked.columns.size(), 4u);
    EXPECT_FALSE(alternate.columns[2][0].isEmpty());  // 1-2 has its travel times
    for (const QString& cell : alternate.columns[3]) EXPECT_TRUE(cell.isEmpty());
    for (const size_t column : {2u, 3u})
        for (const QString& cell : unpicked.columns[column]) EXPECT_TRUE(cell.isEmpty());

    for (const int kind : {pages::kPictureFile, pages::kWordPicture}) {
        SCOPED_TRACE(kind);
        CPrintView view(doc);
        view.m_rcPage = {5, 5, 805, 1405};
        ASSERT_TRUE(view.PrepareHeadForOutput());
        view.CalcPages(kind);
        RecordingPaintDevice device(810, 1410, 96);
        view.RenderPrintPage(device, 0, kind);
        int figures = 0;
        for (const QString& text : device.texts()) {
            EXPECT_FALSE(isMadeUp(text.toStdString())) << text.toStdString();
            figures += text.contains(QLatin1Char('.'));
        }
        EXPECT_GT(figures, 50);
    }

    CPrintView printed(doc);
    const QString pdf = folder.filePath(QStringLiteral("tables.pdf"));
    pdfread::PrintToPdf(printed, pdf);
    std::istringstream words(pdfread::RunTool("pdftotext '" + pdf.toStdString() + "' -"));
    int wordCount = 0;
    for (std::string word; words >> word; ++wordCount) EXPECT_FALSE(isMadeUp(word)) << word;
    EXPECT_GT(wordCount, 100);

    CPrintView editable(doc);
    const auto report = editable.WriteWordEditableReport(false);
    ASSERT_TRUE(report);
    const std::filesystem::path path = folder.filePath(QStringLiteral("T.docx")).toStdString();
    docx::writeDocx(report->document, path.string());
    const testdocx::DocxDump dump = testdocx::readBack(path);
    ASSERT_TRUE(dump.ok);
    ASSERT_FALSE(dump.tables.empty());
    for (const testdocx::TableDump& table : dump.tables)
        for (const auto& row : table.cells)
            for (const testdocx::Cell& cell : row) EXPECT_FALSE(isMadeUp(cell.text)) << cell.text;
}

TEST_F(UnjudgedSectionOutputs, PictureReportAndWordPicturePages) {
    for (const int kind : {pages::kPictureFile, pages::kWordPicture}) {
        SCOPED_TRACE(kind);
        const std::string text = CurvePageTexts(kind);
        EXPECT_NE(text.find("无法判定"), std::string::npos) << text;
        EXPECT_NE(text.find(kOnePointReason), std::string::npos) << text;
        EXPECT_NE(text.find(kUnpickedNote), std::string::npos) << text;
        EXPECT_FALSE(HasFailureValue(text)) << text;
    }
}

TEST_F(UnjudgedSectionOutputs, EditableWordReportReadBack) {
    CPrintView view(doc);
    const auto report = view.WriteWordEditableReport(false);
    ASSERT_TRUE(report);
    const std::filesystem::path path = folder.filePath(QStringLiteral("P.docx")).toStdString();
    docx::writeDocx(report->document, path.string());
    const testdocx::DocxDump dump = testdocx::readBack(path);
    ASSERT_TRUE(dump.ok);
    ASSERT_FALSE(dump.tables.empty());
    std::string all;
    for (const testdocx::TableDump& table : dump.tables)
        for (const auto& row : table.cells)
            for (const testdocx::Cell& cell : row) all += cell.text + "|";
    EXPECT_NE(all.find("无法判定"), std::string::npos) << all;
    EXPECT_FALSE(HasFailureValue(all)) << all;
}

// A spread needs two values: a section with one measured time (1-3 picked
// at one point) or one PSD (picked at two neighbouring points) shows that
// value's maximum, minimum and mean but no deviation or Cv, on the
// data-table pages' statistics block and in the Excel section table; a
// section without picks has no main-frequency figures in the sheet.
TEST_F(UnjudgedSectionOutputs, ASingleValueHasNoSpread) {
    std::array<CSamList*, kSectionCount> all{};
    for (int i = 0; i < kSectionCount; ++i) all[static_cast<size_t>(i)] = doc.m_pSections[i].get();
    CSamList& section = *all[1];
    const auto pickOnly = [&](std::vector<size_t> picked) {
        for (size_t i = 0; i < section.m_nodes.size(); ++i)
            section.m_nodes[i]->m_nArrival =
                std::find(picked.begin(), picked.end(), i) == picked.end() ? 0 : 200;
        section.BuildPointCurves();
    };
    struct Case {
        std::vector<size_t> picked;
        bool timeSpread, psd;
    };
    for (const Case& c : {Case{{3}, false, false}, Case{{3, 4}, true, true}}) {
        SCOPED_TRACE(c.picked.size());
        pickOnly(c.picked);
        const pages::TableStatistics page =
            pages::DataTableStatistics(doc, WorkingSections(doc), 1, false);
        ASSERT_EQ(page.columns.size(), 4u);
        // Rows: maximum, minimum, mean, deviation, Cv.
        const std::vector<QString>& time = page.columns[2];
        for (const size_t r : {0u, 1u, 2u}) EXPECT_FALSE(time[r].isEmpty()) << r;
        EXPECT_EQ(!time[3].isEmpty(), c.timeSpread);
        EXPECT_EQ(!time[4].isEmpty(), c.timeSpread);
        const std::vector<QString>& psd = page.columns[3];
        for (const size_t r : {0u, 1u, 2u}) EXPECT_EQ(!psd[r].isEmpty(), c.psd) << r;
        EXPECT_TRUE(psd[3].isEmpty());
        EXPECT_TRUE(psd[4].isEmpty());

        // Rows: maximum, minimum, mean, critical value, deviation, dispersion;
        // columns: velocity, amplitude, time, PSD, frequency.
        const SectionTable sheet =
            BuildSectionTable(all, 1, *doc.m_pAlgorithm, 1, doc.m_header, false);
        for (const size_t column : {2u, 4u}) {
            SCOPED_TRACE(column);
            for (const size_t r : {0u, 1u, 2u}) EXPECT_TRUE(sheet.statistics[r][column].present);
            EXPECT_EQ(sheet.statistics[4][column].present, c.timeSpread);
            EXPECT_EQ(sheet.statistics[5][column].present, c.timeSpread);
        }
    }
    pickOnly({});
    const SectionTable sheet = BuildSectionTable(all, 1, *doc.m_pAlgorithm, 1, doc.m_header, false);
    for (const auto& row : sheet.statistics) EXPECT_FALSE(row[4].present);
}
