// The tube map: its pair flags, and what it draws on the recording device
// (tube places of the round plan, pair lines, the side views).
#include "views/section_map.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "print/page_layout.h"
#include "support_gui/glyph_shapes.h"
#include "support_gui/recording_paint_device.h"

namespace {

std::vector<RecordedCall> Draw(const SectionMapState& state, int width = 200, int height = 160) {
    RecordingPaintDevice device(width, height);
    {
        QPainter painter(&device);
        DrawSectionMap(painter, QRect(0, 0, width, height), state, QApplication::font());
    }
    return device.calls;
}

std::vector<RecordedCall> Of(const std::vector<RecordedCall>& calls, RecordedCall::Kind kind,
                             const QColor& pen) {
    std::vector<RecordedCall> found;
    for (const RecordedCall& call : calls)
        if (call.kind == kind && call.pen == pen) found.push_back(call);
    return found;
}

int Lit(const SectionMapState& state) {
    return static_cast<int>(std::count(state.pairFlags.begin(), state.pairFlags.end(), 1));
}

const QColor kRed(255, 0, 0);

// Whether a segment passes through the ink (shrunk by a pixel).
bool SegmentCrossesInk(const QLineF& line, const QRectF& ink) {
    const QRectF in = ink.adjusted(1, 1, -1, -1);
    if (in.contains(line.p1()) || in.contains(line.p2())) return true;
    const QLineF edges[] = {{in.topLeft(), in.topRight()},
                            {in.topRight(), in.bottomRight()},
                            {in.bottomRight(), in.bottomLeft()},
                            {in.bottomLeft(), in.topLeft()}};
    return std::any_of(std::begin(edges), std::end(edges), [&](const QLineF& edge) {
        return line.intersects(edge) == QLineF::BoundedIntersection;
    });
}

// Whether an ellipse's outline (drawn in `rect`) passes through the ink.
bool OutlineCrossesInk(const QRectF& rect, const QRectF& ink) {
    const QRectF in = ink.adjusted(1, 1, -1, -1);
    const QPointF c = rect.center();
    const double rx = rect.width() / 2, ry = rect.height() / 2;
    const auto reach = [&](double x, double y) {
        return std::hypot((x - c.x()) / rx, (y - c.y()) / ry);
    };
    const double nearest =
        reach(std::clamp(c.x(), in.left(), in.right()), std::clamp(c.y(), in.top(), in.bottom()));
    double farthest = 0;
    for (const QPointF& corner : {in.topLeft(), in.topRight(), in.bottomLeft(), in.bottomRight()})
        farthest = std::max(farthest, reach(corner.x(), corner.y()));
    return nearest < 1.0 && farthest > 1.0;
}

// The labels of a map whose ink is crossed by a line, an outline or a
// circle, leaves the map or meets another label.
std::vector<std::string> BadMapLabels(const std::vector<RecordedCall>& calls, const QRectF& map) {
    const auto boxes = pagelayout::TextBoxes(calls);
    std::vector<std::string> bad = pagelayout::OverlappingTexts(boxes, 0.0);
    for (const pagelayout::TextBox& box : boxes) {
        bool crossed = !map.contains(box.ink);
        for (const RecordedCall& call : calls) {
            if (call.kind == RecordedCall::Kind::Ellipse)
                crossed |= OutlineCrossesInk(call.rect, box.ink);
            if (call.kind == RecordedCall::Kind::Rect && !call.brush.isValid()) {
                const QRectF& r = call.rect;
                for (const QLineF& edge :
                     {QLineF(r.topLeft(), r.topRight()), QLineF(r.topRight(), r.bottomRight()),
                      QLineF(r.bottomRight(), r.bottomLeft()), QLineF(r.bottomLeft(), r.topLeft())})
                    crossed |= SegmentCrossesInk(edge, box.ink);
            }
            if (call.kind == RecordedCall::Kind::Line || call.kind == RecordedCall::Kind::Polyline)
                for (size_t i = 1; i < call.points.size(); ++i)
                    crossed |=
                        SegmentCrossesInk(QLineF(call.points[i - 1], call.points[i]), box.ink);
        }
        if (crossed) bad.push_back(box.text.toStdString());
    }
    return bad;
}

// The tube numbers of a plan that stand inside the pile's outline (the
// circle or ellipse, the rectangle, the corner trench's polyline) or nearer
// another tube than their own by less than a quarter of their height, as
// "1 inside" or "3 by 4".
std::vector<std::string> NumbersAwayFromTheirTubes(const std::vector<RecordedCall>& calls) {
    std::vector<QRectF> tubes;
    std::optional<QRectF> ring, box;
    QPolygonF corner;
    for (const RecordedCall& call : calls) {
        if (call.pen != kRed) continue;
        if (call.kind == RecordedCall::Kind::Ellipse) tubes.push_back(call.rect);
        if (call.kind == RecordedCall::Kind::Rect) box = call.rect;
        if (call.kind == RecordedCall::Kind::Polyline)
            corner = QPolygonF(QList<QPointF>(call.points.begin(), call.points.end()));
    }
    // A round or elliptical pile's outline is its first ellipse.
    if (!box && corner.isEmpty() && !tubes.empty()) {
        ring = tubes.front();
        tubes.erase(tubes.begin());
    }
    const auto distance = [](QPointF p, const QRectF& ink) {
        const double dx = std::max({ink.left() - p.x(), 0.0, p.x() - ink.right()});
        const double dy = std::max({ink.top() - p.y(), 0.0, p.y() - ink.bottom()});
        return std::hypot(dx, dy);
    };
    std::vector<std::string> out;
    const auto numbers = pagelayout::TextBoxes(calls);
    for (size_t i = 0; i < numbers.size() && i < tubes.size(); ++i) {
        const QRectF& ink = numbers[i].ink;
        const QPointF c = ink.center();
        bool inside = false;
        if (ring) {
            const QPointF d = c - ring->center();
            inside = std::pow(d.x() / (ring->width() / 2), 2) +
                         std::pow(d.y() / (ring->height() / 2), 2) <= 1.0;
        }
        if (box) inside = box->contains(c);
        if (!corner.isEmpty()) inside = corner.containsPoint(c, Qt::OddEvenFill);
        const std::string name = numbers[i].text.toStdString();
        if (inside) out.push_back(name + " inside");
        const double own = distance(tubes[i].center(), ink);
        for (size_t k = 0; k < tubes.size(); ++k)
            if (k != i && distance(tubes[k].center(), ink) < own + ink.height() / 4)
                out.push_back(name + " by " + std::to_string(k + 1));
    }
    return out;
}

}  // namespace

TEST(SectionMap, PairFlags) {
    SectionMapState map;
    map.SetTubeCount(1);
    EXPECT_EQ(map.tubeCount, 2);
    EXPECT_EQ(map.pairFlags.size(), 1u);
    map.SetTubeCount(1000000);  // a damaged file must not size the flags
    EXPECT_EQ(map.tubeCount, 6);
    EXPECT_EQ(map.pairFlags.size(), 15u);

    map.SetTubeCount(4);
    map.HighlightCtSection(15);  // "4-1X": the pair 1-4, index 0 + 3·2/2
    EXPECT_EQ(Lit(map), 1);
    EXPECT_EQ(map.pairFlags[3], 1);
    map.HighlightCtSection(18);
    EXPECT_EQ(Lit(map), 0);
    map.HighlightTubePair(0, 4);  // index 6 lies outside the six flags
    EXPECT_EQ(Lit(map), 0);
    map.HighlightTubePair(1, 2);
    EXPECT_EQ(map.pairFlags[2], 1);

    map.SetTubeCount(3);
    map.HighlightCtSection(9);  // "2-4P": no tube 4
    EXPECT_EQ(Lit(map), 0);
}

TEST(SectionMap, RoundPlanPlacesTheTubesAndJoinsTheLitPair) {
    SectionMapState map;
    map.SetTubeCount(5);
    map.HighlightTubePair(0, 3);  // 1-4
    const auto calls = Draw(map);
    // One pair line only.
    const auto lines = Of(calls, RecordedCall::Kind::Line, kRed);
    ASSERT_EQ(lines.size(), 1u);

    // Centre (100, 80), R = trunc(0.98 (80 - 18)) = 60, r = 0.87 R, tube i at
    // 72° steps clockwise from the top.
    const double r = 0.87 * 60;
    auto centre = [&](int i) {
        const double theta = i * 72;
        return QPointF(100 + static_cast<int>(std::sin(theta * 3.14 / 180) * r),
                       80 + static_cast<int>(std::cos((theta - 180) * 3.14 / 180) * r));
    };
    const QLineF line(lines[0].points[0], lines[0].points[1]);
    EXPECT_NEAR(line.p1().x(), centre(0).x(), 1.0);
    EXPECT_NEAR(line.p1().y(), centre(0).y(), 1.0);
    EXPECT_NEAR(line.p2().x(), centre(3).x(), 1.0);
    EXPECT_NEAR(line.p2().y(), centre(3).y(), 1.0);
    // The outline and five tubes of radius trunc(0.15 R) = 9.
    const auto circles = Of(calls, RecordedCall::Kind::Ellipse, kRed);
    ASSERT_EQ(circles.size(), 6u);
    EXPECT_NEAR(circles[1].rect.center().x(), centre(0).x(), 1.0);
    EXPECT_NEAR(circles[1].rect.width(), 18, 1.0);

    std::vector<QString> labels;
    for (const RecordedCall& call : calls)
        if (call.kind == RecordedCall::Kind::Text) labels.push_back(call.text);
    EXPECT_EQ(labels, (std::vector<QString>{"1", "2", "3", "4", "5"}));

    map.symbolKind = 2;
    map.SetTubeCount(2);
    map.HighlightTubePair(0, 1);
    const auto two = Draw(map);
    EXPECT_EQ(Of(two, RecordedCall::Kind::Line, kRed).size(), 1u);
    EXPECT_EQ(Of(two, RecordedCall::Kind::Ellipse, kRed).size(), 3u);
}

TEST(SectionMap, EveryShapeDrawsItsTubes) {
    for (int layout = 0; layout <= 4; ++layout) {
        SCOPED_TRACE(layout);
        SectionMapState map;
        map.layout = layout;
        map.SetTubeCount(4);
        map.HighlightTubePair(0, 1);
        const auto calls = Draw(map);
        int tubes = 0;
        for (const RecordedCall& call : calls)
            if (call.kind == RecordedCall::Kind::Ellipse && call.rect.width() < 30) ++tubes;
        EXPECT_EQ(tubes, 4);
        EXPECT_EQ(Of(calls, RecordedCall::Kind::Line, kRed).size(), 1u);
    }
}

TEST(SectionMap, SideViewsOfObliqueAndFanSections) {
    SectionMapState map;
    map.mode = 0;  // receiver deeper: the ray falls from H/4 to H - H/4
    auto calls = Draw(map, 160, 120);
    auto rays = Of(calls, RecordedCall::Kind::Line, kRed);
    ASSERT_EQ(rays.size(), 1u);
    EXPECT_EQ(rays[0].penWidth, 2);
    EXPECT_EQ(rays[0].points[0], QPointF(40, 30));
    EXPECT_NEAR(rays[0].points[1].y(), 90, 1.0);
    std::vector<QString> texts;
    for (const RecordedCall& call : calls)
        if (call.kind == RecordedCall::Kind::Text) texts.push_back(call.text);
    EXPECT_EQ(texts, (std::vector<QString>{"F", "S"}));

    map.mode = 1;
    rays = Of(Draw(map, 160, 120), RecordedCall::Kind::Line, kRed);
    ASSERT_EQ(rays.size(), 1u);
    EXPECT_EQ(rays[0].points[0], QPointF(40, 90));

    map.mode = -2;
    calls = Draw(map, 160, 120);
    EXPECT_EQ(Of(calls, RecordedCall::Kind::Line, kRed).size(), 3u);
    // Two tubes, one transmitter, three receivers (the white fill aside).
    const auto rects = Of(calls, RecordedCall::Kind::Rect, QColor(Qt::black));
    EXPECT_EQ(std::count_if(rects.begin(), rects.end(),
                            [](const RecordedCall& c) { return c.rect.width() < 100; }),
              2 + 1 + 3);
}

// Every tube number and every F and S stands beside what it names, whole
// in the map and clear of every outline, circle, line and other label (a
// tube number outside the pile's outline, nearer its own tube than any
// other), as
// tall as the window's texts, in the maps of the section panel and the
// dialogs (120 to 180 px).
TEST(SectionMap, LabelsAreClearOfEveryShapeAndAsTallAsTheWindowsTexts) {
    const double digit =
        QFontMetricsF(QApplication::font()).tightBoundingRect(QStringLiteral("5")).height();
    const auto check = [&](const SectionMapState& map, QSize size) {
        const auto calls = Draw(map, size.width(), size.height());
        const auto boxes = pagelayout::TextBoxes(calls);
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(BadMapLabels(calls, QRectF(0, 0, size.width(), size.height())),
                  std::vector<std::string>{});
        if (map.mode == -1) {
            EXPECT_EQ(NumbersAwayFromTheirTubes(calls), std::vector<std::string>{});
        }
        for (const RecordedCall& call : calls) {
            if (call.kind != RecordedCall::Kind::Text) continue;
            EXPECT_GE(QFontMetricsF(call.font).tightBoundingRect(QStringLiteral("5")).height(),
                      0.85 * digit)
                << call.text.toStdString();
        }
    };
    for (const QSize size : {QSize(120, 120), QSize(130, 130), QSize(160, 130), QSize(180, 180)}) {
        for (int layout = 0; layout <= 4; ++layout)
            for (int tubes = 2; tubes <= (layout == 4 ? 5 : 6); ++tubes)
                for (const int angle : {0, 45, 90, 137})
                    for (const int direction : {1, -1})
                        for (const bool allPairs : {false, true}) {
                            SCOPED_TRACE(testing::Message()
                                         << size.width() << "x" << size.height() << ", shape "
                                         << layout << ", " << tubes << " tubes, " << angle
                                         << " deg, direction " << direction
                                         << (allPairs ? ", every pair" : ", pair 1-2"));
                            SectionMapState map;
                            map.layout = layout;
                            map.SetTubeCount(tubes);
                            map.startAngle = angle;
                            map.direction = direction;
                            if (allPairs)
                                std::fill(map.pairFlags.begin(), map.pairFlags.end(), 1);
                            else
                                map.HighlightTubePair(0, 1);
                            check(map, size);
                        }
        for (const int mode : {0, 1, -2}) {
            SCOPED_TRACE(testing::Message() << size.width() << " px, side view " << mode);
            SectionMapState map;
            map.mode = mode;
            check(map, size);
        }
    }
}

// The tube numbers, F and S of the maps as the window shows them read as
// written ("1" not as "]" or "l") and their ink is as tall as the window's
// own figures, in the maps of the section panel and the dialogs.
TEST(SectionMap, LabelsReadAsWrittenAndAsTallAsTheWindowsFigures) {
    const QFont window = QApplication::font();
    const int figure =
        glyphs::InkBox(glyphs::TextAlone(window, QStringLiteral("1234567890"))).height();
    for (const QSize size : {QSize(140, 140), QSize(170, 170), QSize(200, 160)})
        for (int layout = 0; layout <= 4; ++layout)
            for (const int mode : {-1, 0, -2}) {
                if (mode != -1 && layout > 0) continue;
                SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height()
                                                << ", shape " << layout << ", mode " << mode);
                SectionMapState map;
                map.layout = layout;
                map.mode = mode;
                map.SetTubeCount(layout == 4 ? 5 : 6);
                map.HighlightTubePair(0, 2);
                QImage image(size, QImage::Format_RGB32);
                {
                    QPainter painter(&image);
                    DrawSectionMap(painter, image.rect(), map, window);
                }
                for (const RecordedCall& call : Draw(map, size.width(), size.height())) {
                    if (call.kind != RecordedCall::Kind::Text) continue;
                    EXPECT_EQ(
                        glyphs::ReadText(image, call.points[0], call.font, call.text).toStdString(),
                        call.text.toStdString());
                    const QRect ink = glyphs::InkBox(glyphs::TextAlone(call.font, call.text));
                    EXPECT_GE(ink.height(), figure) << call.text.toStdString();
                }
            }
}

TEST(SectionMap, WidgetPaintsTheSamePicture) {
    CSectionMap widget;
    widget.resize(200, 160);
    widget.SetTubeCount(3);
    widget.HighlightTubePair(0, 1);
    const QImage shown = widget.grab().toImage();
    QImage drawn(200, 160, shown.format());
    {
        QPainter painter(&drawn);
        DrawSectionMap(painter, drawn.rect(), widget.State(), widget.font());
    }
    EXPECT_EQ(shown.convertToFormat(QImage::Format_RGB32),
              drawn.convertToFormat(QImage::Format_RGB32));
}

// The README's picture of the maps: the five pile shapes with a lit pair,
// the two oblique side views and the fan. Run with VELTOR_SHOT_DIR=<folder>.
TEST(SectionMap, PictureOfTheMaps) {
    const QString folder = qEnvironmentVariable("VELTOR_SHOT_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "VELTOR_SHOT_DIR not set";
    constexpr int kCell = 170;
    QImage picture(4 * kCell, 2 * kCell, QImage::Format_RGB32);
    picture.fill(Qt::lightGray);
    QPainter painter(&picture);
    for (int i = 0; i < 8; ++i) {
        SectionMapState map;
        map.SetTubeCount(i == 4 ? 5 : 4);
        map.layout = i < 5 ? i : 0;
        map.mode = i == 5 ? 0 : i == 6 ? 1 : i == 7 ? -2 : -1;
        map.startAngle = i == 0 ? 45 : 0;
        map.HighlightCtSection(i == 0 ? 15 : 7);  // "4-1X", "2-3P"
        DrawSectionMap(painter,
                       QRect((i % 4) * kCell + 2, (i / 4) * kCell + 2, kCell - 4, kCell - 4), map,
                       QApplication::font());
    }
    painter.end();
    ASSERT_TRUE(picture.save(QDir(folder).filePath(QStringLiteral("tube-maps.png"))));
}
