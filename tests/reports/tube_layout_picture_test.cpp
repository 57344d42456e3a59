// The tube-layout schematic: tube positions per pile shape and azimuth, the
// labels, the direction arrow, and the 1-bit BMP as ImageMagick decodes it.
#include "reports/tube_layout_picture.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "model/pile_header_record.h"
#include "model/print_settings.h"
#include "platform/messages.h"
#include "support/pile_files.h"
#include "support/recording_port.h"
#include "support/run_tool.h"

namespace fs = std::filesystem;
using namespace tubelayout;

namespace {

using testtools::RunTool;

std::vector<std::pair<int, int>> positions(const Layout& layout) {
    std::vector<std::pair<int, int>> out;
    for (const Tube& tube : layout.tubes) out.emplace_back(tube.x, tube.y);
    return out;
}

using Points = std::vector<std::pair<int, int>>;

// A label's box: the ink of a digit of the label font.
const QSize kLabel(11, 16);

// The pile rectangle (20, 20, 200, 180): centre (110, 100), radius 78,
// tube circles of radius 5, tubes 0.65 x 78 from the centre.
TEST(TubeLayout, TubePositionsPerShapeAndAzimuth) {
    struct Case {
        const char* name;
        int shape, tubes, azimuth, direction;
        gdi::Rect outline;
        Points tubeCentres;
    };
    const Case cases[] = {
        // Tube 1 straight above the centre, the others 120 and 240 degrees on.
        {"round, 3 tubes", 0, 3, 0, 1, {32, 22, 188, 178}, {{110, 50}, {153, 125}, {67, 125}}},
        // Numbered the other way round: mirrored about the vertical.
        {"round, 3 tubes, reversed",
         0,
         3,
         0,
         -1,
         {32, 22, 188, 178},
         {{110, 50}, {67, 125}, {153, 125}}},
        {"square, 4 tubes at 45",
         1,
         4,
         45,
         1,
         {32, 22, 188, 178},
         {{145, 65}, {145, 135}, {75, 135}, {75, 65}}},
        // Up and down shrunk to 3/5.
        {"ellipse, 3 tubes", 2, 3, 0, 1, {32, 54, 188, 146}, {{110, 70}, {153, 115}, {67, 115}}},
        // -4/5, -2/5, 0, 2/5, 4/5 of the radius, alternating 19 px about the
        // centre line; the azimuth does not turn a trench.
        {"trench, 5 tubes",
         3,
         5,
         90,
         1,
         {32, 61, 188, 139},
         {{48, 81}, {79, 119}, {110, 81}, {141, 119}, {172, 81}}},
        // The corner trench is an L (below): its first places at the top left
        // and under the top arm.
        {"corner trench, 2 tubes", 4, 2, 0, 1, {}, {{42, 32}, {71, 90}}},
        {"round, no tube", 0, 0, 0, 1, {32, 22, 188, 178}, {}},
        {"unknown shape", 5, 3, 0, 1, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Layout layout =
            LayoutTubes(c.shape, kPileRect, c.tubes, c.azimuth, 0, c.direction, -1, kLabel);
        EXPECT_EQ(layout.outline, c.outline);
        EXPECT_EQ(positions(layout), c.tubeCentres);
        if (c.shape <= 4) {
            EXPECT_EQ(layout.markerRadius, 5);
        }
    }
}

// The corner trench: an L whose top arm runs the whole width and whose leg
// hangs at the right, five tube places (none for a sixth), not the straight
// trench's rectangle.
TEST(TubeLayout, CornerTrenchIsAnLWithFivePlaces) {
    const Layout layout = LayoutTubes(4, kPileRect, 6, 0, 0, 1, -1, kLabel);
    const std::vector<QPoint> corner = {{32, 22},   {188, 22}, {188, 178}, {110, 178},
                                        {110, 100}, {32, 100}, {32, 22}};
    EXPECT_EQ(layout.corner, corner);
    EXPECT_EQ(positions(layout), (Points{{42, 32}, {71, 90}, {178, 32}, {120, 139}, {178, 168}}));
}

// Labels 1-4 (A-D, a-d), none from the fifth tube on, each beside its tube
// and 2 pixels clear of the outline, of every tube and of the other labels,
// nearer its own tube than any other, for every shape and tube count (the
// seven and eight tubes of a wide pile too): right of the tube in the first
// half turn where there is room, left in the second.
TEST(TubeLayout, LabelsStandClearBesideTheirTubes) {
    const Layout digits = LayoutTubes(3, kPileRect, 5, 0, 0, 1, -1, kLabel);
    std::vector<std::string> labels;
    for (const Tube& tube : digits.tubes) labels.push_back(tube.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"1", "2", "3", "4", ""}));
    EXPECT_EQ(LayoutTubes(0, kPileRect, 3, 0, 1, 1, -1, kLabel).tubes[2].label, "C");
    EXPECT_EQ(LayoutTubes(0, kPileRect, 3, 0, 2, 1, -1, kLabel).tubes[0].label, "a");

    const Layout round = LayoutTubes(0, kPileRect, 3, 0, 0, 1, -1, kLabel);
    EXPECT_GT(round.tubes[0].labelX, round.tubes[0].x);
    EXPECT_LT(round.tubes[2].labelX, round.tubes[2].x);
    for (int shape = 0; shape < 5; ++shape)
        for (const int count : {2, 3, 4, 5, 7, 8}) {
            SCOPED_TRACE(testing::Message() << "shape " << shape << ", " << count << " tubes");
            const Layout layout = LayoutTubes(shape, kPileRect, count, 0, 0, 1, -1, kLabel);
            const gdi::Rect& o = layout.outline;
            QPainterPath outline;
            if (shape == 0 || shape == 2)
                outline.addEllipse(QRectF(o.left, o.top, o.Width(), o.Height()));
            else if (shape == 4)
                outline.addPolygon(
                    QPolygonF(QList<QPointF>(layout.corner.begin(), layout.corner.end())));
            else
                outline.addRect(QRectF(o.left, o.top, o.Width(), o.Height()));
            const int t = layout.markerRadius;
            std::vector<QRect> boxes;
            for (const Tube& tube : layout.tubes)
                if (!tube.label.empty())
                    boxes.emplace_back(QPoint(tube.labelX, tube.labelY), kLabel);
            for (size_t i = 0; i < boxes.size(); ++i) {
                const QRect clear = boxes[i].adjusted(-2, -2, 2, 2);
                EXPECT_TRUE(outline.contains(QRectF(clear))) << i;
                for (const Tube& tube : layout.tubes)
                    EXPECT_FALSE(
                        clear.intersects(QRect(tube.x - t, tube.y - t, 2 * t + 1, 2 * t + 1)))
                        << i;
                for (size_t k = i + 1; k < boxes.size(); ++k)
                    EXPECT_FALSE(clear.intersects(boxes[k])) << i << k;
                // Nearer its own tube than any other, so that it names that one.
                const auto distance = [&](const Tube& tube) {
                    const QRect& b = boxes[i];
                    return std::hypot(std::max({b.left() - tube.x, 0, tube.x - b.right()}),
                                      std::max({b.top() - tube.y, 0, tube.y - b.bottom()}));
                };
                for (size_t k = 0; k < layout.tubes.size(); ++k) {
                    if (k != i) {
                        EXPECT_LT(distance(layout.tubes[i]), distance(layout.tubes[k])) << i << k;
                    }
                }
            }
        }
}

// Drawn, each number is a dozen pixels tall (it was five; a "1" read as
// "]"), in the box its layout gives.
TEST(TubeLayout, LabelsAreDrawnLargeEnoughToRead) {
    PileHeaderRecord header;
    header.m_nTubeCount = 4;
    PrintSettings settings;
    RecordingPort port;
    const QSize label = LabelInk(QFontMetrics(LabelFont()), 0).size();
    for (int shape = 0; shape < 5; ++shape) {
        SCOPED_TRACE(shape);
        const QImage picture = DrawPicture(shape, header, settings, port);
        const Layout layout = LayoutTubes(shape, kPileRect, 4, 0, 0, 1, -1, label);
        for (const Tube& tube : layout.tubes) {
            int top = label.height(), bottom = -1;
            for (int y = 0; y < label.height(); ++y)
                for (int x = 0; x < label.width(); ++x)
                    if (qGray(picture.pixel(tube.labelX + x, tube.labelY + y)) < 128) {
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
            EXPECT_GE(bottom - top + 1, 12) << tube.label;
        }
    }
}

// The caption "平面测管示意图" reads: its ink is as tall as a tube number's
// (it was six pixels) and stays above the pile's outline.
TEST(TubeLayout, CaptionIsAsTallAsTheTubeNumbers) {
    PileHeaderRecord header;
    header.m_nTubeCount = 4;
    PrintSettings settings;
    settings.tubeMap = 0;  // no arrow beside the caption
    RecordingPort port;
    const int numbers = LabelInk(QFontMetrics(LabelFont()), 0).height();
    for (int shape = 0; shape < 5; ++shape) {
        SCOPED_TRACE(shape);
        const QImage picture = DrawPicture(shape, header, settings, port);
        int top = kPileRect.top, bottom = -1;
        for (int y = 0; y < kPileRect.top; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (qGray(picture.pixel(x, y)) < 128) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        EXPECT_GE(bottom - top + 1, numbers);
        EXPECT_LT(bottom, kPileRect.top - 1);  // a white line over the outline
    }
}

TEST(TubeLayout, DirectionArrowGeometry) {
    const Arrow arrow = DirectionArrow(kArrowRect);
    const std::array<QPoint, 5> head = {QPoint(10, 38), QPoint(20, 65), QPoint(10, 51),
                                        QPoint(0, 65), QPoint(10, 38)};
    EXPECT_EQ(arrow.head, head);
    EXPECT_EQ(arrow.shaftFrom, QPoint(10, 51));
    EXPECT_EQ(arrow.shaftTo, QPoint(10, 105));
    EXPECT_EQ(arrow.upperText, QPoint(10, 37));
    EXPECT_EQ(arrow.lowerText, QPoint(10, 106));
}

// The file is a 250 x 215 1-bit BMP: ImageMagick finds the outline, the
// first tube's circle and (with "管位图" on) the arrow's shaft in black.
TEST(TubeLayout, PictureIsAMonoBmpReadBackByImageMagick) {
    const fs::path folder = testpile::FreshFolder("tube-layout");
    PileHeaderRecord header;
    header.m_nTubeCount = 3;
    PrintSettings settings;
    settings.pictureFormat = 0;  // BMP
    settings.directionLabel1 = "北";
    settings.directionLabel2 = "南";
    RecordingPort port;
    // "0" when the 5 x 3 pixels around (x, y) hold black, "1" when all white.
    const auto pixel = [&](const fs::path& bmp, int x, int y) {
        return RunTool("convert '" + bmp.string() + "' -crop 5x3+" + std::to_string(x - 2) + "+" +
                       std::to_string(y - 1) + " -format '%[fx:minima.r]' info:");
    };
    for (int arrow : {1, 0}) {
        SCOPED_TRACE(arrow);
        settings.tubeMap = arrow;
        const fs::path bmp = folder / ("layout" + std::to_string(arrow) + ".bmp");
        WritePicture(bmp.string(), 0, header, settings, port);
        std::istringstream info(RunTool("identify -format '%w %h %z %m' '" + bmp.string() + "'"));
        int width = 0, height = 0, depth = 0;
        std::string format;
        info >> width >> height >> depth >> format;
        EXPECT_EQ(width, kWidth);
        EXPECT_EQ(height, kHeight);
        EXPECT_EQ(depth, 1);
        EXPECT_EQ(format, "BMP3");                         // the 40-byte header of Windows 3
        EXPECT_EQ(pixel(bmp, 110, 22), "0");               // top of the pile's circle
        EXPECT_EQ(pixel(bmp, 110, 45), "0");               // top of tube 1's circle
        EXPECT_EQ(pixel(bmp, 110, 100), "1");              // the centre stays white
        EXPECT_EQ(pixel(bmp, 10, 80), arrow ? "0" : "1");  // the arrow's shaft
    }
    EXPECT_TRUE(port.messages.empty());

    // A numbering direction out of range is told once and drawn as the first.
    settings.numberingDirection = 2;
    const QImage wrong = DrawPicture(0, header, settings, port);
    settings.numberingDirection = 0;
    EXPECT_EQ(port.messages, std::vector<std::string>{std::string(msg::kNumberingDirectionWrong)});
    EXPECT_TRUE(wrong == DrawPicture(0, header, settings, port));
    settings.numberingDirection = 2;
    DrawPicture(3, header, settings, port);
    EXPECT_EQ(port.messages.size(), 1u);  // trenches do not number round
}

}  // namespace
