// The point table in the main window: the data-table mode shows it on the
// open pile, it follows the window's document commands and fills the section
// panel's readouts; the window's copy and paste reach the view of the mode
// shown.
#include <QAction>
#include <QApplication>
#include <QTest>

#include "platform/messages.h"
#include "shell/command_table.h"
#include "shell/frame_commands.h"
#include "shell/frame_fixture.h"
#include "shell/point_table_set.h"
#include "views/chart_view.h"
#include "views/point_table_model.h"
#include "views/section_form.h"
#include "views/sort_list.h"
#include "views/wave_train_view.h"

namespace {

class PointTableFrameTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        table = FindPointTable(*frame);
        ASSERT_NE(table, nullptr);
    }
    CChartView* table = nullptr;
};

}  // namespace

TEST_F(PointTableFrameTest, DataTableModeShowsTheOpenSectionAndFollowsTheWindowsCommands) {
    EXPECT_EQ(FindPointTable(*frame), table);
    EXPECT_EQ(frame->Pane(PaneSlot::ChartView), table);
    OpenPile();
    frame->OnViewDataTable();
    ASSERT_TRUE(table->isVisible());
    EXPECT_EQ(table->Model()->rowCount(), doc->m_pSections[0]->GetCount());

    // An edit, then the window's undo: the table shows the old time again.
    const QString before = table->Model()->index(3, pointtable::kTime).data().toString();
    ASSERT_TRUE(doc->TableEditTime(doc->m_pSections[0]->GetCount() - 1 - 3, "60"));
    table->Refill();
    EXPECT_NE(table->Model()->index(3, pointtable::kTime).data().toString(), before);
    frame->UpdateCommandStates();
    frame->Action(cmd::kUndo)->trigger();
    EXPECT_EQ(table->Model()->index(3, pointtable::kTime).data().toString(), before);

    // The section panel shows the selected row's cursor data.
    const QModelIndex row5 = table->Model()->index(5, 0);
    table->List()->scrollTo(row5);
    QTest::mouseClick(table->List()->viewport(), Qt::LeftButton, {},
                      table->List()->visualRect(row5).center());
    EXPECT_EQ(frame->SectionForm()->Field(PanelField::CurveAmplitude).toStdString(),
              table->PanelTexts().cursorAmplitude);
    EXPECT_EQ(frame->SectionForm()->Field(PanelField::Depth).toStdString(), "1.00m");

    frame->Action(cmd::kSwitchSection)->trigger();
    EXPECT_EQ(doc->m_nCurSection, 1);
    EXPECT_EQ(table->Model()->CurrentFill().lastPoint, doc->m_pSections[1]->m_nLastPoint);
}

// 新建 (Ctrl+N) in the data-table mode leaves no readout of the old pile:
// the strip over the wave and the section panel's point, cursor and
// statistics fields stand empty.
TEST_F(PointTableFrameTest, NewPileEmptiesTheReadouts) {
    OpenPile();
    frame->OnViewDataTable();
    ASSERT_TRUE(table->isVisible());
    const QModelIndex row5 = table->Model()->index(5, 0);
    table->List()->scrollTo(row5);
    QTest::mouseClick(table->List()->viewport(), Qt::LeftButton, {},
                      table->List()->visualRect(row5).center());
    ASSERT_FALSE(table->InfoStrip()->Texts().empty());
    ASSERT_FALSE(frame->SectionForm()->Field(PanelField::Velocity).isEmpty());
    ASSERT_FALSE(frame->SectionForm()->Field(PanelField::CurveVelocity).isEmpty());

    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    frame->UpdateCommandStates();
    QTest::keyClick(frame.get(), Qt::Key_N, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_LT(doc->m_nCurSection, 0);
    EXPECT_TRUE(table->InfoStrip()->Texts().empty());
    for (const PanelField field :
         {PanelField::Depth, PanelField::Time, PanelField::Amplitude, PanelField::Velocity,
          PanelField::Distance, PanelField::CurveDepth, PanelField::CurveTime,
          PanelField::CurveVelocity, PanelField::CurveAmplitude, PanelField::SpeedMean,
          PanelField::AmpCritical})
        EXPECT_EQ(frame->SectionForm()->Field(field), QString()) << static_cast<int>(field);
}

// Copy and paste of the window reach the view of the mode shown, by each of
// their keys: the wave train's current point, the table's selected rows.
TEST_F(PointTableFrameTest, WindowCopyAndPasteActOnTheViewOfTheModeShown) {
    OpenPile();
    // The busy box had the focus while the pile was read.
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    WaveTrainSet* set = FindWaveTrainSet(*frame);
    set->view->setFocus();
    QTest::keyClick(set->view, Qt::Key_C, Qt::ControlModifier);
    ASSERT_FALSE(port.statusTexts.empty());
    EXPECT_EQ(port.statusTexts.back(), msg::kCopyDone);
    QTest::keyClick(set->view, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(port.statusTexts.back(), msg::kPasteDone);
    EXPECT_TRUE(doc->m_undo.CanUndo());

    frame->Action(cmd::kViewDataTable)->trigger();
    ASSERT_TRUE(doc->TableEditTime(doc->m_pSections[0]->GetCount() - 1 - 2, "60"));
    table->Refill();
    const QString copiedTime = table->Model()->index(2, pointtable::kTime).data().toString();
    ASSERT_NE(table->Model()->index(5, pointtable::kTime).data().toString(), copiedTime);
    table->List()->SelectOnly(2);
    table->List()->setFocus();
    QTest::keyClick(table->List(), Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(port.statusTexts.back(), "成功复制1项");
    table->List()->SelectOnly(5);
    QTest::keyClick(table->List(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(port.statusTexts.back(), "粘贴成功1项");
    EXPECT_EQ(table->Model()->index(5, pointtable::kTime).data().toString(), copiedTime);

    // Analysis output has no view that copies.
    frame->Action(cmd::kViewAnalysisOutput)->trigger();
    frame->UpdateCommandStates();
    EXPECT_FALSE(frame->Action(cmd::kEditCopy)->isEnabled());
    EXPECT_FALSE(frame->Action(cmd::kEditPaste)->isEnabled());
}
