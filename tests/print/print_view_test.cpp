// The output view's pages on generated piles: white without a file, one
// column per section with its title, the oblique pair's shared ray column
// with its marked areas, the defect marks, the CT pairs and projection
// plots, and the oblique areas' polygons. Pictures for the README when
// VELTOR_SHOT_DIR is set (see out_form_test.cpp).
#include "print/print_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QScrollBar>

#include "page_layout.h"
#include "pages/statistics_table.h"
#include "print/oblique_areas.h"
#include "print_piles.h"
#include "support_gui/glyph_shapes.h"
#include "support_gui/recording_paint_device.h"

namespace {

constexpr QSize kClient(1200, 800);

class PrintViewTest : public testing::Test {
protected:
    CPrintView& View() {
        view = std::make_unique<CPrintView>(doc);
        view->resize(kClient);
        return *view;
    }
    QImage Page(int scroll = 0) {
        QImage image(kClient, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        view->OnDraw(painter, kClient, scroll);
        return image;
    }
    std::vector<RecordedCall> Record(int scroll = 0, QSize client = kClient) {
        RecordingPaintDevice device(client.width(), client.height());
        {
            QPainter painter(&device);
            view->OnDraw(painter, client, scroll);
        }
        return device.calls;
    }
    static const RecordedCall* FindText(const std::vector<RecordedCall>& calls,
                                        const QString& text) {
        for (const RecordedCall& call : calls)
            if (call.kind == RecordedCall::Kind::Text && call.text == text) return &call;
        return nullptr;
    }
    // A title "剖面 <name>": the painter draws the Chinese and the Latin run
    // as two texts, the title's position is the first one's.
    static const RecordedCall* FindTitle(const std::vector<RecordedCall>& calls, const char* name) {
        for (size_t i = 0; i + 1 < calls.size(); ++i)
            if (calls[i].text == QStringLiteral("剖面") &&
                calls[i + 1].text == QStringLiteral(" ") + QString::fromUtf8(name))
                return &calls[i];
        return nullptr;
    }
    static int CountTexts(const std::vector<RecordedCall>& calls, const QString& text) {
        int count = 0;
        for (const RecordedCall& call : calls)
            if (call.kind == RecordedCall::Kind::Text && call.text == text) ++count;
        return count;
    }
    static int CountPixels(const QImage& image, QRgb colour, QRect area) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (image.pixel(x, y) == colour) ++count;
        return count;
    }

    CVeltorDoc doc{DocumentRole::Private};
    std::unique_ptr<testpile::BuiltPile> pile;
    std::unique_ptr<CPrintView> view;
};

}  // namespace

TEST_F(PrintViewTest, WhiteWithoutAFile) {
    View();
    const QImage image = Page();
    EXPECT_EQ(CountPixels(image, qRgb(255, 255, 255), image.rect()),
              kClient.width() * kClient.height());
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
}

TEST_F(PrintViewTest, OneColumnPerSectionWithTitlesStatisticsAndLegend) {
    pile = printpiles::LoadThreeTube(doc);
    doc.m_nCurSection = 1;
    View();
    const std::vector<RecordedCall> calls = Record(0);
    const int W = kClient.width(), H = kClient.height(), u = W / 25;
    ASSERT_EQ(view->m_nListedCount, 3);
    EXPECT_EQ(view->m_bObliquePair, 0);
    const char* names[3] = {"1-2", "1-3", "2-3"};
    for (int k = 0; k < 3; ++k) {
        const RecordedCall* title = FindTitle(calls, names[k]);
        ASSERT_NE(title, nullptr) << names[k];
        EXPECT_EQ(title->points[0].x(), static_cast<int>((k + 1) * W / 3 - (W / 3) / 1.8));
        EXPECT_EQ(title->pen, k == 1 ? QColor(Qt::red) : QColor(Qt::black)) << names[k];
    }
    EXPECT_EQ(view->m_nCurrentColumn, 1);
    // The page is three columns of W/3: it scrolls by what passes the client.
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);  // 3 x W/3 fits
    EXPECT_EQ(view->m_rcLegend,
              (gdi::Rect{3, static_cast<int>(0.815 * H), u + 20, static_cast<int>(0.985 * H)}));
    // The last table ends where its column ends.
    EXPECT_EQ(view->m_rcStatistics, (gdi::Rect{2 * W / 3 + u + 20, static_cast<int>(0.815 * H), W,
                                               static_cast<int>(0.985 * H)}));
    EXPECT_EQ(CountTexts(calls, QStringLiteral("临界值")), 3);
    EXPECT_NE(FindText(calls, QStringLiteral("V(km/s)")), nullptr);

    // Scrolled, every column moves left by the scroll position.
    const std::vector<RecordedCall> scrolled = Record(100);
    ASSERT_NE(FindTitle(scrolled, names[0]), nullptr);
    EXPECT_EQ(FindTitle(scrolled, names[0])->points[0].x(),
              static_cast<int>(W / 3 - (W / 3) / 1.8 - 100));
}

TEST_F(PrintViewTest, ManySectionsScrollAndTheClassColumnFollowsTheStandard) {
    testpile::PileSpec spec = testpile::ZonedPileSpec(10.0f, 0.02f);
    spec.tubeCount = 4;  // six sections: twice the client's width
    pile = testpile::BuildPile(spec);
    testpile::LoadIntoDocument(doc, *pile, 7);
    View();
    const QImage page = Page();
    EXPECT_EQ(view->m_nListedCount, 6);
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 6 * (kClient.width() / 3) - kClient.width());
    // Standard 7 with six sections: the class column left of the first column.
    const int u = kClient.width() / 25;
    const QRect classColumn(3, static_cast<int>(0.036 * 800) + 25, u - 5, 400);
    EXPECT_GT(CountPixels(page, qRgb(0, 0, 0), classColumn), 20);
    doc.SetStandard(3);
    EXPECT_EQ(CountPixels(Page(), qRgb(0, 0, 0), classColumn), 0);
}

TEST_F(PrintViewTest, ObliquePairSharesTheMiddleColumnWithItsRaysAndMarkedAreas) {
    pile = printpiles::LoadObliquePair(doc);
    doc.m_polylines = {{10, 10, 0}, {20, 21, 0}};
    View();
    const std::vector<RecordedCall> calls = Record(50);  // scrolling does not apply
    ASSERT_EQ(view->m_bObliquePair, 1);
    const int W = kClient.width();
    ASSERT_NE(FindTitle(calls, "1-2"), nullptr);
    ASSERT_NE(FindTitle(calls, "2-1"), nullptr);
    EXPECT_EQ(FindTitle(calls, "1-2")->points[0].x(), static_cast<int>(W / 3 - (W / 3) / 1.8));
    EXPECT_EQ(FindTitle(calls, "2-1")->points[0].x(), static_cast<int>(3 * W / 3 - (W / 3) / 1.8));
    EXPECT_EQ(view->m_strSectionCaption, "1-2");
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);

    const QImage page = Page();
    const gdi::Rect& area = view->m_rcObliqueArea;
    // Right of the depth axis the window's font sizes.
    EXPECT_EQ(area.left, W / 3 + W / 25 + view->m_nScreenAxisBand);
    EXPECT_GT(view->m_nScreenAxisBand, 20);
    for (const Polylinenum& marked : doc.m_polylines) {
        QPolygon polygon;
        ASSERT_TRUE(BuildClipPolygon(doc, polygon, marked.m_nLeft, marked.m_nRight, 1, area));
        const QPoint inside = polygon.boundingRect().center() + QPoint(area.left, area.top);
        EXPECT_EQ(page.pixel(inside), qRgb(255, 0, 0));
    }
    // No defect frames in the pair's layout: the rays take the middle column.
    EXPECT_EQ(CountTexts(calls, QStringLiteral("|")), 0);
}

TEST_F(PrintViewTest, ObliqueAreaPolygonsFollowTheBands) {
    pile = printpiles::LoadObliquePair(doc);
    const gdi::Rect plot{0, 0, 300, 600};
    QPolygon polygon;
    ASSERT_TRUE(BuildClipPolygon(doc, polygon, 5, 7, 1, plot));
    // Every corner lies in the plot; the mirror polygon has the negated rows.
    for (const QPoint& corner : polygon) {
        EXPECT_GE(corner.x(), 0);
        EXPECT_LE(corner.x(), 300);
        EXPECT_GE(corner.y(), 0);
        EXPECT_LE(corner.y(), 600);
    }
    QPolygon mirror;
    ASSERT_TRUE(BuildClipPolygon(doc, mirror, 5, 7, -1, plot));
    ASSERT_EQ(mirror.size(), polygon.size());
    for (int i = 0; i < polygon.size(); ++i)
        EXPECT_EQ(mirror[i], QPoint(polygon[i].x(), -polygon[i].y()));
    // Band -1 of section 0 is bounded by the plot's edges and ray 0.
    EXPECT_TRUE(BuildClipPolygon(doc, polygon, -1, 0, 1, plot));
    EXPECT_FALSE(BuildClipPolygon(doc, polygon, -1, 3, 1, plot));  // beyond the plot's right edge
    // Far beyond the rays there is nothing; a flat geometry gives nothing.
    EXPECT_FALSE(BuildClipPolygon(doc, polygon, 5, 500, 1, plot));
    EXPECT_TRUE(polygon.isEmpty());
    doc.m_pSections[0]->m_fHeightDiff = 0.0f;
    EXPECT_FALSE(BuildClipPolygon(doc, polygon, 5, 7, 1, plot));
    doc.m_pSections[0]->m_fHeightDiff = 0.6f;
    doc.m_header.m_fPointSpacing = 0.0f;
    EXPECT_FALSE(BuildClipPolygon(doc, polygon, 5, 7, 1, plot));
}

TEST_F(PrintViewTest, AtMostThreeDefectMarksAndNoBracketForAnOpenEnd) {
    pile = printpiles::LoadThreeTube(doc);
    CSamList& section = *doc.m_pSections[0];
    const float defects[10] = {2.0f, 5.0f, 8.0f, 12.0f, -1.0f, 3.0f, 6.0f, 9.0f, 13.0f, -1.0f};
    std::copy(std::begin(defects), std::end(defects), section.m_fDefect);
    CSamList& second = *doc.m_pSections[1];
    second.m_fDefect[0] = 4.0f;
    second.m_fDefect[5] = 0.0f;  // an interval without its end
    View();
    const QImage page = Page();
    const std::vector<RecordedCall> calls = Record();
    EXPECT_EQ(view->m_nDefectLabels[0], 3);
    EXPECT_EQ(view->m_nDefectLabels[1], 1);
    EXPECT_EQ(view->m_nDefectLabels[2], 0);
    EXPECT_EQ(CountTexts(calls, QStringLiteral("|")), 4);
    EXPECT_EQ(CountTexts(calls, QStringLiteral(")")) + CountTexts(calls, QStringLiteral("]")) +
                  CountTexts(calls, QStringLiteral("}")),
              3);
    // The bars: inside the first section's frame at 8.5 m, none in the second's.
    const int W = kClient.width(), H = kClient.height(), u = W / 25;
    const int top = static_cast<int>(20 + 0.036 * H), bottom = static_cast<int>(0.8 * H - 20);
    const int y = top + static_cast<int>(8.5f / 20.0f * (bottom - top));
    EXPECT_EQ(page.pixel(8 * u + 3, y), qRgb(0, 0, 0));
    const int secondFrame = W / 3 + 8 * u + 3;
    const int y4 = top + static_cast<int>(4.0f / 20.0f * (bottom - top)) + 10;
    EXPECT_EQ(page.pixel(secondFrame, y4), qRgb(255, 255, 255));
}

TEST_F(PrintViewTest, CtPairsInTheirFixedOrderAndNamedFromTheForwardSection) {
    pile = printpiles::LoadCtPile(doc);
    SectionArray sections = WorkingSections(doc);
    std::vector<CtPair> pairs;
    int count = 0;
    CPrintView::GetCtSectionList(sections, pairs, count);
    EXPECT_EQ(count, 18);
    const std::vector<CtPair> expected = {{1, 6}, {3, 11}, {5, 15}, {8, 12}, {10, 16}, {14, 17}};
    EXPECT_EQ(pairs, expected);

    // Only the reverse section of 1-2 left: still listed, named "1-2".
    for (int s : {1, 3, 11, 5, 15, 8, 12, 10, 16, 14, 17})
        doc.m_pSections[static_cast<size_t>(s)]->m_bShown = false;
    doc.m_pSections[static_cast<size_t>(6)]->m_nLastPoint = -1;  // no analysed range: not drawable
    pairs.clear();
    CPrintView::GetCtSectionList(WorkingSections(doc), pairs, count);
    EXPECT_TRUE(pairs.empty());
    EXPECT_EQ(count, 6);
    doc.m_pSections[static_cast<size_t>(6)]->m_nLastPoint = doc.m_pSections[6]->GetCount() - 1;
    pairs.clear();
    CPrintView::GetCtSectionList(WorkingSections(doc), pairs, count);
    EXPECT_EQ(pairs, (std::vector<CtPair>{{-1, 6}}));
    doc.m_header.m_nCtDisplayMode = 1;
    doc.m_nCurSection = 6;
    View();
    const std::vector<RecordedCall> calls = Record();
    const RecordedCall* title = FindTitle(calls, "1-2");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->pen, QColor(Qt::red));
    EXPECT_EQ(view->m_strSectionCaption, "1-2");
}

TEST_F(PrintViewTest, CtProjectionDrawsAllRaysOrOnlyTheLowOnes) {
    pile = printpiles::LoadCtPile(doc);
    doc.m_nCurSection = 1;
    View();
    const int W = kClient.width(), H = kClient.height(), u = W / 25;
    // Inside the first pair's plot, away from its frame and its depth axis.
    const QRect inside(u + 70, static_cast<int>(0.036 * H) + 70, 7 * u - 75,
                       static_cast<int>(0.98 * H) - static_cast<int>(0.036 * H) - 75);
    doc.m_header.m_nCtDisplayMode = 1;
    const QImage all = Page();
    doc.m_header.m_nCtDisplayMode = 2;
    const QImage suspect = Page();
    EXPECT_GT(CountPixels(all, qRgb(0, 0, 0), inside), 1000);
    EXPECT_EQ(CountPixels(suspect, qRgb(0, 0, 0), inside), 0);
    // The slow zone at 5-6 m: red rays and the crossing zones of both directions.
    EXPECT_GT(CountPixels(suspect, qRgb(255, 0, 0), inside), 200);
    // The screen page of curves in mode 0.
    doc.m_header.m_nCtDisplayMode = 0;
    Page();
    EXPECT_EQ(view->m_nListedCount, 18);
}

// On the screens the program supports, the page's axis numbers and the
// legend's texts are as tall as the window's own texts, inside the page's
// bands; the printed pages' font is left as it was.
TEST_F(PrintViewTest, AxisNumbersAndLegendAsTallAsTheWindowsTexts) {
    pile = printpiles::LoadThreeTube(doc);
    for (const QSize client : {QSize(1100, 650), QSize(1650, 960)}) {
        SCOPED_TRACE(client.width());
        View();
        view->resize(client);
        const QFont printed = view->m_font;
        const std::vector<RecordedCall> calls = Record(0, client);
        const double digit =
            QFontMetricsF(view->font()).tightBoundingRect(QStringLiteral("5")).height();
        int figures = 0;
        for (const RecordedCall& call : calls) {
            if (call.kind != RecordedCall::Kind::Text) continue;
            bool number = false;
            call.text.trimmed().toDouble(&number);
            const bool legend = call.text == QStringLiteral("V(km/s)");
            if (!number && !legend) continue;
            ++figures;
            const QString probe = legend ? QStringLiteral("V") : QStringLiteral("5");
            EXPECT_GE(QFontMetricsF(call.font).tightBoundingRect(probe).height(), 0.85 * digit)
                << call.text.toStdString();
        }
        EXPECT_GT(figures, 10);
        EXPECT_EQ(view->m_font, printed);
    }
}

// The projection plots' depth labels, as the output view shows them, read
// as written ("12.00" not "]2.00") and their ink is as tall as the window's
// own figures.
TEST_F(PrintViewTest, CtDepthLabelsReadAsWritten) {
    pile = printpiles::LoadCtPile(doc);
    doc.m_header.m_nCtDisplayMode = 1;
    View();
    const QImage page = Page();
    const int figure =
        glyphs::InkBox(glyphs::TextAlone(view->font(), QStringLiteral("1234567890"))).height();
    int figures = 0;
    for (const RecordedCall& call : Record()) {
        bool number = false;
        call.text.trimmed().toDouble(&number);
        // Columns scrolled out of the view are drawn past its right edge.
        if (call.kind != RecordedCall::Kind::Text || !number ||
            call.points[0].x() >= kClient.width())
            continue;
        ++figures;
        EXPECT_EQ(glyphs::ReadText(page, call.points[0], call.font, call.text).toStdString(),
                  call.text.toStdString());
        EXPECT_GE(glyphs::InkBox(glyphs::TextAlone(call.font, call.text.trimmed())).height(),
                  figure)
            << call.text.toStdString();
    }
    EXPECT_GE(figures, 12);
}

// Under standards 7 and 10 the class column's figures "2" and "3" stand
// over their ticks, which no line runs through.
TEST_F(PrintViewTest, ClassColumnFiguresStandOverTheirTicks) {
    pile = printpiles::LoadThreeTube(doc, 7);
    View();
    const std::vector<RecordedCall> calls = Record();
    const int u = kClient.width() / 25;
    std::vector<pagelayout::TextBox> figures;
    for (const pagelayout::TextBox& text : pagelayout::TextBoxes(calls))
        if ((text.text == QStringLiteral("2") || text.text == QStringLiteral("3")) &&
            text.ink.right() < u)
            figures.push_back(text);
    ASSERT_EQ(figures.size(), 2u);
    EXPECT_EQ(pagelayout::CrossedTexts(figures, pagelayout::StraightLines(calls)),
              std::vector<std::string>{});
    EXPECT_EQ(pagelayout::TextsTouchedByLines(figures, pagelayout::StraightLines(calls)),
              std::vector<std::string>{});
}

// The page's columns end inside the view: the last column's defect frame
// (or, in the oblique pair, its curve frame) and its table's right border
// stand whole at the view's right edge at every width, with nothing to
// scroll.
TEST_F(PrintViewTest, TheLastColumnIsDrawnWholeInsideTheView) {
    // A black column of pixels near the right edge over rows `top`..`bottom`.
    const auto closedAtTheRight = [](const QImage& page, int top, int bottom) {
        for (int x = page.width() - 1; x >= page.width() - 8; --x) {
            int black = 0;
            for (int y = top; y <= bottom; ++y) black += page.pixel(x, y) == qRgb(0, 0, 0);
            if (black > (bottom - top) * 9 / 10) return true;
        }
        return false;
    };
    for (const bool oblique : {false, true}) {
        pile = oblique ? printpiles::LoadObliquePair(doc) : printpiles::LoadThreeTube(doc);
        for (const int width : {1100, 1126, 1200, 1675, 1690, 1715}) {
            SCOPED_TRACE(std::to_string(width) + (oblique ? " px, oblique pair" : " px"));
            View();
            const QSize client(width, 800);
            view->resize(client);
            QImage page(client, QImage::Format_RGB32);
            page.fill(Qt::white);
            {
                QPainter painter(&page);
                view->OnDraw(painter, client, 0);
            }
            EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
            const int H = client.height();
            EXPECT_TRUE(closedAtTheRight(page, H / 10, 7 * H / 10)) << "curves";
            EXPECT_TRUE(closedAtTheRight(page, 83 * H / 100, 97 * H / 100)) << "table";
        }
    }
}

// The projection plots' depth labels are as tall as the window's texts and
// stand in their band, clear of the plot's frame.
TEST_F(PrintViewTest, CtDepthLabelsAsTallAsTheWindowsTexts) {
    pile = printpiles::LoadCtPile(doc);
    doc.m_header.m_nCtDisplayMode = 1;
    for (const QSize client : {QSize(1100, 650), QSize(1650, 960)}) {
        SCOPED_TRACE(client.width());
        View();
        view->resize(client);
        const QFont printed = view->m_font;
        const std::vector<RecordedCall> calls = Record(0, client);
        const double digit =
            QFontMetricsF(view->font()).tightBoundingRect(QStringLiteral("5")).height();
        std::vector<pagelayout::TextBox> labels;
        for (const pagelayout::TextBox& box : pagelayout::TextBoxes(calls)) {
            bool number = false;
            box.text.trimmed().toDouble(&number);
            if (number) labels.push_back(box);
        }
        ASSERT_GT(labels.size(), 6u);
        for (const pagelayout::TextBox& box : labels)
            EXPECT_GE(box.ink.height(), 0.85 * digit) << box.text.toStdString();
        EXPECT_EQ(pagelayout::CrossedTexts(labels, pagelayout::StraightLines(calls)),
                  std::vector<std::string>{});
        EXPECT_EQ(pagelayout::OverlappingTexts(labels), std::vector<std::string>{});
        EXPECT_EQ(view->m_font, printed);
    }
}

// The statistics tables of the window's output page: every figure reads as
// written ("4.196", not "4.]96") and stands inside its cell, no line of the
// table through it, at the window's usual sizes.
TEST_F(PrintViewTest, StatisticsFiguresReadAsWrittenInsideTheirCells) {
    pile = printpiles::LoadThreeTube(doc);
    doc.m_nCurSection = 0;
    View();
    for (const QSize client : {kClient, QSize(1340, 560)}) {
        SCOPED_TRACE(testing::Message() << client.width() << "x" << client.height());
        view->resize(client);
        QImage image(client, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            view->OnDraw(painter, client, 0);
        }
        const std::vector<RecordedCall> calls = Record(0, client);
        const double tableTop = view->m_rcStatistics.top;
        std::vector<RecordedCall> figures;
        for (const RecordedCall& call : calls) {
            bool number = false;
            call.text.trimmed().toDouble(&number);
            if (call.kind == RecordedCall::Kind::Text && number && call.points[0].y() > tableTop)
                figures.push_back(call);
        }
        int withOne = 0;
        for (const RecordedCall& figure : figures) {
            withOne += figure.text.contains(QLatin1Char('1'));
            EXPECT_EQ(
                glyphs::ReadText(image, figure.points[0], figure.font, figure.text).toStdString(),
                figure.text.toStdString());
        }
        EXPECT_GT(withOne, 0);
        const std::vector<pagelayout::TextBox> boxes = pagelayout::TextBoxes(figures);
        EXPECT_EQ(pagelayout::CrossedTexts(boxes, pagelayout::StraightLines(calls)),
                  std::vector<std::string>{});
        const QRectF tables(0, tableTop, client.width(), view->m_rcStatistics.bottom - tableTop);
        for (const pagelayout::TextBox& box : boxes)
            EXPECT_TRUE(tables.contains(box.ink)) << box.text.toStdString();
    }
}

// Why a section is not judged, and how many of a section's points have no
// pick, stand inside the curves' plot: the velocity axis' figures in the
// band over it stay uncovered.
TEST_F(PrintViewTest, VerdictNotesLeaveTheAxisBandFree) {
    auto built = testpile::BuildPile(testpile::ZonedPileSpec(20.0f, 0.02f));
    CSamList& blocked = built->sections[2];  // 2-3: the deepest point alone
    blocked.m_nodes.resize(1);
    blocked.m_nFirstPoint = blocked.m_nLastPoint = 0;
    CSamList& unpicked = built->sections[0];  // 1-2: every other point unpicked
    for (size_t i = 1; i < unpicked.m_nodes.size(); i += 2) unpicked.m_nodes[i]->m_nArrival = 0;
    pile = std::move(built);
    testpile::LoadIntoDocument(doc, *pile);
    View();
    const std::vector<RecordedCall> calls = Record();
    const QString notes = QString::fromStdString(pages::VerdictNote(doc, *doc.m_pSections[0]) +
                                                 pages::VerdictNote(doc, *doc.m_pSections[2]));
    ASSERT_TRUE(notes.contains(QStringLiteral("未判读")));
    ASSERT_TRUE(notes.contains(QStringLiteral("无法判定")));
    const double bandBottom = static_cast<int>(0.036 * kClient.height()) + view->m_nScreenTopBand;
    int lines = 0;
    for (const pagelayout::TextBox& box : pagelayout::TextBoxes(calls)) {
        if (box.text.trimmed().size() < 4 || !notes.contains(box.text.trimmed())) continue;
        ++lines;
        EXPECT_GE(box.ink.top(), bandBottom) << box.text.toStdString();
    }
    EXPECT_GE(lines, 2);
}
