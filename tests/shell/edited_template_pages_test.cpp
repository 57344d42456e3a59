// The multi-pile reports from templates a user edited with python-docx (a
// header and a footer added, with or without the default paragraph style
// set to 11.5 pt with 1 mm after), each pile with its full Word pages as
// the output view exports them (curves at four sections a page, the first
// pile's filling its page under the heading, wave trains, grey scale, data
// tables), with either answer to the question about fixing table page
// breaks. LibreOffice prints every page with something of its own besides
// the user's header and footer: no page holds only them, or them and a
// table row left over from the page before. Every format is written with
// both edits, in both forms; the edits one at a time and the fixed breaks
// on formats of both kinds. Each test's reports go through one LibreOffice
// run.
//
// Under a company letterhead (a logo 2 cm high and two lines over the
// pages, three lines under them) the pages of a pile of six sections, at
// six and at three sections a page, are as legible as the shipped
// template's: python-docx reads no text set smaller than there and every
// picture shown in its own proportions at the shipped report's scale (the
// picture form's whole pages too), and every page LibreOffice prints shows
// the whole letterhead and something of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <tuple>

#include "../office/office_pdf.h"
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

using reports::MultiPileReport;
using testdocx::TemplateEdit;

constexpr MultiPileReport kEveryFormat[] = {MultiPileReport::Regular,   MultiPileReport::Henan,
                                            MultiPileReport::Chongqing, MultiPileReport::Rail,
                                            MultiPileReport::Sichuan,   MultiPileReport::Hengwan,
                                            MultiPileReport::Guizhou};

// One multi-pile report of the table: its format from the template so
// edited, the piles' pages as page tables or as pictures.
struct EditedRun {
    MultiPileReport format;
    TemplateEdit edit;
    bool fixBreaks;           // the answer to the question about table page breaks
    bool editable;            // the piles' pages as page tables, or as pictures
    int sectionsPerPage = 4;  // the setting: 5 sets six
};

class EditedTemplatePagesTest : public FrameTest {
protected:
    // The pages of the reports of `runs`, each checked (below).
    void CheckEveryPage(const std::vector<EditedRun>& runs);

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

    // A pile of four tubes, six sections, with data tables of three pages
    // as "<number>.CHP"; the three-tube pile is opened again afterwards.
    std::string SaveSixSectionResult(const std::string& number) {
        const fs::path path = testpile::FreshFolder("edited-six") / "S6.CHT";
        testpile::PileSpec spec;
        spec.tubeCount = 4;
        spec.pileLength = 12.0f;
        spec.depthStep = 0.1f;
        spec.samples = 512;
        testpile::WriteKeywordPile(*testpile::BuildPile(spec), path);
        EXPECT_TRUE(frame->OpenFile(path.string())) << Messages();
        const std::string result = SaveAsResult(number);
        OpenPile();
        return result;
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
// (or letterhead) taken out.
std::vector<std::string> ownLines(const std::string& page) {
    const auto& letterhead = testdocx::kLetterheadLines;
    const std::string added[] = {letterhead[1], letterhead[3], letterhead[4], letterhead[0],
                                 letterhead[2]};  // the longer first
    std::vector<std::string> lines;
    std::istringstream in(page);
    for (std::string line; std::getline(in, line);) {
        for (const std::string& text : added)
            if (const size_t at = line.find(text); at != std::string::npos)
                line.erase(at, text.size());
        if (line.find_first_not_of(" ") != std::string::npos) lines.push_back(line);
    }
    return lines;
}

// No text of the report set smaller than the same text from the shipped
// template (the pasted pages' texts too, when `editable`), every picture
// shown in its own proportions, and none at a smaller scale than the
// shipped report's pictures as wide (pixels, or a metafile's frame): the
// texts drawn in the page pictures, whole pages in the picture form, keep
// their size as shown (their pixels times the scale).
void expectAsLegibleAsShipped(const fs::path& report, const testdocx::Legibility& shipped,
                              bool editable) {
    const testdocx::Legibility read = testdocx::readLegibility(report);
    ASSERT_TRUE(read.ok && shipped.ok);
    int compared = 0;
    std::ostringstream smaller;
    for (const auto& [text, halfPoints] : read.textSizes) {
        const auto there = shipped.textSizes.find(text);
        if (there == shipped.textSizes.end()) continue;
        ++compared;
        if (halfPoints < there->second)
            smaller << "\"" << text << "\" " << halfPoints << " half points, shipped "
                    << there->second << "\n";
    }
    if (editable) {
        EXPECT_GT(compared, 50);
    }
    EXPECT_EQ(smaller.str(), "");
    const auto scale = [](const testdocx::Legibility::Picture& picture) {
        return static_cast<double>(picture.cx) / picture.width;
    };
    std::map<int, double> shippedScale;  // the smallest of each width
    for (const testdocx::Legibility::Picture& picture : shipped.pictures)
        if (picture.width > 0) {
            const auto [entry, added] = shippedScale.emplace(picture.width, scale(picture));
            entry->second = std::min(entry->second, scale(picture));
        }
    int scaled = 0;
    for (const testdocx::Legibility::Picture& picture : read.pictures) {
        SCOPED_TRACE(testing::Message() << picture.cx << " x " << picture.cy << " EMU, "
                                        << picture.width << " x " << picture.height << " pixels");
        ASSERT_TRUE(picture.width > 0 && picture.height > 0 && picture.cy > 0);
        EXPECT_NEAR(static_cast<double>(picture.cx) / picture.cy,
                    static_cast<double>(picture.width) / picture.height,
                    0.005 * picture.width / picture.height);
        const auto there = shippedScale.find(picture.width);
        if (there == shippedScale.end()) continue;
        ++scaled;
        // The first picture under the report's section heading is shrunk
        // to the room left under it, in both reports by the same height: a
        // little more of a lower picture.
        EXPECT_GE(scale(picture), there->second * 0.98) << "shown smaller than shipped";
    }
    EXPECT_GT(scaled, 0);
}

bool underLetterhead(const EditedRun& run) {
    return run.edit == TemplateEdit::Letterhead || run.edit == TemplateEdit::LetterheadAndStyle;
}

// Writes the reports of `runs` (under a letterhead, the same from the
// shipped template too, to compare their legibility), prints them all in
// one LibreOffice run and checks every page: the user's footer (and the
// whole letterhead) on it, and something of the report's own besides.
void EditedTemplatePagesTest::CheckEveryPage(const std::vector<EditedRun>& runs) {
    const fs::path shipped = platform::resourceFolder();
    std::map<TemplateEdit, fs::path> edited;
    for (const EditedRun& run : runs)
        if (!edited.contains(run.edit)) {
            edited[run.edit] = testdocx::PythonEditedTemplates(shipped, run.edit);
            ASSERT_FALSE(edited[run.edit].empty());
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
    const bool anySixSections = std::any_of(
        runs.begin(), runs.end(), [](const EditedRun& run) { return run.sectionsPerPage != 4; });
    const std::vector<std::string> sixSections = {
        anySixSections ? SaveSixSectionResult("EL6") : std::string(), files.back()};
    const reports::ReportWindow window = ReportWindowOf(*frame);

    // One report of a run: `templates` in place of the run's edit.
    const auto write = [&](const EditedRun& run, const fs::path& templates) {
        settings.wordEditable = run.editable ? 1 : 0;
        settings.sectionsPerPage = run.sectionsPerPage;
        port.messages.clear();
        port.answers.clear();
        if (run.fixBreaks) port.answers.push_back(PortAnswer::Yes);
        port.fileListPrompts.push_back(run.sectionsPerPage == 4 ? files : sixSections);
        const fs::path path = reports::RunMultiPileCommand(*doc, run.format, window, templates);
        EXPECT_FALSE(path.empty()) << Messages();
        EXPECT_TRUE(port.messages.empty()) << Messages();
        return path;
    };
    std::vector<fs::path> written;
    // The shipped template's report of a run, read once for the runs that
    // differ only in the edit.
    using ShippedKey = std::tuple<MultiPileReport, bool, bool, int>;
    std::map<ShippedKey, testdocx::Legibility> shippedLegibility;
    const auto shippedKey = [](const EditedRun& run) {
        return ShippedKey{run.format, run.fixBreaks, run.editable, run.sectionsPerPage};
    };
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(static_cast<int>(runs[i].format));
        written.push_back(write(runs[i], edited.at(runs[i].edit)));
        ASSERT_FALSE(written.back().empty());
        if (underLetterhead(runs[i]) && !shippedLegibility.contains(shippedKey(runs[i])))
            shippedLegibility[shippedKey(runs[i])] =
                testdocx::readLegibility(write(runs[i], shipped));
    }

    const auto pdfs = testdocx::convertAllToPdf(written, testpile::FreshFolder("edited-pages"));
    ASSERT_EQ(pdfs.size(), written.size());
    bool pictured = false;
    for (size_t i = 0; i < pdfs.size(); ++i) {
        const EditedRun& run = runs[i];
        SCOPED_TRACE(written[i].filename().string() + " format " +
                     std::to_string(static_cast<int>(run.format)) + " edit " +
                     std::to_string(static_cast<int>(run.edit)) +
                     (run.fixBreaks ? " breaks fixed" : "") + (run.editable ? "" : " pictures") +
                     " setting " + std::to_string(run.sectionsPerPage) + " a page");
        ASSERT_FALSE(pdfs[i].empty());
        if (underLetterhead(run)) {
            expectAsLegibleAsShipped(written[i], shippedLegibility.at(shippedKey(run)),
                                     run.editable);
            // The docs picture: a pile's curve, wave-train, grey-scale and
            // first data-table pages under the letterhead.
            if (!pictured && run.sectionsPerPage == 5 && run.format == MultiPileReport::Regular)
                savePagesPicture(pdfs[i], "letterhead-report", 13, 4, 10);
            pictured = true;
        }
        const std::vector<std::string> pages = testdocx::pdfPageTexts(pdfs[i]);
        // How tall what shows between the header and the footer is.
        const std::vector<double> ink = testdocx::pdfInkHeights(pdfs[i], 0.1, 0.9);
        ASSERT_EQ(ink.size(), pages.size());
        for (size_t p = 0; p < pages.size(); ++p) {
            if (run.edit != TemplateEdit::DefaultStyle) {
                EXPECT_NE(pages[p].find(testdocx::kUserFooter), std::string::npos)
                    << "page " << p + 1;
            }
            if (underLetterhead(run)) {
                for (const std::string& line : testdocx::kLetterheadLines)
                    EXPECT_NE(pages[p].find(line), std::string::npos)
                        << line << " on page " << p + 1;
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

// Every format's report from templates with the user's header, footer and
// default style, its piles' pages as page tables.
TEST_F(EditedTemplatePagesTest, EveryPageHoldsMoreThanTheUsersHeaderAndFooter) {
    std::vector<EditedRun> runs;
    for (const MultiPileReport format : kEveryFormat)
        runs.push_back({format, TemplateEdit::Both, false, true});
    CheckEveryPage(runs);
}

// The same with the table page breaks fixed, and with the edits one at a
// time, each on formats of both kinds (the formats that fill the program's
// own tables and the template reports, Hengwan and Guizhou).
TEST_F(EditedTemplatePagesTest, EveryPageHoldsMoreThanTheUsersTextUnderEachEditAlone) {
    std::vector<EditedRun> runs;
    for (const MultiPileReport format :
         {MultiPileReport::Regular, MultiPileReport::Rail, MultiPileReport::Hengwan})
        runs.push_back({format, TemplateEdit::Both, true, true});
    for (const MultiPileReport format : {MultiPileReport::Henan, MultiPileReport::Guizhou})
        runs.push_back({format, TemplateEdit::HeaderAndFooter, false, true});
    for (const MultiPileReport format :
         {MultiPileReport::Chongqing, MultiPileReport::Sichuan, MultiPileReport::Hengwan})
        runs.push_back({format, TemplateEdit::DefaultStyle, false, true});
    CheckEveryPage(runs);
}

// The same with the piles' pages as pictures, every format.
TEST_F(EditedTemplatePagesTest, EveryPicturePageHoldsMoreThanTheUsersHeaderAndFooter) {
    std::vector<EditedRun> runs;
    for (const MultiPileReport format : kEveryFormat)
        runs.push_back({format, TemplateEdit::Both, false, false});
    CheckEveryPage(runs);
}

// Under a company letterhead, with and without the default style, a pile
// of six sections at six or at three sections a page, in both forms, in a
// format of each kind (each test one format at one setting).
std::vector<EditedRun> letterheadRuns(MultiPileReport format, int sectionsPerPage) {
    return {{format, TemplateEdit::Letterhead, false, true, sectionsPerPage},
            {format, TemplateEdit::LetterheadAndStyle, false, true, sectionsPerPage},
            {format, TemplateEdit::Letterhead, false, false, sectionsPerPage}};
}

TEST_F(EditedTemplatePagesTest, PagesUnderALetterheadAreAsLegibleAsTheShippedTemplates) {
    CheckEveryPage(letterheadRuns(MultiPileReport::Regular, 5));
}

TEST_F(EditedTemplatePagesTest, ThreeSectionPagesUnderALetterheadAreAsLegibleAsTheShipped) {
    CheckEveryPage(letterheadRuns(MultiPileReport::Regular, 3));
}

TEST_F(EditedTemplatePagesTest, TemplateReportPagesUnderALetterheadAreAsLegibleAsTheShipped) {
    CheckEveryPage(letterheadRuns(MultiPileReport::Guizhou, 5));
}

TEST_F(EditedTemplatePagesTest, ThreeSectionTemplateReportPagesUnderALetterheadAreAsLegible) {
    CheckEveryPage(letterheadRuns(MultiPileReport::Guizhou, 3));
}

}  // namespace
