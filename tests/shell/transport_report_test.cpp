// "输出单桩报告 > 岚汐交通格式" in the main window: the chosen result files'
// reports follow one another in one document, each under its heading lines
// and numbered from its own first page; a damaged file gives one message;
// the print content stays curves only; the open pile and the view come
// back. python-docx and LibreOffice read the report.
#include <gtest/gtest.h>

#include <QAction>
#include <filesystem>
#include <fstream>

#include "../office/office_pdf.h"
#include "platform/message_format.h"
#include "platform/messages.h"
#include "shell/command_table.h"
#include "shell/frame_fixture.h"
#include "support/docx_readback.h"
#include "support/report_files.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kBody = "岚汐市交通建设工程试验检测中心有限公司";
constexpr std::string_view kTitle = "检 验 报 告";

std::string numberLine(int pages, int page) {
    return "报告编号：" + std::string(31, ' ') + "共" + std::to_string(pages) + "页 第" +
           std::to_string(page) + "页";
}

// A 6 m result file of pile `pileNo` with `tubes` tubes and a slow zone at
// 2.6-3.2 m: 3 tubes give one curve page, 4 (six sections) two. Waves of
// 512 samples, as the instruments record them, so the document opens the
// file without a warning.
void WriteResult(const fs::path& path, const char* pileNo, int tubes) {
    testpile::PileSpec spec;
    spec.tubeCount = tubes;
    spec.pileLength = 6.0f;
    spec.samples = 512;
    spec.spacing = 0.7f;
    spec.velocityScatter = 0.02f;
    spec.defects = {{2.6f, 3.2f, 0.8f, 12.0f, {}}};
    auto pile = testpile::BuildPile(spec);
    PileHeaderRecord& h = pile->header;
    h.m_strModel = "TKZ-MW";
    h.m_strPileNo = pileNo;
    h.m_strDate = "2017-10-09";
    h.m_strStrength = "C30";
    h.m_fDiameter = 1200.0f;
    h.m_fPileLength = h.m_fPileLent = 6.0f;
    h.m_strPourDate = "2017-09-01";
    h.m_nStandard = 3;
    testpile::PrepareSections(*pile);
    testpile::SaveResult(*pile, path);
}

class TransportReportTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        files = testpile::FreshFolder("transport-files");
        WriteResult(files / "T1.CHP", "T1", 3);
        std::ofstream(files / "T2.CHP") << "damaged: neither text, binary nor zip";
        WriteResult(files / "T3.CHP", "T3", 4);
        // Everything on, so the run's own print content shows.
        PrintSettings& settings = doc->m_printSetup;
        settings.printDataTable = settings.printWaveTrain = settings.printPointTable = 1;
        settings.printGreyScale = settings.defectColumn = 1;
        settings.showDeviation = settings.systemDelay = 1;
        settings.sectionsPerPage = 3;
    }

    // Runs the command on `chosen`; the report handed to the desktop, or
    // empty.
    fs::path Run(const std::vector<std::string>& chosen) {
        QAction* transport = frame->Action(cmd::kSinglePileTransport);
        frame->UpdateCommandStates();
        EXPECT_TRUE(transport->isEnabled());
        port.fileListPrompts.push_back(chosen);
        port.openedFiles.clear();
        transport->trigger();
        return port.openedFiles.empty() ? fs::path() : fs::path(port.openedFiles.front());
    }

    static std::vector<std::string> TextParagraphs(const testdocx::DocxDump& dump) {
        std::vector<std::string> out;
        for (const std::string& text : dump.paragraphs)
            if (!text.empty()) out.push_back(text);
        return out;
    }

    void ExpectCurvesOnly() const {
        const PrintSettings& s = doc->m_printSetup;
        EXPECT_EQ(s.printCurves, 1);
        for (int off : {s.printDataTable, s.printWaveTrain, s.printPointTable, s.printGreyScale,
                        s.defectColumn, s.showDeviation, s.systemDelay})
            EXPECT_EQ(off, 0);
    }

    fs::path files;
};

// With the user's pile open and changed: T1 (one page), the damaged T2 and
// T3 (two pages) give one document of three pages in two piles.
TEST_F(TransportReportTest, PilesFollowEachOtherAndTheOpenPileComesBack) {
    OpenPile();
    std::vector<int> points;
    for (const auto& section : doc->m_pSections) points.push_back(section->GetCount());
    doc->SetModifiedFlag(true);
    port.messages.clear();
    const testpile::PrivateTempFolder temp("transport-temp");

    const fs::path report = Run(
        {(files / "T3.CHP").string(), (files / "T2.CHP").string(), (files / "T1.CHP").string()});
    ASSERT_FALSE(report.empty()) << Messages();
    EXPECT_EQ(port.messages,
              std::vector<std::string>{
                  std::string(msg::kReportReadFile) + (files / "T2.CHP").string() +
                  std::string(msg::kReportReadError) +
                  FormatMessage(msg::kZipNotAnArchive, {(files / "T2.CHP").string()})});
    EXPECT_EQ(frame->ShownSet(), PaneSet::WaveTrain);
    EXPECT_EQ(doc->m_strFilePath, PilePath());
    EXPECT_TRUE(doc->IsModified());
    std::vector<int> pointsAfter;
    for (const auto& section : doc->m_pSections) pointsAfter.push_back(section->GetCount());
    EXPECT_EQ(pointsAfter, points);
    EXPECT_TRUE(fs::is_empty(temp.path()));
    ExpectCurvesOnly();
    EXPECT_EQ(doc->m_nPrintMode, 4);

    const testdocx::DocxDump dump = testdocx::readBack(report);
    ASSERT_TRUE(dump.ok);
    const std::string body(kBody), title(kTitle);
    EXPECT_EQ(TextParagraphs(dump),
              (std::vector<std::string>{body, title, numberLine(1, 1), body, title,
                                        numberLine(2, 1), body, title, numberLine(2, 2)}));
    // One page table and one section per page: T3 starts a page of its own.
    ASSERT_EQ(dump.tables.size(), 3u);
    EXPECT_EQ(dump.sections, 3);
    EXPECT_EQ(dump.pageBreaks, 0);
    const char* piles[] = {"桩号：T1", "桩号：T3", "桩号：T3"};
    for (size_t t = 0; t < dump.tables.size(); ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(dump.tables[t].cells.at(0).at(0).text, piles[t]);
    }

    if (!libreOfficePresent())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed; scripts/setup installs it";
    const fs::path pdf = testdocx::convertToPdf(report, testpile::FreshFolder("transport-pdf"));
    ASSERT_FALSE(pdf.empty());
    EXPECT_GT(fs::file_size(pdf), 1000u);
    savePagesPicture(pdf, "transport-report", 2, 2);
}

// Files the document opens only with a warning (cut short, a header value
// passed over) give no pages: each is named with what opening tells.
TEST_F(TransportReportTest, FilesNotReadWholeGiveNoPages) {
    const std::vector<std::string> partlyRead = testpile::WritePartlyReadResults(files);
    std::vector<std::string> expected;
    for (const std::string& path : partlyRead) {
        bool opened = false;
        const std::string warnings = testpile::OpeningMessages(path, opened);
        EXPECT_TRUE(opened) << path;
        expected.push_back(std::string(msg::kReportReadFile) + path +
                           std::string(msg::kReportReadError) + warnings);
    }
    std::vector<std::string> chosen = partlyRead;
    chosen.push_back((files / "T1.CHP").string());
    const fs::path report = Run(chosen);
    ASSERT_FALSE(report.empty()) << Messages();
    EXPECT_EQ(port.messages, expected);
    const testdocx::DocxDump dump = testdocx::readBack(report);
    ASSERT_TRUE(dump.ok);
    ASSERT_EQ(dump.tables.size(), 1u);
    EXPECT_EQ(dump.tables[0].cells.at(0).at(0).text, "桩号：T1");
}

// A one-page pile with no pile open before: three heading lines, one page
// table, no section break; the document is empty again afterwards.
TEST_F(TransportReportTest, OnePagePileWithNoPileOpen) {
    const fs::path report = Run({(files / "T1.CHP").string()});
    ASSERT_FALSE(report.empty()) << Messages();
    EXPECT_TRUE(port.messages.empty()) << Messages();
    EXPECT_EQ(doc->m_strFilePath, msg::kUntitled);
    EXPECT_EQ(doc->m_nCurSection, -1);
    const testdocx::DocxDump dump = testdocx::readBack(report);
    ASSERT_TRUE(dump.ok);
    EXPECT_EQ(
        TextParagraphs(dump),
        (std::vector<std::string>{std::string(kBody), std::string(kTitle), numberLine(1, 1)}));
    EXPECT_EQ(dump.tables.size(), 1u);
    EXPECT_EQ(dump.sections, 1);
}

// Cancelling the file choice writes nothing, but the print content is the
// report's from then on.
TEST_F(TransportReportTest, CancelLeavesThePrintContentCurvesOnly) {
    EXPECT_TRUE(Run({}).empty());
    EXPECT_TRUE(port.messages.empty()) << Messages();
    ExpectCurvesOnly();
}

}  // namespace
