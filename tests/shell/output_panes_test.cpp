// The output view and the output form in the main window: installed in the
// output set and the "分析输出信息栏" bar, filled on entering analysis output,
// "返回主界面" through the form (recent lists), "曲线平滑" scrolling the view
// back. Pictures of the window in analysis output when VELTOR_SHOT_DIR is set.
#include "shell/output_panes.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QLineEdit>
#include <QScrollBar>

#include "../print/print_piles.h"
#include "print/print_out_form.h"
#include "print/print_view.h"
#include "shell/command_table.h"
#include "shell/output_frame_fixture.h"
#include "shell/veltor_app.h"

namespace {

class OutputPanesTest : public OutputFrameTest {
protected:
    // The generated pile put straight into the document, the window following.
    void Load(PileLoader load) {
        PutPile(load);
        QApplication::processEvents();
    }
    static std::unique_ptr<testpile::BuiltPile> ThreeTube(CVeltorDoc& doc) {
        return printpiles::LoadThreeTube(doc);
    }
};

}  // namespace

TEST_F(OutputPanesTest, EnteringFillsTheFormAndReturningKeepsTheTexts) {
    CPrintView* view = FindPrintView(*frame);
    CPrintOutForm* form = FindOutputForm(*frame);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(frame->OutputBar()->isAncestorOf(form));
    Load(&OutputPanesTest::ThreeTube);
    doc->m_header.m_strPileNo = "P3";
    frame->OnViewAnalysisOutput();
    QApplication::processEvents();
    EXPECT_TRUE(theApp.m_bOutputFormReady);
    EXPECT_EQ(form->m_pileNo->text(), QStringLiteral("P3"));
    EXPECT_FALSE(frame->OutputBar()->isHidden());
    EXPECT_EQ(view->m_nListedCount, 3);

    form->TextBox(CPrintOutForm::Project)->setEditText(QStringLiteral("滨江大桥"));
    frame->Action(cmd::kViewReturnMain)->trigger();
    EXPECT_FALSE(theApp.m_bAnalysisOutput);
    EXPECT_EQ(frame->CurrentMode(), ViewMode::WaveTrain);
    EXPECT_EQ(doc->m_recentTexts[0][0], "滨江大桥");
    EXPECT_TRUE(frame->OutputBar()->isHidden());
}

TEST_F(OutputPanesTest, CurveSmoothingScrollsTheOutputViewBack) {
    Load(+[](CVeltorDoc& doc) {
        testpile::PileSpec spec = testpile::ZonedPileSpec(10.0f);
        spec.tubeCount = 4;  // six columns: the page scrolls
        auto pile = testpile::BuildPile(spec);
        testpile::LoadIntoDocument(doc, *pile);
        return pile;
    });
    frame->OnViewAnalysisOutput();
    CPrintView* view = FindPrintView(*frame);
    view->viewport()->repaint();
    ASSERT_GT(view->horizontalScrollBar()->maximum(), 0);
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
    frame->Action(cmd::kCurveSmooth)->trigger();
    EXPECT_EQ(view->horizontalScrollBar()->value(), 0);
}

TEST_F(OutputPanesTest, Pictures) {
    const QString shots = qEnvironmentVariable("VELTOR_SHOT_DIR");
    if (shots.isEmpty()) GTEST_SKIP() << "VELTOR_SHOT_DIR not set";
    frame->resize(1500, 900);
    Load(+[](CVeltorDoc& doc) { return printpiles::LoadCtPile(doc); });
    doc->m_header.m_strPileNo = "CT4";
    doc->m_header.m_strDate = "2017-08-10";  // else the form shows the day of the run
    frame->OnViewAnalysisOutput();
    CPrintOutForm* form = FindOutputForm(*frame);
    form->m_displayMode->setCurrentIndex(1);  // "投影图-全画图"
    emit form->m_displayMode->activated(1);
    QApplication::processEvents();
    ASSERT_TRUE(
        frame->grab().save(QDir(shots).filePath(QStringLiteral("output-ct-projection.png"))));

    frame->Action(cmd::kViewReturnMain)->trigger();
    Load(+[](CVeltorDoc& doc) { return printpiles::LoadObliquePair(doc); });
    doc->m_header.m_strPileNo = "OBL2";
    doc->m_header.m_strDate = "2017-08-10";
    doc->m_polylines = {{10, 10, 0}, {20, 21, 0}};
    frame->OnViewAnalysisOutput();
    // The paint drops the scroll bar the six CT pairs needed; the next
    // pass lays the viewport out without it.
    QApplication::processEvents();
    QApplication::processEvents();
    ASSERT_TRUE(
        frame->grab().save(QDir(shots).filePath(QStringLiteral("output-oblique-pair.png"))));
}
