// The depth-curve view on a document holding the generated pile: white
// where there is nothing to draw, the page width and the class strip of
// standards 7 and 10, picking by click and keys, the cross-hair's readouts,
// the context menu, the marker moved without rendering again, and damaged
// sections. Pictures for the README when VELTOR_SHOT_DIR is set.
#include "views/analysis_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <utility>

#include "drawing/gdi_adapter.h"
#include "model/helpers.h"
#include "platform/numbers.h"
#include "support/pile_document.h"

namespace {

class CurveViewTest : public testing::Test {
protected:
    void SetUp() override { Load(); }

    void Load(int standard = 3, float scatter = 0.0f) {
        pile = testpile::BuildPile(testpile::ZonedPileSpec(20.0f, scatter));
        testpile::LoadIntoDocument(doc, *pile, standard);
    }

    CAnalysisView& View(int width = 600, int height = 900) {
        view = std::make_unique<CAnalysisView>(doc);
        view->resize(width, height);
        view->show();
        QApplication::processEvents();  // shown and painted once
        return *view;
    }

    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::NoButton) {
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, QPointF(at), view->mapToGlobal(QPointF(at)), button, held,
                          Qt::NoModifier);
        QApplication::sendEvent(view.get(), &event);
    }
    void Click(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        Mouse(QEvent::MouseButtonPress, at, button);
        Mouse(QEvent::MouseButtonRelease, at, button);
    }
    void Key(int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &press);
    }

    static bool AllWhite(const QImage& image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != qRgb(255, 255, 255)) return false;
        return true;
    }

    CSamList& Section() { return *doc.m_pSections[0]; }

    CVeltorDoc doc{DocumentRole::Private};
    std::unique_ptr<testpile::BuiltPile> pile;
    std::unique_ptr<CAnalysisView> view;
};

}  // namespace

TEST_F(CurveViewTest, WhiteWithoutAFileInATinyClientAndInAnalysisOutput) {
    EXPECT_FALSE(AllWhite(View().ComposeFrame()));
    EXPECT_TRUE(AllWhite(View(600, 19).ComposeFrame()));
    EXPECT_TRUE(AllWhite(View(19, 900).ComposeFrame()));
    View().analysisOutput = [] { return true; };
    EXPECT_TRUE(AllWhite(view->ComposeFrame()));
    doc.m_nCurSection = -1;
    EXPECT_TRUE(AllWhite(View().ComposeFrame()));
    EXPECT_EQ(view->RenderCount(), 0);  // nothing rendered without a file
}

TEST_F(CurveViewTest, PageWidthAndTheClassStripOfStandardsSevenAndTen) {
    // The right edge of the strip's panel (x = W - W/30 = 580) carries its
    // frame line; without the strip the page ends before it.
    const auto stripLine = [](const QImage& frame) {
        int black = 0;
        for (int y = 100; y < 800; ++y) black += frame.pixel(580, y) == qRgb(0, 0, 0) ? 1 : 0;
        return black;
    };
    for (int standard : {3, 7, 10, 2}) {
        SCOPED_TRACE(standard);
        Load(standard);
        const QImage frame = View().ComposeFrame();
        const bool strip = standard == 7 || standard == 10;
        EXPECT_EQ(view->m_rcClient, (gdi::Rect{0, 0, strip ? 540 - 20 : 580, 900}));
        EXPECT_EQ(stripLine(frame), strip ? 700 : 0);
    }
    // The curve view rounds the axis ranges outward, at its initial update
    // and at every rendering.
    CAnalysisView& shown = View();
    const int renders = shown.RenderCount();
    doc.m_header.m_velRange[0].m_fMax = 5.2f;
    doc.m_header.m_velRange[0].m_fMin = 0.5f;
    shown.m_nSpeedMax = 0;
    InitialUpdateAndDraw(&shown);
    EXPECT_EQ(shown.m_nSpeedMax, 6);
    EXPECT_EQ(shown.m_nSpeedMin, 0);
    EXPECT_EQ(shown.RenderCount(), renders + 1);
}

TEST_F(CurveViewTest, ClickPicksTheRowUnderTheMouse) {
    CAnalysisView& shown = View();
    const int renders = shown.RenderCount();
    int picked = -1;
    QObject::connect(&shown, &CAnalysisView::currentPointPicked,
                     [&](int point) { picked = point; });
    const int end = Section().m_nLastPoint;
    // The curve area lies between the bands the screen's font sizes.
    const curveview::PageMargins bands = shown.Margins();
    const float metresPerPixel = 20.0f / (900 - bands.bottom - bands.top + 1);
    for (int y : {bands.top, bands.top + 1, 300, 452, 899 - bands.bottom}) {
        SCOPED_TRACE(y);
        Click({300, y});
        const int row = std::min(RoundToInt((y - bands.top) * metresPerPixel / 0.2f), end);
        EXPECT_EQ(doc.m_nCurPoint, end - row);
        EXPECT_EQ(doc.m_nPointFromEnd, Section().GetCount() - doc.m_nCurPoint);
        EXPECT_EQ(picked, doc.m_nCurPoint);
    }
    // Outside the curve area (the depth axis, the top band) nothing is picked.
    doc.m_nCurPoint = 40;
    Click({10, 400});
    Click({300, 10});
    EXPECT_EQ(doc.m_nCurPoint, 40);
    // Picking moves the marker over the cached page.
    EXPECT_EQ(shown.RenderCount(), renders);
}

TEST_F(CurveViewTest, UpAndDownStayInsideTheAnalysedRange) {
    View().ComposeFrame();
    Section().m_nFirstPoint = 10;
    Section().m_nLastPoint = 90;
    struct Case {
        int from, key, to;
    };
    for (const Case& c :
         {Case{90, Qt::Key_Up, 90}, Case{90, Qt::Key_Down, 89}, Case{10, Qt::Key_Down, 10},
          Case{10, Qt::Key_Up, 11}, Case{95, Qt::Key_Down, 95}, Case{50, Qt::Key_Left, 50}}) {
        doc.m_nCurPoint = c.from;
        Key(c.key);
        EXPECT_EQ(doc.m_nCurPoint, c.to) << c.from << " " << c.key;
    }
    // In data-table mode the point table's row moves.
    int row = 30, moved = -1;
    bool down = false;
    view->tableMode = [] { return true; };
    view->tableRow = [&] { return row; };
    view->selectTableRow = [&](int r, bool movingDown) { moved = r, down = movingDown; };
    doc.m_nCurPoint = 60;
    Key(Qt::Key_Down);
    EXPECT_EQ(moved, 31);
    EXPECT_TRUE(down);
    EXPECT_EQ(doc.m_nCurPoint, 60);
}

TEST_F(CurveViewTest, CrossHairWritesThePanelReadouts) {
    CAnalysisView& shown = View();
    const int renders = shown.RenderCount();
    int emitted = 0;
    QObject::connect(&shown, &CAnalysisView::readoutsChanged,
                     [&](const curveview::CurveReadouts&) { ++emitted; });
    const int y = 380;
    Mouse(QEvent::MouseMove, {200, y});
    EXPECT_TRUE(shown.CrossShown());
    EXPECT_EQ(shown.CrossPosition(), QPoint(200, y));
    // The point under the cursor counted from the grid's top at 0 m.
    const int count = Section().GetCount();
    const float metres = (y - 20) * 20.0f / (900 - 39);
    const int i = count - 1 - RoundToInt(metres / 0.2f);
    const CSamNode* node = Section().NodeAt(i);
    const curveview::CurveReadouts& r = shown.Readouts();
    EXPECT_EQ(r.depth, platform::formatC("%.2fm", node->m_fSourDepth));
    EXPECT_EQ(r.time, platform::formatC("%.1fus", Section().GetArrivalTime(node)));
    EXPECT_EQ(r.amplitude, platform::formatC("%.1fdB", Section().m_pAmpCurve[i]));
    EXPECT_EQ(r.velocity, platform::formatC("%.3fkm/s", Section().GetVelocity(node)));
    EXPECT_EQ(r.psd, platform::formatC("%.2f", Section().m_pPsdCurve[i]));
    EXPECT_EQ(r.frequency, platform::formatC("%.1fkHz", Section().m_pFreqCurve[i]));
    EXPECT_EQ(r.distance, "800mm");
    EXPECT_EQ(r.spacingS, "0.20m");
    EXPECT_EQ(r.spacingD, r.spacingS);
    EXPECT_EQ(r.heightDiff, "0.00m");
    // Outside the curve area the spacings are written again; the cross stays.
    Mouse(QEvent::MouseMove, {5, 500});
    EXPECT_EQ(emitted, 2);
    EXPECT_EQ(shown.CrossPosition(), QPoint(200, y));
    EXPECT_EQ(shown.RenderCount(), renders);
    // The top point has no PSD value below it: 0.
    Mouse(QEvent::MouseMove, {200, 20});
    EXPECT_EQ(shown.Readouts().psd, "0.00");
}

TEST_F(CurveViewTest, RightClickWithoutMovementOpensTheCurveMenu) {
    CAnalysisView& shown = View();
    shown.ComposeFrame();
    shown.commandAvailable = [](int id) {
        return id == curvecmd::kCurveSmooth || id == curvecmd::kConfirmSlope;
    };
    int chosen = 0;
    QObject::connect(&shown, &CAnalysisView::menuCommand, [&](int id) { chosen = id; });
    struct Seen {
        int topLevel = 0, commands = 0;
        std::map<int, bool> enabled;
        QString submenu;
    } seen;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        seen.topLevel = static_cast<int>(menu->actions().size());
        std::function<void(QMenu*)> walk = [&](QMenu* m) {
            for (QAction* action : m->actions()) {
                if (action->menu()) {
                    seen.submenu = action->text();
                    walk(action->menu());
                    continue;
                }
                ++seen.commands;
                seen.enabled[action->data().toInt()] = action->isEnabled();
            }
        };
        walk(menu);
        for (QAction* action : menu->actions())
            if (action->data().toInt() == curvecmd::kCurveSmooth) action->trigger();
        menu->close();
    });
    Click({300, 400}, Qt::RightButton);
    EXPECT_EQ(seen.topLevel, 9);
    EXPECT_EQ(seen.commands, 14);
    EXPECT_EQ(seen.submenu, QStringLiteral("移距调整"));
    EXPECT_TRUE(seen.enabled[curvecmd::kCurveSmooth]);
    EXPECT_FALSE(seen.enabled[curvecmd::kConfirmSlope]);  // no tube-inclination selection
    EXPECT_FALSE(seen.enabled[curvecmd::kUndoLiftError]);
    EXPECT_FALSE(seen.enabled[curvecmd::kShiftDecrease3]);
    EXPECT_EQ(chosen, curvecmd::kCurveSmooth);

    // A release away from the press opens nothing.
    bool opened = false;
    QTimer::singleShot(0, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            opened = true;
            popup->close();
        }
    });
    Mouse(QEvent::MouseButtonPress, {300, 400}, Qt::RightButton);
    Mouse(QEvent::MouseMove, {300, 420}, Qt::RightButton);
    Mouse(QEvent::MouseButtonRelease, {300, 420}, Qt::RightButton);
    QApplication::processEvents();
    EXPECT_FALSE(opened);
}

TEST_F(CurveViewTest, CurrentPointMovesTheMarkerOverTheCachedPage) {
    CAnalysisView& shown = View();
    const int renders = shown.RenderCount();
    ASSERT_GE(renders, 1);
    // 101 grid points over 20 m: the height between the bands / 100 rows.
    doc.m_nCurPoint = 50;
    shown.OnCurrentPointMessage(50);
    EXPECT_EQ(shown.RenderCount(), renders);
    const curveview::PageMargins bands = shown.Margins();
    EXPECT_EQ(shown.Marker().y, 50 * (900 - bands.top - bands.bottom) / 100 + bands.top);
    EXPECT_EQ(shown.Marker().point, 50);
    // Any other paint renders the page afresh.
    shown.ComposeFrame();
    EXPECT_EQ(shown.RenderCount(), renders + 1);
}

TEST(CurveMarker, TextsAndPlacesOfTheMarkedPoint) {
    auto pile = testpile::BuildPile(testpile::ZonedPileSpec());
    CVeltorDoc doc{DocumentRole::Private};
    testpile::LoadIntoDocument(doc, *pile);
    const CSamList& section = *doc.m_pSections[0];
    const int end = section.m_nLastPoint;  // the grid's 0 m point, without wave

    // Row 0: the shallowest point; no wave, so only its depth is written:
    // no PSD either.
    curveview::CurveMarker top = curveview::ComputeMarker(section, 0, 600, 900, 0.2f, 300, 200);
    EXPECT_TRUE(top.shown);
    EXPECT_EQ(top.point, end);
    EXPECT_EQ(top.y, 20);
    EXPECT_EQ(top.velocity, QString());
    EXPECT_EQ(top.amplitude, QString());
    EXPECT_EQ(top.psd, QString());
    EXPECT_EQ(top.depth, QStringLiteral("0.00m"));

    // Row 45 (9.0 m): the values of the point, texts beside the critical lines.
    const curveview::CurveMarker zone =
        curveview::ComputeMarker(section, 45, 600, 900, 0.2f, 300, 200);
    const int i = end - 45;
    EXPECT_EQ(zone.velocity,
              QString::fromStdString(platform::formatC("%.3fkm/s", section.m_pSpeedCurve[i])));
    EXPECT_EQ(zone.amplitude,
              QString::fromStdString(platform::formatC("%.1fdb", section.m_pAmpCurve[i])));
    EXPECT_EQ(zone.psd, QString::fromStdString(platform::formatC("%.2f", section.m_pPsdCurve[i])));
    EXPECT_EQ(zone.depth, QStringLiteral("9.00m"));
    EXPECT_EQ(zone.y, 45 * 860 / 100 + 20);
    EXPECT_EQ(zone.textY, zone.y);
    EXPECT_EQ(zone.velocityAt, QPoint(300 - 8, zone.y + 2));
    EXPECT_EQ(zone.amplitudeAt, QPoint(200 + 22, zone.y + 2));
    EXPECT_EQ(zone.psdAt, QPoint(20 + 18, zone.y + 2));
    EXPECT_EQ(zone.depthAt, QPoint(600 - 68, zone.y - 15));

    // A point without a pick has no velocity or amplitude to write, here
    // and in the readouts.
    doc.m_pSections[0]->m_nodes[static_cast<size_t>(i)]->m_nArrival = 0;
    doc.m_pSections[0]->BuildPointCurves();
    const curveview::CurveMarker unpicked =
        curveview::ComputeMarker(section, 45, 600, 900, 0.2f, 300, 200);
    EXPECT_EQ(unpicked.velocity, QString());
    EXPECT_EQ(unpicked.amplitude, QString());
    EXPECT_EQ(unpicked.psd, QString());
    EXPECT_EQ(unpicked.depth, QStringLiteral("9.00m"));
    // Nor has the point below it a PSD: its neighbour above has no time.
    EXPECT_EQ(curveview::ComputeMarker(section, 46, 600, 900, 0.2f, 300, 200).psd, QString());

    // Near the deep end the texts move up 70 px; rows outside the range show nothing.
    EXPECT_EQ(curveview::ComputeMarker(section, 95, 600, 900, 0.2f, 0, 0).textY,
              95 * 860 / 100 + 20 - 70);
    EXPECT_FALSE(curveview::ComputeMarker(section, -1, 600, 900, 0.2f, 0, 0).shown);
    EXPECT_FALSE(curveview::ComputeMarker(section, end + 1, 600, 900, 0.2f, 0, 0).shown);
    // A spacing of 0 puts the marker on the area's top instead of dividing by it.
    EXPECT_EQ(curveview::ComputeMarker(section, 45, 600, 900, 0.0f, 0, 0).y, 20);
}

// A label keeps a pixel clear of what the page drew in its rows: it stays
// where it is asked when clear, moves past a curve in its way, turns the
// other way at its limit and finds nothing when nothing is clear.
TEST(CurveMarker, ValueLabelsMoveClearOfCurvesAndLines) {
    using curveview::Span;
    // What a page drew within the rows: a vertical line, a run of ink and
    // a dot below the rows (rows past the page's ends count as white).
    QImage page(120, 200, QImage::Format_RGB32);
    page.fill(Qt::white);
    for (int y = 0; y < 200; ++y) page.setPixel(50, y, qRgb(0, 0, 0));
    for (int x = 70; x <= 90; ++x) page.setPixel(x, 140, qRgb(0, 255, 255));
    page.setPixel(20, 180, qRgb(0, 0, 255));
    const std::vector<Span> spans = curveview::InkSpans(page, 110, 150);
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_EQ(spans[0].left, 50);
    EXPECT_EQ(spans[0].right, 50);
    EXPECT_EQ(spans[1].left, 70);
    EXPECT_EQ(spans[1].right, 90);
    EXPECT_EQ(curveview::InkSpans(page, 170, 400).size(), 2u);
    EXPECT_TRUE(curveview::InkSpans(page, 300, 400).empty());

    struct Case {
        const char* name;
        int preferred, direction, limit, otherLimit;
        std::vector<Span> spans;
        int anchor;
    };
    const Case cases[] = {
        {"clear where asked", 40, +1, 200, 0, {{50, 50}}, 40},
        {"past a curve to the right", 60, +1, 200, 0, {{48, 48}, {55, 58}}, 75},
        {"past a curve to the left", 60, -1, 0, 200, {{55, 58}, {61, 61}}, 53},
        {"the other way at the limit", 60, +1, 70, 0, {{48, 48}, {55, 75}}, 46},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            curveview::ClearAnchor(c.preferred, c.direction, c.limit, c.otherLimit, 15, c.spans),
            c.anchor);
    }
    EXPECT_FALSE(curveview::ClearAnchor(60, +1, 70, 50, 15, {{0, 100}}));
}

// Every text of the marked point (its amplitude, velocity and PSD written
// downward, its depth across) is crossed by no line, curve or other of its
// texts: inside the slow zone, where the values lie just beyond the critical
// lines and the PSD spikes reach across, outside it, at both ends of the
// range, beside standard 7's class strip and with the main-frequency curve
// shown, at the sizes the window gives the view.
TEST_F(CurveViewTest, MarkerTextsAreCrossedByNoLineOrCurve) {
    struct Case {
        int standard;
        float scatter;
        int curves;
    };
    for (const Case c : {Case{3, 0.015f, 0x1011}, Case{3, 0.0f, 0x1011}, Case{7, 0.015f, 0x1111},
                         Case{10, 0.0f, 0x1011}}) {
        Load(c.standard, c.scatter);
        doc.m_nShowCurves = c.curves;
        const QRgb lines[] = {qRgb(0, 0, 0), gdi::FromColourRef(doc.m_clrAmpCurve).rgb(),
                              gdi::FromColourRef(doc.m_clrSpeedCurve).rgb(),
                              gdi::FromColourRef(doc.m_clrFreqCurve).rgb()};
        const QFontMetrics metrics(gdi::Font(QStringLiteral("Times New Roman"), 15));
        const int thickness = metrics.ascent() + metrics.descent();
        for (const QSize size : {QSize(420, 760), QSize(480, 650), QSize(600, 980)}) {
            View(size.width(), size.height());
            for (const int row : {0, 1, 20, 38, 40, 41, 42, 43, 44, 45, 46, 48, 60, 97, 100}) {
                SCOPED_TRACE(testing::Message()
                             << "standard " << c.standard << ", scatter " << c.scatter << ", "
                             << size.width() << " px, row " << row);
                doc.m_nCurPoint = Section().m_nLastPoint - row;
                const QImage frame = view->ComposeFrame();
                const curveview::CurveMarker& marker = view->Marker();
                ASSERT_TRUE(marker.shown);
                // Each text's cell; a downward one fills the height left of its anchor.
                const auto downward = [&](const QString& text, QPoint at) {
                    return QRect(at.x() - thickness + 1, at.y(), thickness - 1,
                                 metrics.horizontalAdvance(text));
                };
                const std::pair<QString, QRect> cells[] = {
                    {marker.amplitude, downward(marker.amplitude, marker.amplitudeAt)},
                    {marker.velocity, downward(marker.velocity, marker.velocityAt)},
                    {marker.psd, downward(marker.psd, marker.psdAt)},
                    {marker.depth,
                     QRect(marker.depthAt,
                           QSize(metrics.horizontalAdvance(marker.depth), thickness))}};
                for (const auto& [text, cell] : cells) {
                    EXPECT_TRUE(frame.rect().contains(cell)) << text.toStdString();
                    int crossing = 0;
                    for (int y = cell.top(); y <= cell.bottom(); ++y)
                        for (int x = cell.left(); x <= cell.right(); ++x)
                            crossing +=
                                std::count(std::begin(lines), std::end(lines), frame.pixel(x, y));
                    EXPECT_EQ(crossing, 0) << text.toStdString();
                    for (const auto& [other, otherCell] : cells)
                        EXPECT_TRUE(other == text || !cell.intersects(otherCell))
                            << text.toStdString() << " over " << other.toStdString();
                }
            }
        }
    }
}

// The texts written downward ("4.364km/s") are the upright texts turned a
// quarter, pixel for pixel: drawn turned, the small font's glyphs ran into
// each other.
TEST_F(CurveViewTest, DownwardTextsKeepTheirUprightSpacing) {
    Load(3, 0.015f);
    View(420, 760);
    const QFont font = gdi::Font(QStringLiteral("Times New Roman"), 15);
    const QFontMetrics metrics(font);
    for (const int row : {20, 43}) {
        SCOPED_TRACE(row);
        doc.m_nCurPoint = Section().m_nLastPoint - row;
        const QImage frame = view->ComposeFrame().convertToFormat(QImage::Format_RGB32);
        const curveview::CurveMarker& marker = view->Marker();
        for (const auto& [text, at] : {std::pair{marker.velocity, marker.velocityAt},
                                       std::pair{marker.amplitude, marker.amplitudeAt}}) {
            SCOPED_TRACE(text.toStdString());
            QImage upright(metrics.horizontalAdvance(text), metrics.height(),
                           QImage::Format_RGB32);
            upright.fill(Qt::white);
            QPainter painter(&upright);
            painter.setFont(font);
            painter.setPen(QColor(255, 0, 255));
            gdi::TextOut(painter, 0, 0, text);
            painter.end();
            const QImage turned = upright.transformed(QTransform().rotate(90));
            const QRect cell(at.x() - turned.width(), at.y(), turned.width(), turned.height());
            ASSERT_TRUE(frame.rect().contains(cell));
            EXPECT_TRUE(frame.copy(cell) == turned);
        }
    }
}

TEST_F(CurveViewTest, DamagedSectionsAndSettingsNeverFault) {
    struct Case {
        const char* name;
        std::function<void()> damage;
    };
    const Case cases[] = {
        {"no points",
         [&] {
             Section() = CSamList();
             Section().m_bShown = Section().m_bHasData = true;
         }},
        {"one point",
         [&] {
             Section().m_nodes.resize(1);
             Section().m_nFirstPoint = Section().m_nLastPoint = 0;
         }},
        {"no waves",
         [&] {
             for (auto& node : Section().m_nodes) node->Clear();
         }},
        {"no range", [&] { Section().m_nFirstPoint = Section().m_nLastPoint = -1; }},
        {"spacing 0", [&] { doc.m_header.m_fPointSpacing = 0.0f; }},
        {"equal axis ends",
         [&] { doc.m_header.m_velRange[0].m_fMin = doc.m_header.m_velRange[0].m_fMax = 6; }},
        {"current point far off", [&] { doc.m_nCurPoint = 100000; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(7);
        c.damage();
        View().ComposeFrame();
        Mouse(QEvent::MouseMove, {300, 400});
        Click({300, 400});
        Key(Qt::Key_Up);
        Key(Qt::Key_Down);
        QTimer::singleShot(0, [] {
            if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        });
        Click({300, 400}, Qt::RightButton);
        view->ComposeFrame();
    }
}

// The pictures of the README: the curves of the zoned section with the
// current point in the zone and the cross-hair, and with standard 7's class
// strip. Run with VELTOR_SHOT_DIR=<folder> to write them.
TEST_F(CurveViewTest, Pictures) {
    const QString folder = qEnvironmentVariable("VELTOR_SHOT_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "VELTOR_SHOT_DIR not set";
    for (int standard : {3, 7}) {
        Load(standard, 0.015f);
        doc.m_nCurPoint = Section().m_nLastPoint - 43;  // 8.6 m, inside the slow zone
        View(420, 760).ComposeFrame();
        Mouse(QEvent::MouseMove, {300, 560});  // the cross-hair clear of the texts
        const QString name = standard == 7 ? QStringLiteral("curve-view-class-strip.png")
                                           : QStringLiteral("curve-view.png");
        ASSERT_TRUE(view->ShownFrame().save(QDir(folder).filePath(name)));
    }
}
