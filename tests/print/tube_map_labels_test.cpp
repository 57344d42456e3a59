// The tube numbers of the page head's tube map, on the printed page, the
// Word report's page pictures and the report's tube-map picture: each
// clear of the tube marks, the pile's outline, the section line, the head's
// lines and the other texts, each nearer its own tube than any other, and
// as tall as the head's texts where the map's box leaves room, for every
// pile shape and up to nine tubes.
#include <gtest/gtest.h>

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "document/veltor_doc.h"
#include "page_layout.h"
#include "pages/page_headers.h"
#include "pages/page_surface.h"
#include "pages/tube_map_picture.h"
#include "pages/tube_maps.h"

namespace {

using namespace pagelayout;

struct MapCase {
    pages::PileShape shape;
    int tubes;
    // The least height of a number on the head, per the head's texts:
    // eight and nine tubes on a round head, eight on the flat elliptical one
    // and the corner trench's numbers, all outside the outline, leave room
    // only for smaller numbers (down to half the head's font).
    double legibleHeight = 0.75;
};

const MapCase kMapCases[] = {
    {pages::PileShape::Round, 3},        {pages::PileShape::Round, 4},
    {pages::PileShape::Round, 5},        {pages::PileShape::Round, 6},
    {pages::PileShape::Round, 7},        {pages::PileShape::Round, 8, 0.65},
    {pages::PileShape::Round, 9, 0.65},  {pages::PileShape::Ellipse, 4},
    {pages::PileShape::Ellipse, 7},      {pages::PileShape::Ellipse, 8, 0.4},
    {pages::PileShape::Square, 4},       {pages::PileShape::Square, 7},
    {pages::PileShape::Trench, 4},       {pages::PileShape::Trench, 6},
    {pages::PileShape::Corner, 5, 0.6}};

bool IsTubeNumber(const TextBox& box) { return box.text.size() == 1 && box.text[0].isDigit(); }

// Whether the outline of the ellipse in `bounds` runs through `ink`, or
// (a tube mark) the ink's centre lies inside it.
bool EllipseMeets(const QRectF& bounds, const QRectF& ink) {
    const QPointF c = bounds.center();
    const double rx = bounds.width() / 2, ry = bounds.height() / 2;
    constexpr int kSteps = 720;
    for (int k = 0; k < kSteps; ++k) {
        const double a = 2 * std::numbers::pi * k / kSteps;
        if (ink.contains(c + QPointF(rx * std::cos(a), ry * std::sin(a)))) return true;
    }
    const QPointF d = ink.center() - c;
    const bool small = bounds.width() < ink.width() * 2;
    return small && rx > 0 && ry > 0 && std::pow(d.x() / rx, 2) + std::pow(d.y() / ry, 2) <= 1.0;
}

// The distance from `point` to the nearest point of `box`.
double DistanceTo(const QRectF& box, QPointF point) {
    const double dx = std::max({box.left() - point.x(), 0.0, point.x() - box.right()});
    const double dy = std::max({box.top() - point.y(), 0.0, point.y() - box.bottom()});
    return std::hypot(dx, dy);
}

// The centres of the tube marks, in the order drawn: the ellipses of the
// smallest size (a round or elliptical pile's outline is one too).
std::vector<QPointF> TubeCentres(const std::vector<RecordedCall>& calls) {
    double smallest = 1e9;
    for (const RecordedCall& call : calls)
        if (call.kind == RecordedCall::Kind::Ellipse)
            smallest = std::min(smallest, call.rect.width());
    std::vector<QPointF> centres;
    for (const RecordedCall& call : calls)
        if (call.kind == RecordedCall::Kind::Ellipse && call.rect.width() < 2 * smallest)
            centres.push_back(call.rect.center());
    return centres;
}

// The numbers that stand nearer another tube than their own ("6" by tube
// 4 reads as that tube's), as "number by tube".
std::vector<std::string> NumbersByOtherTubes(const std::vector<TextBox>& numbers,
                                             const std::vector<QPointF>& tubes) {
    std::vector<std::string> out;
    for (const TextBox& number : numbers) {
        const size_t own = static_cast<size_t>(number.text[0].digitValue() - 1);
        if (own >= tubes.size()) continue;
        for (size_t k = 0; k < tubes.size(); ++k)
            if (k != own && DistanceTo(number.ink, tubes[k]) <= DistanceTo(number.ink, tubes[own]))
                out.push_back(number.text.toStdString() + " by " + std::to_string(k + 1));
    }
    return out;
}

// The failures of the drawn tube numbers: the number of them, each one
// crossed or touched by a line, run into by an ellipse or another text,
// nearer another tube than its own, or lower than `legible` px.
void ExpectClearAndLegible(const std::vector<RecordedCall>& calls, const std::vector<QLineF>& lines,
                           int tubes, double legible) {
    const std::vector<TextBox> texts = TextBoxes(calls);
    std::vector<TextBox> numbers;
    for (const TextBox& box : texts)
        if (IsTubeNumber(box)) numbers.push_back(box);
    ASSERT_EQ(static_cast<int>(numbers.size()), tubes);
    std::vector<QLineF> straight = StraightLines(calls);
    straight.insert(straight.end(), lines.begin(), lines.end());
    EXPECT_EQ(CrossedTexts(numbers, straight), std::vector<std::string>{});
    EXPECT_EQ(TextsTouchedByLines(numbers, straight), std::vector<std::string>{});
    EXPECT_EQ(OverlappingTexts(texts, 0.0), std::vector<std::string>{});
    const std::vector<QPointF> tubeCentres = TubeCentres(calls);
    ASSERT_EQ(static_cast<int>(tubeCentres.size()), tubes);
    EXPECT_EQ(NumbersByOtherTubes(numbers, tubeCentres), std::vector<std::string>{});
    for (const TextBox& number : numbers) {
        for (const RecordedCall& call : calls) {
            if (call.kind != RecordedCall::Kind::Ellipse) continue;
            EXPECT_FALSE(EllipseMeets(call.rect, number.ink))
                << number.text.toStdString() << " meets the ellipse " << call.rect.x() << ","
                << call.rect.y() << " " << call.rect.width() << "x" << call.rect.height();
        }
        EXPECT_GE(number.ink.height(), legible) << number.text.toStdString();
    }
}

pages::HeaderTexts SomeTexts() {
    pages::HeaderTexts texts;
    texts.project = texts.unit = texts.date = "***";
    texts.pileNo = "SYN-1";
    texts.standard = "JTG/T F81-01-2004";
    texts.instrument = "TKZ-MW7";
    texts.diameter = 1800.0f;
    texts.pileLength = 20.0f;
    return texts;
}

// The head of mode 0 with the map of every shape, on A4 at 600 dpi and on
// a Word page picture, its first section's line drawn: the numbers stand
// clear and at least three quarters as tall as the head's texts.
TEST(TubeMapLabels, HeadNumbersStandClearAndLegibleOnEveryShape) {
    for (const int kind : {pages::kPrinter, pages::kWordPicture})
        for (const MapCase& c : kMapCases) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << ", shape "
                                            << static_cast<int>(c.shape) << ", " << c.tubes);
            const bool printer = kind == pages::kPrinter;
            const int dpi = printer ? kDpi : 1440;
            RecordingPaintDevice device(printer ? 11906 * dpi / 1440 : 4010,
                                        printer ? 16838 * dpi / 1440 : 7010, dpi);
            QPainter painter(&device);
            const pages::PageSurface surface(painter, gdi::TwipsMapper(dpi, dpi), kind);
            // A Word report's page is drawn in pixels, y downward.
            const gdi::Rect page = printer ? kA4Page : gdi::Rect{5, 5, 4005, 7005};
            pages::TubeMapSpec map;
            map.shown = true;
            map.shape = static_cast<int>(c.shape);
            map.tubes = c.tubes;
            map.first = 0;
            map.second = 1;
            bool bad = false;
            pages::DrawPageHeader(surface, 0, kind, page, 0, SomeTexts(), map, bad);
            painter.end();
            const double head = FigureHeight(surface.Font(printer ? -200 : 90));
            ExpectClearAndLegible(device.calls, device.lines(), c.tubes, c.legibleHeight * head);
        }
}

// The Word report's head picture of the map: its numbers against the
// direction labels' font beside it.
TEST(TubeMapLabels, PictureNumbersStandClearAndLegibleOnEveryShape) {
    CVeltorDoc doc{DocumentRole::Private};
    doc.m_printSetup.tubeMap = 1;
    doc.m_printSetup.directionLabel1 = "北";
    doc.m_printSetup.directionLabel2 = "南";
    for (const MapCase& c : kMapCases) {
        SCOPED_TRACE(testing::Message()
                     << "shape " << static_cast<int>(c.shape) << ", " << c.tubes);
        const QSize size = pages::TubeMapPictureSize(0, 1);
        RecordingPaintDevice device(size.width(), size.height(), 96);
        pages::TubeMapSpec map;
        map.shown = true;
        map.shape = static_cast<int>(c.shape);
        map.tubes = c.tubes;
        pages::DrawTubeMapPicture(device, size, doc, 0, nullptr, false, map, QPen(Qt::black));
        const double labels = FigureHeight(gdi::Font(QStringLiteral("Arial"), 100, QFont::Thin));
        ExpectClearAndLegible(device.calls, device.lines(), c.tubes, 0.75 * labels);
    }
}

}  // namespace
