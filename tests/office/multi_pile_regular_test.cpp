// The regular multi-pile report end to end: six chosen files of which the
// third is damaged, the open pile kept aside and restored, the template's
// fields, lists, field record and the counts of the five piles reported as
// python-docx reads them, and LibreOffice's conversion.
#include "office/multi_pile_regular.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "analysis/standard_classes.h"
#include "document/veltor_doc.h"
#include "files/crs_hl_file.h"
#include "model/helpers.h"
#include "office/multi_pile_henan.h"
#include "office/office_pdf.h"
#include "platform/data_folder.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "platform/picture_file.h"
#include "support/docx_readback.h"
#include "support/pile_files.h"
#include "support/recording_port.h"
#include "support/report_files.h"
#include "support/stand_in_host.h"
#include "support/file_bytes.h"

namespace fs = std::filesystem;

namespace {

using testfiles::readBytes;

std::unique_ptr<testpile::BuiltPile> bridgePile(const std::string& number, const char* integrity) {
    return testpile::BridgePile(number, integrity, 512, 0.4f);
}

using testpile::SaveResult;

// Folders and files below `folder` with their bytes.
std::map<std::string, std::string> contents(const fs::path& folder) {
    std::map<std::string, std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        out[entry.path().string()] = entry.is_regular_file() ? readBytes(entry.path()) : "";
    return out;
}

std::vector<std::string> snapshotFolders() {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(fs::temp_directory_path()))
        if (entry.path().filename().string().starts_with("veltor-snapshot-"))
            out.push_back(entry.path().string());
    return out;
}

TEST(RegularReportTexts, DatesSymbolsAndTitles) {
    EXPECT_EQ(office::ChineseTestDate("2017-10-09"), "2017年10月09日");
    EXPECT_EQ(office::ChineseTestDate("2017.10.09"), "2017.10.09");
    EXPECT_EQ(office::SectionSymbols(0, 0, 1), "12");
    EXPECT_EQ(office::SectionSymbols(1, 1, 2), "BC");
    EXPECT_EQ(office::SectionSymbols(2, 0, 2), "ac");
    EXPECT_EQ(office::StandardTitle(2), "建筑基桩检测技术规范(JGJ106-2014)");
    EXPECT_EQ(office::StandardTitle(11), office::StandardTitle(3));
    std::tm day{};
    day.tm_year = 117, day.tm_mon = 0, day.tm_mday = 5, day.tm_hour = 12;
    EXPECT_EQ(office::ReportDate(std::mktime(&day)), "2017年 1月 5日");
}

TEST(RegularReport, SixFilesWithADamagedOneIntoTheTemplate) {
    // The run's temporary folders go where only this test looks.
    const testpile::PrivateTempFolder temp("regular-temp");
    const fs::path user = testpile::FreshFolder("regular-user");
    // The open pile, modified since it was opened.
    SaveResult(*bridgePile("OPEN", "Ⅰ"), user / "OPEN.CHP");
    RecordingPort port;
    CVeltorDoc doc(DocumentRole::Private);
    doc.SetPort(port);
    ASSERT_TRUE(doc.OnOpenDocument((user / "OPEN.CHP").string()));
    doc.m_strFilePath = (user / "OPEN.CHP").string();
    doc.SetModifiedFlag(true);
    doc.m_printSetup.tubeSymbols = 1;
    int shownBefore = 0;
    for (const auto& section : doc.m_pSections) shownBefore += section->m_bShown;

    const char* classes[] = {"Ⅰ", "Ⅰ", "", "Ⅲ", "Ⅱ", "Ⅳ"};
    std::vector<std::string> paths;
    for (int i = 0; i < 6; ++i) {
        const fs::path path = user / ("P" + std::to_string(i + 1) + ".CHP");
        if (i == 2)
            std::ofstream(path, std::ios::binary) << "PLTKZ_CrsHlDat_DatFormat: damaged";
        else
            SaveResult(*bridgePile("P" + std::to_string(i + 1), classes[i]), path);
        paths.insert(paths.begin(), path.string());  // the run orders them
    }
    const auto userFiles = contents(user);
    const auto homeBefore = contents(platform::dataFolder());
    port.messages.clear();
    port.fileListPrompts.push_back(paths);
    port.answers.push_back(PortAnswer::Yes);  // correct the tables' page breaks

    testpile::StandInHost host;
    office::RegularMultiPileReport format;
    const std::string written = office::RunMultiPileReport(doc, host, format, VELTOR_TEMPLATE_DIR);
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(port.openedFiles, std::vector<std::string>{written});
    ASSERT_EQ(port.messages.size(), 1u)
        << testing::PrintToString(port.messages);  // the damaged file's
    EXPECT_EQ(host.entered, 1);
    EXPECT_EQ(host.returned, 1);
    EXPECT_EQ(host.pictures, 5);  // each pile's field record

    // The open pile is back, bound to its own file, still modified; nothing
    // is left beside the files or in the data folder but the report.
    EXPECT_EQ(doc.m_strFilePath, (user / "OPEN.CHP").string());
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.m_header.m_strPileNo, "OPEN");
    int shownAfter = 0;
    for (const auto& section : doc.m_pSections) shownAfter += section->m_bShown;
    EXPECT_EQ(shownAfter, shownBefore);
    EXPECT_EQ(contents(user), userFiles);
    auto homeAfter = contents(platform::dataFolder());
    for (auto it = homeAfter.begin(); it != homeAfter.end();)
        it = fs::path(it->first).parent_path().filename() == "Word" ||
                     fs::path(it->first).filename() == "Word"
                 ? homeAfter.erase(it)
                 : std::next(it);
    for (const auto& [path, bytes] : homeAfter)
        if (!homeBefore.contains(path)) ADD_FAILURE() << "left behind: " << path;
    EXPECT_TRUE(snapshotFolders().empty());

    const auto dump = testdocx::readBack(written);
    ASSERT_TRUE(dump.ok);
    const auto paragraph = [&](std::string_view start) {
        for (const std::string& p : dump.paragraphs)
            if (p.starts_with(start)) return p;
        return std::string();
    };
    EXPECT_EQ(dump.paragraphs.front(), "滨江大道桥梁工程");
    EXPECT_EQ(paragraph("委托单位："), "委托单位：建设公司");
    EXPECT_EQ(paragraph("1、"), "1、建筑基桩检测技术规范(JGJ106-2014)");
    EXPECT_EQ(paragraph("检测方法："), "检测方法：声波透射法");
    EXPECT_EQ(paragraph("检测日期："), "检测日期：2017年10月09日");
    EXPECT_EQ(
        paragraph("本工程"),
        "本工程滨江大道桥梁工程共检测5根桩，依据建筑基桩检测技术规范(JGJ106-2014)判定，结果如下：");

    const auto& overview = dump.tables.at(0);
    EXPECT_EQ(overview.cells[2][1].text, "2.00");
    EXPECT_EQ(overview.cells[2][3].text, "1200");
    EXPECT_EQ(overview.cells[3][3].text, "3.50");
    EXPECT_EQ(overview.cells[4][1].text, "5");
    const auto& classesTable = dump.tables.at(1);
    const std::vector<std::string> counts = {"2", "1", "1", "1"};
    const std::vector<std::string> percents = {"40.00", "20.00", "20.00", "20.00"};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(classesTable.cells[1][c + 1].text, counts[c]);
        EXPECT_EQ(classesTable.cells[2][c + 1].text, percents[c]);
    }
    // The preliminary results at their bookmark: the caption, then one block per pile.
    const auto& preliminary = dump.tables.at(2);
    EXPECT_NE(preliminary.cells[0][0].text.find("序号"), std::string::npos);
    // Without the defect column (the settings' default) its cells stay empty.
    ASSERT_EQ(preliminary.cells[0][10].text, "桩身主要缺陷描述");
    for (int r = 2; r < preliminary.rows; ++r) EXPECT_EQ(preliminary.cells[r][10].text, "") << r;

    const size_t count = dump.tables.size();
    const auto& list = dump.tables.at(count - 2);
    ASSERT_EQ(list.rows, 6);  // the head and five piles; the bookmark's row is gone
    const std::vector<std::string> numbers = {"P1", "P2", "P4", "P5", "P6"};
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(list.cells[r + 1][0].text, numbers[r]);
        EXPECT_EQ(list.cells[r + 1][1].text, "1200");
        EXPECT_EQ(list.cells[r + 1][2].text, "2.00");
    }

    // Field record: the template's head row, then per pile a head row, the
    // column-name row and one row per shown section, then the remarks row.
    const auto& record = dump.tables.at(count - 1);
    const int n = shownBefore;
    ASSERT_EQ(record.rows, 1 + 5 * (n + 2) + 1);
    const auto& head = record.cells[1];
    EXPECT_EQ(head[0].text, "测桩方位示意图");
    EXPECT_EQ(head[2].text, "P1");
    EXPECT_EQ(head[4].text, "1200");
    EXPECT_EQ(record.cells[2][3].text, "备     注");
    EXPECT_EQ(record.cells[2][3].element, record.cells[2][5].element);
    EXPECT_EQ(record.cells[3][1].text, "AB");
    EXPECT_EQ(record.cells[3][2].text, "850(mm)");
    EXPECT_EQ(record.cells[2][0].element, record.cells[2 + n][0].element);  // the picture column
    EXPECT_EQ(record.cells[3][6].element, record.cells[2 + n][6].element);
    const auto& remarks = record.cells[record.rows - 1];
    EXPECT_EQ(remarks[0].text, "备注：");
    EXPECT_EQ(remarks[0].element, remarks[6].element);
    EXPECT_GE(dump.pictures, 10);

    const fs::path pdf = convertToPdf(written);
    EXPECT_FALSE(pdf.empty());
}

// Of eleven chosen files the damaged one takes no row: the ten piles
// reported fill the one list page, in their order.
TEST(HenanReport, ElevenFilesWithADamagedOneFillOneListPage) {
    const fs::path user = testpile::FreshFolder("henan-user");
    RecordingPort port;
    CVeltorDoc doc(DocumentRole::Private);
    doc.SetPort(port);
    std::vector<std::string> paths;
    for (int i = 1; i <= 11; ++i) {
        const fs::path path = user / platform::formatC("H%02d.CHP", i);
        if (i == 3)
            std::ofstream(path, std::ios::binary) << "PLTKZ_CrsHlDat_DatFormat: damaged";
        else
            SaveResult(*bridgePile(platform::formatC("H%02d", i), i == 4 ? "Ⅲ" : "Ⅰ"), path);
        paths.push_back(path.string());
    }
    port.fileListPrompts.push_back(paths);
    testpile::StandInHost host;
    office::HenanMultiPileReport format;
    const std::string written = office::RunMultiPileReport(doc, host, format, VELTOR_TEMPLATE_DIR);
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(port.messages.size(), 1u);
    EXPECT_EQ(port.questions.size(), 1u);          // the page-break correction, answered No
    EXPECT_EQ(doc.m_strFilePath, msg::kUntitled);  // no pile was open, none is

    const auto dump = testdocx::readBack(written);
    ASSERT_TRUE(dump.ok);
    EXPECT_EQ(dump.paragraphs.front(), "滨江大道桥梁工程");
    const auto listPage = [](const testdocx::TableDump& table) {
        return table.rows == 14 && table.cells[1][1].text == "建设公司";
    };
    ASSERT_EQ(std::ranges::count_if(dump.tables, listPage), 1);
    const auto& list = dump.tables[0];
    ASSERT_TRUE(listPage(list));
    const char* piles[] = {"H01", "H02", "H04", "H05", "H06", "H07", "H08", "H09", "H10", "H11"};
    for (int r = 0; r < 10; ++r) {
        EXPECT_EQ(list.cells[4 + r][0].text, std::to_string(r + 1));
        EXPECT_EQ(list.cells[4 + r][1].text, piles[r]);
    }
    EXPECT_EQ(list.cells[4][4].text, "1200");
    EXPECT_EQ(list.cells[4][5].text, "2.00");
    EXPECT_EQ(list.cells[4][8].text, "/");
    EXPECT_EQ(list.cells[6][7].text, "Ⅲ类");
    EXPECT_FALSE(convertToPdf(written).empty());
}

TEST(RegularReport, AMissingTemplateWritesNothing) {
    RecordingPort port;
    CVeltorDoc doc(DocumentRole::Private);
    doc.SetPort(port);
    port.fileListPrompts.push_back({"/nowhere/P1.CHP"});
    testpile::StandInHost host;
    office::RegularMultiPileReport format;
    // The settings are saved as always; no report is written.
    const auto reports = [] {
        std::vector<std::string> out;
        for (const auto& [path, bytes] : contents(platform::dataFolder()))
            if (fs::path(path).extension() == ".docx") out.push_back(path);
        return out;
    };
    const auto before = reports();
    EXPECT_TRUE(
        office::RunMultiPileReport(doc, host, format, testpile::FreshFolder("empty-templates"))
            .empty());
    EXPECT_EQ(port.messages,
              std::vector<std::string>{
                  "没找到WORD文档模板（基桩超声波透射法检测报告(2012-12-5).docx）！"});
    EXPECT_EQ(reports(), before);
    EXPECT_EQ(doc.m_strFilePath, msg::kUntitled);
}

}  // namespace
