// The picture form's pages under company letterheads on the template's own
// paper, as LibreOffice lays them out: letterheads with a logo and lines
// over the pages and lines and a seal under them that leave the pages from
// a fifth to four fifths of an A4 page, a short one (a 10 mm logo), and
// templates on Letter, B5 and A3 paper, with one, two and nine piles, a
// CT pile and every multi-pile format. Read page by page from the PDF
// (where each picture is drawn and what its clip shows): every slice is
// shown whole within the page, between the letterhead's header and
// footer; no page shows the letterhead alone; no Word page but a pile's
// last holds less than a tenth of its body in slices; pages that fit the
// body whole are each on a Word page of their own, and cut pages take at
// most a quarter more Word pages than their slices fill.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "../office/office_pdf.h"
#include "../print/print_piles.h"
#include "analysis/standard_classes.h"
#include "files/crs_hl_file.h"
#include "pages/data_table_page.h"
#include "platform/data_folder.h"
#include "reports/multi_pile_commands.h"
#include "shell/frame_fixture.h"
#include "shell/output_panes.h"
#include "support/docx_readback.h"
#include "support/pdf_pictures.h"
#include "support/run_tool.h"

namespace {

namespace fs = std::filesystem;
using reports::MultiPileReport;

// A letterhead on a paper: logo (mm) and lines over the pages, lines and a
// seal (mm) under them (tests/tools/letterhead_template.py).
struct Letterhead {
    const char* name;
    const char* paper;
    const char* header;  // "picture mm,lines"
    const char* footer;
    bool wholePages;  // the report's pages fit the body whole
};

constexpr Letterhead kFifth{"fifth", "A4", "165,2", "20,1", false};
constexpr Letterhead kEighteenth{"18-percent", "A4", "159,2", "20,1", false};
constexpr Letterhead kQuarter{"quarter", "A4", "110,4", "38,1", false};
constexpr Letterhead kAQuarter{"25-percent", "A4", "101,4", "38,1", false};
constexpr Letterhead kThird{"third", "A4", "55,7", "30,3", false};
constexpr Letterhead kAThird{"33-percent", "A4", "38,7", "30,3", false};
constexpr Letterhead kThreeFifths{"three-fifths", "A4", "40,2", "20,1", true};
constexpr Letterhead kFourFifths{"four-fifths", "A4", "15,1", "0,1", true};
constexpr Letterhead kShort{"short", "A4", "10,0", "0,0", true};
constexpr Letterhead kLetter{"letter", "Letter", "55,7", "30,3", false};
constexpr Letterhead kB5{"b5", "B5", "30,2", "20,1", true};
constexpr Letterhead kA3{"a3", "A3", "55,7", "30,3", true};

// The least width (points) of the report's page pictures and their slices:
// other pictures of the templates' pages (tube maps in their tables) are
// narrower.
constexpr double kSliceWidthPoints = 250;

// The shipped templates under the letterhead, in a folder of their own.
fs::path LetterheadTemplates(const Letterhead& letterhead) {
    const fs::path out = testpile::FreshFolder(std::string("letterhead-") + letterhead.name);
    std::string command = std::string("/usr/bin/python3 '") + VELTOR_TEST_TOOLS +
                          "/letterhead_template.py' '" + out.string() + "' " + letterhead.paper +
                          " " + letterhead.header + " " + letterhead.footer;
    for (const auto& entry : fs::directory_iterator(platform::resourceFolder()))
        if (entry.path().extension() == ".docx") command += " '" + entry.path().string() + "'";
    if (std::system(command.c_str()) != 0) return {};
    return out;
}

// A page as the letterhead frames it: the bottom of what stands over the
// body and the top of what stands under it (points), and the slices.
struct FramedPage {
    double bodyTop = 0, bodyBottom = 0;
    std::vector<testdocx::PdfPicture> slices;
    int ownWords = 0;  // words of the page outside the letterhead
};

FramedPage Frame(const testdocx::PdfPage& page, const std::vector<testdocx::PdfWord>& words) {
    FramedPage framed;
    framed.bodyBottom = page.height;
    const auto edge = [&](bool header, double top, double bottom) {
        if (header)
            framed.bodyTop = std::max(framed.bodyTop, bottom);
        else
            framed.bodyBottom = std::min(framed.bodyBottom, top);
    };
    for (const testdocx::PdfPicture& picture : page.pictures) {
        const bool logo = picture.pixelsWide == 300 && picture.pixelsHigh == 100;
        const bool seal = picture.pixelsWide == 120 && picture.pixelsHigh == 120;
        if (logo || seal)
            edge(logo, picture.top, picture.bottom);
        else if (picture.right - picture.left >= kSliceWidthPoints)
            framed.slices.push_back(picture);
    }
    for (const testdocx::PdfWord& word : words) {
        const bool header = word.text.starts_with("抬头");
        if (header || word.text.starts_with("页脚"))
            edge(header, word.top, word.bottom);
        else
            ++framed.ownWords;
    }
    return framed;
}

// The LibreOffice layout of one report checked page by page; `piles` the
// piles it holds.
void ExpectSlicesWhole(const fs::path& pdf, int piles, bool wholePages) {
    const std::vector<testdocx::PdfPage> pages = testdocx::pdfPictures(pdf);
    const std::vector<std::vector<testdocx::PdfWord>> words = testdocx::pdfWordsOfPages(pdf);
    ASSERT_FALSE(pages.empty());
    ASSERT_EQ(words.size(), pages.size());
    std::vector<FramedPage> framed;
    for (size_t p = 0; p < pages.size(); ++p) framed.push_back(Frame(pages[p], words[p]));
    int slicePages = 0, slices = 0, slivers = 0;
    double filled = 0;  // bodies the slices fill
    size_t lastSlicePage = 0;
    for (size_t p = 0; p < framed.size(); ++p)
        if (!framed[p].slices.empty()) lastSlicePage = p;
    for (size_t p = 0; p < framed.size(); ++p) {
        SCOPED_TRACE(testing::Message() << "page " << p + 1 << " of " << framed.size());
        const FramedPage& page = framed[p];
        EXPECT_TRUE(!page.slices.empty() || page.ownWords > 0) << "the letterhead alone";
        if (page.slices.empty()) continue;
        ++slicePages;
        double height = 0;
        for (const testdocx::PdfPicture& slice : page.slices) {
            SCOPED_TRACE(testing::Message()
                         << "slice at " << slice.top << " to " << slice.bottom << " pt, body "
                         << page.bodyTop << " to " << page.bodyBottom << " pt");
            ++slices;
            height += slice.bottom - slice.top;
            EXPECT_LE(slice.clipTop, slice.top + 0.5) << "its top hidden";
            EXPECT_GE(slice.clipBottom, slice.bottom - 0.5) << "its foot hidden";
            EXPECT_GE(slice.top, page.bodyTop - 0.5) << "over the header";
            EXPECT_LE(slice.bottom, page.bodyBottom + 0.5) << "under the footer";
            EXPECT_GE(slice.left, -0.5);
            EXPECT_LE(slice.right, pages[p].width + 0.5) << "past the paper's right edge";
        }
        const double share = height / (page.bodyBottom - page.bodyTop);
        filled += share;
        if (share < 0.1 && p != lastSlicePage) ++slivers;
    }
    // A pile's last Word page may hold what is left of its last page.
    EXPECT_LE(slivers, piles - 1) << "Word pages under a tenth full";
    if (wholePages) {
        EXPECT_EQ(slicePages, slices) << "every page whole on a Word page of its own";
    } else {
        EXPECT_LE(slicePages, 1.25 * filled + piles) << "Word pages the slices fill: " << filled;
    }
}

// A report of a format under a letterhead from the piles' result files.
struct LetterheadRun {
    MultiPileReport format;
    const Letterhead* letterhead;
    std::vector<std::string> piles;
    bool everyGroup = true;  // else the curves and data tables alone
};

class LetterheadSlicesTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        files = testpile::FreshFolder("letterhead-files");
        OpenPile();
        threeTubes = SaveAsResult("L3");
    }

    // The pile of `pile` (the open one by default) written as the result
    // file "<number>.CHP".
    std::string SaveAsResult(const std::string& number, const CVeltorDoc* pile = nullptr) {
        const CVeltorDoc& from = pile ? *pile : *doc;
        PileHeaderRecord header = from.m_header;
        header.m_strPileNo = number;
        header.m_strIntegrity = "Ⅰ";
        const std::string path = (files / (number + ".CHP")).string();
        std::array<CSamList*, kSectionCount> sections{};
        for (int i = 0; i < kSectionCount; ++i) sections[i] = from.m_pSections[i].get();
        CCrsHlFile writer(path);
        writer.SaveResultFile(header, sections, *CreateAlgorithm(3), {});
        writer.CloseAndDeleteTemp();
        return path;
    }

    // A generated pile opened and written as "<number>.CHP".
    std::string SaveGenerated(const testpile::PileSpec& spec, const std::string& number) {
        const fs::path path = testpile::FreshFolder("letterhead-pile") / (number + ".CHT");
        testpile::WriteKeywordPile(*testpile::BuildPile(spec), path);
        EXPECT_TRUE(frame->OpenFile(path.string())) << Messages();
        return SaveAsResult(number);
    }

    // A pile of four tubes, six sections, at six sections a page.
    std::string SaveSixSections() {
        testpile::PileSpec six;
        six.tubeCount = 4;
        six.pileLength = 8.0f;
        six.samples = 512;
        return SaveGenerated(six, "L6");
    }

    // The runs' reports as LibreOffice lays them out (one conversion for
    // all), each checked.
    void ExpectRunsWhole(const std::vector<LetterheadRun>& runs) {
        PrintSettings& settings = doc->m_printSetup;
        settings.printPointTable = 0;
        settings.sectionsPerPage = 5;  // six
        settings.wordEditable = 0;
        settings.pictureFormat = 0;  // PNG: the slices are pictures of the PDF
        std::map<const Letterhead*, fs::path> templates;
        const reports::ReportWindow window = ReportWindowOf(*frame);
        std::vector<fs::path> written;
        for (const LetterheadRun& run : runs) {
            SCOPED_TRACE(std::string(run.letterhead->name) + " format " +
                         std::to_string(static_cast<int>(run.format)));
            settings.printCurves = settings.printDataTable = 1;
            settings.printWaveTrain = settings.printGreyScale = run.everyGroup ? 1 : 0;
            if (!templates.contains(run.letterhead))
                templates[run.letterhead] = LetterheadTemplates(*run.letterhead);
            ASSERT_FALSE(templates[run.letterhead].empty());
            port.messages.clear();
            port.fileListPrompts.push_back(run.piles);
            written.push_back(
                reports::RunMultiPileCommand(*doc, run.format, window, templates[run.letterhead]));
            ASSERT_FALSE(written.back().empty()) << Messages();
            EXPECT_TRUE(port.messages.empty()) << Messages();
        }
        const auto pdfs =
            testdocx::convertAllToPdf(written, testpile::FreshFolder("letterhead-pdf"));
        ASSERT_EQ(pdfs.size(), runs.size());
        for (size_t i = 0; i < runs.size(); ++i) {
            SCOPED_TRACE(std::string(runs[i].letterhead->name) + " format " +
                         std::to_string(static_cast<int>(runs[i].format)) + ", " +
                         std::to_string(runs[i].piles.size()) + " piles");
            ASSERT_FALSE(pdfs[i].empty());
            ExpectSlicesWhole(pdfs[i], static_cast<int>(runs[i].piles.size()),
                              runs[i].letterhead->wholePages);
        }
    }

    fs::path files;
    std::string threeTubes;
};

// Letterheads that leave the pages less room than a page drawn as low as
// it may be: the pages go in slices.
TEST_F(LetterheadSlicesTest, SlicesUnderLowLetterheadsStandWholeOnTheirPages) {
    const std::string sixSections = SaveSixSections();
    // A CT pile's first ten sections: what a result file holds.
    CVeltorDoc ctPile(DocumentRole::Private);
    const auto ctBuilt = printpiles::LoadCtPile(ctPile);
    for (int i = 10; i < kSectionCount; ++i) ctPile.m_pSections[i] = std::make_unique<CSamList>();
    const std::string ct = SaveAsResult("CT1", &ctPile);
    ExpectRunsWhole({
        {MultiPileReport::Regular, &kThird, {sixSections, threeTubes}},
        {MultiPileReport::Regular, &kQuarter, {sixSections}},
        {MultiPileReport::Regular, &kFifth, {threeTubes}},
        {MultiPileReport::Regular, &kThird, {ct}},
        {MultiPileReport::Guizhou, &kThird, {sixSections}},
        {MultiPileReport::Hengwan, &kThird, {threeTubes}},
    });
}

// Letterheads and papers that leave the pages room: every page whole on a
// Word page of its own, on the template's paper, within its width.
TEST_F(LetterheadSlicesTest, PagesThatFitStandWholeOnTheTemplatesPaper) {
    const std::string sixSections = SaveSixSections();
    ExpectRunsWhole({
        {MultiPileReport::Regular, &kThreeFifths, {sixSections}},
        {MultiPileReport::Henan, &kShort, {sixSections, threeTubes}},
        {MultiPileReport::Chongqing, &kLetter, {threeTubes}},
        {MultiPileReport::Sichuan, &kB5, {threeTubes}},
    });
}

// Nine piles, each from a Word page of its own, and a pile on A3 paper.
TEST_F(LetterheadSlicesTest, NinePilesAndA3PagesStandWhole) {
    testpile::PileSpec pair;
    pair.tubeCount = 2;
    pair.pileLength = 4.0f;
    pair.samples = 512;
    SaveGenerated(pair, "N0");
    std::vector<std::string> ninePiles;
    for (int i = 1; i <= 9; ++i) ninePiles.push_back(SaveAsResult("N" + std::to_string(i)));
    ExpectRunsWhole({
        {MultiPileReport::Rail, &kA3, {threeTubes}},
        {MultiPileReport::Regular, &kFourFifths, ninePiles, false},
    });
}

// The editable form's data pages (Word tables) under letterheads, as
// LibreOffice lays them out: every data row of every section stands within a
// page's body under its page head, captions and column heads, the first
// page under the report's heading too; no page shows heads alone, and under
// the letterheads that leave about a third of the page every data page but
// the last fills its body. With the statistics head a third leaves no room
// for a row beside the heads under the heading: the table starts on the
// next page, filling it as any first page of a section group. A quarter of
// the page or less holds the statistics head and a row on no page: the
// group's first table runs onto the next, its page head and captions
// repeated there over the statistics left and the rows.
TEST_F(LetterheadSlicesTest, EditableDataPagesHoldEveryRowAndFillTheBody) {
    struct EditableRun {
        const Letterhead* letterhead;
        bool statistics;
        bool filled;                 // every data page but the last fills the body
        int tubeMap = 1;             // the page head's
        const char* shot = nullptr;  // the README's picture of its first data pages
    };
    const std::vector<EditableRun> runs = {
        {&kThird, false, true},
        {&kThird, true, true},
        {&kAThird, true, true},
        {&kAQuarter, true, false},
        {&kQuarter, true, false, 1, "word-editable-data-quarter-letterhead"},
        {&kQuarter, false, false},
        {&kQuarter, true, false, 0},
        {&kEighteenth, true, false},
        {&kEighteenth, false, false},
        {&kFifth, true, false},
        {&kShort, true, false},
    };
    PrintSettings& settings = doc->m_printSetup;
    settings.wordEditable = 1;
    settings.printCurves = settings.printWaveTrain = settings.printGreyScale = 0;
    settings.printPointTable = 0;
    settings.printDataTable = 1;
    settings.sectionsPerPage = 3;
    // Each data row's depth, as many times as sections show it.
    std::map<std::string, int> rows;
    for (const auto& section : doc->m_pSections) {
        if (!section->m_bShown || section->GetCount() == 0) continue;
        const int count = pages::DataTableRowCount(*section, settings.decimation);
        for (int n = 0; n < count; ++n)
            ++rows[pages::DataTableRow(*section, n, settings.decimation).depth.toStdString()];
    }
    ASSERT_GT(rows.size(), 20u);

    std::map<const Letterhead*, fs::path> templates;
    std::vector<fs::path> written;
    for (const EditableRun& run : runs) {
        SCOPED_TRACE(run.letterhead->name);
        settings.statisticsHead = run.statistics ? 1 : 0;
        settings.tubeMap = run.tubeMap;
        if (!templates.contains(run.letterhead))
            templates[run.letterhead] = LetterheadTemplates(*run.letterhead);
        ASSERT_FALSE(templates[run.letterhead].empty());
        port.messages.clear();
        port.fileListPrompts.push_back({threeTubes});
        written.push_back(reports::RunMultiPileCommand(
            *doc, MultiPileReport::Regular, ReportWindowOf(*frame), templates[run.letterhead]));
        ASSERT_FALSE(written.back().empty()) << Messages();
        EXPECT_TRUE(port.messages.empty()) << Messages();
    }
    const auto pdfs = testdocx::convertAllToPdf(written, testpile::FreshFolder("editable-pdf"));
    ASSERT_EQ(pdfs.size(), runs.size());
    const std::set<std::string> labels = {"最大值", "最小值", "平均值", "标准差", "离差"};
    for (size_t r = 0; r < runs.size(); ++r) {
        SCOPED_TRACE(testing::Message()
                     << runs[r].letterhead->name
                     << (runs[r].statistics ? ", statistics head" : ", no statistics head")
                     << (runs[r].tubeMap ? ", tube map" : ""));
        ASSERT_FALSE(pdfs[r].empty());
        const std::vector<testdocx::PdfPage> pages = testdocx::pdfPictures(pdfs[r]);
        const std::vector<std::vector<testdocx::PdfWord>> words =
            testdocx::pdfWordsOfPages(pdfs[r]);
        ASSERT_EQ(words.size(), pages.size());

        // A data page shows the page head ("工程名称"), the captions ("跨距")
        // and the column heads ("深度" by "声时") over its rows. The data
        // pages run from the first page with captions to the last, and on
        // over pages that start with a row (a table cut off).
        const auto hasCaption = [&](size_t p) {
            return std::ranges::any_of(words[p], [](const testdocx::PdfWord& word) {
                return word.text.find("跨距") != std::string::npos;
            });
        };
        const auto startsWithRow = [&](size_t p) {
            const FramedPage framed = Frame(pages[p], words[p]);
            const testdocx::PdfWord* top = nullptr;
            for (const testdocx::PdfWord& word : words[p])
                if (word.top >= framed.bodyTop - 0.5 && !word.text.starts_with("抬头") &&
                    (!top || word.top < top->top))
                    top = &word;
            return top && rows.contains(top->text);
        };
        size_t firstData = 0, endData = 0;
        for (size_t p = 0; p < pages.size(); ++p)
            if (hasCaption(p)) {
                if (endData == 0) firstData = p;
                endData = p + 1;
            }
        while (endData > 0 && endData < pages.size() && startsWithRow(endData)) ++endData;
        ASSERT_LT(firstData, endData);
        std::vector<double> fills;  // of the data pages: the body down to the last row
        std::map<std::string, int> shown;
        for (size_t p = firstData; p < endData; ++p) {
            SCOPED_TRACE(testing::Message() << "page " << p + 1 << " of " << pages.size());
            const FramedPage framed = Frame(pages[p], words[p]);
            EXPECT_GT(framed.ownWords, 0) << "the letterhead alone";
            double headBottom = -1, firstRow = 1e9, lastRow = -1;
            bool timeHead = false, pageHead = false, statistics = false;
            for (const testdocx::PdfWord& word : words[p]) {
                if (word.text == "深度") headBottom = std::max(headBottom, word.bottom);
                timeHead = timeHead || word.text == "声时";
                pageHead = pageHead || word.text.starts_with("工程名称");
                statistics = statistics || labels.contains(word.text);
                if (!rows.contains(word.text)) continue;
                ++shown[word.text];
                firstRow = std::min(firstRow, word.top);
                lastRow = std::max(lastRow, word.bottom);
                EXPECT_GE(word.top, framed.bodyTop - 0.5) << word.text << " over the header";
                EXPECT_LE(word.bottom, framed.bodyBottom + 0.5) << word.text << " under the footer";
            }
            if (!timeHead) headBottom = -1;
            const bool heads = pageHead && hasCaption(p);
            if (pageHead) {
                EXPECT_TRUE(lastRow >= 0 || statistics) << "heads alone";
            }
            if (statistics) {
                EXPECT_TRUE(heads) << "statistics without their heads";
            }
            if (lastRow < 0) continue;
            EXPECT_TRUE(heads && headBottom >= 0) << "rows without their heads";
            EXPECT_LT(headBottom, firstRow) << "rows above their heads";
            fills.push_back((lastRow - framed.bodyTop) / (framed.bodyBottom - framed.bodyTop));
        }
        for (const auto& [depth, count] : rows) EXPECT_GE(shown[depth], count) << depth;
        if (runs[r].shot)
            savePagesPicture(pdfs[r], runs[r].shot, static_cast<int>(firstData) + 3, 3,
                             static_cast<int>(firstData) + 1);
        if (!runs[r].filled) continue;
        ASSERT_GE(fills.size(), 3u);
        for (size_t k = 0; k + 1 < fills.size(); ++k)
            EXPECT_GT(fills[k], 0.8) << "data page " << k + 1 << " half empty";
    }
}

}  // namespace
