// The caption chooser: its grid, the hot cell under the mouse, and what a
// click, Esc or the close box return.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "model/self_define_head.h"
#include "print/dlg_select_head.h"
#include "print/modal.h"

namespace {

std::vector<std::string> catalogue() {
    return {kHeadCatalogueCaptions.begin(), kHeadCatalogueCaptions.end()};
}

// Columns and rows count from one, as in HitTestCell. With the grid starting at 10 and cells of
// 100 by 40, centreOf(2, 3) is (160, 110).
QPoint centreOf(int column, int row) {
    return {CDlgSelectHead::kOrigin + (column - 1) * CDlgSelectHead::kCellWidth + 50,
            CDlgSelectHead::kOrigin + (row - 1) * CDlgSelectHead::kCellHeight + 20};
}

}  // namespace

TEST(CaptionChooser, CellsAndTheirResults) {
    const CDlgSelectHead chooser(catalogue());
    struct Case {
        QPoint point;
        QPoint cell;
    };
    // The points sit on the borders. x 109 is still column 1 and 110 is column 2; the outer edges
    // 310 and 250 belong to the last column and row, and one pixel further gives {-1, -1}.
    for (const Case& c : {Case{{10, 10}, {1, 1}}, Case{{109, 49}, {1, 1}}, Case{{110, 50}, {2, 2}},
                          Case{{310, 250}, {3, 6}}, Case{{9, 10}, {-1, -1}},
                          Case{{311, 100}, {-1, -1}}, Case{{100, 251}, {-1, -1}}}) {
        EXPECT_EQ(CDlgSelectHead::HitTestCell(c.point), c.cell)
            << c.point.x() << "," << c.point.y();
    }
    // A caption's result is its index in the catalogue, row by row with three to a row: {3, 5}
    // gives 4 * 3 + 2 = 14. The cells of row 6 give the special results instead.
    EXPECT_EQ(chooser.ResultOfCell({1, 1}), 0);
    EXPECT_EQ(chooser.ResultOfCell({3, 5}), 14);                         // "检测长度"
    EXPECT_EQ(chooser.ResultOfCell({1, 6}), CDlgSelectHead::kEditText);  // "修改表头"
    EXPECT_EQ(chooser.ResultOfCell({2, 6}), CDlgSelectHead::kCustom);    // "自定义"
    EXPECT_EQ(chooser.ResultOfCell({3, 6}), CDlgSelectHead::kEditText);  // the empty 18th cell
}

TEST(CaptionChooser, MouseMakesTheHotCellYellow) {
    CDlgSelectHead chooser(catalogue());
    chooser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chooser));
    QTest::mouseMove(&chooser, centreOf(2, 3));
    // The move reaches the dialog through the event loop, so the test waits for the hot cell
    // instead of reading it at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return chooser.HotCell() == QPoint(2, 3); }));
    const QImage picture = chooser.grab().toImage();
    // The offset moves the sample from the centre to (90, 35) within the cell, near its lower
    // right corner and away from the middle of the caption. The neighbour in column 1 must stay
    // white.
    EXPECT_EQ(picture.pixelColor(centreOf(2, 3) + QPoint(40, 15)), QColor(Qt::yellow));
    EXPECT_EQ(picture.pixelColor(centreOf(1, 3) + QPoint(40, 15)), QColor(Qt::white));
    EXPECT_EQ(picture.pixelColor(QPoint(10, 30)), QColor(Qt::black));  // the grid's left edge
    // (2, 2) lies inside the window but before the grid's origin, so no cell stays hot.
    QTest::mouseMove(&chooser, QPoint(2, 2));
    EXPECT_TRUE(QTest::qWaitFor([&] { return chooser.HotCell() == QPoint(-1, -1); }));
}

TEST(CaptionChooser, ClickEscAndCloseBoxEndIt) {
    struct Case {
        const char* what;
        std::function<void(CDlgSelectHead&)> act;
        int result;
    };
    // Each case pairs one way of ending the dialog with DoModal's result. The caption at column 1,
    // row 2 gives (2 - 1) * 3 + 0 = 3.
    const Case cases[] = {
        {"a caption",
         [](CDlgSelectHead& d) { QTest::mouseClick(&d, Qt::LeftButton, {}, centreOf(1, 2)); }, 3},
        {"自定义",
         [](CDlgSelectHead& d) { QTest::mouseClick(&d, Qt::LeftButton, {}, centreOf(2, 6)); },
         CDlgSelectHead::kCustom},
        {"the empty cell",
         [](CDlgSelectHead& d) { QTest::mouseClick(&d, Qt::LeftButton, {}, centreOf(3, 6)); },
         CDlgSelectHead::kEditText},
        {"Esc", [](CDlgSelectHead& d) { QTest::keyClick(&d, Qt::Key_Escape); },
         CDlgSelectHead::kCancelled},
        {"close box", [](CDlgSelectHead& d) { d.close(); }, CDlgSelectHead::kCancelled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDlgSelectHead chooser(catalogue());
        // Has to be set before DoModal, which does not return until the dialog ends; the action
        // runs while it is open.
        OnNextModal<CDlgSelectHead>(c.act);
        EXPECT_EQ(chooser.DoModal(), c.result);
    }
}
