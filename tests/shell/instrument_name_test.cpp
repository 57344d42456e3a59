// Every page and report names the instrument the pile was recorded with, the
// model "打印内容设置" shows for it, whatever model the print settings hold,
// spelt alike everywhere; a pile whose file names only the instrument family
// is printed with the settings' model. Read back: the print preview, a PDF
// (pdftotext), the editable Word report (python-docx) in a built-in and a
// user-defined head, and the single-pile and multi-pile reports of the
// pile's saved result.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <functional>

#include "../print/pdf_read_back.h"
#include "platform/text_codec.h"
#include "print/dlg_print_content_set.h"
#include "print/modal.h"
#include "print/print_view.h"
#include "shell/command_table.h"
#include "shell/frame_fixture.h"
#include "shell/output_panes.h"
#include "support/docx_readback.h"
#include "support_gui/recording_paint_device.h"

namespace {

constexpr const char* kRecordedModel = "TKZ-MW5";
constexpr const char* kSettingsModel = "TKZ-MW7";
constexpr int kUserHeadMode = 6;  // the first saved head

// The text without its blanks and line ends: drawn texts, PDF lines and
// table cells run on as a reader reads them.
std::string Squeezed(std::string text) {
    std::erase_if(text, [](char c) { return c == ' ' || c == '\n'; });
    return text;
}

// Every text of a Word document, paragraphs and cells, one a line.
std::string WordTextOf(const std::filesystem::path& docx) {
    const testdocx::DocxDump dump = testdocx::readBack(docx);
    EXPECT_TRUE(dump.ok) << docx;
    std::string text;
    for (const std::string& paragraph : dump.paragraphs) text += paragraph + "\n";
    for (const testdocx::TableDump& table : dump.tables)
        for (const auto& row : table.cells)
            for (const testdocx::Cell& cell : row) text += cell.text + "\n";
    return text;
}

class InstrumentNameTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        folder = testpile::FreshFolder("instrument-name");
    }

    // The pile "P5" recorded with `model` in a keyword file, opened in the
    // analysis output; with `raw`, the raw instrument file the binary
    // writer makes of it for the instrument `family` opened instead (its
    // model text the family alone when the model is empty). The settings
    // hold another model.
    void OpenPileRecordedWith(const std::string& model, bool raw = false,
                              const std::string& family = "TKZ-MW") {
        testpile::PileSpec spec;
        spec.pileLength = 6.0f;
        spec.samples = 512;
        auto pile = testpile::BuildPile(spec);
        pile->header.m_strInstrument = model;
        pile->header.m_strPileNo = "P5";
        testpile::WriteKeywordPile(*pile, folder / "P5.CHT");
        ASSERT_TRUE(frame->OpenFile((folder / "P5.CHT").string())) << Messages();
        if (raw) {
            doc->m_header.m_strModel = family;
            const std::string rawFile = (folder / (family == "TKZ-MWCT" ? "P5.CT" : "P5.CHZ")).string();
            ASSERT_TRUE(doc->OnSaveDocument(rawFile)) << Messages();
            ASSERT_TRUE(frame->OpenFile(rawFile)) << Messages();
        }
        frame->OnViewAnalysisOutput();
        QApplication::processEvents();
        doc->m_printSetup.instrumentModel = kSettingsModel;
        doc->m_printSetup.printCurves = 1;
        // The model alone in the head's second row, so that a long one keeps
        // to one line.
        doc->m_savedHeads = {{"仪器表头",
                              {"工程名称", "桩号", "仪器型号"},
                              std::vector<std::string>(3),
                              {{{1, 1, 0, 2}, {1, 0, 0, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}}}}};
    }

    // The model the content dialog shows; cancelled, so that the settings
    // keep their own.
    std::string ShownModel() {
        std::string shown;
        OnNextModal<CDlgPrintContentSet>([&shown](CDlgPrintContentSet& dialog) {
            shown = Control<QComboBox>(dialog, "combo", 1042)->currentText().toStdString();
            QTest::mouseClick(Control<QPushButton>(dialog, "button", 1122), Qt::LeftButton);
        });
        frame->Action(cmd::kPrintContent)->trigger();
        return shown;
    }

    // The texts of the pages the print preview shows, as its scene draws them.
    std::string PreviewText() {
        std::string text;
        OnNextModal<QPrintPreviewDialog>([&text](QPrintPreviewDialog& dialog) {
            auto* pages = dialog.findChild<QGraphicsView*>();
            EXPECT_NE(pages, nullptr);
            if (pages && pages->scene()) {
                // Drawn afresh, not from the pixmaps the preview keeps of its pages.
                for (QGraphicsItem* page : pages->scene()->items())
                    page->setCacheMode(QGraphicsItem::NoCache);
                const QRectF all = pages->scene()->sceneRect();
                RecordingPaintDevice device(static_cast<int>(all.width()),
                                            static_cast<int>(all.height()));
                QPainter painter(&device);
                pages->scene()->render(&painter, QRectF(), all);
                painter.end();
                for (const QString& drawn : device.texts()) text += drawn.toStdString() + "\n";
            }
            dialog.reject();
        });
        frame->Action(cmd::kFilePrintPreview)->trigger();
        return text;
    }

    // The whole job printed to a PDF file, its head prepared as "打印" does.
    std::string PdfText() {
        FindPrintView(*frame)->PrepareHeadForOutput();
        const QString path = QString::fromStdString((folder / "P5.pdf").string());
        pdfread::PrintToPdf(*FindPrintView(*frame), path);
        std::string text;
        for (const std::string& page : pdfread::PdfPageTexts(path)) text += page;
        return text;
    }

    std::string EditableWordText() {
        doc->m_printSetup.wordEditable = 1;
        const std::filesystem::path path =
            folder / ("P5-mode" + std::to_string(doc->m_nPrintMode) + ".docx");
        port.filePrompts.push_back(path.string());
        frame->Action(cmd::kReportWord)->trigger();
        return WordTextOf(path);
    }

    // The result saved as "保存结果" writes it, then its single-pile report.
    std::string SinglePileReportText() {
        const std::string result = (folder / "P5.CHP").string();
        port.filePrompts.push_back(result);
        frame->Action(cmd::kSaveResult)->trigger();
        return ReportText(cmd::kSinglePileReport1, result);
    }

    // The report `command` writes of the result file, as a reader reads it.
    std::string ReportText(int command, const std::string& result) {
        port.fileListPrompts.push_back({result});
        port.openedFiles.clear();
        frame->Action(command)->trigger();
        EXPECT_EQ(port.openedFiles.size(), 1u) << Messages();
        return port.openedFiles.empty() ? std::string() : WordTextOf(port.openedFiles.front());
    }

    // Every output of the open pile names `model`, the settings' model only
    // when it is that: the preview, PDFs and editable Word reports in
    // built-in and user-defined heads, and the single-pile and multi-pile
    // reports of its saved result. The dialog shows it first.
    void ExpectEveryOutputNames(const std::string& model) {
        EXPECT_EQ(ShownModel(), model);
        ASSERT_EQ(doc->m_printSetup.instrumentModel, kSettingsModel);
        const std::string printed = platform::asciiUpper(model);
        const std::string result = (folder / "P5.CHP").string();
        const struct {
            const char* output;
            int printMode;
            std::function<std::string()> text;
            std::string named;  // the instrument's caption and name on it, without blanks
        } outputs[] = {
            {"preview", 0, [&] { return PreviewText(); }, "仪器：" + printed},
            {"PDF", 0, [&] { return PdfText(); }, "仪器：" + printed},
            {"PDF", 1, [&] { return PdfText(); }, "仪器：" + printed},
            {"PDF", kUserHeadMode, [&] { return PdfText(); }, "仪器型号:" + printed},
            {"editable Word", 0, [&] { return EditableWordText(); }, "仪器：" + printed},
            {"editable Word", kUserHeadMode, [&] { return EditableWordText(); },
             "仪器型号：" + printed},
            // Saving the result binds the window to the result file.
            {"single-pile report", 0, [&] { return SinglePileReportText(); }, "测试仪器" + printed},
            {"multi-pile report", 0, [&] { return ReportText(cmd::kMultiPileRegular, result); },
             "检测仪器：" + printed},
        };
        for (const auto& o : outputs) {
            SCOPED_TRACE(std::string(o.output) + ", print mode " + std::to_string(o.printMode));
            doc->m_nPrintMode = o.printMode;
            const std::string text = Squeezed(o.text());
            EXPECT_NE(text.find(o.named), std::string::npos) << text;
            if (model != kSettingsModel) {
                EXPECT_EQ(text.find(kSettingsModel), std::string::npos) << text;
            }
        }
        EXPECT_EQ(Messages(), "");
    }
};

}  // namespace

TEST_F(InstrumentNameTest, EveryOutputNamesTheModelTheDialogShowsNotTheSettingsOne) {
    OpenPileRecordedWith(kRecordedModel);
    ExpectEveryOutputNames(kRecordedModel);
}

// A raw instrument file names the family alone ("TKZ-MW-1.0.0-"): no model,
// so the pile is shown and printed with the settings' model, never as
// "仪器：TKZ-MW".
TEST_F(InstrumentNameTest, APileNamingOnlyTheFamilyPrintsTheSettingsModel) {
    OpenPileRecordedWith("", true);
    ASSERT_EQ(doc->m_header.m_strInstrument, "TKZ-MW");
    ExpectEveryOutputNames(kSettingsModel);
}

// The CT family names the one CT instrument: a raw CT file ("TKZ-MWCT-1.0.0-")
// is printed as "TKZ-MW8" whatever model the settings hold.
TEST_F(InstrumentNameTest, ACtPileNamingOnlyItsFamilyPrintsTheEighthModel) {
    OpenPileRecordedWith("", true, "TKZ-MWCT");
    ASSERT_EQ(doc->m_header.m_strInstrument, "TKZ-MWCT");
    ExpectEveryOutputNames("TKZ-MW8");
}

// One spelling on every page, a user-defined head's too; a model longer
// than the binary result's model text holds goes whole into the saved
// result and every report of it.
TEST_F(InstrumentNameTest, EveryPageSpellsTheModelAlikeAndWhole) {
    for (const auto& [recorded, named] :
         {std::pair<std::string, std::string>{"TKZMW8", "TKZ-MW8"},
          {"tkz-mw-6", "TKZ-MW6"},
          {"TKZ-MW-2026-ULTRASONIC-CROSSHOLE", "tkz-mw-2026-ultrasonic-crosshole"}}) {
        SCOPED_TRACE(recorded);
        MakeFrame();
        port.questions.clear();
        OpenPileRecordedWith(recorded);
        ExpectEveryOutputNames(named);
        for (const std::string& question : port.questions)
            EXPECT_EQ(question.find("仪器型号"), std::string::npos) << question;
    }
}
