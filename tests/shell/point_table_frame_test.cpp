// The main window with the point table installed: the data-table mode shows
// it on the open pile, it follows the window's document commands and fills
// the section panel's readouts; the window's copy and paste reach it only in
// that mode.
#include <QAction>
#include <QTest>

#include "shell/command_table.h"
#include "shell/frame_fixture.h"
#include "shell/point_table_set.h"
#include "views/chart_view.h"
#include "views/point_table_model.h"
#include "views/section_form.h"
#include "views/sort_list.h"

namespace {

class PointTableFrameTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        table = InstallPointTable(*frame);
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

TEST_F(PointTableFrameTest, WindowCopyActsOnTheTableOnlyInTheDataTableMode) {
    OpenPile();
    port.statusTexts.clear();  // the open's own "ready" text
    frame->OnViewDataTable();
    table->List()->SelectOnly(2);
    frame->OnViewWaveTrain();
    frame->Action(cmd::kEditCopy)->trigger();
    EXPECT_TRUE(port.statusTexts.empty());

    frame->OnViewDataTable();
    table->List()->SelectOnly(2);
    frame->Action(cmd::kEditCopy)->trigger();
    ASSERT_EQ(port.statusTexts.size(), 1u);
    EXPECT_EQ(port.statusTexts.back(), "成功复制1项");
    table->List()->SelectOnly(5);
    frame->Action(cmd::kEditPaste)->trigger();
    EXPECT_EQ(port.statusTexts.back(), "粘贴成功1项");
}
