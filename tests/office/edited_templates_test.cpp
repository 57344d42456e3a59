// Every multi-pile and template report from its shipped template as a user
// edits it in a word processor: the paragraph of the place the piles'
// reports go holding text before and after the bookmark, or a page break
// before or after it; the template saved back by LibreOffice, unchanged or
// with a header and a footer added; a template that lacks what its format
// fills. Each report is written with every pile in it, in order, with what
// the user wrote kept around the piles and on every page, as LibreOffice
// prints it; a template that cannot take the piles is named once and
// nothing is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

#include "document/veltor_doc.h"
#include "files/zip_reader.h"
#include "office/multi_pile_chongqing.h"
#include "office/multi_pile_guizhou.h"
#include "office/multi_pile_henan.h"
#include "office/multi_pile_hengwan.h"
#include "office/multi_pile_rail.h"
#include "office/multi_pile_regular.h"
#include "office/multi_pile_sichuan.h"
#include "platform/atomic_write.h"
#include "platform/data_folder.h"
#include "platform/docx_package.h"
#include "platform/message_format.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "support/docx_readback.h"
#include "support/pile_files.h"
#include "support/recording_port.h"
#include "support/report_files.h"
#include "support/saved_templates.h"
#include "support/stand_in_host.h"

namespace fs = std::filesystem;

namespace {

const fs::path kShippedTemplates = VELTOR_TEMPLATE_DIR;

constexpr std::string_view kTextBefore = "各桩检测报告如下";
constexpr std::string_view kTextAfter = "各桩报告到此为止";
constexpr std::string_view kPageBreakRun = "<w:r><w:br w:type=\"page\"/></w:r>";

std::string textRun(std::string_view text) {
    return "<w:r><w:t>" + std::string(text) + "</w:t></w:r>";
}

// An edit of the paste place's paragraph: what goes in before its bookmark
// and what after it.
struct PlaceEdit {
    const char* name;
    std::string before, after;
};

const PlaceEdit kEdits[] = {
    {"text", textRun(kTextBefore), textRun(kTextAfter)},
    {"break-before", std::string(kPageBreakRun), {}},
    {"break-after", {}, std::string(kPageBreakRun)},
};

struct EditedFormat {
    std::string_view templateName;
    std::string_view place;
    bool templateRun;  // "贵州报告格式" and "衡湾高速格式" check the template first
    std::function<std::unique_ptr<office::MultiPileFormat>()> make;
};

template <class Format>
std::function<std::unique_ptr<office::MultiPileFormat>()> maker() {
    return [] { return std::make_unique<Format>(); };
}

const EditedFormat kFormats[] = {
    {msg::kRegularTemplateName, "曲线和数据表", false, maker<office::RegularMultiPileReport>()},
    {msg::kHenanTemplateName, "曲线和数据表", false, maker<office::HenanMultiPileReport>()},
    {msg::kChongqingTemplateName, "曲线和数据表", false, maker<office::ChongqingMultiPileReport>()},
    {msg::kRailTemplateName, "曲线和数据表", false, maker<office::RailMultiPileReport>()},
    {msg::kSichuanTemplateName, "曲线和数据表", false, maker<office::SichuanMultiPileReport>()},
    {msg::kGuizhouTemplateName, "ResultPicture", true, maker<office::GuizhouPilesReport>()},
    {msg::kHengwanTemplateName, "ResultPicture", true, maker<office::HengwanPilesReport>()},
};

// The shipped templates in a fresh folder, the format's own with its main
// part edited by `edit`.
fs::path editedTemplates(const EditedFormat& format, const std::function<void(std::string&)>& edit,
                         const fs::path& from = kShippedTemplates) {
    const fs::path folder = testpile::FreshFolder("edited-templates");
    for (const auto& entry : fs::directory_iterator(from))
        if (entry.path().extension() == ".docx")
            fs::copy_file(entry.path(), folder / entry.path().filename());
    const std::string path = (folder / std::string(format.templateName)).string();
    std::vector<docx::PackageMember> members;
    {
        const ZipArchive shipped(path);
        for (const std::string& name : shipped.MemberNames())
            members.push_back({name, shipped.ReadMember(name)});
    }
    for (docx::PackageMember& member : members)
        if (member.name == "word/document.xml") edit(member.bytes);
    const std::string bytes = docx::zipPackage(members);
    const PendingWrite write{path, bytes, msg::kDocxWriteFailed};
    writeFilesAtomically({&write, 1});
    return folder;
}

// The edit made in the main part around the bookmark `place`.
fs::path editedTemplates(const EditedFormat& format, const PlaceEdit& edit) {
    return editedTemplates(format, [&](std::string& xml) {
        const size_t name = xml.find("w:name=\"" + std::string(format.place) + "\"");
        EXPECT_NE(name, std::string::npos) << format.place;
        const size_t start = xml.rfind("<w:bookmarkStart", name);
        const size_t idAt = xml.find("w:id=\"", start) + 6;
        const std::string end =
            "<w:bookmarkEnd w:id=\"" + xml.substr(idAt, xml.find('"', idAt) - idAt) + "\"/>";
        const size_t endAt = xml.find(end, name);
        EXPECT_NE(endAt, std::string::npos) << end;
        xml.insert(endAt + end.size(), edit.after);
        xml.insert(start, edit.before);
    });
}

// The format's report of `paths` from the templates in `templates`; the
// messages it gave in `messages`.
std::string runFormat(const EditedFormat& format, const std::vector<std::string>& paths,
                      const fs::path& templates, office::MultiPileHost& host,
                      std::vector<std::string>& messages) {
    RecordingPort port;
    CVeltorDoc doc(DocumentRole::Private);
    doc.SetPort(port);
    port.fileListPrompts.push_back(paths);
    const std::unique_ptr<office::MultiPileFormat> report = format.make();
    const std::string path = format.templateRun
                                 ? office::RunTemplateReport(doc, host, *report, templates)
                                 : office::RunMultiPileReport(doc, host, *report, templates);
    messages = port.messages;
    return path;
}

// Result files "<prefix>01".. of `count` piles of class Ⅰ.
std::vector<std::string> pileFiles(std::string_view prefix, int count) {
    const fs::path user = testpile::FreshFolder("edited-template-piles");
    std::vector<std::string> paths;
    for (int i = 1; i <= count; ++i) {
        const std::string number = std::string(prefix) + platform::formatC("%02d", i);
        paths.push_back((user / (number + ".CHP")).string());
        testpile::SaveResult(*testpile::BridgePile(number, "Ⅰ"), paths.back());
    }
    return paths;
}

// The pages hold no blank page and none with one line alone (a heading
// left behind by what follows it).
void expectWholePages(const std::vector<std::string>& pages) {
    for (size_t p = 0; p < pages.size(); ++p) {
        std::string text = pages[p];
        text.erase(0, std::min(text.size(), text.find_first_not_of(" \n")));
        text.erase(std::min(text.size(), text.find_last_not_of(" \n") + 1));
        EXPECT_FALSE(text.empty()) << "page " << p + 1 << " is blank";
        EXPECT_NE(text.find('\n'), std::string::npos)
            << "page " << p + 1 << " holds only \"" << text << "\"";
    }
}

// A pile's report as the editable Guizhou form pastes it, leaving out the
// paragraph after each page: it ends with its page table.
struct TableEndedHost : testpile::StandInHost {
    std::optional<docx::Document> pileReport(CVeltorDoc& doc,
                                             const office::WordReportFlags&) override {
        office::WordReport report;
        const std::string text = testpile::StandInReportText(doc.m_header.m_strPileNo);
        report.cursor.typeText(text);
        report.cursor.typeParagraph();
        report.cursor.addTable(1, 1).table.cell(1, 1).setText(text);
        return std::move(report.document);
    }
};

TEST(EditedTemplates, EveryFormatWritesEveryPileAroundTheUsersText) {
    const std::vector<std::string> numbers = {"E01", "E02", "E03"};
    const std::vector<std::string> paths = pileFiles("E", 3);
    std::vector<fs::path> written;
    std::vector<const PlaceEdit*> edits;
    for (const EditedFormat& format : kFormats)
        for (const PlaceEdit& edit : kEdits) {
            SCOPED_TRACE(std::string(format.templateName) + " " + edit.name);
            TableEndedHost host;
            std::vector<std::string> messages;
            const std::string path =
                runFormat(format, paths, editedTemplates(format, edit), host, messages);
            EXPECT_TRUE(messages.empty()) << testing::PrintToString(messages);
            ASSERT_FALSE(path.empty());
            written.push_back(path);
            edits.push_back(&edit);
        }
    const auto pdfs = testdocx::convertAllToPdf(written, testpile::FreshFolder("edited-pdf"));
    ASSERT_EQ(pdfs.size(), written.size());
    for (size_t i = 0; i < pdfs.size(); ++i) {
        SCOPED_TRACE(written[i].filename().string() + " " + edits[i]->name);
        ASSERT_FALSE(pdfs[i].empty());
        const std::vector<std::string> pages = testdocx::pdfPageTexts(pdfs[i]);
        // A page break typed under the heading takes the heading along.
        expectWholePages(pages);
        std::string text;
        for (const std::string& page : pages) text += page;
        // The piles in their order, the user's text before the first and
        // after the last.
        std::vector<size_t> at;
        for (const std::string& number : numbers)
            at.push_back(text.find(testpile::StandInReportText(number)));
        ASSERT_EQ(std::count(at.begin(), at.end(), std::string::npos), 0) << text;
        EXPECT_TRUE(std::is_sorted(at.begin(), at.end()));
        if (edits[i]->before.find(kTextBefore) != std::string::npos) {
            EXPECT_LT(text.find(kTextBefore), at.front()) << text;
            EXPECT_GT(text.find(kTextAfter), at.back()) << text;
            EXPECT_NE(text.find(kTextAfter), std::string::npos) << text;
        }
    }
}

// The templates opened and saved back by LibreOffice, unchanged and with
// the user's header and footer: twelve piles fill two pages of the Henan
// list and of the Sichuan summary, every pile's rows and report stand in
// order, no page is blank, and every page (cover, text, lists, piles)
// shows the header and the footer.
TEST(EditedTemplates, SavedBackTemplatesTakeEveryPileUnderTheUsersHeader) {
    const testdocx::SavedTemplates& saved = testdocx::SavedBackTemplates(kShippedTemplates);
    ASSERT_TRUE(saved.ok);
    const int count = 12;
    const std::vector<std::string> paths = pileFiles("S", count);
    struct Written {
        const EditedFormat* format;
        bool header;
        bool pictures;
        fs::path report;
    };
    std::vector<Written> reports;
    // The piles' pages ending with a table or with a picture (a page of no
    // text), as the two forms of their Word pages end.
    TableEndedHost tables;
    testpile::StandInHost pictures;
    const struct {
        bool header;
        office::MultiPileHost& host;
    } runs[] = {{false, tables}, {true, tables}, {false, pictures}};
    for (const EditedFormat& format : kFormats)
        for (const auto& run : runs) {
            SCOPED_TRACE(std::string(format.templateName) + (run.header ? " header" : ""));
            std::vector<std::string> messages;
            const std::string path = runFormat(
                format, paths, run.header ? saved.withHeader : saved.plain, run.host, messages);
            EXPECT_TRUE(messages.empty()) << testing::PrintToString(messages);
            ASSERT_FALSE(path.empty());
            reports.push_back({&format, run.header, &run.host == &pictures, path});
        }
    std::vector<fs::path> files;
    for (const Written& w : reports) files.push_back(w.report);
    const auto pdfs = testdocx::convertAllToPdf(files, testpile::FreshFolder("saved-back-pdf"));
    ASSERT_EQ(pdfs.size(), reports.size());
    for (size_t i = 0; i < pdfs.size(); ++i) {
        SCOPED_TRACE(std::string(reports[i].format->templateName) +
                     (reports[i].header ? " header" : "") +
                     (reports[i].pictures ? " pictures" : ""));
        ASSERT_FALSE(pdfs[i].empty());
        const std::vector<std::string> pages = testdocx::pdfPageTexts(pdfs[i]);
        std::string text;
        for (size_t p = 0; p < pages.size(); ++p) {
            std::string content = pages[p];
            for (const std::string_view added : {testdocx::kUserHeader, testdocx::kUserFooter}) {
                const size_t at = content.find(added);
                EXPECT_EQ(at != std::string::npos, reports[i].header)
                    << "page " << p + 1 << " of " << pages.size();
                if (at != std::string::npos) content.erase(at, added.size());
            }
            if (!reports[i].pictures) {
                EXPECT_NE(content.find_first_not_of(" \n"), std::string::npos)
                    << "page " << p + 1 << " is blank";
            }
            text += content;
        }
        // Each pile's report in order, and its row in the format's tables.
        std::vector<size_t> at;
        std::string rows = text;
        for (int pile = 1; pile <= count; ++pile) {
            const std::string report =
                testpile::StandInReportText(platform::formatC("S%02d", pile));
            at.push_back(text.find(report));
            for (size_t r; (r = rows.find(report)) != std::string::npos;)
                rows.erase(r, report.size());
        }
        ASSERT_EQ(std::count(at.begin(), at.end(), std::string::npos), 0) << text;
        EXPECT_TRUE(std::is_sorted(at.begin(), at.end()));
        for (int pile = 1; pile <= count; ++pile)
            EXPECT_NE(rows.find(platform::formatC("S%02d", pile)), std::string::npos) << pile;
    }
}

// A template that lacks what its format fills (the paste place's bookmark,
// a row of the Henan list) is named once, with what it lacks; no file is
// blamed and no report is written.
TEST(EditedTemplates, ATemplateThatLacksWhatItsFormatFillsIsNamedOnce) {
    const std::vector<std::string> paths = pileFiles("M", 3);
    const auto renamePlace = [](const EditedFormat& format) {
        return [&format](std::string& xml) {
            const std::string name = "w:name=\"" + std::string(format.place) + "\"";
            xml.replace(xml.find(name), name.size(), "w:name=\"别处\"");
        };
    };
    struct Lack {
        const EditedFormat* format;
        std::function<void(std::string&)> edit;
        std::string text;
    };
    std::vector<Lack> lacks;
    for (const EditedFormat& format : kFormats)
        lacks.push_back({&format, renamePlace(format),
                         FormatMessage(msg::kTemplateBookmarkMissing, {format.place})});
    // The Henan list table without its last pile row.
    lacks.push_back({&kFormats[1],
                     [](std::string& xml) {
                         const size_t end = xml.find("</w:tbl>");
                         const size_t row = xml.rfind("<w:tr>", end);
                         xml.erase(row, end - row);
                     },
                     FormatMessage(msg::kTemplateRowMissing, {1, 14})});
    const fs::path reports = platform::dataFolder() / "Word";
    const auto reportCount = [&] {
        std::error_code error;
        return fs::exists(reports, error)
                   ? std::distance(fs::directory_iterator(reports), fs::directory_iterator())
                   : 0;
    };
    const auto before = reportCount();
    for (const Lack& lack : lacks) {
        SCOPED_TRACE(std::string(lack.format->templateName) + " " + lack.text);
        testpile::StandInHost host;
        std::vector<std::string> messages;
        const std::string path = runFormat(
            *lack.format, paths, editedTemplates(*lack.format, lack.edit), host, messages);
        EXPECT_TRUE(path.empty());
        EXPECT_EQ(messages,
                  std::vector<std::string>{FormatMessage(msg::kReportTemplateUnfit,
                                                         {lack.format->templateName, lack.text})});
    }
    EXPECT_EQ(reportCount(), before);
}

}  // namespace
