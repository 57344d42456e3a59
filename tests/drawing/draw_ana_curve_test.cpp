// The curve drawing base painting on the recording device: the page's
// bands and curves per display bit, axis ranges, critical lines with their
// pens, rays (abnormal ones red), the class column and panel, and pages of
// damaged or degenerate sections that must draw nothing wrong.
#include "drawing/draw_ana_curve.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <cmath>
#include <functional>

#include "drawing/curve_sections.h"
#include "support/pile_document.h"
#include "support_gui/recording_paint_device.h"

namespace {

const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kCyan(0, 255, 255);

class CurveBaseTest : public testing::Test {
protected:
    void SetUp() override {
        pile = testpile::BuildPile(testpile::ZonedPileSpec());
        testpile::LoadIntoDocument(doc, *pile);
    }

    // Records what `draw` paints on a 600 x 900 device.
    RecordingPaintDevice& Record(const std::function<void(QPainter&)>& draw) {
        device = std::make_unique<RecordingPaintDevice>(600, 900);
        QPainter painter(device.get());
        draw(painter);
        return *device;
    }
    void RecordPage(int bits, int index = 0) {
        Record([&](QPainter& painter) {
            base.DrawPage(painter, curves::kLayoutScreen, {0, 0, 600, 900}, WorkingSections(doc),
                          index, bits);
        });
    }
    std::vector<RecordedCall> Calls(RecordedCall::Kind kind, const QColor& pen) const {
        std::vector<RecordedCall> found;
        for (const RecordedCall& call : device->calls)
            if (call.kind == kind && call.pen == pen) found.push_back(call);
        return found;
    }
    // Vertical black lines from the plot's top to its bottom: critical lines.
    std::vector<int> CriticalLineXs(const gdi::Rect& plot) const {
        std::vector<int> xs;
        for (const RecordedCall& call : Calls(RecordedCall::Kind::Line, Qt::black))
            if (call.points[0].x() == call.points[1].x() && call.points[0].y() == plot.top &&
                call.points[1].y() == plot.bottom)
                xs.push_back(static_cast<int>(call.points[0].x()));
        return xs;
    }
    CSamList& Section(int index = 0) { return *doc.m_pSections[static_cast<size_t>(index)]; }

    CVeltorDoc doc{DocumentRole::Private};
    std::unique_ptr<testpile::BuiltPile> pile;
    CDrawAnaCurve base{doc};
    std::unique_ptr<RecordingPaintDevice> device;
};

}  // namespace

TEST_F(CurveBaseTest, AxisRangesFromTheHeader) {
    base.LoadAxisRanges(doc.m_header, 0, false);
    EXPECT_EQ(std::make_pair(base.m_nSpeedMin, base.m_nSpeedMax), std::make_pair(0, 6));
    EXPECT_EQ(std::make_pair(base.m_nAmpMin, base.m_nAmpMax), std::make_pair(0, 150));
    EXPECT_EQ(std::make_pair(base.m_nPsdMin, base.m_nPsdMax), std::make_pair(0, 50000));
    EXPECT_EQ(std::make_pair(base.m_nTimeMin, base.m_nTimeMax), std::make_pair(0, 500));
    EXPECT_EQ(std::make_pair(base.m_nFreqMin, base.m_nFreqMax), std::make_pair(0, 100));
    // Pages truncate a stored 5.9 to 5; the curve view rounds it up to 6.
    doc.m_header.m_velRange[0].m_fMax = 5.9f;
    doc.m_header.m_velRange[0].m_fMin = 0.4f;
    base.LoadAxisRanges(doc.m_header, 0, false);
    EXPECT_EQ(std::make_pair(base.m_nSpeedMin, base.m_nSpeedMax), std::make_pair(0, 5));
    base.LoadAxisRanges(doc.m_header, 0, true);
    EXPECT_EQ(std::make_pair(base.m_nSpeedMin, base.m_nSpeedMax), std::make_pair(0, 6));
}

TEST_F(CurveBaseTest, PageBandsAndTheCurvesOfTheDisplayBits) {
    RecordPage(0x1011);  // 4113: velocity, amplitude, PSD
    EXPECT_EQ(base.m_rcTopBand, (gdi::Rect{20, 0, 600, 20}));
    EXPECT_EQ(base.m_rcBottomBand, (gdi::Rect{20, 880, 600, 900}));
    EXPECT_EQ(base.m_rcPlot, (gdi::Rect{20, 20, 600, 880}));
    EXPECT_FLOAT_EQ(base.m_fDepthSpan, 20.0f);  // the grid reaches up to 0 m
    EXPECT_EQ(Calls(RecordedCall::Kind::Polyline, kRed).size(), 1u);
    EXPECT_EQ(Calls(RecordedCall::Kind::Polyline, kBlue).size(), 1u);
    EXPECT_EQ(Calls(RecordedCall::Kind::Polyline, kCyan).size(), 1u);
    // One vertex per point with a wave (not the grid's 0 m point); the
    // velocity dips in the zone at 8-9 m.
    const std::vector<QPointF> speed = Calls(RecordedCall::Kind::Polyline, kRed)[0].points;
    ASSERT_EQ(speed.size(), 100u);
    const auto slowest = std::min_element(speed.begin(), speed.end(),
                                          [](QPointF a, QPointF b) { return a.x() < b.x(); });
    const double depth = (slowest->y() - 20) * 20.0 / 860;
    EXPECT_GE(depth, 7.9);
    EXPECT_LE(depth, 9.1);
    // The axis labels of both bands and the two critical lines.
    const std::vector<QString> texts = device->texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), QStringLiteral("km/s")), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), QStringLiteral("dB")), texts.end());
    EXPECT_EQ(CriticalLineXs(base.m_rcPlot),
              (std::vector<int>{base.m_nSpeedCriticalX, base.m_nAmpCriticalX}));

    RecordPage(0x100);  // main frequency only
    EXPECT_TRUE(Calls(RecordedCall::Kind::Polyline, kRed).empty());
    EXPECT_TRUE(Calls(RecordedCall::Kind::Polyline, kBlue).empty());
    EXPECT_EQ(Calls(RecordedCall::Kind::Polyline, kCyan).size(), 1u);

    // Decimated by one: every second point of the PSD.
    base.m_nPointStep = 1;
    RecordPage(0x1000);
    EXPECT_EQ(Calls(RecordedCall::Kind::Polyline, kCyan)[0].points.size(), 50u);
}

TEST_F(CurveBaseTest, CriticalLinesTheirPlaceAndPens) {
    const gdi::Rect plot{0, 20, 600, 820};
    struct Case {
        int kind;
        float manual;
        bool reversed;
        int x;          // -1: no line
        float clamped;  // m_fCritical afterwards
    };
    const Case cases[] = {
        {0, 3.95f, false, 395, 3.95f},   {0, -1.0f, false, 0, 0.0f},
        {0, 7.5f, false, 600, 6.0f},     {0, 2.0f, true, 400, 2.0f},
        {1, 100.0f, false, 200, 100.0f}, {1, 100.0f, true, 400, 100.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.manual << " " << c.reversed);
        base.LoadAxisRanges(doc.m_header, 0, false);
        CurveRangeEntry& entry =
            (c.kind == 0 ? doc.m_header.m_velRange : doc.m_header.m_ampRange)[0];
        entry.m_bManual = 1;
        entry.m_fCritical = c.manual;
        Section().m_fAmpCritical = c.manual;
        Record([&](QPainter& painter) {
            painter.setPen(Qt::black);
            base.DrawCriticalLine(WorkingSections(doc), 0, c.kind, c.reversed, false, false, 0,
                                  plot, painter);
        });
        EXPECT_EQ(CriticalLineXs(plot), std::vector<int>{c.x});
        EXPECT_EQ(c.kind == 0 ? base.m_nSpeedCriticalX : base.m_nAmpCriticalX, c.x);
        EXPECT_FLOAT_EQ(base.m_fCritical, c.clamped);
    }

    // Pens: patterned and dashed, then patterned and solid, by width style.
    struct PenCase {
        int kind;
        bool dashed;
        int style;
        qreal width;
    };
    for (const PenCase& p : {PenCase{0, true, 1, 5}, PenCase{0, true, 0, 1}, PenCase{1, true, 1, 5},
                             PenCase{0, false, 1, 10}, PenCase{1, false, 0, 1}}) {
        Record([&](QPainter& painter) {
            base.DrawCriticalLine(WorkingSections(doc), 0, p.kind, false, true, p.dashed, p.style,
                                  plot, painter);
        });
        ASSERT_EQ(device->calls.size(), 1u);
        EXPECT_EQ(device->calls[0].penWidth, p.width);
    }

    // An empty axis range, or critical lines switched off, draw nothing.
    base.m_nSpeedMax = base.m_nSpeedMin = 3;
    Record([&](QPainter& painter) {
        base.DrawCriticalLine(WorkingSections(doc), 0, 0, false, false, false, 0, plot, painter);
    });
    EXPECT_TRUE(device->calls.empty());
    base.LoadAxisRanges(doc.m_header, 0, false);
    base.m_bShowCritical = 0;
    Record([&](QPainter& painter) {
        base.DrawCriticalLine(WorkingSections(doc), 0, 0, false, false, false, 0, plot, painter);
    });
    EXPECT_TRUE(device->calls.empty());
}

TEST_F(CurveBaseTest, AmplitudeCriticalValueFollowsTheVelocityEvaluationOfTheSamePoints) {
    // The amplitude evaluation reads the kept flags the velocity evaluation
    // left: computed through the base, it equals the document's own pair of
    // evaluations of this section, whatever was evaluated last before.
    doc.ComputeCriticalValues();
    const float expected = Section(0).m_fAmpCritical;
    const SectionArray sections = WorkingSections(doc);
    base.CalcCriticalValue(sections, 2, 0);  // another section's velocities last
    base.CalcCriticalValue(sections, 0, 1);
    EXPECT_FLOAT_EQ(base.m_fCritical, expected);
}

TEST_F(CurveBaseTest, RaysOnePerPointAndRedBelowTheCriticalValues) {
    // Five points 0.8 .. 0 m; velocities with one exactly at Vc and one below.
    CSamList& section = Section(1);
    section = curvetest::MakeSection(curvetest::Grid(5), {true, true, true, true, true});
    section.m_pSpeedCurve = {4.5f, 3.9f, 4.0f, 4.5f, 4.5f, 0, 0, 0, 0, 0};
    section.m_pAmpCurve = {100, 100, 100, 100, 100, 0, 0, 0, 0, 0};
    doc.m_header.m_velRange[1].m_bManual = 1;
    doc.m_header.m_velRange[1].m_fCritical = 4.0f;
    base.LoadAxisRanges(doc.m_header, 1, false);
    const gdi::Rect rect{0, 0, 100, 400};
    const auto rays = [&](int index, float heightDiff) {
        doc.m_pSections[static_cast<size_t>(index)]->m_fHeightDiff = heightDiff;
        Record([&](QPainter& painter) {
            painter.setPen(Qt::black);
            base.DrawRays(WorkingSections(doc), 0.8f, index, 0.2f, rect, painter);
        });
    };
    rays(1, 0.0f);
    const std::vector<RecordedCall> black = Calls(RecordedCall::Kind::Line, Qt::black);
    ASSERT_EQ(black.size(), 5u);
    for (const RecordedCall& ray : black) EXPECT_EQ(ray.points[0].y(), ray.points[1].y());
    // Only the point at 3.9 km/s (index 1, 0.6 m deep: y = 300) is red.
    const std::vector<RecordedCall> red = Calls(RecordedCall::Kind::Line, kRed);
    ASSERT_EQ(red.size(), 1u);
    EXPECT_EQ(red[0].points[0].y(), 300);

    // 0.4 m of height difference at 0.2 m spacing: two rays fewer, each over
    // 0.4 m; the section at index 0 slopes down to the right, others to the left.
    rays(1, -0.4f);
    ASSERT_EQ(Calls(RecordedCall::Kind::Line, Qt::black).size(), 3u);
    const RecordedCall left = Calls(RecordedCall::Kind::Line, Qt::black)[0];
    EXPECT_EQ(left.points[0].y() - left.points[1].y(), 200);
    Section(0) = section;
    doc.m_header.m_velRange[0] = doc.m_header.m_velRange[1];
    rays(0, 0.4f);
    const RecordedCall right = Calls(RecordedCall::Kind::Line, Qt::black)[0];
    EXPECT_EQ(right.points[1].y() - right.points[0].y(), 200);
    // The red follows the critical values the panel shows: a typed
    // amplitude value above every point marks all.
    doc.m_header.m_ampRange[1].m_bManual = 1;
    Section(1).m_fAmpCritical = 110.0f;
    rays(1, 0.0f);
    EXPECT_EQ(Calls(RecordedCall::Kind::Line, kRed).size(), 5u);
    // No spacing or no depth span: no rays.
    Record([&](QPainter& painter) {
        base.DrawRays(WorkingSections(doc), 0.8f, 1, 0.0f, rect, painter);
    });
    EXPECT_TRUE(device->calls.empty());
}

TEST_F(CurveBaseTest, ClassColumnCombinesTheShownSections) {
    const gdi::Rect rect{0, 0, 60, 900};
    const auto column = [&] {
        Record([&](QPainter& painter) {
            painter.setPen(Qt::black);
            base.DrawClassColumn(WorkingSections(doc), base.m_fDepthSpan, 0.0f, rect, painter);
        });
    };
    base.m_fDepthSpan = 20.0f;
    column();
    // Header ticks of classes 2 and 3 at a third and two thirds of the width.
    const std::vector<QLineF> lines = device->lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), QLineF(20, 14, 20, 20)), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), QLineF(40, 14, 40, 20)), lines.end());
    const std::vector<RecordedCall> curve = Calls(RecordedCall::Kind::Polyline, Qt::black);
    ASSERT_EQ(curve.size(), 1u);
    EXPECT_EQ(curve[0].points.size(), 100u);
    EXPECT_EQ(curve[0].points.front().x(), 0);  // class 1 at the left edge

    Section(2).m_bShown = false;  // two sections cannot be combined
    column();
    EXPECT_TRUE(Calls(RecordedCall::Kind::Polyline, Qt::black).empty());
    for (auto& section : doc.m_pSections) section->m_bShown = false;
    column();
    EXPECT_TRUE(Calls(RecordedCall::Kind::Polyline, Qt::black).empty());
    EXPECT_EQ(device->texts(), (std::vector<QString>{QStringLiteral("2"), QStringLiteral("3")}));
}

// The panel draws the classes the section's judgement graded, and paints
// without judging.
TEST_F(CurveBaseTest, ClassPanelDrawsTheJudgedClassesClassOneRight) {
    doc.ComputeCriticalValues();
    const std::vector<float> judged = Section().m_pClassCurve;
    const gdi::Rect rect{500, 20, 560, 899};
    Record([&](QPainter& painter) { base.DrawCurvePanel(20.0f, rect, painter, Section()); });
    const std::vector<RecordedCall> curve = Calls(RecordedCall::Kind::Polyline, Qt::black);
    ASSERT_EQ(curve.size(), 1u);
    int atRight = 0, inside = 0;
    for (const QPointF& vertex : curve[0].points) (vertex.x() == 560 ? atRight : inside) += 1;
    EXPECT_GT(atRight, 80);  // sound concrete
    EXPECT_GT(inside, 0);    // the slow zone
    EXPECT_EQ(Section().m_pClassCurve, judged);
    // The panel's class axis: labels 2 and 3 in the bottom band.
    EXPECT_EQ(device->texts(), (std::vector<QString>{QStringLiteral("2"), QStringLiteral("3")}));
}

TEST_F(CurveBaseTest, UncorrectedAndSmoothedVelocity) {
    base.LoadAxisRanges(doc.m_header, 0, false);
    doc.m_bShowUncorrectedSpeed = 1;
    Record([&](QPainter& painter) {
        painter.setPen(kRed);
        base.DrawSpeedCurve(painter, Section(), 20.0f, true, 1, {20, 20, 600, 880});
    });
    ASSERT_EQ(device->calls.size(), 2u);
    EXPECT_EQ(device->calls[0].pen, QColor(Qt::black));  // the curve before correction first
    EXPECT_EQ(device->calls[0].penWidth, 5);
    EXPECT_EQ(device->calls[1].pen, kRed);
    const std::vector<QPointF> plain = device->calls[1].points;

    doc.m_bShowUncorrectedSpeed = 0;
    doc.m_bCurveSmooth = 1;
    Record([&](QPainter& painter) {
        painter.setPen(kRed);
        base.DrawSpeedCurve(painter, Section(), 20.0f, true, 1, {20, 20, 600, 880});
    });
    ASSERT_EQ(device->calls.size(), 1u);
    const std::vector<QPointF> smooth = device->calls[0].points;
    EXPECT_EQ(smooth.front(), plain.front());
    EXPECT_EQ(smooth.back(), plain.back());
    EXPECT_NE(smooth, plain);
}

TEST_F(CurveBaseTest, WholePageGoesToTheTargetAtTheClientCorner) {
    base.m_rcClient = {30, 40, 330, 540};
    Record([&](QPainter& painter) {
        base.DrawSectionCurves(0, painter, curves::kLayoutScreen, WorkingSections(doc), 0x1011);
    });
    ASSERT_EQ(device->calls.size(), 1u);
    EXPECT_EQ(device->calls[0].rect, QRectF(30, 40, 300, 500));
    EXPECT_EQ(base.m_rcMemory, (gdi::Rect{0, 0, 300, 500}));
    doc.m_nCurSection = -1;  // no file open: nothing
    Record([&](QPainter& painter) {
        base.DrawSectionCurves(0, painter, curves::kLayoutScreen, WorkingSections(doc), 0x1011);
    });
    EXPECT_TRUE(device->calls.empty());
    int counter = 2;
    CountSectionsWithData(doc, counter);
    EXPECT_EQ(counter, 5);
}

// Sections a damaged file or an odd test can leave: every drawer runs on
// them without a fault and without coordinates from a division by zero.
TEST_F(CurveBaseTest, DegenerateSectionsDrawNothingWrong) {
    struct Case {
        const char* name;
        std::function<void(CSamList&)> make;
    };
    const Case cases[] = {
        {"no points",
         [](CSamList& s) {
             s = CSamList();
             s.m_bShown = s.m_bHasData = true;
         }},
        {"one point", [](CSamList& s) { s = curvetest::MakeSection({3.0f}, {true}); }},
        {"no waves",
         [](CSamList& s) {
             s = curvetest::MakeSection(curvetest::Grid(6), std::vector<bool>(6, false));
         }},
        {"one depth",
         [](CSamList& s) {
             s = curvetest::MakeSection({2.0f, 2.0f, 2.0f}, {true, true, true});
         }},
        {"no range", [](CSamList& s) { s.m_nFirstPoint = s.m_nLastPoint = -1; }},
        {"range past the list",
         [](CSamList& s) {
             s.m_nFirstPoint = -7;
             s.m_nLastPoint = 5000;
         }},
        {"curves not built",
         [](CSamList& s) {
             s.m_pSpeedCurve.clear();
             s.m_pAmpCurve.clear();
             s.m_pPsdCurve.clear();
             s.m_pClassCurve.clear();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.make(Section());
        for (int equalRanges = 0; equalRanges < 2; ++equalRanges) {
            for (CurveRanges* ranges : {&doc.m_header.m_velRange, &doc.m_header.m_ampRange,
                                        &doc.m_header.m_psdRange, &doc.m_header.m_freqRange})
                if (equalRanges) (*ranges)[0].m_fMin = (*ranges)[0].m_fMax;
            base.LoadAxisRanges(doc.m_header, 0, false);
            for (int step : {0, 2}) {
                base.m_nPointStep = step;
                RecordPage(0x1111);
                Record([&](QPainter& painter) {
                    const SectionArray sections = WorkingSections(doc);
                    const float span = curves::DepthSpan(Section());
                    base.DrawRays(sections, span, 0, 0.2f, {0, 0, 100, 800}, painter);
                    base.DrawClassColumn(sections, span, 0.0f, {0, 0, 60, 800}, painter);
                    base.DrawCurvePanel(span, {0, 20, 60, 800}, painter, Section());
                    base.DrawTimeCurve(painter, Section(), span, {20, 20, 600, 880});
                });
                for (const RecordedCall& call : device->calls)
                    for (const QPointF& p : call.points)
                        EXPECT_TRUE(std::abs(p.x()) < 1e6 && std::abs(p.y()) < 1e6)
                            << p.x() << "," << p.y();
            }
        }
        base.m_rcClient = {0, 0, 200, 300};
        base.RenderToMemory(curves::kLayoutScreen, WorkingSections(doc), 0, 0x1111);
        EXPECT_EQ(base.m_pMemBitmap->size(), QSize(200, 300));
    }
}
