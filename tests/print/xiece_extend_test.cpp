// The oblique-measurement schematic and its popup: plot and popup sizes
// follow the output view and the zoom, right clicks switch the zoom 2 ↔ 4,
// left clicks record an area once and paint it red, nothing is drawn
// without a file. A picture for the README when VELTOR_SHOT_DIR is set.
#include "print/xiece_extend.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "print/dlg_xiece_extend.h"
#include "print/oblique_areas.h"
#include "print_piles.h"

namespace {

constexpr QSize kOutput(1000, 700);

class XieceExtendTest : public testing::Test {
protected:
    void SetUp() override { pile = printpiles::LoadObliquePair(doc); }

    void Open() {
        dialog = std::make_unique<CDlgXieceeextend>(doc, kOutput, 2);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }
    CXieceextend& View() { return *dialog->View(); }
    QImage Picture() { return View().viewport()->grab().toImage(); }

    CVeltorDoc doc{DocumentRole::Private};
    std::unique_ptr<testpile::BuiltPile> pile;
    std::unique_ptr<CDlgXieceeextend> dialog;
};

}  // namespace

TEST_F(XieceExtendTest, PlotAndPopupFollowTheOutputViewAndTheZoom) {
    const gdi::Rect two = CXieceextend::PlotRect(kOutput, 2);
    EXPECT_EQ(two.left, 40);
    EXPECT_EQ(two.top, 0);
    EXPECT_EQ(two.right, 590);  // (7·40 + 15)·2
    EXPECT_EQ(two.bottom, 1400);
    const gdi::Rect four = CXieceextend::PlotRect(kOutput, 4);
    EXPECT_EQ(four.right, 1180);
    EXPECT_EQ(four.bottom, 2800);

    Open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("斜测示意图"));
    EXPECT_EQ(dialog->size(), QSize(590 + 62, 780));
    EXPECT_EQ(View().geometry(), QRect(20, 20, 590 + 22, 700));
    EXPECT_EQ(View().verticalScrollBar()->maximum(), 1400 - View().viewport()->height());

    QSignalSpy zooms(&View(), &CXieceextend::zoomChanged);
    QTest::mouseClick(View().viewport(), Qt::RightButton, {}, {200, 200});
    EXPECT_EQ(dialog->Zoom(), 4);
    EXPECT_EQ(dialog->size(), QSize(1180 + 62, 780));
    EXPECT_EQ(View().verticalScrollBar()->maximum(), 2800 - View().viewport()->height());
    QTest::mouseClick(View().viewport(), Qt::RightButton, {}, {200, 200});
    EXPECT_EQ(dialog->size(), QSize(590 + 62, 780));
    ASSERT_EQ(zooms.count(), 2);
    EXPECT_EQ(zooms[0][0].toInt(), 4);
    EXPECT_EQ(zooms[1][0].toInt(), 2);
}

TEST_F(XieceExtendTest, ClickingAnAreaRecordsItOnceAndPaintsItRed) {
    Open();
    const gdi::Rect plot = View().Plot();
    // A point in the lower half: scrolled into view first.
    View().verticalScrollBar()->setValue(300);
    const QImage before = Picture();
    const QPoint at(plot.left + 250, 200);
    QTest::mouseClick(View().viewport(), Qt::LeftButton, {}, at);
    QTest::mouseClick(View().viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(doc.m_polylines.size(), 1u);
    EXPECT_TRUE(doc.IsModified());

    int a = 0, b = 0;
    ASSERT_TRUE(HitTestObliqueArea(doc, a, b, at.x(), at.y() + 300, plot));
    EXPECT_EQ(doc.m_polylines[0], (Polylinenum{a, b, 0}));
    // The pixels that turned red fill the recorded polygon, shown at the
    // scroll position.
    QPolygon polygon;
    ASSERT_TRUE(BuildClipPolygon(doc, polygon, a, b, 1, plot));
    const QRect box = polygon.boundingRect().translated(plot.left, plot.top - 300);
    const QImage after = Picture();
    EXPECT_EQ(after.pixel(at), qRgb(255, 0, 0));
    int turned = 0, outside = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (after.pixel(x, y) == qRgb(255, 0, 0) && before.pixel(x, y) != qRgb(255, 0, 0)) {
                ++turned;
                if (!box.adjusted(-1, -1, 1, 1).contains(x, y)) ++outside;
            }
    EXPECT_GT(turned, 20);
    EXPECT_EQ(outside, 0);

    // Outside the plot nothing is recorded.
    QTest::mouseClick(View().viewport(), Qt::LeftButton, {}, {plot.left - 5, 100});
    EXPECT_EQ(doc.m_polylines.size(), 1u);
}

TEST_F(XieceExtendTest, NothingIsDrawnWithoutAFile) {
    doc.m_nCurSection = -1;
    doc.m_polylines.push_back({3, 3, 0});
    Open();
    const QImage picture = Picture();
    int dark = 0;
    for (int y = 20; y < picture.height() - 20; ++y)
        for (int x = 60; x < picture.width() - 40; ++x)
            if (qGray(picture.pixel(x, y)) < 128) ++dark;
    EXPECT_EQ(dark, 0);
}

TEST_F(XieceExtendTest, Picture) {
    const QString folder = qEnvironmentVariable("VELTOR_SHOT_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "VELTOR_SHOT_DIR not set";
    Open();
    const gdi::Rect plot = View().Plot();
    for (const QPoint at : {QPoint(plot.left + 270, 300), QPoint(plot.left + 200, 420)})
        QTest::mouseClick(View().viewport(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(
        dialog->grab().save(QDir(folder).filePath(QStringLiteral("oblique-schematic.png"))));
}
