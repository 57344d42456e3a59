// The tube map: its pair flags, and what it draws on the recording device
// (tube places of the round plan, pair lines, the side views).
#include "views/section_map.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "support_gui/recording_paint_device.h"

namespace {

std::vector<RecordedCall> Draw(const SectionMapState& state, int width = 200, int height = 160) {
    RecordingPaintDevice device(width, height);
    {
        QPainter painter(&device);
        DrawSectionMap(painter, QRect(0, 0, width, height), state);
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

TEST(SectionMap, WidgetPaintsTheSamePicture) {
    CSectionMap widget;
    widget.resize(200, 160);
    widget.SetTubeCount(3);
    widget.HighlightTubePair(0, 1);
    const QImage shown = widget.grab().toImage();
    QImage drawn(200, 160, shown.format());
    {
        QPainter painter(&drawn);
        DrawSectionMap(painter, drawn.rect(), widget.State());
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
                       QRect((i % 4) * kCell + 2, (i / 4) * kCell + 2, kCell - 4, kCell - 4), map);
    }
    painter.end();
    ASSERT_TRUE(picture.save(QDir(folder).filePath(QStringLiteral("tube-maps.png"))));
}
