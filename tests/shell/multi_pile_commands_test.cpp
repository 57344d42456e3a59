// "输出多桩报告" in the main window: offered without a pile; with one open,
// every format reports the chosen files through the real output view (each
// pile's Word report pasted in the chosen order, pictures that resolve, the
// template reports' pictures at their frame size) and comes back to the
// pile and the view the user had. One LibreOffice run converts the reports;
// with VELTOR_SHOT_DIR set their first pages become the README's pictures.
#include "reports/multi_pile_commands.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "../office/office_pdf.h"
#include "analysis/standard_classes.h"
#include "files/crs_hl_file.h"
#include "office/word_page_report.h"
#include "platform/data_folder.h"
#include "print/print_out_form.h"
#include "shell/command_table.h"
#include "shell/frame_fixture.h"
#include "shell/output_panes.h"
#include "support/docx_readback.h"
#include "support/run_tool.h"
#include "support/saved_templates.h"

namespace {

QMenu* subMenu(QMenu* menu, std::string_view title) {
    for (QAction* action : menu->actions())
        if (action->menu() && action->text() == QString::fromUtf8(title.data(), title.size()))
            return action->menu();
    return nullptr;
}

class MultiPileCommandTest : public FrameTest {
protected:
    // The dates of a pile, in one of the styles a file may hold them, as
    // wide as they come (two-digit months and days).
    struct Dates {
        const char* test;
        const char* pour;
    };
    static constexpr Dates kDashed{"2024-09-11", "2024-08-28"};
    static constexpr Dates kDotted{"2024.09.11", "2024.08.28"};
    static constexpr Dates kChinese{"2024年09月11日", "2024年08月28日"};

    // The open pile written as the result file "<number>.CHP" of class
    // `integrity` beside it; with `defect`, a defect marked at 2.00-2.60 m
    // in its first section.
    std::string WriteResult(const std::string& number, const std::string& integrity,
                            bool defect = false, Dates dates = kDashed) {
        const PileHeaderRecord kept = doc->m_header;
        doc->m_header.m_strPileNo = number;
        doc->m_header.m_strIntegrity = integrity;
        doc->m_header.m_strDate = dates.test;
        doc->m_header.m_strPourDate = dates.pour;
        CSamList& first = *doc->m_pSections[0];
        const float keptDefect[2] = {first.m_fDefect[0], first.m_fDefect[5]};
        if (defect) {
            first.m_fDefect[0] = 2.0f;
            first.m_fDefect[5] = 2.6f;
        }
        const std::string path =
            (std::filesystem::path(PilePath()).parent_path() / (number + ".CHP")).string();
        std::array<CSamList*, kSectionCount> sections{};
        for (int i = 0; i < kSectionCount; ++i) sections[i] = doc->m_pSections[i].get();
        CCrsHlFile writer(path);
        writer.SaveResultFile(doc->m_header, sections, *CreateAlgorithm(3), {});
        writer.CloseAndDeleteTemp();
        doc->m_header = kept;
        first.m_fDefect[0] = keptDefect[0];
        first.m_fDefect[5] = keptDefect[1];
        return path;
    }

    // A pile of one tube pair (its curve page the tallest: one section in
    // four slots, the narrow cells' texts wrapped), its dates in Chinese,
    // written as "<number>.CHP"; the three-tube pile is opened again
    // afterwards.
    std::string WriteOnePairResult(const std::string& number) {
        const std::filesystem::path path = testpile::FreshFolder("one-pair") / "S1.CHT";
        testpile::PileSpec spec;
        spec.tubeCount = 2;
        spec.pileLength = 6.0f;
        spec.samples = 512;
        testpile::WriteKeywordPile(*testpile::BuildPile(spec), path);
        EXPECT_TRUE(frame->OpenFile(path.string())) << Messages();
        const std::string result = WriteResult(number, "Ⅰ", false, kChinese);
        OpenPile();
        return result;
    }

    // Prints every format's report of the three piles (`several`) or of
    // the single pile in each of `forms` (the piles' pages as page tables,
    // true, or as pictures) in one LibreOffice run, and checks their pages
    // (below).
    void CheckWholePages(bool several, std::initializer_list<bool> forms);

    // Runs the command on `files`; the report handed to the desktop.
    std::filesystem::path Run(int command, const std::vector<std::string>& files) {
        const size_t before = port.openedFiles.size();
        port.fileListPrompts.push_back(files);
        frame->Action(command)->trigger();
        if (port.openedFiles.size() != before + 1) return {};
        return port.openedFiles.back();
    }
};

TEST_F(MultiPileCommandTest, RegularReportComesBackToTheOpenPile) {
    QMenu* file = frame->menuBar()->actions().at(0)->menu();
    QMenu* reports = subMenu(file, kMultiPileMenuTitle);
    ASSERT_NE(reports, nullptr);
    QAction* regular = frame->Action(cmd::kMultiPileRegular);
    EXPECT_TRUE(reports->actions().contains(regular));
    frame->UpdateCommandStates();
    EXPECT_TRUE(regular->isEnabled());

    OpenPile();
    const std::string result = WriteResult("R1", "Ⅰ");
    doc->SetModifiedFlag(true);
    port.messages.clear();
    const std::filesystem::path written = Run(cmd::kMultiPileRegular, {result});
    ASSERT_FALSE(written.empty()) << Messages();
    EXPECT_EQ(written.extension(), ".docx");
    EXPECT_EQ(frame->ShownSet(), PaneSet::WaveTrain);
    EXPECT_EQ(doc->m_strFilePath, PilePath());
    EXPECT_TRUE(doc->IsModified());
}

// The reports count the sections as the window's output form shows them.
TEST_F(MultiPileCommandTest, TheWindowCountsTheSectionsOfTheOutputForm) {
    OpenPile();
    frame->OnViewAnalysisOutput();
    const CPrintOutForm* form = FindOutputForm(*frame);
    ASSERT_NE(form, nullptr);
    const reports::ReportWindow window = ReportWindowOf(*frame);
    ASSERT_TRUE(window.shownSectionCount);
    EXPECT_GT(form->CountShownSections(), 0);
    EXPECT_EQ(window.shownSectionCount(), form->CountShownSections());
    frame->OnViewReturnMain();
}

// The pile numbers of the pasted page tables (the editable report's head
// row "桩号：<number>") in the order they stand, each once.
std::vector<std::string> pastedPiles(const testdocx::DocxDump& dump,
                                     const std::vector<std::string>& numbers) {
    std::vector<std::string> order;
    for (const testdocx::Block& block : dump.body) {
        if (block.kind != 'T') continue;
        for (const std::string& number : numbers) {
            bool found = false;
            for (const auto& row : dump.tables[block.index].cells)
                for (const testdocx::Cell& cell : row) found |= cell.text == "桩号：" + number;
            if (found && (order.empty() || order.back() != number)) order.push_back(number);
        }
    }
    return order;
}

TEST_F(MultiPileCommandTest, EveryFormatPastesTheOutputViewsReports) {
    OpenPile();
    PrintSettings& settings = doc->m_printSetup;
    settings.printCurves = 1;
    settings.printWaveTrain = 0;
    settings.printPointTable = 0;
    settings.printDataTable = 0;
    settings.printGreyScale = 0;
    const std::vector<std::string> numbers = {"GA1", "GA2"};
    const std::vector<std::string> files = {WriteResult(numbers[0], "Ⅰ"),
                                            WriteResult(numbers[1], "Ⅱ")};
    port.messages.clear();

    struct Case {
        int command;
        bool editable;
        bool fixedPictures;  // the template reports' frame size
        const char* shot;
        int shotPages;
    };
    const Case cases[] = {
        {cmd::kMultiPileRegular, true, false, "multi-pile-report", 6},
        {cmd::kMultiPileHenan, false, false, nullptr, 0},
        {cmd::kMultiPileChongqing, true, false, "multi-pile-chongqing", 6},
        {cmd::kMultiPileRail, false, false, nullptr, 0},
        {cmd::kMultiPileSichuan, true, false, nullptr, 0},
        {cmd::kMultiPileHengwan, false, true, "hengwan-report", 6},
        {cmd::kMultiPileGuizhou, true, true, "guizhou-report", 6},
    };
    std::vector<std::filesystem::path> written;
    std::vector<size_t> images;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        settings.wordEditable = c.editable ? 1 : 0;
        written.push_back(Run(c.command, files));
        ASSERT_FALSE(written.back().empty()) << Messages();
        EXPECT_TRUE(port.messages.empty()) << Messages();
        const testdocx::DocxDump dump = testdocx::readBack(written.back());
        ASSERT_TRUE(dump.ok);
        ASSERT_FALSE(dump.images.empty());
        images.push_back(dump.images.size());
        for (const testdocx::Image& image : dump.images) EXPECT_TRUE(image.resolves);
        if (c.editable) {
            EXPECT_EQ(pastedPiles(dump, numbers), numbers);
        }
        int framed = 0;
        for (const testdocx::Image& image : dump.images)
            framed +=
                image.cx == office::kTemplatePictureCx && image.cy == office::kTemplatePictureCy;
        // Only the picture form takes the frame size; one page per pile.
        EXPECT_EQ(framed, c.fixedPictures && !c.editable ? 2 : 0);
        if (!c.editable) {
            EXPECT_GE(dump.images.size(), numbers.size());
        }
    }
    // The regular format's field records add each pile's tube-position
    // picture to what the Chongqing format pastes of the same piles.
    EXPECT_EQ(images[0], images[2] + numbers.size());
    EXPECT_EQ(doc->m_strFilePath, PilePath());
    EXPECT_EQ(frame->ShownSet(), PaneSet::WaveTrain);

    const auto pdfs = testdocx::convertAllToPdf(written, testpile::FreshFolder("multi-pile-pdf"));
    for (size_t i = 0; i < pdfs.size(); ++i) {
        ASSERT_FALSE(pdfs[i].empty()) << written[i];
        if (cases[i].shot) savePagesPicture(pdfs[i], cases[i].shot, cases[i].shotPages, 3);
        if (!cases[i].editable) continue;
        // Every pile starts on a page of its own and its page table is
        // whole there: head rows and statistics rows on one page.
        const std::vector<std::string> pages = testdocx::pdfPageTexts(pdfs[i]);
        for (const std::string& number : numbers) {
            const auto page =
                std::find_if(pages.begin(), pages.end(), [&](const std::string& text) {
                    return text.find("桩号:" + number) != std::string::npos;
                });
            ASSERT_NE(page, pages.end()) << number;
            EXPECT_NE(page->find("声幅"), std::string::npos) << number << "\n" << *page;
            for (const std::string& other : numbers)
                if (other != number) {
                    EXPECT_EQ(page->find(other), std::string::npos) << *page;
                }
        }
    }
}

// The words of `whole` that a line break must not cut: dates, and runs of
// Latin letters, digits and the signs of numbers and pile names, two
// characters or more. Chinese text may wrap anywhere, and a dash after a
// number may end a line between the two ends of a range ("2.00m-2.60m",
// "2024-8-28-2024-9-11").
std::vector<std::string> unbreakableWords(std::string_view whole) {
    std::vector<std::string> words;
    // Dates in the styles the formats write are words of their own, the
    // Chinese one with its characters (pdftotext sets spaces beside them).
    static const std::regex date(
        "[0-9]{4}(-[0-9]{1,2}-[0-9]{1,2}|\\.[0-9]{1,2}\\.[0-9]{1,2}|"
        " ?年 ?[0-9]{1,2} ?月 ?[0-9]{1,2} ?日)");
    std::string text;
    std::string_view::const_iterator from = whole.begin();
    for (std::match_results<std::string_view::const_iterator> match;
         std::regex_search(from, whole.end(), match, date); from = match[0].second) {
        text.append(from, match[0].first);
        text += ' ';
        std::string found = match.str();
        std::erase(found, ' ');
        words.push_back(found);
    }
    text.append(from, whole.end());
    std::string word;
    const auto end = [&] {
        if (word.size() >= 2) words.push_back(word);
        word.clear();
    };
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        const bool rangeDash =
            c == '-' && !word.empty() && (std::isdigit(word.back()) || word.back() == 'm');
        if (u < 0x80 && (std::isalnum(u) || std::strchr(".#-()%/", c)) && !rangeDash)
            word += c;
        else
            end();
    }
    end();
    return words;
}

// How often each word stands in the cells of the report's own tables
// (not the piles' page tables, headed "桩号：<number>").
std::map<std::string, int> tableWords(const testdocx::DocxDump& dump) {
    std::map<std::string, int> count;
    for (const testdocx::TableDump& table : dump.tables) {
        bool pageTable = false;
        for (const auto& row : table.cells)
            for (const testdocx::Cell& cell : row) pageTable |= cell.text.starts_with("桩号：");
        if (pageTable) continue;
        std::set<int> seen;
        for (const auto& row : table.cells)
            for (const testdocx::Cell& cell : row)
                if (seen.insert(cell.element).second)
                    for (const std::string& word : unbreakableWords(cell.text)) ++count[word];
    }
    return count;
}

// How far down each page of the PDF its ink reaches, as a share of the
// page height; 0 for a blank page.
std::vector<double> inkBottomShares(const std::filesystem::path& pdf) {
    std::vector<double> shares;
    for (const testdocx::InkRows& rows : testdocx::pdfInkRows(pdf, 0.0, 1.0))
        shares.push_back(rows.pageHeight > 0 ? static_cast<double>(rows.end) / rows.pageHeight
                                             : 0.0);
    return shares;
}

// A report whose piles' pages are whole-page pictures (drawings without
// text to pdftotext): no page is blank, and none holds only a heading (one
// line of text, the ink ending in the page's upper half) left behind by the
// picture that follows it.
void checkPicturePages(const std::filesystem::path& pdf, const std::vector<std::string>& pages) {
    const std::vector<double> ink = inkBottomShares(pdf);
    ASSERT_EQ(ink.size(), pages.size());
    for (size_t p = 0; p < pages.size(); ++p) {
        EXPECT_GT(ink[p], 0.0) << "page " << p + 1 << " is blank";
        std::string text = pages[p];
        text.erase(0, std::min(text.size(), text.find_first_not_of(" \n")));
        text.erase(std::min(text.size(), text.find_last_not_of(" \n") + 1));
        EXPECT_FALSE(!text.empty() && text.find('\n') == std::string::npos && ink[p] < 0.5)
            << "page " << p + 1 << " holds only \"" << text << "\"";
    }
}

void MultiPileCommandTest::CheckWholePages(bool several, std::initializer_list<bool> forms) {
    OpenPile();
    PrintSettings& settings = doc->m_printSetup;
    // Curve pages, whose page tables end with the defect rows, and the
    // pages drawn whole as a picture under the head rows; four sections a
    // curve page make its narrow cells' texts wrap, the page at its tallest.
    settings.printCurves = 1;
    settings.printWaveTrain = 1;
    settings.printPointTable = 1;
    settings.printDataTable = 0;
    settings.printGreyScale = 0;
    settings.defectColumn = 1;
    settings.sectionsPerPage = 4;
    // Each pile's dates in another style, and the single pile's below in
    // Chinese: every style in every table (the first pile's fill the
    // project tables).
    const std::vector<std::string> numbers = {"GA1", "ZH-12#", "GA3"};
    const std::vector<std::string> files = {WriteResult(numbers[0], "Ⅰ", false, kDashed),
                                            WriteResult(numbers[1], "Ⅲ", true, kDotted),
                                            WriteResult(numbers[2], "Ⅱ", false, kChinese)};
    // A single pile of one tube pair: its first page fills the page under
    // the heading down to the foot.
    const std::vector<std::string> single =
        several ? std::vector<std::string>{} : std::vector<std::string>{WriteOnePairResult("S1")};
    port.messages.clear();
    const int commands[] = {cmd::kMultiPileRegular,   cmd::kMultiPileHenan,
                            cmd::kMultiPileChongqing, cmd::kMultiPileRail,
                            cmd::kMultiPileSichuan,   cmd::kMultiPileHengwan,
                            cmd::kMultiPileGuizhou};
    struct Report {
        bool editable;  // the piles' pages as editable page tables, or whole-page pictures
        bool several;   // the three piles, or the single one
    };
    std::vector<Report> reports;
    std::vector<std::filesystem::path> written;
    for (const bool editable : forms) {
        const Report report{editable, several};
        settings.wordEditable = report.editable ? 1 : 0;
        for (const int command : commands) {
            written.push_back(Run(command, report.several ? files : single));
            ASSERT_FALSE(written.back().empty()) << command << Messages();
            reports.push_back(report);
        }
    }
    const auto pdfs = testdocx::convertAllToPdf(written, testpile::FreshFolder("whole-pages"));
    for (size_t i = 0; i < pdfs.size(); ++i) {
        SCOPED_TRACE(written[i].filename().string() + (reports[i].editable ? " editable" : "") +
                     (reports[i].several ? "" : " single"));
        ASSERT_FALSE(pdfs[i].empty());
        const std::vector<std::string> pages = testdocx::pdfPageTexts(pdfs[i]);
        std::string reportPages;  // the pages before and after the piles' pages
        for (const std::string& page : pages)
            if (page.find("桩号:") == std::string::npos) reportPages += page + "\n";
        // No number, date or pile name of the report's tables is cut by a
        // line end.
        std::map<std::string, int> printed;
        for (const std::string& word : unbreakableWords(reportPages)) ++printed[word];
        for (const auto& [word, count] : tableWords(testdocx::readBack(written[i])))
            EXPECT_GE(printed[word], count) << word << "\n" << reportPages;
        if (!reports[i].editable) {
            checkPicturePages(pdfs[i], pages);
            continue;
        }
        for (size_t p = 0; p < pages.size(); ++p)
            EXPECT_NE(pages[p].find_first_not_of(" \n"), std::string::npos)
                << "page " << p + 1 << " is blank";
        // The piles' pages follow one another, each holding a page table
        // from its head rows on: none spilled onto a page of its own.
        const auto headed = [](const std::string& text) {
            return text.find("桩号:") != std::string::npos;
        };
        const auto first = std::find_if(pages.begin(), pages.end(), headed);
        const auto last = std::find_if(pages.rbegin(), pages.rend(), headed).base();
        ASSERT_LT(first, last);
        EXPECT_TRUE(std::all_of(first, last, headed));
        if (several && i == 0) {
            // ... and filled towards the foot of the page (the table's ink
            // ends below 78 % of the page height: a curve page's rows of
            // text single spaced, as the program writes them whatever the
            // template's styles, end at four fifths).
            const std::vector<double> ink = inkBottomShares(pdfs[i]);
            ASSERT_EQ(ink.size(), pages.size());
            for (auto page = first; page != last; ++page)
                EXPECT_GT(ink[static_cast<size_t>(page - pages.begin())], 0.78)
                    << "page " << page - pages.begin() + 1;
        }
        // Each pile's curve page table stands whole on the page of its
        // head, down to its last row.
        for (const std::string& number :
             reports[i].several ? numbers : std::vector<std::string>{"S1"}) {
            const auto page =
                std::find_if(pages.begin(), pages.end(), [&](const std::string& text) {
                    return text.find("桩号:" + number) != std::string::npos;
                });
            ASSERT_NE(page, pages.end()) << number;
            EXPECT_NE(page->find("缺陷终"), std::string::npos) << number << "\n" << *page;
        }
    }
}

// Every format's report of the three piles and of the single one, in both
// forms; the reports of each test go through one LibreOffice run.
TEST_F(MultiPileCommandTest, EveryFormatPrintsWholePages) { CheckWholePages(true, {true}); }

TEST_F(MultiPileCommandTest, EveryFormatPrintsWholePicturePages) { CheckWholePages(true, {false}); }

TEST_F(MultiPileCommandTest, EveryFormatPrintsASinglePilesWholePages) {
    CheckWholePages(false, {true, false});
}

// The body of a written Word report laid out as a word processor lays out
// a picture-form report's lines: the shown height (EMU) of the pictures on
// each page (those shown across half the paper at least: pages, not tube
// positions), a picture going on the page of the one before unless a page
// or section break comes between them or it does not fit there; the body
// height is that of the section holding the first page picture.
struct PictureFlow {
    std::vector<long long> fills;
    std::vector<long long> widths;  // each page picture's, in order
    long long body = 0;
};

long long sectionBodyEmu(const std::string& sectionXml) {
    std::smatch height, top, bottom;
    if (!std::regex_search(sectionXml, height, std::regex(R"x(<w:pgSz[^>]*w:h="(\d+)")x")) ||
        !std::regex_search(sectionXml, top, std::regex(R"x(<w:pgMar[^>]*w:top="(\d+)")x")) ||
        !std::regex_search(sectionXml, bottom, std::regex(R"x(<w:pgMar[^>]*w:bottom="(\d+)")x")))
        return 0;
    return (std::stoll(height[1]) - std::stoll(top[1]) - std::stoll(bottom[1])) * docx::kEmuPerTwip;
}

PictureFlow WordPictureFlow(const std::filesystem::path& docx) {
    const std::string xml =
        testtools::RunTool("unzip -p '" + docx.string() + "' word/document.xml");
    PictureFlow flow;
    std::smatch paper;
    if (!std::regex_search(xml, paper, std::regex(R"x(<w:pgSz[^>]*w:w="(\d+)")x"))) return flow;
    const long long across = std::stoll(paper[1]) * docx::kEmuPerTwip;
    const std::regex piece(
        R"x(<wp:extent\s+cx="(\d+)"\s+cy="(\d+)"|<w:br\s+w:type="page"|<w:pageBreakBefore|<w:sectPr)x");
    bool pageEnded = true;
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), piece);
         it != std::sregex_iterator(); ++it) {
        if (!(*it)[1].matched) {
            pageEnded = true;
            continue;
        }
        const long long cx = std::stoll((*it)[1]), cy = std::stoll((*it)[2]);
        if (2 * cx < across) continue;
        flow.widths.push_back(cx);
        if (flow.fills.empty()) {
            const size_t section = xml.find("<w:sectPr", static_cast<size_t>(it->position()));
            if (section == std::string::npos) return flow;
            flow.body =
                sectionBodyEmu(xml.substr(section, xml.find("</w:sectPr>", section) - section));
        }
        if (pageEnded || flow.fills.back() + cy > flow.body)
            flow.fills.push_back(cy);
        else
            flow.fills.back() += cy;
        pageEnded = false;
    }
    return flow;
}

// Under a letterhead that leaves the pages less room than the shipped
// template, the first pile's first page shares its Word page with the
// report's section heading above it (a 16 pt line at one and a half lines,
// 12 pt before and 6 pt after: 42 pt): it takes no more of the body than
// the heading leaves, and is cut there, not shown smaller: every page
// picture is as wide as the widest (a last slice a fiftieth narrower).
TEST_F(MultiPileCommandTest, TheFirstPileStartsUnderTheSectionHeadingOfALetterheadTemplate) {
    const std::filesystem::path letterhead = testdocx::PythonEditedTemplates(
        platform::resourceFolder(), testdocx::TemplateEdit::Letterhead);
    ASSERT_FALSE(letterhead.empty());
    OpenPile();
    PrintSettings& settings = doc->m_printSetup;
    settings.printCurves = 1;
    settings.printWaveTrain = 1;
    settings.printGreyScale = 1;
    settings.printDataTable = 0;
    settings.printPointTable = 0;
    settings.wordEditable = 0;
    const std::vector<std::string> files = {WriteResult("H1", "Ⅰ"), WriteResult("H2", "Ⅱ")};
    port.messages.clear();
    port.fileListPrompts.push_back(files);
    const std::filesystem::path report = reports::RunMultiPileCommand(
        *doc, reports::MultiPileReport::Regular, ReportWindowOf(*frame), letterhead);
    ASSERT_FALSE(report.empty()) << Messages();
    const PictureFlow flow = WordPictureFlow(report);
    ASSERT_GT(flow.body, 0);
    ASSERT_GE(flow.fills.size(), 2u);
    constexpr long long kHeadingEmu = 42 * 20 * docx::kEmuPerTwip;
    EXPECT_LE(flow.fills.front(), flow.body - kHeadingEmu)
        << flow.fills.front() * 100 / flow.body << " % of the body";
    EXPECT_GT(flow.fills.front(), flow.body / 2) << "a page, not a sliver of one";
    const long long widest = *std::max_element(flow.widths.begin(), flow.widths.end());
    for (size_t i = 0; i < flow.widths.size(); ++i)
        EXPECT_GE(flow.widths[i], widest * 49 / 50)
            << "picture " << i << " of " << flow.widths.size();
}

}  // namespace
