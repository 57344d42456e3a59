// The Word tables of "信息表导出" as a reader sees them in LibreOffice: a
// table longer than a page repeats its heading rows on every page, no row
// is torn over a page end, and no number or pile name wraps inside its
// column. One LibreOffice run converts every table.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>

#include "document/veltor_doc.h"
#include "office/info_table_exports.h"
#include "office_pdf.h"
#include "support/docx_readback.h"
#include "support/pile_files.h"
#include "support/recording_port.h"
#include "support/report_files.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPiles = 36;  // rows for more than one portrait page

struct TableCommand {
    const char* name;
    void (*command)(CVeltorDoc&);
    int headingRows;
    const char* caption;  // a heading caption every page shows
};

const TableCommand kCommands[] = {
    {"格式4", office::OnExportInfoTable4, 2, "实测声速(km/s)"},
    {"初步结果", office::OnExportPreliminaryTable, 2, "序号"},
    {"汇总表", office::OnExportSummaryTable, 1, "序号"},
};

// Cell texts a reader must find whole: numbers and pile names.
bool isWord(const std::string& text) {
    static const std::regex kWord("[0-9A-Za-z.#%/-]{3,}");
    return std::regex_match(text, kWord);
}

TEST(WordTablesLayout, LongTablesKeepRowsWholeAndRepeatTheirHeadings) {
    if (!libreOfficePresent()) GTEST_SKIP() << "no LibreOffice";
    const fs::path folder = testpile::FreshFolder("tables-layout");
    std::vector<std::string> files;
    for (int i = 0; i < kPiles; ++i) {
        const std::string number = "ZH-" + std::to_string(10 + i) + "#";
        files.push_back((folder / (number + ".CHP")).string());
        testpile::WriteReportResult(files.back(), number.c_str(), "滨江大道桥梁工程");
    }
    RecordingPort port;
    CVeltorDoc doc(DocumentRole::Private);
    doc.SetPort(port);
    doc.m_header.m_nStandard = 3;
    std::vector<fs::path> written;
    std::vector<testdocx::DocxDump> dumps;
    for (const TableCommand& c : kCommands) {
        SCOPED_TRACE(c.name);
        port.fileListPrompts.push_back(files);
        port.openedFiles.clear();
        c.command(doc);
        ASSERT_EQ(port.openedFiles.size(), 1u);
        written.push_back(port.openedFiles[0]);
        dumps.push_back(testdocx::readBack(written.back()));
        ASSERT_TRUE(dumps.back().ok);
        ASSERT_EQ(dumps.back().tables.size(), 1u);
        EXPECT_EQ(dumps.back().tables[0].splittableRows, 0);
        EXPECT_EQ(dumps.back().tables[0].headingRows, c.headingRows);
    }

    const auto pdfs = testdocx::convertAllToPdf(written, testpile::FreshFolder("tables-pdf"));
    for (size_t i = 0; i < pdfs.size(); ++i) {
        SCOPED_TRACE(kCommands[i].name);
        ASSERT_FALSE(pdfs[i].empty());
        const std::vector<std::string> pages = testdocx::pdfPageTexts(pdfs[i]);
        ASSERT_GE(pages.size(), 2u);
        std::string all;
        for (const std::string& page : pages) {
            if (page.find_first_not_of(" \n") == std::string::npos) continue;
            EXPECT_NE(page.find(kCommands[i].caption), std::string::npos) << page;
            all += page;
        }
        for (const auto& row : dumps[i].tables[0].cells)
            for (const testdocx::Cell& cell : row)
                if (isWord(cell.text)) {
                    EXPECT_NE(all.find(cell.text), std::string::npos) << cell.text;
                }
    }
}

}  // namespace
