// The oblique areas of a measured pair: every point of the plot lies in the
// polygon of the area the hit test gives it, on screen and on a y-up page;
// degenerate geometry gives no area.
#include "print/oblique_areas.h"

#include <gtest/gtest.h>

#include <QLineF>
#include <QPolygonF>
#include <cmath>
#include <random>

#include "print_piles.h"

namespace {

// Inside the polygon, or within `slack` units of its boundary (the corners
// are truncated to whole units).
bool InsideOrOnEdge(const QPolygon& polygon, QPointF point, double slack) {
    const QPolygonF shape(polygon);
    if (shape.containsPoint(point, Qt::WindingFill)) return true;
    for (qsizetype i = 0; i < shape.size(); ++i) {
        const QPointF from = shape[i];
        const QPointF to = shape[(i + 1) % shape.size()];
        const QPointF along = to - from;
        const double length2 = QPointF::dotProduct(along, along);
        const double t =
            length2 > 0 ? std::clamp(QPointF::dotProduct(point - from, along) / length2, 0.0, 1.0)
                        : 0.0;
        if (QLineF(point, from + t * along).length() <= slack) return true;
    }
    return false;
}

class ObliqueAreasTest : public testing::Test {
protected:
    void SetUp() override { pile = printpiles::LoadObliquePair(doc); }

    CVeltorDoc doc{DocumentRole::Private};
    std::unique_ptr<testpile::BuiltPile> pile;
};

}  // namespace

TEST_F(ObliqueAreasTest, EveryPointLiesInThePolygonOfItsArea) {
    struct Plot {
        gdi::Rect rect;
        int verticalFactor;
    };
    // A screen plot and a y-up page plot of the same size.
    for (const Plot& plot : {Plot{{40, 30, 340, 630}, 1}, Plot{{1000, -500, 1300, -1100}, -1}}) {
        SCOPED_TRACE(plot.verticalFactor);
        std::mt19937 random(20261214);
        std::uniform_int_distribution<int> across(plot.rect.left, plot.rect.right);
        std::uniform_int_distribution<int> down(std::min(plot.rect.top, plot.rect.bottom),
                                                std::max(plot.rect.top, plot.rect.bottom));
        for (int n = 0; n < 2000; ++n) {
            const int x = across(random), y = down(random);
            int a = -7, b = -7;
            ASSERT_TRUE(HitTestObliqueArea(doc, a, b, x, y, plot.rect));
            ASSERT_GE(a, -1);
            ASSERT_GE(b, -1);
            QPolygon polygon;
            ASSERT_TRUE(BuildClipPolygon(doc, polygon, a, b, plot.verticalFactor, plot.rect))
                << x << "," << y << " -> " << a << "," << b;
            const QPointF relative(x - plot.rect.left, y - plot.rect.top);
            EXPECT_TRUE(InsideOrOnEdge(polygon, relative, 2.0))
                << x << "," << y << " -> " << a << "," << b;
        }
    }
}

TEST_F(ObliqueAreasTest, BeforeTheFirstRayIsBandMinusOne) {
    const gdi::Rect plot{0, 0, 300, 600};
    int a = 0, b = 0;
    ASSERT_TRUE(HitTestObliqueArea(doc, a, b, 299, 1, plot));  // top right: before ray 0 of 0
    EXPECT_EQ(a, -1);
    ASSERT_TRUE(HitTestObliqueArea(doc, a, b, 1, 1, plot));  // top left: before ray 0 of 1
    EXPECT_EQ(b, -1);
}

TEST_F(ObliqueAreasTest, DegenerateGeometryGivesNoArea) {
    const gdi::Rect plot{0, 0, 300, 600};
    const auto untouched = [&](const char* what) {
        SCOPED_TRACE(what);
        int a = 42, b = 43;
        EXPECT_FALSE(HitTestObliqueArea(doc, a, b, 150, 300, plot));
        EXPECT_EQ(a, 42);
        EXPECT_EQ(b, 43);
        QPolygon polygon;
        EXPECT_FALSE(BuildClipPolygon(doc, polygon, 0, 0, 1, plot));
        EXPECT_TRUE(polygon.isEmpty());
    };
    CSamList& first = *doc.m_pSections[0];
    first.m_fHeightDiff = 0.0f;
    untouched("no height difference");
    first.m_fHeightDiff = 0.6f;
    const int last = first.m_nLastPoint;
    first.m_nLastPoint = first.m_nFirstPoint;  // one point: no depth span
    untouched("one point");
    first.m_nLastPoint = last;
    const float spacing = doc.m_header.m_fPointSpacing;
    doc.m_header.m_fPointSpacing = 0.0f;
    untouched("no point spacing");
    doc.m_header.m_fPointSpacing = spacing;
    first.m_bShown = false;
    untouched("hidden section");
    first.m_bShown = true;
    int a = 0, b = 0;
    EXPECT_FALSE(HitTestObliqueArea(doc, a, b, 0, 0, gdi::Rect{0, 0, 300, 0}));  // flat plot
}

TEST(ObliqueAreas, MembershipComparesAllThreeInts) {
    EXPECT_FALSE(HasPolylinenum({}, 1, 2, 0));
    const std::vector<Polylinenum> areas{{1, 2, 0}, {3, 4, 0}};
    EXPECT_TRUE(HasPolylinenum(areas, 3, 4, 0));
    EXPECT_FALSE(HasPolylinenum(areas, 3, 4, 1));
    EXPECT_FALSE(HasPolylinenum(areas, 2, 1, 0));
}
