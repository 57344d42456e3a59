// The tube-layout schematic: tube positions per pile shape and azimuth, the
// labels, the direction arrow, and the 1-bit BMP as ImageMagick decodes it.
#include "reports/tube_layout_picture.h"

#include <gtest/gtest.h>

#include <QImage>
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
        // The corner trench's centre 2 px lower.
        {"corner trench, 2 tubes", 4, 2, 0, 1, {32, 63, 188, 141}, {{71, 83}, {149, 121}}},
        {"round, no tube", 0, 0, 0, 1, {32, 22, 188, 178}, {}},
        {"unknown shape", 5, 3, 0, 1, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Layout layout =
            LayoutTubes(c.shape, kPileRect, c.tubes, c.azimuth, 0, c.direction, -1);
        EXPECT_EQ(layout.outline, c.outline);
        EXPECT_EQ(positions(layout), c.tubeCentres);
        if (c.shape <= 4) {
            EXPECT_EQ(layout.markerRadius, 5);
        }
    }
}

// Labels 1-4 (A-D, a-d), none from the fifth tube on; placed right and below
// in the first half turn, left in the second.
TEST(TubeLayout, LabelsBySymbolSettingAndHalfTurn) {
    const Layout digits = LayoutTubes(3, kPileRect, 5, 0, 0, 1, -1);
    std::vector<std::string> labels;
    for (const Tube& tube : digits.tubes) labels.push_back(tube.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"1", "2", "3", "4", ""}));
    EXPECT_EQ(LayoutTubes(0, kPileRect, 3, 0, 1, 1, -1).tubes[2].label, "C");
    EXPECT_EQ(LayoutTubes(0, kPileRect, 3, 0, 2, 1, -1).tubes[0].label, "a");

    const Layout round = LayoutTubes(0, kPileRect, 3, 0, 0, 1, -1);
    // Tube 1 (0 degrees): (x + 5, y + 7 - 2); tube 3 (240 degrees): (x - 5 - 2, y + 7 - 5).
    EXPECT_EQ(std::pair(round.tubes[0].labelX, round.tubes[0].labelY), std::pair(115, 55));
    EXPECT_EQ(std::pair(round.tubes[2].labelX, round.tubes[2].labelY), std::pair(60, 127));
}

TEST(TubeLayout, DirectionArrowGeometry) {
    const Arrow arrow = DirectionArrow(kArrowRect);
    const std::array<QPoint, 5> head = {QPoint(10, 38), QPoint(20, 65), QPoint(10, 51),
                                        QPoint(0, 65), QPoint(10, 38)};
    EXPECT_EQ(arrow.head, head);
    EXPECT_EQ(arrow.shaftFrom, QPoint(10, 51));
    EXPECT_EQ(arrow.shaftTo, QPoint(10, 105));
    EXPECT_EQ(arrow.upperText, QPoint(20, 25));
    EXPECT_EQ(arrow.lowerText, QPoint(20, 105));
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
