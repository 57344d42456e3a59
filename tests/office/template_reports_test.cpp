// The template reports end to end on generated piles: "贵州报告格式" and
// "衡湾高速格式" fill their templates' bookmarks and tables (read back by
// python-docx), keep and restore the open pile, and convert with
// LibreOffice (both in one run).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "document/veltor_doc.h"
#include "office/multi_pile_guizhou.h"
#include "office/multi_pile_hengwan.h"
#include "office/office_pdf.h"
#include "platform/messages.h"
#include "support/docx_readback.h"
#include "support/pile_files.h"
#include "support/recording_port.h"
#include "support/report_files.h"
#include "support/stand_in_host.h"

namespace fs = std::filesystem;

namespace {

struct PileValues {
    const char* number;
    const char* integrity;
    float diameter = 1200.0f;  // mm
    float length = 2.0f;
    const char* pourDate = "2017-09-01";
    // A slow, weak zone at 0.8-1.2 m in every section; marked as a defect
    // of the first section or not.
    bool slowZone = false;
    bool marked = false;
};

// The bridge pile of `v`, with its slow zone.
std::unique_ptr<testpile::BuiltPile> templatePile(const PileValues& v) {
    if (!v.slowZone) return testpile::BridgePile(v.number, v.integrity, 512, 0.4f);
    testpile::PileSpec spec;
    spec.pileLength = 2.0f;
    spec.samples = 512;
    spec.sampleInterval = 0.4f;
    spec.spacing = 0.85f;
    spec.velocityScatter = testpile::kReportScatter;
    spec.defects = {{0.8f, 1.2f, 0.7f, 14.0f, {}}};
    auto built = testpile::BuildPile(spec);
    built->header.m_strModel = "TKZ-MW";
    testpile::FillBridgeHeader(built->header, v.number, v.integrity);
    if (v.marked) {
        built->sections[0].m_fDefect[0] = 0.8f;
        built->sections[0].m_fDefect[5] = 1.2f;
    }
    return built;
}

void writePile(const fs::path& path, const PileValues& v) {
    auto built = templatePile(v);
    built->header.m_fDiameter = v.diameter;
    built->header.m_fPileLength = v.length;
    built->header.m_strPourDate = v.pourDate;
    built->header.m_strInstrument = "声测仪-8";
    built->header.m_strDeviceNo = "SN-042";
    testpile::PrepareSections(*built);  // judged by the edited header
    testpile::SaveResult(*built, path);
}

void writeDamaged(const fs::path& path) {
    std::ofstream(path, std::ios::binary) << "PLTKZ_CrsHlDat_DatFormat: damaged";
}

struct Outcome {
    std::string written;
    testdocx::DocxDump dump;
    std::vector<std::string> messages;
    int shown = 0;
};

// Runs `format` on `paths` with the pile OPEN.CHP open and modified.
Outcome run(office::MultiPileFormat& format, const fs::path& user,
            const std::vector<std::string>& paths) {
    writePile(user / "OPEN.CHP", {"OPEN", "Ⅰ"});
    RecordingPort port;
    CVeltorDoc doc(DocumentRole::Private);
    doc.SetPort(port);
    EXPECT_TRUE(doc.OnOpenDocument((user / "OPEN.CHP").string()));
    doc.m_strFilePath = (user / "OPEN.CHP").string();  // as the frame binds an opened file
    doc.SetModifiedFlag(true);
    doc.m_printSetup.tubeSymbols = 1;
    port.messages.clear();
    port.fileListPrompts.push_back(paths);
    testpile::StandInHost host;
    Outcome out;
    out.written = office::RunTemplateReport(doc, host, format, VELTOR_TEMPLATE_DIR);
    // The reading failures; the opening's notes on the generated waves aside.
    for (const std::string& message : port.messages)
        if (!message.starts_with("文件中有")) out.messages.push_back(message);
    // The open pile is back as it was.
    EXPECT_EQ(doc.m_strFilePath, (user / "OPEN.CHP").string());
    EXPECT_EQ(doc.m_header.m_strPileNo, "OPEN");
    EXPECT_TRUE(doc.IsModified());
    for (const auto& section : doc.m_pSections) out.shown += section->m_bShown;
    if (!out.written.empty()) out.dump = testdocx::readBack(out.written);
    return out;
}

std::string paragraphStarting(const testdocx::DocxDump& dump, std::string_view start) {
    for (const std::string& p : dump.paragraphs)
        if (p.starts_with(start)) return p;
    return {};
}

class TemplateReports : public testing::Test {
protected:
    static void SetUpTestSuite() {
        const fs::path user = testpile::FreshFolder("template-reports");
        // Guizhou: classes Ⅰ, Ⅱ (a marked defect), Ⅰ (a slow zone not marked).
        std::vector<std::string> guizhouPaths;
        const PileValues guizhou[] = {{"G1", "Ⅰ"},
                                      {"G2", "Ⅱ", 1200.0f, 2.0f, "2017-09-01", true, true},
                                      {"G3", "Ⅰ", 1200.0f, 2.0f, "2017-09-01", true, false}};
        for (const PileValues& v : guizhou) {
            guizhouPaths.push_back((user / (std::string(v.number) + ".CHP")).string());
            writePile(guizhouPaths.back(), v);
        }
        office::GuizhouPilesReport guizhouFormat;
        s_guizhou = new Outcome(run(guizhouFormat, user, guizhouPaths));

        // Hengwan: classes Ⅰ, Ⅰ, Ⅱ with the ranges' example values, and a
        // damaged file that gets no rows.
        const PileValues hengwan[] = {{"H1", "Ⅰ", 1200.0f, 30.0f, "2017-3-5"},
                                      {"H2", "Ⅰ", 1500.0f, 22.0f, "2017-4-1"},
                                      {"H4", "Ⅱ", 1000.0f, 25.5f, "2017-3-20"}};
        std::vector<std::string> hengwanPaths;
        for (const PileValues& v : hengwan) {
            hengwanPaths.push_back((user / (std::string(v.number) + ".CHP")).string());
            writePile(hengwanPaths.back(), v);
        }
        hengwanPaths.push_back((user / "H3.CHP").string());
        writeDamaged(hengwanPaths.back());
        office::HengwanPilesReport hengwanFormat;
        s_hengwan = new Outcome(run(hengwanFormat, user, hengwanPaths));
    }
    static void TearDownTestSuite() {
        delete s_guizhou;
        delete s_hengwan;
    }
    static inline Outcome* s_guizhou = nullptr;
    static inline Outcome* s_hengwan = nullptr;
};

TEST_F(TemplateReports, GuizhouFillsCoverCountsAndBothTables) {
    const Outcome& g = *s_guizhou;
    ASSERT_FALSE(g.written.empty()) << testing::PrintToString(g.messages);
    EXPECT_TRUE(g.messages.empty()) << testing::PrintToString(g.messages);
    ASSERT_TRUE(g.dump.ok);
    EXPECT_EQ(g.dump.paragraphs.front(), "滨江大道桥梁工程");
    EXPECT_EQ(paragraphStarting(g.dump, "报告编号："), "报告编号：GZ-2017-0001");
    EXPECT_EQ(paragraphStarting(g.dump, "检测数量："), "检测数量：3根");
    EXPECT_EQ(paragraphStarting(g.dump, "仪器型号："), "仪器型号：声测仪-8    设备编号：sn-042");
    EXPECT_EQ(paragraphStarting(g.dump, "本次共检测"),
              "本次共检测3根桩，其中Ⅰ类桩2根，Ⅱ类桩1根，Ⅲ类桩0根，Ⅳ类桩0根。");

    // The conclusion table: the last file in the bookmark's row, the
    // earlier ones below it in reverse order.
    const auto& conclusions = g.dump.tables.at(0);
    ASSERT_EQ(conclusions.rows, 4);
    const char* order[] = {"G3", "G2", "G1"};
    for (int r = 0; r < 3; ++r) EXPECT_EQ(conclusions.cells[r + 1][0].text, order[r]);
    EXPECT_EQ(conclusions.cells[1][1].text, "1.20");
    EXPECT_EQ(conclusions.cells[1][2].text, "2.00");
    EXPECT_EQ(conclusions.cells[1][3].text, "C30");  // the result file keeps the case
    EXPECT_EQ(conclusions.cells[1][4].text, "桩身完整");
    EXPECT_EQ(conclusions.cells[2][4].text, "0.80m-1.20m;等处有缺陷");
    EXPECT_EQ(conclusions.cells[2][5].text, "Ⅱ");

    // The result table: the newest pile in row 2, numbered 1.
    const auto& results = g.dump.tables.at(1);
    ASSERT_EQ(results.rows, 4);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(results.cells[r + 1][0].text, std::to_string(r + 1));
        EXPECT_EQ(results.cells[r + 1][1].text, order[r]);
    }
    EXPECT_EQ(results.cells[1][4].text, "2017-09-01");
    EXPECT_EQ(results.cells[1][5].text, "2017-10-09");
    EXPECT_FALSE(results.cells[1][6].text.empty());  // mean velocity
    // Every point sound only where it is: not over the slow zone, marked
    // or not; those piles get their conclusion.
    EXPECT_EQ(results.cells[3][8].text, "各声测剖面每个测点波形正常，声速、波幅均大于临界值");
    EXPECT_EQ(results.cells[2][8].text, "0.80m-1.20m;等处有缺陷");
    EXPECT_EQ(results.cells[1][8].text, "桩身完整");
    EXPECT_GE(g.dump.tables.size(), 3u);  // the piles' reports follow
}

// A last file left out takes no row: the pile reported fills the
// conclusion's bookmarked row, numbered 1 of 1.
TEST_F(TemplateReports, GuizhouLastFileLeftOutLeavesNoEmptyRow) {
    const fs::path user = testpile::FreshFolder("guizhou-last-fails");
    const std::vector<std::string> paths = {(user / "A1.CHP").string(), (user / "A2.CHP").string()};
    writePile(paths[0], {"A1", "Ⅲ"});
    writeDamaged(paths[1]);
    office::GuizhouPilesReport format;
    const Outcome out = run(format, user, paths);
    ASSERT_TRUE(out.dump.ok);
    EXPECT_EQ(out.messages.size(), 1u);
    const auto& conclusions = out.dump.tables.at(0);
    ASSERT_EQ(conclusions.rows, 2);
    EXPECT_EQ(conclusions.cells[1][0].text, "A1");
    EXPECT_EQ(conclusions.cells[1][5].text, "Ⅲ");
    EXPECT_EQ(paragraphStarting(out.dump, "本次共检测"),
              "本次共检测1根桩，其中Ⅰ类桩0根，Ⅱ类桩0根，Ⅲ类桩1根，Ⅳ类桩0根。");
    EXPECT_EQ(out.dump.tables.at(1).cells[1][0].text, "1");
}

TEST_F(TemplateReports, HengwanRangesSharesAndMergedPileRows) {
    const Outcome& h = *s_hengwan;
    ASSERT_FALSE(h.written.empty());
    EXPECT_EQ(h.messages.size(), 1u) << testing::PrintToString(h.messages);  // H3 damaged
    ASSERT_TRUE(h.dump.ok);
    EXPECT_EQ(h.dump.paragraphs.front(), "滨江大道桥梁工程");
    const auto& project = h.dump.tables.at(0);
    EXPECT_EQ(project.cells[0][1].text, "滨江大道桥梁工程");
    EXPECT_EQ(project.cells[2][1].text, "监理公司");
    EXPECT_EQ(project.cells[3][1].text, "1.00,1.50");
    EXPECT_EQ(project.cells[5][1].text, "3");  // the piles reported
    EXPECT_EQ(project.cells[5][3].text, "22.00-30.00");
    EXPECT_EQ(project.cells[6][1].text, "2017-3-5-2017-4-1");
    EXPECT_EQ(project.cells[6][3].text, "2017-10-9-2017-10-9");
    EXPECT_EQ(h.dump.tables.at(1).cells[1][3].text, "澄屿声测科技有限公司");
    const auto& classes = h.dump.tables.at(2);
    const char* counts[] = {"2", "1", "0", "0"};
    const char* shares[] = {"67", "33", "0", "0"};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(classes.cells[1][c + 1].text, counts[c]);
        EXPECT_EQ(classes.cells[2][c + 1].text, shares[c]);
    }

    // Table 5: S rows per pile, the last pile read on top numbered 1 of 3
    // (the damaged path counts nowhere), its own columns merged.
    const auto& piles = h.dump.tables.at(4);
    const int s = h.shown;
    ASSERT_GT(s, 1);
    ASSERT_EQ(piles.rows, 1 + 3 * s);
    EXPECT_EQ(piles.cells[1][0].text, "1");
    EXPECT_EQ(piles.cells[1][1].text, "H4");
    EXPECT_EQ(piles.cells[1 + s][1].text, "H2");
    EXPECT_EQ(piles.cells[1 + 2 * s][0].text, "3");
    EXPECT_EQ(piles.cells[1][2].text, "1.00");
    EXPECT_EQ(piles.cells[1][3].text, "钻孔灌注桩");
    EXPECT_EQ(piles.cells[1][4].text, "25.50");
    EXPECT_EQ(piles.cells[1][8].text, "2017-10-09");
    EXPECT_EQ(piles.cells[1][9].text, "桩身完整");
    EXPECT_EQ(piles.cells[1][10].text, "Ⅱ");
    for (int column : {0, 1, 2, 3, 4, 8, 9, 10, 11})
        EXPECT_EQ(piles.cells[1][column].element, piles.cells[s][column].element) << column;
    EXPECT_NE(piles.cells[1][0].element, piles.cells[1 + s][0].element);
    EXPECT_EQ(piles.cells[1][5].text, "A-B");
    EXPECT_NE(piles.cells[1][5].element, piles.cells[2][5].element);
    EXPECT_FALSE(piles.cells[2][6].text.empty());
}

TEST_F(TemplateReports, CancelSaysNoFileWasChosenAndAMissingTemplateIsNamed) {
    RecordingPort port;
    CVeltorDoc doc(DocumentRole::Private);
    doc.SetPort(port);
    testpile::StandInHost host;
    office::GuizhouPilesReport format;
    port.fileListPrompts.push_back({});
    EXPECT_TRUE(office::RunTemplateReport(doc, host, format, VELTOR_TEMPLATE_DIR).empty());
    EXPECT_EQ(port.messages, std::vector<std::string>{"未选需要导出的文件!"});
    port.messages.clear();
    EXPECT_TRUE(office::RunTemplateReport(doc, host, format, testpile::FreshFolder("no-templates"))
                    .empty());
    EXPECT_EQ(port.messages,
              std::vector<std::string>{
                  "没找到WORD文档模板(基桩超声波透射法检测报告(贵州报告格式)(2017-08-08).docx)!"});
    EXPECT_EQ(doc.m_strFilePath, msg::kUntitled);
}

TEST_F(TemplateReports, LibreOfficeConvertsBoth) {
    if (!libreOfficePresent()) GTEST_SKIP() << "no LibreOffice";
    ASSERT_FALSE(s_guizhou->written.empty());
    ASSERT_FALSE(s_hengwan->written.empty());
    const auto pdfs = testdocx::convertAllToPdf({s_guizhou->written, s_hengwan->written},
                                                testpile::FreshFolder("template-reports-pdf"));
    ASSERT_EQ(pdfs.size(), 2u);
    EXPECT_FALSE(pdfs[0].empty());
    EXPECT_FALSE(pdfs[1].empty());
}

}  // namespace
