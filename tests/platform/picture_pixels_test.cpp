// The PNG pictures the documents carry decode, by ImageMagick, to the
// pixels they were made of: a BMP's (bottom-up rows, BGR samples), a page's
// in colour, and a page's in black and white at half grey, with rows wider
// than the picture and widths that do not fill the last byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "platform/picture_file.h"
#include "support/bmp_bytes.h"
#include "support/run_tool.h"

namespace {

// The picture's pixels as 8-bit RGB triples, row after row.
std::string DecodedRgb(const std::string& png) {
    // ctest runs the tests side by side: a file of each test's own.
    const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
    const auto path = std::filesystem::path(testing::TempDir()) / (test + ".png");
    std::ofstream(path, std::ios::binary) << png;
    return testtools::RunTool("convert '" + path.string() + "' -depth 8 rgb:-");
}

std::string Rgb(std::uint32_t pixel) {
    return {static_cast<char>((pixel >> 16) & 0xFF), static_cast<char>((pixel >> 8) & 0xFF),
            static_cast<char>(pixel & 0xFF)};
}

TEST(PicturePixels, BmpKeepsItsPixels) {
    constexpr int kWidth = 5, kHeight = 3, kStride = 16;
    const std::string bmp =
        testbmp::Bmp24(kWidth, kHeight, [](int at) { return static_cast<char>(at * 7); });
    std::string expected;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const size_t at = 54 + static_cast<size_t>((kHeight - 1 - y) * kStride + 3 * x);
            expected += {bmp[at + 2], bmp[at + 1], bmp[at]};
        }
    EXPECT_EQ(DecodedRgb(docx::pictureFromBytes(bmp).bytes), expected);
}

TEST(PicturePixels, PagePixelsInColourAndInBlackAndWhite) {
    constexpr int kWidth = 21, kHeight = 4, kStride = 24;
    std::mt19937 random(3);
    std::vector<std::uint32_t> page(kStride * kHeight, 0xFFFFFFFFu);
    // Row 0 at random, row 1 around the threshold, row 2 white but for one
    // dark pixel in a whole byte's run, row 3 white.
    for (int x = 0; x < kWidth; ++x) page[x] = 0xFF000000u | (random() & 0xFFFFFFu);
    const std::uint32_t greys[] = {0xFF7F7F7F, 0xFF808080, 0xFFFF0000, 0xFF00FF00,
                                   0xFF00FFFF, 0xFF000000, 0xFFFFFFFF};
    for (size_t i = 0; i < std::size(greys); ++i) page[kStride + i] = greys[i];
    page[2 * kStride + 13] = 0xFF202020;
    // Beyond the width: never drawn.
    for (int y = 0; y < kHeight; ++y) page[y * kStride + kWidth] = 0xFF000000u;

    std::string colour, blackAndWhite;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const std::uint32_t pixel = page[y * kStride + x];
            colour += Rgb(pixel);
            const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
            blackAndWhite += Rgb((r * 11 + g * 16 + b * 5) / 32 < 128 ? 0 : 0xFFFFFF);
        }
    const auto inColour =
        docx::pictureFromPixels(page.data(), kWidth, kHeight, kStride, true, 11811);
    EXPECT_EQ(DecodedRgb(inColour.bytes), colour);
    EXPECT_NEAR(inColour.dpiX, 300.0, 0.01);
    const auto black = docx::pictureFromPixels(page.data(), kWidth, kHeight, kStride, false, 0);
    EXPECT_EQ(DecodedRgb(black.bytes), blackAndWhite);
    EXPECT_EQ(black.widthPx, kWidth);
    // (127, 127, 127) is black, (128, 128, 128) white, pure green just black.
    EXPECT_EQ(blackAndWhite.substr(3 * kWidth, 12), Rgb(0) + Rgb(0xFFFFFF) + Rgb(0) + Rgb(0));
}

}  // namespace
