// The popups of the output page in the main window: a right click opens
// "分析与输出" (all sections) or, in an oblique pair's ray schematic,
// "斜测示意图" sized from the output view; a double click opens the
// critical-value popup under standards 2 and 7.
#include <QApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include "../print/modal.h"
#include "../print/print_piles.h"
#include "dialogs/dialog_view_dlg.h"
#include "dialogs/dialog_view_dlg_mid.h"
#include "dialogs/screen_fit.h"
#include "print/dlg_xiece_extend.h"
#include "print/print_view.h"
#include "print/xiece_extend.h"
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

// On the maximised window a right click in the rays opens the schematic
// sized from the page as far as the screen allows, its frame on the
// screen; a right click in the schematic doubles its zoom, and the popup
// stays on the screen, its picture scrolling sideways as well as down.
TEST_F(OutputPagePopupsTest, TheRaySchematicOpensTheObliqueSchematicOnTheScreen) {
    frame->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    CPrintView& view = Enter(&ObliquePair);
    ASSERT_EQ(view.m_bObliquePair, 1);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const gdi::Rect& rays = view.m_rcObliqueArea;
    bool shown = false;
    OnNextModal<CDlgXieceeextend>([&](CDlgXieceeextend& dialog) {
        shown = true;
        CXieceextend& schematic = *dialog.View();
        for (const int zoom : {2, 4}) {
            SCOPED_TRACE(zoom);
            QApplication::processEvents();
            EXPECT_EQ(dialog.Zoom(), zoom);
            EXPECT_EQ(dialog.size(), BoundedByScreen(dialog, dialog.WantedSize()));
            EXPECT_TRUE(screen.contains(dialog.frameGeometry()));
            const QSize picture = schematic.PictureSize();
            EXPECT_EQ(schematic.verticalScrollBar()->maximum(),
                      picture.height() - schematic.viewport()->height());
            EXPECT_EQ(schematic.horizontalScrollBar()->maximum(),
                      std::max(0, picture.width() - schematic.viewport()->width()));
            if (zoom == 2) QTest::mouseClick(schematic.viewport(), Qt::RightButton, {}, {100, 100});
        }
        // At zoom 4 the picture is wider than this screen: it scrolls.
        EXPECT_GT(dialog.WantedSize().width(), screen.width());
        EXPECT_GT(schematic.horizontalScrollBar()->maximum(), 0);
        dialog.reject();
    });
    QTest::mouseClick(view.viewport(), Qt::RightButton, {},
                      {(rays.left + rays.right) / 2, (rays.top + rays.bottom) / 2});
    EXPECT_TRUE(shown);
}

// At every zoom the schematic's popup lies on the screen, frame and title
// bar included, over the maximised window: on the test's offscreen screen
// and, run under a window manager, on screens of 1366 x 768 and
// 1920 x 1080; for the window's own output page and for the page of a
// window as wide as a 1920-pixel screen.
TEST_F(OutputPagePopupsTest, TheObliqueSchematicStaysOnTheScreenAtEveryZoom) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    frame->showMaximized();
    frame->setGeometry(screen);
    CPrintView& view = Enter(&ObliquePair);
    QTest::qWait(100);  // a window manager's frame
    for (const QSize client : {view.viewport()->size(), QSize(1655, 950)})
        for (int zoom = 1; zoom <= 4; ++zoom) {
            SCOPED_TRACE(testing::Message() << "page " << client.width() << " wide, zoom " << zoom);
            CDlgXieceeextend dialog(*doc, client, zoom, frame.get());
            dialog.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            QTest::qWait(100);
            const QRect shown = dialog.frameGeometry();
            EXPECT_TRUE(screen.contains(shown))
                << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
        }
}
