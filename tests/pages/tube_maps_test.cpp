// The tube numbers of the page head's tube map, placed on the map's
// geometry with the head's font: each outside the pile's outline beside its
// own tube, clearly nearer it than any other tube, apart from the other
// numbers and inside the map's box, for three to nine tubes on a round, an
// elliptical and a square pile (and the trenches), on every paper upright
// and on its side; and the head draws them where the plan puts them.
#include <gtest/gtest.h>

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "pages/every_paper.h"
#include "pages/page_headers.h"
#include "pages/page_surface.h"
#include "pages/tube_maps.h"
#include "print/page_layout.h"
#include "print/pagination.h"

namespace {

using pagelayout::kDpi;
using pages::PileShape;

using everypaper::EveryPaper;
using everypaper::NamedPaper;

double DistanceFrom(QPointF point, const QRectF& box) {
    const double dx = std::max({box.left() - point.x(), 0.0, point.x() - box.right()});
    const double dy = std::max({box.top() - point.y(), 0.0, point.y() - box.bottom()});
    return std::hypot(dx, dy);
}

// Whether the ink lies wholly outside the map's outline, clear of its line:
// no point of the outline in the ink (grown by `clear`), and the ink not
// inside the outline.
bool OutsideTheOutline(const labels::TubeMapShape& map, const QRectF& ink, double clear) {
    const QRectF wide = ink.adjusted(-clear, -clear, clear, clear);
    switch (map.outline) {
        case labels::TubeMapShape::Outline::Ellipse: {
            const QPointF c = map.box.center();
            const double rx = map.box.width() / 2, ry = map.box.height() / 2;
            constexpr int kSteps = 1440;
            for (int k = 0; k < kSteps; ++k) {
                const double a = 2 * std::numbers::pi * k / kSteps;
                if (wide.contains(c + QPointF(rx * std::cos(a), ry * std::sin(a)))) return false;
            }
            const QPointF d = ink.center() - c;
            return std::pow(d.x() / rx, 2) + std::pow(d.y() / ry, 2) > 1.0;
        }
        case labels::TubeMapShape::Outline::Rectangle:
            return !wide.intersects(map.box);
        case labels::TubeMapShape::Outline::Polygon:
            for (qsizetype k = 1; k < map.polygon.size(); ++k)
                if (pagelayout::Crosses(QLineF(map.polygon[k - 1], map.polygon[k]), wide, 0.0))
                    return false;
            return !map.polygon.containsPoint(ink.center(), Qt::OddEvenFill);
    }
    return false;
}

// The faults of a plan, one line each: a number not clear, inside or on the
// outline, nearer another tube than its own by less than a quarter of its
// height, on another number or leaving the map's box.
std::vector<std::string> PlanFaults(const labels::TubeLabelPlan& plan, const QRectF& cell) {
    std::vector<std::string> faults;
    if (!plan.clear) faults.push_back("no place by the rules");
    const labels::TubeMapShape& map = plan.map;
    if (plan.inks.size() != map.tubes.size()) {
        faults.push_back("numbers and tubes differ in count");
        return faults;
    }
    for (size_t i = 0; i < plan.inks.size(); ++i) {
        const QRectF& ink = plan.inks[i];
        const std::string name = std::to_string(i + 1);
        if (!OutsideTheOutline(map, ink, 1.0)) faults.push_back(name + " on or inside the outline");
        if (!cell.contains(ink)) faults.push_back(name + " leaves the map's box");
        const double own = DistanceFrom(map.tubes[i], ink);
        for (size_t k = 0; k < map.tubes.size(); ++k) {
            if (k == i) continue;
            if (DistanceFrom(map.tubes[k], ink) < own + ink.height() / 4)
                faults.push_back(name + " by tube " + std::to_string(k + 1));
            if (k > i && plan.inks[k].adjusted(-1, -1, 1, 1).intersects(ink))
                faults.push_back(name + " on " + std::to_string(k + 1));
        }
        for (const QLineF& line : map.lines)
            if (pagelayout::Crosses(line, ink, 0.0)) faults.push_back(name + " on the section line");
    }
    return faults;
}

struct ShapeCase {
    PileShape shape;
    int fewest, most;  // tube counts
};
const ShapeCase kShapes[] = {{PileShape::Round, 3, 9},
                             {PileShape::Ellipse, 3, 9},
                             {PileShape::Square, 3, 9},
                             {PileShape::Trench, 4, 9},
                             {PileShape::Corner, 5, 5}};

// The head of mode 0 with its direction labels, and the 18-unit grid of
// modes 1 and 4: the map's box on the page.
struct HeadCase {
    int mode;
    const char* name;
};
const HeadCase kHeads[] = {{0, "mode 0"}, {1, "modes 1 and 4"}};

class TubeMapPlanTest : public testing::Test {
protected:
    // A 600 dpi printer surface with the head's font selected, at the
    // page's text scale.
    struct Printer {
        explicit Printer(const gdi::Rect& page)
            : device(11906 * kDpi / 1440 * 2, 16838 * kDpi / 1440 * 2, kDpi), painter(&device),
              surface(painter, gdi::TwipsMapper(kDpi, kDpi), pages::kPrinter,
                      pages::TextScaleFor(page, pages::kPrinter)) {
            painter.setFont(surface.Font(-200));
        }
        RecordingPaintDevice device;
        QPainter painter;
        pages::PageSurface surface;
    };
};

TEST_F(TubeMapPlanTest, NumbersStandOutsideByTheirOwnTubesOnEveryPaper) {
    for (const NamedPaper& paper : EveryPaper(PrintSettings{}))
        for (const HeadCase& head : kHeads)
            for (const ShapeCase& shape : kShapes)
                for (int tubes = shape.fewest; tubes <= shape.most; ++tubes)
                    for (const int azimuth : {0, 30}) {
                        SCOPED_TRACE(testing::Message()
                                     << paper.name << ", " << head.name << ", shape "
                                     << static_cast<int>(shape.shape) << ", " << tubes
                                     << " tubes, azimuth " << azimuth);
                        Printer printer(paper.page);
                        const gdi::Rect cell = pages::HeadMapRect(
                            head.mode, pages::HeaderBox(0, paper.page, 0), true);
                        const labels::TubeLabelPlan plan = pages::PlanTubeMap(
                            printer.surface, shape.shape, tubes, 0, tubes / 2, azimuth, 0, 0, cell);
                        EXPECT_EQ(PlanFaults(plan, QRectF(printer.surface.Map(cell))),
                                  std::vector<std::string>{});
                        // The numbers as tall as the head's texts where the
                        // box leaves room, never below two thirds of them;
                        // the map at least three fifths of the box's.
                        EXPECT_GE(plan.font.pixelSize(),
                                  printer.painter.font().pixelSize() * 2 / 3);
                        EXPECT_GE(plan.scale, 0.6);
                    }
}

// The map as the head drew it in its box `cell`: the outline (an ellipse
// or the one rectangle), the tube marks (the small ellipses) and the lines
// between marks.
labels::TubeMapShape DrawnMap(const std::vector<RecordedCall>& calls, const QRectF& cell) {
    labels::TubeMapShape map;
    for (const RecordedCall& call : calls) {
        if (call.kind == RecordedCall::Kind::Rect && !call.brush.isValid()) {
            map.outline = labels::TubeMapShape::Outline::Rectangle;
            map.box = call.rect;
        }
        if (call.kind != RecordedCall::Kind::Ellipse) continue;
        if (call.rect.width() > cell.width() / 4) {
            map.box = call.rect;
        } else {
            map.tubes.push_back(call.rect.center());
            map.tubeRadius = call.rect.width() / 2;
        }
    }
    for (const QLineF& line : pagelayout::DrawnLines(calls)) {
        const auto onTube = [&](QPointF end) {
            return std::any_of(map.tubes.begin(), map.tubes.end(),
                               [&](QPointF tube) { return QLineF(tube, end).length() < 2; });
        };
        if (onTube(line.p1()) && onTube(line.p2())) map.lines.push_back(line);
    }
    return map;
}

// The heads draw their numbers so: on B5 on its side, whose head is the
// lowest, as on the others, at every number of tubes, the section line
// drawn.
TEST_F(TubeMapPlanTest, HeadsDrawTheNumbersOutsideByTheirOwnTubes) {
    for (const NamedPaper& paper : EveryPaper(PrintSettings{}))
        for (const int mode : {0, 1})
            for (const PileShape shape : {PileShape::Round, PileShape::Ellipse, PileShape::Square})
                for (int tubes = 3; tubes <= 9; ++tubes) {
                    SCOPED_TRACE(testing::Message() << paper.name << ", mode " << mode
                                                    << ", shape " << static_cast<int>(shape)
                                                    << ", " << tubes << " tubes");
                    Printer printer(paper.page);
                    pages::TubeMapSpec map;
                    map.shown = true;
                    map.shape = static_cast<int>(shape);
                    map.tubes = tubes;
                    map.first = 0;
                    map.second = tubes / 2;
                    pages::HeaderTexts texts;
                    texts.label1 = "北";
                    texts.label2 = "南";
                    bool bad = false;
                    const gdi::Rect box = pages::DrawPageHeader(
                        printer.surface, mode, pages::kPrinter, paper.page, 0, texts, map, bad);
                    printer.painter.end();
                    const QRectF cell(printer.surface.Map(pages::HeadMapRect(mode, box, true)));
                    labels::TubeLabelPlan drawn;
                    drawn.clear = true;
                    drawn.map = DrawnMap(printer.device.calls, cell);
                    for (const pagelayout::TextBox& text :
                         pagelayout::TextBoxes(printer.device.calls))
                        if (text.text.size() == 1 && text.text[0].isDigit())
                            drawn.inks.push_back(text.ink);
                    EXPECT_EQ(PlanFaults(drawn, cell), std::vector<std::string>{});
                }
}

}  // namespace
