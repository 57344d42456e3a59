// The popups of the output page in the main window: a right click opens
// "分析与输出" (all sections) or, in an oblique pair's ray schematic,
// "斜测示意图" sized from the output view; a double click opens the
// critical-value popup under standards 2 and 7.
#include <QApplication>
#include <QTest>

#include "../print/modal.h"
#include "../print/print_piles.h"
#include "dialogs/dialog_view_dlg.h"
#include "dialogs/dialog_view_dlg_mid.h"
#include "dialogs/screen_fit.h"
#include "print/dlg_xiece_extend.h"
#include "print/print_view.h"
#include "shell/output_frame_fixture.h"
#include "shell/output_panes.h"

namespace {

class OutputPagePopupsTest : public OutputFrameTest {
protected:
    CPrintView& Enter(PileLoader load) {
        PutPile(load);
        frame->OnViewAnalysisOutput();
        QApplication::processEvents();
        CPrintView& view = *FindPrintView(*frame);
        view.viewport()->repaint();
        return view;
    }
};

std::unique_ptr<testpile::BuiltPile> ThreeTube(CVeltorDoc& doc) {
    return printpiles::LoadThreeTube(doc, 2);
}
std::unique_ptr<testpile::BuiltPile> ObliquePair(CVeltorDoc& doc) {
    return printpiles::LoadObliquePair(doc);
}

}  // namespace

TEST_F(OutputPagePopupsTest, RightAndDoubleClicksOpenThePopups) {
    CPrintView& view = Enter(&ThreeTube);
    const QPoint onPage(300, 300);
    bool sections = false, critical = false;
    OnNextModal<CDialogViewDlg>([&](CDialogViewDlg& dialog) {
        sections = true;
        dialog.reject();
    });
    QTest::mouseClick(view.viewport(), Qt::RightButton, {}, onPage);
    EXPECT_TRUE(sections);
    OnNextModal<CDialogViewDlgMid>([&](CDialogViewDlgMid& dialog) {
        critical = true;
        dialog.reject();
    });
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, onPage);
    EXPECT_TRUE(critical);
}

// "分析与输出" opens over the window's top-left corner, wherever the
// window stands.
TEST_F(OutputPagePopupsTest, TheAllSectionsPopupOpensOverTheWindow) {
    frame->setGeometry(120, 40, 1100, 700);
    CPrintView& view = Enter(&ThreeTube);
    QPoint at(-1, -1);
    OnNextModal<CDialogViewDlg>([&](CDialogViewDlg& dialog) {
        at = dialog.pos();
        dialog.reject();
    });
    QTest::mouseClick(view.viewport(), Qt::RightButton, {}, QPoint(300, 300));
    EXPECT_EQ(at, frame->pos());
}

TEST_F(OutputPagePopupsTest, TheRaySchematicOpensTheObliqueSchematic) {
    CPrintView& view = Enter(&ObliquePair);
    ASSERT_EQ(view.m_bObliquePair, 1);
    const gdi::Rect& rays = view.m_rcObliqueArea;
    const QSize client = view.viewport()->size();
    QSize shown;
    OnNextModal<CDlgXieceeextend>([&](CDlgXieceeextend& dialog) {
        shown = dialog.size();
        dialog.reject();
    });
    QTest::mouseClick(view.viewport(), Qt::RightButton, {},
                      {(rays.left + rays.right) / 2, (rays.top + rays.bottom) / 2});
    // Sized from the page, as far as the screen allows.
    EXPECT_EQ(shown, BoundedByScreen(view, CDlgXieceeextend::DialogSize(client, 2)));
}
