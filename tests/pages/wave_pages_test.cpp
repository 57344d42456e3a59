// Wave-train and grey-scale pages: column geometry, trace selection, sample
// mapping and the grey levels.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "document/veltor_doc.h"
#include "pages/grey_scale_page.h"
#include "pages/trace_depths.h"
#include "pages/wave_train_page.h"

namespace {

using pages::kPictureFile;
using pages::kPrinter;
using pages::kWordPicture;

const gdi::Rect kPrinterPage{1133, -1133, 10488, -15420};  // A4 in twips, y up
const gdi::Rect kPicturePage{5, 5, 4005, 7005};            // a page picture, y down

int HeaderBottom(const gdi::Rect& page) { return page.top + (page.bottom - page.top) / 10; }

// A section of `count` points 0.2 m apart, deepest first, analysed whole.
std::unique_ptr<CSamList> TraceSection(int count, bool waves = false) {
    auto section = std::make_unique<CSamList>();
    section->m_bShown = true;
    section->m_nSamples = 32;
    const std::vector<uint16_t> wave(32, 2048);
    for (int i = 0; i < count; ++i)
        section->AppendNode(std::make_unique<CSamNode>(
            waves ? wave.data() : nullptr, 32, 0.2f * (count - 1 - i), 0.2f * (count - 1 - i), 0.8f,
            1.0f, 0.0f, 10, 10, 10, 12, 0.0f));
    return section;
}

TEST(WaveColumnGeometry, ColumnsBoxesAndStripsForOneToSixSections) {
    struct Case {
        int perPage, j, kind;
        gdi::Rect page;
        int left, right;
    };
    // W 9355 (W/18 519, 18 W / 20 8419, u 93) and 4000 (222, 3600, 40): the
    // columns and their gaps share 18 W / 20, so that the last one ends
    // where a single column does, inside the page however many share it.
    const Case cases[] = {
        {1, 0, kPrinter, kPrinterPage, 1652, 10071},
        {2, 1, kPrinter, kPrinterPage, 5908, 10071},
        {3, 2, kPrinter, kPrinterPage, 7326, 10071},
        {4, 3, kPrinter, kPrinterPage, 8036, 10071},
        {6, 5, kPrinter, kPrinterPage, 8745, 10071},
        {1, 0, kPictureFile, kPicturePage, 227, 3827},
        {3, 1, kPictureFile, kPicturePage, 1440, 2613},
        {6, 5, kPictureFile, kPicturePage, 3260, 3827},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.perPage * 10 + c.j);
        const pages::WaveColumnRects r =
            pages::WaveColumnGeometry(c.page, HeaderBottom(c.page), c.perPage, c.j, c.kind, 0);
        EXPECT_EQ(r.column.left, c.left);
        EXPECT_EQ(r.column.right, c.right);
        EXPECT_EQ(r.box.left, c.left);
        if (c.kind == kPrinter) {
            // Header bottom -2561, H/20 = -714, h50 = 285, u = 93; the box
            // 160 above the column at the page's text scale (9355 / 9520).
            EXPECT_EQ(r.column.top, -3275);
            EXPECT_EQ(r.column.bottom, -15042);
            EXPECT_EQ(r.box.top, -3275 + 157);
            EXPECT_EQ(r.topStrip, (gdi::Rect{c.left, -2833, c.right, -3118}));  // ticks on the box
            EXPECT_EQ(r.bottomStrip, (gdi::Rect{c.left, -15042, c.right, -15327}));
        } else {
            EXPECT_EQ(r.column.top, 1055);
            EXPECT_EQ(r.column.bottom, 6825);
            EXPECT_EQ(r.box.top, 1040);
            EXPECT_EQ(r.topStrip, (gdi::Rect{c.left, 900, c.right, 1040}));
            EXPECT_EQ(r.bottomStrip, (gdi::Rect{c.left, 6825, c.right, 6965}));
        }
    }
    EXPECT_EQ(pages::WaveColumnGeometry(kPicturePage, 705, 1, 0, kWordPicture, 0).box.top, 965);
    // Heads 3 and 5 leave room for the signature line; the box keeps its size.
    const pages::WaveColumnRects signed3 =
        pages::WaveColumnGeometry(kPrinterPage, -2561, 1, 0, kPrinter, 3);
    EXPECT_EQ(signed3.column.bottom, -15042 + 535);
    EXPECT_EQ(signed3.box.bottom, -15042);
}

TEST(WaveTraceSelection, PagesByDepthWindowAndDecimation) {
    const auto section = TraceSection(301);  // 60 m
    struct Case {
        int decimation;
        float start, span;
        int firstIndex, lastIndex, count;
    };
    const Case cases[] = {
        {0, 0, 60, 300, 0, 301},    {1, 0, 60, 300, 0, 151},  {0, 0, 20, 300, 200, 101},
        {0, 20, 20, 200, 100, 101}, {0, 40, 20, 100, 0, 101}, {1, 20, 20, 200, 100, 51},
        {2, 0, 30, 300, 150, 51},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.decimation * 100 + c.start);
        pages::ColumnDepthScale scale;
        scale.start = c.start;
        scale.span = c.span;
        scale.perMetre = 10.0f;
        scale.pitch = 2.0f;
        const pages::ColumnTraces placed = pages::PlaceTraces(*section, c.decimation, scale);
        ASSERT_EQ(static_cast<int>(placed.traces.size()), c.count);
        EXPECT_EQ(placed.traces.front().index, c.firstIndex);
        EXPECT_EQ(placed.traces.back().index, c.lastIndex);
        // Each trace at its depth: the window's top and bottom edges.
        EXPECT_NEAR(placed.traces.front().y, 0.0f, 0.01f);
        EXPECT_NEAR(placed.traces.back().y, c.span * 10.0f, 0.01f);
    }
    // Depth pages: 20 m and 30 m windows, the whole pile, an unknown mode,
    // and windows without a nominal spacing.
    EXPECT_EQ(pages::DepthPageCount(*section, 1, 0, 0.2f), 3);
    EXPECT_EQ(pages::DepthPageCount(*section, 2, 0, 0.2f), 2);
    EXPECT_EQ(pages::DepthPageCount(*section, 0, 0, 0.2f), 1);
    EXPECT_EQ(pages::DepthPageCount(*section, 7, 0, 0.2f), 0);
    EXPECT_EQ(pages::DepthPageCount(*section, 1, 0, 0.0f), 1);
}

TEST(WaveTracePoints, LimitsGainZeroAndTheStoredWave) {
    auto section = TraceSection(3, true);
    pages::WaveScale scale;  // scale 1, a = 1, f = 5
    const gdi::Rect column{0, 0, 1000, 1000};
    std::vector<uint16_t> wave(32, 2048);
    wave[1] = 1048;  // w = 1000
    wave[2] = 0;     // w = 2048, just inside
    wave[3] = 4095;  // w = -2047
    CSamNode node(wave.data(), 32, 1.0f, 1.0f, 0.8f, 1.0f, 0.0f, 10, 10, 10, 12, 0.0f);
    std::vector<QPoint> points = pages::TracePoints(node, *section, scale, column, 100.0f, 200.0f);
    ASSERT_EQ(points.size(), 33u);
    EXPECT_EQ(points[0], QPoint(0, 200));  // the trace's own baseline at the left edge
    EXPECT_EQ(points[1], QPoint(0, 200));
    EXPECT_EQ(points[2], QPoint(31, 322));
    EXPECT_EQ(points[3], QPoint(62, 450));
    EXPECT_EQ(points[4].y(), 200 - 249);
    // Magnified past half the 12-bit range: limited to half a pitch times f.
    scale.valueMag = 2;
    points = pages::TracePoints(node, *section, scale, column, 100.0f, 200.0f);
    EXPECT_EQ(points[3].y(), 450);
    EXPECT_EQ(points[4].y(), -50);

    // Gain 0 and a point without wave draw nothing.
    CSamNode silent(wave.data(), 32, 1.0f, 1.0f, 0.8f, 0.0f, 0.0f, 10, 10, 10, 12, 0.0f);
    EXPECT_TRUE(pages::TracePoints(silent, *section, scale, column, 100.0f, 0.0f).empty());
    EXPECT_TRUE(pages::TracePoints(CSamNode(), *section, scale, column, 100.0f, 0.0f).empty());

    // Enhancement and the pre-arrival filter work on a copy.
    scale.enhance = scale.softFilter = true;
    std::vector<uint16_t> noisy(32);
    for (size_t t = 0; t < noisy.size(); ++t) noisy[t] = static_cast<uint16_t>(1500 + 60 * t);
    CSamNode stored(noisy.data(), 32, 1.0f, 1.0f, 0.8f, 1.0f, 0.0f, 20, 20, 5, 22, 0.0f);
    section->m_fSampleInterval = 0.4f;
    EXPECT_FALSE(pages::TracePoints(stored, *section, scale, column, 100.0f, 0.0f).empty());
    for (int t = 0; t < 32; ++t) EXPECT_EQ(stored.m_pWave[t], noisy[static_cast<size_t>(t)]);
}

TEST(GreyLevels, BandsFromZeroAndTheLinearClarity) {
    // Two levels: a two-tone picture split at r/2.
    EXPECT_EQ(pages::GreyLevel(126, 0, 255, 2), 0);
    EXPECT_EQ(pages::GreyLevel(127, 0, 255, 2), 255);
    // Fifteen levels: limits at multiples of r/28.
    EXPECT_EQ(pages::GreyLevel(8, 0, 255, 15), 0);
    EXPECT_EQ(pages::GreyLevel(9, 0, 255, 15), 18);
    EXPECT_EQ(pages::GreyLevel(27, 0, 255, 15), 36);
    EXPECT_EQ(pages::GreyLevel(245, 0, 255, 15), 255);
    EXPECT_EQ(pages::GreyLevel(244, 0, 255, 15), 236);
    // A lower value above 0: band 0 still starts at grey 0.
    EXPECT_EQ(pages::GreyLevel(4, 100, 255, 15), 100);
    EXPECT_EQ(pages::GreyLevel(101, 100, 255, 15), 199);
    // Fewer than two levels count as two.
    EXPECT_EQ(pages::GreyLevel(200, 0, 255, 1), 255);

    EXPECT_EQ(pages::LinearGrey(2048, 5, 0, 255), 192);
    EXPECT_EQ(pages::LinearGrey(2048, 7, 0, 255), 166);
    EXPECT_EQ(pages::LevelModeGrey(2048, 1.0f, 0.0f, 0, 255), -1);  // gain 0: blank
    EXPECT_EQ(pages::LevelModeGrey(2048, 1.0f, 1.0f, 0, 255), 127);
}

TEST(GreyLevels, PointGreysTakeTheClarityFromTheArrivalOn) {
    CVeltorDoc doc{DocumentRole::Private};
    doc.m_bTraceOption = true;  // linear
    auto section = TraceSection(2, true);
    section->m_fMeanGain = 1.0f;
    const std::vector<uint16_t> wave(32, 2048);
    CSamNode node(wave.data(), 32, 1.0f, 1.0f, 0.8f, 1.0f, 0.0f, 10, 10, 10, 12, 0.0f);
    std::vector<int> greys = pages::PointGreys(doc, *section, 0, node, 2);
    ASSERT_EQ(greys.size(), 32u);
    EXPECT_EQ(greys[9], 192);
    EXPECT_EQ(greys[10], 166);
    EXPECT_EQ(greys[31], 166);
    // An arrival past the wave's end never adds the clarity.
    node.m_nArrival = 100;
    greys = pages::PointGreys(doc, *section, 0, node, 2);
    EXPECT_EQ(greys[31], 192);
    // Level mode with gain 0 leaves the band blank instead of dividing by 0.
    doc.m_bTraceOption = false;
    node.m_fGain = 0.0f;
    EXPECT_TRUE(pages::PointGreys(doc, *section, 0, node, 2).empty());
}

// The printed grey page's image covers the wave-train page's trace column
// at a tenth of the page's resolution; its columns' sides lie on the
// image's pixels, placed as the wave-train page's first column, side by
// side inside the image, their bands, boxes and time axes at the heights of
// the wave-train page's.
TEST(GreyPrinterPath, ColumnsOnTheImagesPixelGridAtTheWaveTrainPagesHeights) {
    const int headerBottom = -2561;
    for (const int perPage : {1, 3, 6}) {
        SCOPED_TRACE(perPage);
        const pages::WaveColumnRects wave =
            pages::WaveColumnGeometry(kPrinterPage, headerBottom, perPage, 0, pages::kPrinter, 0);
        const gdi::Rect area = pages::GreyImageArea(kPrinterPage, wave.column);
        EXPECT_EQ(area.left, kPrinterPage.left + 30);
        EXPECT_EQ(area.Width() % 10, 0);
        EXPECT_EQ(pages::GreyImagePixels(area, area),
                  (gdi::Rect{0, 0, area.Width() / 10, (area.top - area.bottom) / 10}));
        int right = area.left;
        for (int j = 0; j < perPage; ++j) {
            const pages::WaveColumnRects r =
                pages::GreyColumnGeometry(kPrinterPage, wave, area, perPage, j);
            EXPECT_EQ((r.column.left - area.left) % 10, 0) << j;
            EXPECT_EQ((r.column.right - area.left) % 10, 0) << j;
            EXPECT_GT(r.column.left, right) << j;
            right = r.column.right;
            EXPECT_EQ(r.column.top, wave.column.top);
            EXPECT_EQ(r.column.bottom, wave.column.bottom);
            EXPECT_EQ(r.box.top, wave.box.top);
            EXPECT_EQ(r.box.bottom, wave.box.bottom);
            EXPECT_EQ(r.topStrip.top, wave.topStrip.top);
            EXPECT_EQ(r.topStrip.bottom, r.box.top);
        }
        EXPECT_NEAR(pages::GreyColumnGeometry(kPrinterPage, wave, area, perPage, 0).column.left,
                    wave.column.left, 9);
        EXPECT_LE(right, area.right);
        EXPECT_GE(right, area.right - 200);
    }
}

}  // namespace

namespace {

TEST(PageSurface, SimplifiedPolylineKeepsWhatShows) {
    // A flat run with a one-pixel wobble collapses to its ends; a peak stays,
    // and a point less than a pixel off the line from the peak goes.
    const std::vector<QPoint> line = {{0, 0}, {1, 1}, {2, 0}, {3, 0}, {4, 9}, {5, 0}, {6, 0}};
    EXPECT_EQ(pages::SimplifyPolyline(line, 1.0),
              (std::vector<QPoint>{{0, 0}, {3, 0}, {4, 9}, {6, 0}}));
    EXPECT_EQ(pages::SimplifyPolyline(line, 0.5).size(), 6u);
    EXPECT_EQ(pages::SimplifyPolyline({{0, 0}, {5, 5}}, 1.0),
              (std::vector<QPoint>{{0, 0}, {5, 5}}));
}

}  // namespace
