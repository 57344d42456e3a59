// Every multi-pile and template report from its shipped template as a user
// edits it in a word processor: the paragraph of the place the piles'
// reports go holding text before and after the bookmark, or a page break
// before or after it. Each report is written with every pile in it, in
// order, and with what the user wrote kept around the piles, as
// LibreOffice prints it.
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
#include "platform/docx_package.h"
#include "platform/messages.h"
#include "support/docx_readback.h"
#include "support/pile_files.h"
#include "support/recording_port.h"
#include "support/report_files.h"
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

// The shipped templates in a fresh folder, the format's own with the edit
// made in its main part around the bookmark `place`.
fs::path editedTemplates(const EditedFormat& format, const PlaceEdit& edit) {
    const fs::path folder = testpile::FreshFolder("edited-templates");
    for (const auto& entry : fs::directory_iterator(kShippedTemplates))
        if (entry.path().extension() == ".docx")
            fs::copy_file(entry.path(), folder / entry.path().filename());
    const std::string path = (folder / std::string(format.templateName)).string();
    std::vector<docx::PackageMember> members;
    {
        const ZipArchive shipped(path);
        for (const std::string& name : shipped.MemberNames())
            members.push_back({name, shipped.ReadMember(name)});
    }
    for (docx::PackageMember& member : members) {
        if (member.name != "word/document.xml") continue;
        std::string& xml = member.bytes;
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
    }
    const std::string bytes = docx::zipPackage(members);
    const PendingWrite write{path, bytes, msg::kDocxWriteFailed};
    writeFilesAtomically({&write, 1});
    return folder;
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
    const fs::path user = testpile::FreshFolder("edited-template-piles");
    const std::vector<std::string> numbers = {"E1", "E2", "E3"};
    std::vector<std::string> paths;
    for (const std::string& number : numbers) {
        paths.push_back((user / (number + ".CHP")).string());
        testpile::SaveResult(*testpile::BridgePile(number, "Ⅰ"), paths.back());
    }
    std::vector<fs::path> written;
    std::vector<const PlaceEdit*> edits;
    for (const EditedFormat& format : kFormats)
        for (const PlaceEdit& edit : kEdits) {
            SCOPED_TRACE(std::string(format.templateName) + " " + edit.name);
            RecordingPort port;
            CVeltorDoc doc(DocumentRole::Private);
            doc.SetPort(port);
            port.fileListPrompts.push_back(paths);
            TableEndedHost host;
            const fs::path templates = editedTemplates(format, edit);
            const std::unique_ptr<office::MultiPileFormat> report = format.make();
            const std::string path =
                format.templateRun ? office::RunTemplateReport(doc, host, *report, templates)
                                   : office::RunMultiPileReport(doc, host, *report, templates);
            EXPECT_TRUE(port.messages.empty()) << testing::PrintToString(port.messages);
            ASSERT_FALSE(path.empty());
            written.push_back(path);
            edits.push_back(&edit);
        }
    const auto pdfs = testdocx::convertAllToPdf(written, testpile::FreshFolder("edited-pdf"));
    ASSERT_EQ(pdfs.size(), written.size());
    for (size_t i = 0; i < pdfs.size(); ++i) {
        SCOPED_TRACE(written[i].filename().string() + " " + edits[i]->name);
        ASSERT_FALSE(pdfs[i].empty());
        std::string text;
        for (const std::string& page : testdocx::pdfPageTexts(pdfs[i])) {
            EXPECT_NE(page.find_first_not_of(" \n"), std::string::npos) << "a blank page";
            text += page;
        }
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

}  // namespace
