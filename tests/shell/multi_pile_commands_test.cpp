// "输出多桩报告" in the main window: offered without a pile; with one open,
// every format reports the chosen files through the real output view (each
// pile's Word report pasted in the chosen order, pictures that resolve, the
// template reports' pictures at their frame size) and comes back to the
// pile and the view the user had. One LibreOffice run converts the reports;
// with VELTOR_SHOT_DIR set their first pages become the README's pictures.
#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>
#include <filesystem>

#include "../office/office_pdf.h"
#include "analysis/standard_classes.h"
#include "files/crs_hl_file.h"
#include "office/word_page_report.h"
#include "print/print_out_form.h"
#include "shell/command_table.h"
#include "shell/frame_fixture.h"
#include "shell/output_panes.h"
#include "support/docx_readback.h"

namespace {

QMenu* subMenu(QMenu* menu, std::string_view title) {
    for (QAction* action : menu->actions())
        if (action->menu() && action->text() == QString::fromUtf8(title.data(), title.size()))
            return action->menu();
    return nullptr;
}

class MultiPileCommandTest : public FrameTest {
protected:
    // The open pile written as the result file "<number>.CHP" of class
    // `integrity` beside it.
    std::string WriteResult(const std::string& number, const std::string& integrity) {
        const PileHeaderRecord kept = doc->m_header;
        doc->m_header.m_strPileNo = number;
        doc->m_header.m_strIntegrity = integrity;
        const std::string path =
            (std::filesystem::path(PilePath()).parent_path() / (number + ".CHP")).string();
        std::array<CSamList*, kSectionCount> sections{};
        for (int i = 0; i < kSectionCount; ++i) sections[i] = doc->m_pSections[i].get();
        CCrsHlFile writer(path);
        writer.SaveResultFile(doc->m_header, sections, *CreateAlgorithm(3), {});
        writer.CloseAndDeleteTemp();
        doc->m_header = kept;
        return path;
    }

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
            const auto page = std::find_if(pages.begin(), pages.end(), [&](const std::string& text) {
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

}  // namespace
