// The oblique-measurement schematic and its popup: plot and popup sizes
// follow the output view and the zoom, right clicks switch the zoom 2 ↔ 4,
// left clicks record an area once and paint it red, nothing is drawn
// without a file. A picture for the README when VELTOR_SHOT_DIR is set.
#include "print/xiece_extend.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <set>

#include "dialogs/screen_fit.h"
#include "print/dlg_xiece_extend.h"
#include "print/oblique_areas.h"
#include "print_piles.h"
#include "support_gui/glyph_shapes.h"
#include "support_gui/recording_paint_device.h"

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

// The label as drawn alone in `font` on white, in a box of its advance by
// the font's line.
QImage LabelAlone(const QFont& font, const QString& text) {
    const QFontMetrics metrics(font);
    QImage image(metrics.horizontalAdvance(text), metrics.height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    gdi::TextOut(painter, 0, 0, text);
    return image;
}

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
    // The picture: the plot with room for the depth labels left of it and
    // half a line above and below.
    const QMargins margins = View().LabelMargins();
    EXPECT_GT(margins.left(), QFontMetrics(View().m_font).horizontalAdvance("12.00"));
    EXPECT_EQ(View().PictureSize(), QSize(margins.left() + 590, 1400 + 2 * margins.top()));
    // As wide as the picture wants, as high as the 768-pixel screen allows.
    EXPECT_EQ(dialog->WantedSize(), QSize(590 + 62 + margins.left(), 780));
    EXPECT_EQ(dialog->size(), QSize(590 + 62 + margins.left(), 768 - kTitleBarAndPanel - 8));
    EXPECT_EQ(View().geometry(), QRect(QPoint(20, 20), dialog->size() - QSize(40, 80)));
    const auto scrollsOver = [&](QSize picture) {
        QCoreApplication::processEvents();  // the bars' layout
        EXPECT_EQ(View().verticalScrollBar()->maximum(),
                  picture.height() - View().viewport()->height());
        EXPECT_EQ(View().horizontalScrollBar()->maximum(),
                  std::max(0, picture.width() - View().viewport()->width()));
    };
    scrollsOver(View().PictureSize());

    QSignalSpy zooms(&View(), &CXieceextend::zoomChanged);
    QTest::mouseClick(View().viewport(), Qt::RightButton, {}, {200, 200});
    EXPECT_EQ(dialog->Zoom(), 4);
    // At zoom 4 the foot is labelled "12" on its 2-m step, no longer "12.00".
    EXPECT_EQ(dialog->size().width(), 1180 + 62 + View().LabelMargins().left());
    scrollsOver(View().PictureSize());
    QTest::mouseClick(View().viewport(), Qt::RightButton, {}, {200, 200});
    EXPECT_EQ(dialog->size().width(), 590 + 62 + margins.left());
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
    const QPoint onPlot = View().PlotPoint(at);
    EXPECT_EQ(onPlot,
              at + QPoint(-View().LabelMargins().left(), 300 - View().LabelMargins().top()));
    ASSERT_TRUE(HitTestObliqueArea(doc, a, b, onPlot.x(), onPlot.y(), plot));
    EXPECT_EQ(doc.m_polylines[0], (Polylinenum{a, b, 0}));
    // The pixels that turned red fill the recorded polygon, shown at the
    // scroll position.
    QPolygon polygon;
    ASSERT_TRUE(BuildClipPolygon(doc, polygon, a, b, 1, plot));
    const QRect box = polygon.boundingRect().translated(at - onPlot + QPoint(plot.left, plot.top));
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
    QTest::mouseClick(View().viewport(), Qt::LeftButton, {},
                      {View().LabelMargins().left() + plot.left - 5, 100});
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

// Every depth label in sight stands whole, at the top of the pile ("0" on
// the plot's top edge) and at its foot ("10", "12.00"; "12" at zoom 4), at
// both zooms:
// its pixels are those of the label drawn alone (nothing cut off by the
// picture's edge, no frame or line across it), and its glyphs keep the
// counters they have drawn large.
TEST_F(XieceExtendTest, TheDepthLabelsStandWhole) {
    Open();
    const CSamList& section = *doc.m_pSections[0];
    const float span = curves::DepthSpan(section);
    const float start = section.NodeAt(curves::RangeOf(section).end)->m_fSourDepth;
    std::set<QString> seen;
    for (const int zoom : {2, 4}) {
        if (dialog->Zoom() != zoom)
            QTest::mouseClick(View().viewport(), Qt::RightButton, {}, {200, 200});
        ASSERT_EQ(dialog->Zoom(), zoom);
        QCoreApplication::processEvents();
        const gdi::Rect plot = View().Plot();
        const QMargins margins = View().LabelMargins();
        const QFont& font = View().m_font;
        const QFontMetrics metrics(font);
        const curves::DepthLabelMetrics sizes{
            metrics.height(),
            [&metrics](const QString& text) { return metrics.horizontalAdvance(text); },
            margins.left() - 2, View().LabelStep(span)};
        const curves::AxisDrawing axis =
            curves::DepthAxisGeometry(span, start, {0, plot.top, plot.left, plot.bottom}, sizes);
        QScrollBar& bar = *View().verticalScrollBar();
        for (const int scroll : {0, bar.maximum()}) {
            bar.setValue(scroll);
            const QImage picture = Picture();
            for (const curves::AxisLabel& label : axis.labels) {
                const QImage alone = LabelAlone(font, label.text);
                const QRect box(QPoint(label.x + margins.left(), label.y + margins.top() - scroll),
                                alone.size());
                if (box.bottom() < 0 || box.top() >= picture.height()) continue;
                SCOPED_TRACE(testing::Message()
                             << "zoom " << zoom << ", label " << label.text.toStdString());
                EXPECT_EQ(label.scale, 1.0);
                ASSERT_TRUE(picture.rect().contains(box));
                EXPECT_GE(box.left(), 2);  // clear of the frame
                EXPECT_TRUE(picture.copy(box) == alone);
                const QImage reference = glyphs::LargeReference(font, label.text);
                EXPECT_EQ(glyphs::ShapeIn(picture, box).holes,
                          glyphs::ShapeIn(reference, reference.rect(),
                                          glyphs::kLargeScale * glyphs::kLargeScale)
                              .holes);
                seen.insert(label.text);
            }
        }
    }
    EXPECT_EQ(seen, (std::set<QString>{"0", "2", "5", "10", "12", "12.00"}));
}

// Wherever the schematic is scrolled, at either zoom, a depth label stands
// in sight: zoom 4 labels every 2 m where zoom 2 labels every 5 m (only
// every 5 m, a window's height of the pile at zoom 4 showed none).
TEST_F(XieceExtendTest, EveryScrollPositionShowsADepth) {
    Open();
    const CSamList& section = *doc.m_pSections[0];
    const float span = curves::DepthSpan(section);
    for (const int zoom : {2, 4}) {
        if (dialog->Zoom() != zoom)
            QTest::mouseClick(View().viewport(), Qt::RightButton, {}, {200, 200});
        ASSERT_EQ(dialog->Zoom(), zoom);
        QCoreApplication::processEvents();
        EXPECT_FLOAT_EQ(View().LabelStep(span), zoom == 2 ? 5.0f : 2.0f);
        // The tops of the labels in the picture, from the drawn schematic.
        RecordingPaintDevice device(View().PictureSize().width(), View().PictureSize().height());
        {
            QPainter painter(&device);
            View().OnDraw(painter);
        }
        std::vector<double> rows;
        for (const RecordedCall& call : device.calls) {
            bool number = false;
            call.text.toDouble(&number);
            if (call.kind == RecordedCall::Kind::Text && number)
                rows.push_back(call.points[0].y() - QFontMetricsF(call.font).ascent() +
                               View().LabelMargins().top());
        }
        QScrollBar& bar = *View().verticalScrollBar();
        const int seen = View().viewport()->height();
        ASSERT_GT(bar.maximum(), 0) << zoom;
        for (int scroll = 0; scroll <= bar.maximum(); scroll += std::max(1, seen / 8)) {
            SCOPED_TRACE(testing::Message() << "zoom " << zoom << ", scroll " << scroll);
            EXPECT_TRUE(std::ranges::any_of(rows, [&](double y) {
                return y >= scroll && y + QFontMetrics(View().m_font).height() <= scroll + seen;
            }));
        }
    }
}

TEST_F(XieceExtendTest, Picture) {
    const QString folder = qEnvironmentVariable("VELTOR_SHOT_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "VELTOR_SHOT_DIR not set";
    Open();
    const gdi::Rect plot = View().Plot();
    // Down the pile, where the depth "10" is in sight.
    View().verticalScrollBar()->setValue(700);
    const int left = View().LabelMargins().left() + plot.left;
    for (const QPoint at : {QPoint(left + 270, 200), QPoint(left + 200, 320)})
        QTest::mouseClick(View().viewport(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(
        dialog->grab().save(QDir(folder).filePath(QStringLiteral("oblique-schematic.png"))));
}
