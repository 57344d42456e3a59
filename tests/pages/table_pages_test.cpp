// Point-table and data-table pages: rows, value texts, grid lines, captions
// and the cell text rectangle.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "pages/cell_text.h"
#include "pages/data_table_page.h"
#include "pages/point_table_page.h"

namespace {

using pages::kPictureFile;
using pages::kPrinter;
using pages::kWordPicture;

// `count` points, deepest first, at `step` m from `top` down; point `silent`
// has no wave. Time and velocity curves: 100 + i us and 4 + i/1000 km/s.
std::unique_ptr<CSamList> Section(int count, float top = 0.2f, float step = 0.2f, int silent = -1) {
    auto section = std::make_unique<CSamList>();
    section->m_bShown = true;
    section->m_nSamples = 32;
    section->m_fSampleInterval = 1.0f;  // the picks give times, so velocities
    const std::vector<uint16_t> wave(32, 2048);
    for (int i = 0; i < count; ++i) {
        const float depth = top + step * static_cast<float>(count - 1 - i);
        section->AppendNode(std::make_unique<CSamNode>(i == silent ? nullptr : wave.data(), 32,
                                                       depth, depth, 0.8f, 1.0f, 0.0f, 10, 10, 10,
                                                       12, 0.0f));
        section->m_pTimeCurve.push_back(100.0f + static_cast<float>(i));
        section->m_pSpeedCurve.push_back(4.0f + static_cast<float>(i) / 1000.0f);
    }
    return section;
}

TEST(PointTableRows, ThirtyToAPageFromTheShallowestPoint) {
    const auto section = Section(31);
    const std::vector<int> first = pages::PointTableRows(*section, 0, 0, 30);
    ASSERT_EQ(first.size(), 30u);
    EXPECT_EQ(first.front(), 30);
    EXPECT_EQ(first.back(), 1);
    // The second page holds the 31st point alone.
    const std::vector<int> second = pages::PointTableRows(*section, 1, 0, 30);
    ASSERT_EQ(second, std::vector<int>{0});
    const std::vector<QString> texts = pages::PointValueTexts(*section, 0);
    EXPECT_EQ(texts, (std::vector<QString>{"6.00", "100.0", "4.000"}));
    // Every second point with the decimation "一点抽样".
    const std::vector<int> decimated = pages::PointTableRows(*section, 0, 1, 30);
    ASSERT_EQ(decimated.size(), 16u);
    EXPECT_EQ(decimated[1], 28);
}

// A grid point without a wave has its depth alone: no time, no velocity
// (not "0.0" and "0.000", which would read as measured).
TEST(PointTableRows, PointWithoutWaveShowsItsDepthAlone) {
    const auto section = Section(5, 0.2f, 0.2f, 2);
    EXPECT_EQ(pages::PointValueTexts(*section, 2), (std::vector<QString>{"0.40", "", ""}));
    EXPECT_EQ(pages::PointValueTexts(*section, 3)[0], QStringLiteral("0.20"));
}

TEST(PointTableGeometry, WaveAreaIsTheLeftSixtyPercent) {
    const gdi::Rect page{5, 5, 4005, 7005};
    const pages::PointColumnRects r = pages::PointColumnGeometry(page, 705, 1, 0, kPictureFile, 0);
    EXPECT_EQ(r.waves.left, 227);
    EXPECT_EQ(r.waves.right, 5 + 222 + 2160);
    EXPECT_EQ(r.values.right, 3827);
    EXPECT_EQ(r.box.top, 1055 - 140 - 15);
    EXPECT_EQ(r.strip, (gdi::Rect{227, 900, 2387, 1040}));  // ticks on the rule at 1040
    EXPECT_EQ(r.headerBottom, 1055 - 15);
}

TEST(DataTableRows, MeasuredDepthsFromTheShallowestRow) {
    auto section = Section(12);
    EXPECT_EQ(pages::DataTableRowCount(*section, 0), 12);
    EXPECT_EQ(pages::DataTableRowCount(*section, 1), 6);
    EXPECT_EQ(pages::DataTableRow(*section, 0, 0).index, 11);
    EXPECT_EQ(pages::DataTableRow(*section, 0, 0).depth, QStringLiteral("0.00"));
    EXPECT_EQ(pages::DataTableRow(*section, 3, 0).depth, QStringLiteral("0.60"));
    EXPECT_EQ(pages::DataTableRow(*section, 2, 1).index, 11 - 1 - 4);
    EXPECT_EQ(pages::DataTableRow(*section, 12, 0).index, -1);
    // The shallowest point at depth 0: row 1 shows the second point's depth.
    section = Section(6, 0.0f, 0.3f);
    EXPECT_EQ(pages::DataTableRow(*section, 1, 0).depth, QStringLiteral("0.30"));
    // A range of one point at depth 0 reads no point before the list.
    auto single = Section(1, 0.0f);
    EXPECT_EQ(pages::DataTableRow(*single, 0, 0).depth, QStringLiteral("0.00"));
    // A section measured every 0.1 m reads its own depths, whatever the
    // pile's nominal spacing: 40 m down to its last row.
    auto fine = Section(401, 0.2f, 0.1f);
    EXPECT_EQ(pages::DataTableRow(*fine, 400, 0).depth, QStringLiteral("40.00"));
    EXPECT_EQ(pages::DataTableRow(*fine, 100, 1).depth, QStringLiteral("20.00"));
}

TEST(DataTableGrid, RuleLinesWithAndWithoutTheStatisticsHead) {
    const gdi::Rect page{5, 5, 4005, 7005};
    struct Case {
        bool stats;
        int mode, rowHeight, first, statsLast, firstData, last;
    };
    const Case cases[] = {
        {false, 0, 115, 820, 0, 1050, 6935},
        {true, 0, 101, 806, 1513, 1715, 6900},
        {true, 2, 100, 805, 1605, 1805, 6940},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stats * 10 + c.mode);
        const pages::DataTableLayout layout =
            pages::DataTableGeometry(page, 705, kPictureFile, false, 10, 5, 3, c.stats, c.mode);
        EXPECT_EQ(layout.table, (gdi::Rect{25, 705, 4005, c.stats ? 6945 : 6965}));
        EXPECT_EQ(layout.groupGap, 15);
        EXPECT_EQ(layout.rowHeight, c.rowHeight);
        EXPECT_EQ(layout.unitWidth, 131);
        const std::vector<int> lines = pages::DataTableRuleLines(layout, -1);
        EXPECT_EQ(lines.front(), c.first);
        EXPECT_EQ(lines.back(), c.last);
        if (c.stats) {
            const int statsCount = c.mode == 2 ? 6 : 5;
            EXPECT_EQ(lines[static_cast<size_t>(1 + statsCount)], c.statsLast);
            EXPECT_EQ(lines[static_cast<size_t>(2 + statsCount)], c.firstData);
        } else {
            EXPECT_EQ(lines[1], c.firstData);
        }
    }
    // On the printer the lines run downward from the table top.
    const pages::DataTableLayout printed = pages::DataTableGeometry(
        {1133, -1133, 10488, -15420}, -2561, kPrinter, false, 10, 5, 3, false, 0);
    const std::vector<int> lines = pages::DataTableRuleLines(printed, 1);
    EXPECT_EQ(lines.front(), -2561 - printed.rowHeight);
    EXPECT_LT(lines.back(), lines.front());
}

TEST(DataTableCaptions, SixSectionShiftsByOutputKind) {
    const int printer[6] = {-400, -200, -133, 300, 400, 500};
    const int word[6] = {-200, -100, -66, 150, 200, 250};
    const int file[6] = {-10, -5, -3, 15, 20, 25};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(pages::DataCaptionShift(k, kPrinter), printer[k]) << k;
        EXPECT_EQ(pages::DataCaptionShift(k, kWordPicture), word[k]) << k;
        EXPECT_EQ(pages::DataCaptionShift(k, kPictureFile), file[k]) << k;
    }
}

TEST(CellText, NarrowedCentredOrTheWholeCell) {
    const gdi::Rect cell{0, 0, 100, 50};
    EXPECT_EQ(pages::CellTextRect(cell, 200, 10, 20), (gdi::Rect{0, 15, 100, 50}));  // wider
    EXPECT_EQ(pages::CellTextRect(cell, 50, 10, 20), (gdi::Rect{5, 15, 95, 50}));
    EXPECT_EQ(pages::CellTextRect(cell, 50, 10, 80), (gdi::Rect{5, 1, 95, 49}));  // taller
    // A page with y upward measures the text height downward (negative).
    const gdi::Rect printed{0, 0, 100, -50};
    EXPECT_EQ(pages::CellTextRect(printed, 200, 10, -20), (gdi::Rect{0, -15, 100, -50}));
    EXPECT_EQ(pages::CellTextRect(printed, 200, 10, -80), (gdi::Rect{0, -1, 100, -49}));
}

}  // namespace
