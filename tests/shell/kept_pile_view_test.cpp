// The pile kept aside by "连续打印" and "输出多桩报告" comes back in the wave
// train as the user left it: its depth zoomed by "区域放大" (Ctrl+D), its
// current section and point. Run through the window on the program's own
// port, which draws the train as the user sees it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPrintDialog>
#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include "print/dlg_batch_print.h"
#include "print/modal.h"
#include "shell/command_table.h"
#include "shell/frame_commands.h"
#include "shell/frame_fixture.h"
#include "shell/output_panes.h"
#include "shell/qt_document_port.h"
#include "shell/window_input.h"
#include "views/wave_train_view.h"

namespace {

// The program's port with what would leave the test recorded instead: the
// message boxes, the questions (answered "no"), the files chosen for a
// report and the report handed to the desktop.
class KeptPilePort : public QtDocumentPort {
public:
    KeptPilePort() : QtDocumentPort(nullptr) {}
    void showCaptionedMessage(std::string_view text, std::string_view) override {
        messages.emplace_back(text);
    }
    PortAnswer ask(std::string_view, PortButtons) override { return PortAnswer::No; }
    std::vector<std::string> promptOpenFiles(std::string_view) override { return reportFiles; }
    bool openWithDesktop(const std::string& path) override {
        opened.push_back(path);
        return true;
    }

    std::vector<std::string> messages;
    std::vector<std::string> reportFiles;
    std::vector<std::string> opened;
};

class KeptPileViewTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        frame.reset();
        road = nullptr;
        frame = BuildMainWindow(*doc, nullptr, &ownPort);
        ownPort.AttachFrame(frame.get());
        frame->resize(1200, 800);
        frame->show();
        activate(*frame);
        ASSERT_TRUE(frame->OpenFile(PilePath()));
        set = FindWaveTrainSet(*frame);
        ASSERT_NE(set, nullptr);
        QApplication::processEvents();
        set->view->Render();

        // Another result file for the commands to take.
        CVeltorDoc other{DocumentRole::Private};
        ASSERT_TRUE(other.OnOpenDocument(PilePath()));
        other.m_header.m_strPileNo = "B7";
        ASSERT_TRUE(other.OnSaveDocument((folder / "B7.CHP").string()));
    }

    // The user's view: the second section, a point down the pile, and the
    // depth zoomed twice by its keys.
    void ZoomAsTheUser() {
        frame->Action(cmd::kSwitchSection)->trigger();
        doc->m_nCurPoint = 12;
        const float fitted = set->view->FittedDepthScale();
        for (int i = 0; i < 2; ++i) pressKey(*frame, Qt::Key_D);
        QApplication::processEvents();
        ASSERT_EQ(doc->m_fDepthScale, 4.0f * fitted);
        zoomed = doc->m_fDepthScale;
        zoomLevel = doc->m_nZoomLevel;
        ASSERT_EQ(set->view->Layout().pxPerPoint, zoomed);
    }

    // Back in the wave train, drawn: as the user left it.
    void ExpectTheUsersView() {
        QApplication::processEvents();
        set->view->Render();
        EXPECT_EQ(doc->m_strFilePath, PilePath());
        EXPECT_EQ(doc->m_nCurSection, 1);
        EXPECT_EQ(doc->m_nCurPoint, 12);
        EXPECT_EQ(doc->m_fDepthScale, zoomed);
        EXPECT_EQ(doc->m_nZoomLevel, zoomLevel);
        EXPECT_EQ(set->view->Layout().pxPerPoint, zoomed);
        EXPECT_TRUE(ownPort.messages.empty()) << ownPort.messages.front();
    }

    KeptPilePort ownPort;
    WaveTrainSet* set = nullptr;
    float zoomed = 0.0f;
    int zoomLevel = 0;
};

}  // namespace

TEST_F(KeptPileViewTest, ContinuousPrintKeepsTheZoomedTrain) {
    ZoomAsTheUser();
    frame->OnViewAnalysisOutput();
    QApplication::processEvents();
    ASSERT_TRUE(frame->Action(cmd::kContinuousPrint)->isEnabled());
    doc->m_printSetup.printCurves = 1;
    OnNextModal<CDlgBatchPrint>([](CDlgBatchPrint& dialog) {
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("确定")) {
                QTest::mouseClick(button, Qt::LeftButton);
                break;
            }
    });
    bool otherOpen = false;
    OnNextModal<QPrintDialog>([&](QPrintDialog& dialog) {
        otherOpen = doc->m_strFilePath == (folder / "B7.CHP").string();
        dialog.reject();
    });
    frame->Action(cmd::kContinuousPrint)->trigger();
    ASSERT_TRUE(otherOpen);
    frame->OnViewReturnMain();
    ExpectTheUsersView();
}

TEST_F(KeptPileViewTest, MultiPileReportKeepsTheZoomedTrain) {
    ZoomAsTheUser();
    ownPort.reportFiles = {(folder / "B7.CHP").string()};
    frame->Action(cmd::kMultiPileRegular)->trigger();
    ASSERT_EQ(ownPort.opened.size(), 1u) << (ownPort.messages.empty() ? "" : ownPort.messages[0]);
    EXPECT_EQ(frame->ShownSet(), PaneSet::WaveTrain);
    ExpectTheUsersView();
}
