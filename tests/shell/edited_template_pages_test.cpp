// The multi-pile reports from templates a user edited with python-docx (a
// header and a footer added, with or without the default paragraph style
// set to 11.5 pt with 1 mm after), each pile with its full Word pages as
// the output view exports them (curves at four sections a page, the first
// pile's filling its page under the heading, wave trains, grey scale, data
// tables), with either answer to the question about fixing table page
// breaks. LibreOffice prints every page with something of its own besides
// the user's header and footer: no page holds only them, or them and a
// table row left over from the page before.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "analysis/standard_classes.h"
#include "files/crs_hl_file.h"
#include "platform/data_folder.h"
#include "platform/messages.h"
#include "reports/multi_pile_commands.h"
#include "shell/frame_fixture.h"
#include "shell/output_panes.h"
#include "support/docx_readback.h"
#include "support/saved_templates.h"

namespace {

namespace fs = std::filesystem;

class EditedTemplatePagesTest : public FrameTest {
protected:
    // The open pile written as the result file "<number>.CHP" beside it.
    std::string SaveAsResult(const std::string& number) {
        const PileHeaderRecord kept = doc->m_header;
        doc->m_header.m_strPileNo = number;
        doc->m_header.m_strIntegrity = "Ⅰ";
        const std::string path = (fs::path(PilePath()).parent_path() / (number + ".CHP")).string();
        std::array<CSamList*, kSectionCount> sections{};
        for (int i = 0; i < kSectionCount; ++i) sections[i] = doc->m_pSections[i].get();
        CCrsHlFile writer(path);
        writer.SaveResultFile(doc->m_header, sections, *CreateAlgorithm(3), {});
        writer.CloseAndDeleteTemp();
        doc->m_header = kept;
        return path;
    }

    // A pile of one tube pair (its first curve page the tallest, filling
    // the page under the heading down to its foot) as "<number>.CHP"; the
    // three-tube pile is opened again afterwards.
    std::string SaveOnePairResult(const std::string& number) {
        const fs::path path = testpile::FreshFolder("edited-one-pair") / "S1.CHT";
        testpile::PileSpec spec;
        spec.tubeCount = 2;
        spec.pileLength = 6.0f;
        spec.samples = 512;
        testpile::WriteKeywordPile(*testpile::BuildPile(spec), path);
        EXPECT_TRUE(frame->OpenFile(path.string())) << Messages();
        const std::string result = SaveAsResult(number);
        OpenPile();
        return result;
    }
};

// The page's lines that show something, the user's header and footer
// taken out.
std::vector<std::string> ownLines(const std::string& page) {
    std::vector<std::string> lines;
    std::istringstream in(page);
    for (std::string line; std::getline(in, line);) {
        for (const std::string_view added : {testdocx::kUserHeader, testdocx::kUserFooter})
            if (const size_t at = line.find(added); at != std::string::npos)
                line.erase(at, added.size());
        if (line.find_first_not_of(" ") != std::string::npos) lines.push_back(line);
    }
    return lines;
}

TEST_F(EditedTemplatePagesTest, EveryPageHoldsMoreThanTheUsersHeaderAndFooter) {
    using testdocx::TemplateEdit;
    const fs::path shipped = platform::resourceFolder();
    std::map<TemplateEdit, fs::path> edited;
    for (const TemplateEdit edit :
         {TemplateEdit::HeaderAndFooter, TemplateEdit::DefaultStyle, TemplateEdit::Both}) {
        edited[edit] = testdocx::PythonEditedTemplates(shipped, edit);
        ASSERT_FALSE(edited[edit].empty());
    }

    OpenPile();
    PrintSettings& settings = doc->m_printSetup;
    settings.printCurves = 1;
    settings.printWaveTrain = 1;
    settings.printDataTable = 1;
    settings.printGreyScale = 1;
    settings.printPointTable = 0;
    // Four sections a curve page wrap its narrow cells' texts: the curve
    // page at its tallest.
    settings.sectionsPerPage = 4;
    settings.defectColumn = 1;
    const std::vector<std::string> files = {SaveOnePairResult("EP1"), SaveAsResult("EA2")};
    const reports::ReportWindow window = ReportWindowOf(*frame);

    struct Run {
        reports::MultiPileReport format;
        TemplateEdit edit;
        bool fixBreaks;  // the answer to the question about table page breaks
        bool editable;   // the piles' pages as page tables, or as pictures
    };
    std::vector<Run> runs;
    for (const auto format :
         {reports::MultiPileReport::Regular, reports::MultiPileReport::Henan,
          reports::MultiPileReport::Chongqing, reports::MultiPileReport::Rail,
          reports::MultiPileReport::Sichuan, reports::MultiPileReport::Hengwan,
          reports::MultiPileReport::Guizhou}) {
        runs.push_back({format, TemplateEdit::Both, false, true});
        runs.push_back({format, TemplateEdit::Both, true, true});
        runs.push_back({format, TemplateEdit::HeaderAndFooter, false, true});
        runs.push_back({format, TemplateEdit::DefaultStyle, false, true});
        runs.push_back({format, TemplateEdit::Both, false, false});
    }
    std::vector<fs::path> written;
    for (const Run& run : runs) {
        SCOPED_TRACE(static_cast<int>(run.format));
        settings.wordEditable = run.editable ? 1 : 0;
        port.messages.clear();
        port.answers.clear();
        if (run.fixBreaks) port.answers.push_back(PortAnswer::Yes);
        port.fileListPrompts.push_back(files);
        written.push_back(
            reports::RunMultiPileCommand(*doc, run.format, window, edited.at(run.edit)));
        ASSERT_FALSE(written.back().empty()) << Messages();
        EXPECT_TRUE(port.messages.empty()) << Messages();
    }

    const auto pdfs = testdocx::convertAllToPdf(written, testpile::FreshFolder("edited-pages"));
    ASSERT_EQ(pdfs.size(), written.size());
    for (size_t i = 0; i < pdfs.size(); ++i) {
        const Run& run = runs[i];
        SCOPED_TRACE(written[i].filename().string() + " format " +
                     std::to_string(static_cast<int>(run.format)) + " edit " +
                     std::to_string(static_cast<int>(run.edit)) +
                     (run.fixBreaks ? " breaks fixed" : "") + (run.editable ? "" : " pictures"));
        ASSERT_FALSE(pdfs[i].empty());
        const std::vector<std::string> pages = testdocx::pdfPageTexts(pdfs[i]);
        // How tall what shows between the header and the footer is.
        const std::vector<double> ink = testdocx::pdfInkHeights(pdfs[i], 0.1, 0.9);
        ASSERT_EQ(ink.size(), pages.size());
        for (size_t p = 0; p < pages.size(); ++p) {
            if (run.edit != TemplateEdit::DefaultStyle) {
                EXPECT_NE(pages[p].find(testdocx::kUserFooter), std::string::npos)
                    << "page " << p + 1;
            }
            // A page of the report holds lines of its own or a picture (a
            // quarter of the page high at least): a lone line is a table's
            // row (or a heading) left behind.
            EXPECT_TRUE(ownLines(pages[p]).size() >= 2 || ink[p] > 0.25)
                << "page " << p + 1 << " of " << pages.size() << "\n"
                << pages[p];
        }
    }
}

}  // namespace
