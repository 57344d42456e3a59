// The program on a desktop whose locale writes a decimal comma (de_DE): a
// result opened, its pile number changed in the output form and saved with
// Ctrl+S keeps its numbers; a number typed with a decimal comma is read as
// meant; the printed PDF, the Word report and both workbooks carry decimal
// points, read back by pdftotext, python-docx and openpyxl.
#include "support_gui/german_desktop.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>

#include "../print/pdf_read_back.h"
#include "print/print_out_form.h"
#include "print/print_view.h"
#include "shell/command_table.h"
#include "shell/frame_fixture.h"
#include "shell/output_panes.h"
#include "shell/window_input.h"
#include "support/docx_readback.h"
#include "support/xlsx_dump.h"

namespace {

// A number written with a decimal comma: a digit, a comma, a digit.
bool HasDecimalComma(const std::string& text) {
    static const std::regex kComma("[0-9],[0-9]");
    return std::regex_search(text, kComma);
}

class GermanDesktopTest : public FrameTest {
protected:
    void SetUp() override {
        desktop = std::make_unique<GermanDesktop>();
        if (!desktop->available()) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
        FrameTest::SetUp();
        activate(*frame);
    }
    void TearDown() override {
        FrameTest::TearDown();
        desktop.reset();
    }

    // The three-tube pile as a result file whose head holds 桩长 48.50 and
    // 桩顶标高 1.25, opened in the window and shown in analysis output.
    void OpenResultInAnalysisOutput() {
        OpenPile();
        doc->m_header.m_fPileLent = 48.5f;
        doc->m_header.m_fTopElevation = 1.25f;
        result = folder / "P3.CHP";
        ASSERT_TRUE(doc->OnSaveDocument(result.string())) << Messages();
        ASSERT_TRUE(frame->OpenFile(result.string())) << Messages();
        frame->UpdateCommandStates();
        frame->Action(cmd::kViewAnalysisOutput)->trigger();
        QApplication::processEvents();
        form = FindOutputForm(*frame);
        ASSERT_NE(form, nullptr);
    }

    std::unique_ptr<GermanDesktop> desktop;
    std::filesystem::path result;
    CPrintOutForm* form = nullptr;
};

}  // namespace

TEST_F(GermanDesktopTest, FormEditAndQuickSaveKeepTheNumbersAndThePrintedHead) {
    MakeFrameOnProgramsPort();
    OpenResultInAnalysisOutput();
    EXPECT_EQ(form->m_intervalLength->text(), QStringLiteral("48.50"));
    EXPECT_EQ(form->m_topLevel->text(), QStringLiteral("1.25"));

    // Only the pile number changes; the numbers the form shows go back
    // into the head as they were.
    retype(form->m_pileNo, QStringLiteral("P4"));
    pressKey(*frame, Qt::Key_S);
    EXPECT_FALSE(doc->IsModified()) << Messages();
    PileHeaderRecord head = ReadBackHead(result);
    EXPECT_EQ(head.m_strPileNo, "P4");
    EXPECT_FLOAT_EQ(head.m_fPileLent, 48.5f);
    EXPECT_FLOAT_EQ(head.m_fTopElevation, 1.25f);

    // The printed head says so, and no number on any page has a comma.
    const QString pdf = QString::fromStdString((folder / "P3.pdf").string());
    pdfread::PrintToPdf(*FindPrintView(*frame), pdf);
    const std::vector<std::string> pages = pdfread::PdfPageTexts(pdf);
    ASSERT_FALSE(pages.empty());
    EXPECT_NE(pages[0].find("桩长：48.50m"), std::string::npos) << pages[0];
    for (const std::string& page : pages) EXPECT_FALSE(HasDecimalComma(page)) << page;

    // A length typed with a decimal comma, from the desktop's habit, is the
    // number the user means.
    retype(form->m_intervalLength, QStringLiteral("48,75"));
    pressKey(*frame, Qt::Key_S);
    EXPECT_FLOAT_EQ(ReadBackHead(result).m_fPileLent, 48.75f);
    // So is one typed with the input method's Chinese punctuation on, whose
    // full stop comes as the method's committed text.
    retype(form->m_intervalLength, QStringLiteral("48"));
    QInputMethodEvent fullStop;
    fullStop.setCommitString(QStringLiteral("。"));
    QApplication::sendEvent(form->m_intervalLength, &fullStop);
    QTest::keyClicks(form->m_intervalLength, QStringLiteral("25"));
    ASSERT_EQ(form->m_intervalLength->text(), QStringLiteral("48。25"));
    pressKey(*frame, Qt::Key_S);
    EXPECT_FLOAT_EQ(ReadBackHead(result).m_fPileLent, 48.25f);
}

TEST_F(GermanDesktopTest, WordReportAndWorkbooksCarryDecimalPoints) {
    OpenResultInAnalysisOutput();
    doc->m_printSetup.wordEditable = 1;
    const std::filesystem::path report = folder / "P3.docx";
    port.filePrompts.push_back(report.string());
    frame->Action(cmd::kReportWord)->trigger();
    const testdocx::DocxDump word = testdocx::readBack(report);
    ASSERT_TRUE(word.ok) << Messages();
    std::string texts;
    for (const std::string& paragraph : word.paragraphs) texts += paragraph + "\n";
    for (const testdocx::TableDump& table : word.tables)
        for (const auto& row : table.cells)
            for (const testdocx::Cell& cell : row) texts += cell.text + "\n";
    EXPECT_NE(texts.find("48.50"), std::string::npos) << texts;
    EXPECT_FALSE(HasDecimalComma(texts)) << texts;

    // The section results of the Excel button and the ledger of the result
    // file: openpyxl reads both, their numbers are numbers.
    frame->UpdateCommandStates();
    frame->Action(cmd::kExportExcel)->trigger();
    port.fileListPrompts.push_back({result.string()});
    frame->Action(cmd::kExportLedger)->trigger();
    ASSERT_EQ(port.openedFiles.size(), 3u) << Messages();  // the report, then the workbooks
    for (size_t k = 1; k < 3; ++k) {
        SCOPED_TRACE(port.openedFiles[k]);
        const WorkbookDump book = dumpWorkbook(port.openedFiles[k], 30, 60);
        ASSERT_TRUE(book.ok);
        int fractions = 0;
        for (const auto& [sheet, cells] : book.cells)
            for (const auto& [at, cell] : cells) {
                if (cell.type == "n") fractions += cell.value.find('.') != std::string::npos;
                EXPECT_FALSE(HasDecimalComma(cell.value)) << sheet << " " << at;
            }
        EXPECT_GT(fractions, 0);
    }
    const WorkbookDump ledger = dumpWorkbook(port.openedFiles[2], 3, 10);
    ASSERT_TRUE(ledger.cell(ledger.sheets.at(0), "G3"));
    EXPECT_DOUBLE_EQ(ledger.cell(ledger.sheets.at(0), "G3")->number(), 48.5);  // 测试孔深
}
