// The pile-list pages of the Henan report (ten piles a page) and the
// summary pages of the Sichuan highway report (eight a page) at any number
// of chosen files: the report holds exactly the pages its piles need, every
// pile's row stands on a page under the table's head row, and the Henan
// chapter after the list shares the last list page. The tables of every
// format that run onto further pages repeat their head rows there.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

#include "document/veltor_doc.h"
#include "office/multi_pile_chongqing.h"
#include "office/multi_pile_guizhou.h"
#include "office/multi_pile_henan.h"
#include "office/multi_pile_hengwan.h"
#include "office/multi_pile_rail.h"
#include "office/multi_pile_regular.h"
#include "office/multi_pile_sichuan.h"
#include "office/template_report.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "support/docx_readback.h"
#include "support/pile_files.h"
#include "support/recording_port.h"
#include "support/report_files.h"
#include "support/stand_in_host.h"

namespace fs = std::filesystem;

namespace {

const fs::path kListTemplates = VELTOR_TEMPLATE_DIR;

// A format with its list: the template, the pages N chosen files need, the
// tables before the first list table, the list's heading and first rows.
struct ListFormat {
    const char* name;
    std::string_view templateName;
    int (*pages)(int chosen);
    int tablesBefore;
    std::string_view heading;
    int piles;  // a page
    int firstPileRow;
    std::function<std::unique_ptr<office::MultiPileFormat>()> make;
};

const ListFormat kListFormats[] = {
    {"河南", msg::kHenanTemplateName, office::HenanListPages, 0, "受检桩列表",
     office::HenanMultiPileReport::kPilesPerPage, office::HenanMultiPileReport::kFirstPileRow,
     [] { return std::make_unique<office::HenanMultiPileReport>(); }},
    {"四川", msg::kSichuanTemplateName, office::SichuanSummaryPages,
     office::SichuanMultiPileReport::kFirstSummaryTable - 1, "检测结果汇总表",
     office::SichuanMultiPileReport::kPilesPerPage, office::SichuanMultiPileReport::kFirstPileRow,
     [] { return std::make_unique<office::SichuanMultiPileReport>(); }},
};

int pagesFor(int chosen, int perPage) { return (chosen + perPage - 1) / perPage; }

// The first pile's content on its own makes the list pages and numbers
// their rows: one page more for every further ten or eight files.
TEST(MultiPileListPages, OnePageForEveryTenOrEightPiles) {
    for (const ListFormat& format : kListFormats)
        for (int chosen = 1; chosen <= 45; ++chosen) {
            SCOPED_TRACE(std::string(format.name) + " " + std::to_string(chosen));
            RecordingPort port;
            CVeltorDoc doc(DocumentRole::Private);
            doc.SetPort(port);
            testpile::StandInHost host;
            docx::TemplateDocument report =
                office::openTemplate((kListTemplates / std::string(format.templateName)).string());
            office::MultiPileRun run{doc, port, host, report};
            run.pilesToReport = chosen;
            office::ReportPile pile;
            format.make()->firstPile(run, pile);
            const int pages = pagesFor(chosen, format.piles);
            ASSERT_EQ(format.pages(chosen), pages);
            ASSERT_EQ(report.tableCount(), format.tablesBefore + pages);
            const int last = format.tablesBefore + pages;
            EXPECT_EQ(report.cellText(last, format.firstPileRow + format.piles - 1, 1),
                      std::to_string(pages * format.piles));
        }
}

// Files "L01".. of `chosen` piles, each of class Ⅱ: the Sichuan summary's
// longest remark in every row.
std::vector<std::string> listPileFiles(int chosen) {
    const fs::path folder = testpile::FreshFolder("list-piles");
    std::vector<std::string> paths;
    for (int i = 1; i <= chosen; ++i) {
        paths.push_back((folder / platform::formatC("L%02d.CHP", i)).string());
        testpile::SaveResult(*testpile::BridgePile(platform::formatC("L%02d", i), "Ⅱ"),
                             paths.back());
    }
    return paths;
}

// The format's report of `paths` from the shipped templates (a template
// report checks its template first); empty when none was written, the
// messages in `messages`.
std::string writeReport(office::MultiPileFormat& format, bool templateRun,
                        const std::vector<std::string>& paths, std::vector<std::string>& messages) {
    RecordingPort port;
    CVeltorDoc doc(DocumentRole::Private);
    doc.SetPort(port);
    port.fileListPrompts.push_back(paths);
    testpile::StandInHost host;
    const std::string written = templateRun
                                    ? office::RunTemplateReport(doc, host, format, kListTemplates)
                                    : office::RunMultiPileReport(doc, host, format, kListTemplates);
    messages = port.messages;
    return written;
}

TEST(MultiPileListPages, PrintWholeUnderTheirHeadRows) {
    const int counts[] = {1, 17, 21, 45};
    struct Written {
        const ListFormat* format;
        int chosen;
        fs::path report;
    };
    std::vector<Written> reports;
    for (const int chosen : counts) {
        const std::vector<std::string> paths = listPileFiles(chosen);
        for (const ListFormat& format : kListFormats) {
            std::vector<std::string> messages;
            const std::string written = writeReport(*format.make(), false, paths, messages);
            ASSERT_FALSE(written.empty()) << testing::PrintToString(messages);
            reports.push_back({&format, chosen, written});
        }
    }
    std::vector<fs::path> files;
    for (const Written& w : reports) files.push_back(w.report);
    const auto pdfs = testdocx::convertAllToPdf(files, testpile::FreshFolder("list-pages-pdf"));
    ASSERT_EQ(pdfs.size(), reports.size());
    for (size_t i = 0; i < pdfs.size(); ++i) {
        const ListFormat& format = *reports[i].format;
        const int chosen = reports[i].chosen;
        SCOPED_TRACE(std::string(format.name) + " " + std::to_string(chosen));
        ASSERT_FALSE(pdfs[i].empty());
        const std::vector<std::string> pages = testdocx::pdfPageTexts(pdfs[i]);
        for (size_t p = 0; p < pages.size(); ++p)
            EXPECT_NE(pages[p].find_first_not_of(" \n"), std::string::npos)
                << "page " << p + 1 << " is blank";
        // The list's pages: its heading and head row on each, as many as
        // the piles need.
        const auto holds = [](const std::string& page, std::string_view text) {
            return page.find(text) != std::string::npos;
        };
        const auto count = [&](std::string_view text) {
            return std::count_if(pages.begin(), pages.end(),
                                 [&](const std::string& page) { return holds(page, text); });
        };
        EXPECT_EQ(count(format.heading), pagesFor(chosen, format.piles));
        EXPECT_EQ(count("序号"), pagesFor(chosen, format.piles));
        // Every pile's row under the head row of its page.
        for (int pile = 1; pile <= chosen; ++pile) {
            const std::string number = platform::formatC("L%02d", pile);
            EXPECT_TRUE(std::any_of(pages.begin(), pages.end(), [&](const std::string& page) {
                return holds(page, "序号") && holds(page, number);
            })) << number;
        }
        // The Henan chapter after the list stands on the last list page.
        if (format.templateName == msg::kHenanTemplateName) {
            const auto chapter = std::find_if(pages.begin(), pages.end(), [&](const auto& page) {
                return holds(page, "一、检测依据");
            });
            ASSERT_NE(chapter, pages.end());
            EXPECT_TRUE(holds(*chapter, "序号")) << *chapter;
        }
    }
}

// Forty-five piles: each page that shows a pile's row of a table the
// format fills (its number outside the pile's own pasted report) shows the
// table's head row too ("桩号" heads a column of each).
TEST(MultiPileListPages, EveryTableThatContinuesRepeatsItsHeadRows) {
    const struct {
        const char* name;
        bool templateRun;
        std::function<std::unique_ptr<office::MultiPileFormat>()> make;
    } formats[] = {
        {"常规", false, [] { return std::make_unique<office::RegularMultiPileReport>(); }},
        {"河南", false, [] { return std::make_unique<office::HenanMultiPileReport>(); }},
        {"重庆", false, [] { return std::make_unique<office::ChongqingMultiPileReport>(); }},
        {"轨道", false, [] { return std::make_unique<office::RailMultiPileReport>(); }},
        {"四川", false, [] { return std::make_unique<office::SichuanMultiPileReport>(); }},
        {"贵州", true, [] { return std::make_unique<office::GuizhouPilesReport>(); }},
        {"衡湾", true, [] { return std::make_unique<office::HengwanPilesReport>(); }},
    };
    const int chosen = 45;
    const std::vector<std::string> paths = listPileFiles(chosen);
    std::vector<fs::path> written;
    for (const auto& format : formats) {
        std::vector<std::string> messages;
        written.push_back(writeReport(*format.make(), format.templateRun, paths, messages));
        ASSERT_FALSE(written.back().empty()) << format.name << testing::PrintToString(messages);
    }
    const auto pdfs = testdocx::convertAllToPdf(written, testpile::FreshFolder("head-rows-pdf"));
    ASSERT_EQ(pdfs.size(), written.size());
    for (size_t i = 0; i < pdfs.size(); ++i) {
        SCOPED_TRACE(formats[i].name);
        ASSERT_FALSE(pdfs[i].empty());
        const std::vector<std::string> pages = testdocx::pdfPageTexts(pdfs[i]);
        int rowPages = 0;
        for (size_t p = 0; p < pages.size(); ++p) {
            std::string rows = pages[p];
            for (int pile = 1; pile <= chosen; ++pile) {
                const std::string report =
                    testpile::StandInReportText(platform::formatC("L%02d", pile));
                for (size_t r; (r = rows.find(report)) != std::string::npos;)
                    rows.erase(r, report.size());
            }
            bool holdsRow = false;
            for (int pile = 1; pile <= chosen && !holdsRow; ++pile)
                holdsRow = rows.find(platform::formatC("L%02d", pile)) != std::string::npos;
            if (!holdsRow) continue;
            ++rowPages;
            EXPECT_NE(rows.find("桩号"), std::string::npos) << "page " << p + 1 << "\n" << rows;
        }
        EXPECT_GT(rowPages, 1);  // the table did run onto a further page
    }
}

}  // namespace
