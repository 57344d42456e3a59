// What the template reports share: writing and comparing the headers' dates,
// the conclusion text, the class shares and the tested length.
#include "office/piles_report.h"

#include <gtest/gtest.h>

#include "office/multi_pile_hengwan.h"

namespace {

// The validity flag is set without checking the date, so pass real days here; the invalid one
// below is built by hand.
CalendarDate day(int year, int month, int d) { return {year, month, d, true}; }

TEST(PilesReportDates, FormatAndCompare) {
    EXPECT_EQ(office::FormatDate(ParseDateString("2017年8月8", day(2020, 1, 2))), "2017-8-8");
    // A date that parses but does not exist gives -1 for each part, not the fallback passed as
    // second argument; "abc" does give the fallback.
    EXPECT_EQ(office::FormatDate(ParseDateString("2017-02-30", day(2020, 1, 2))), "-1--1--1");
    EXPECT_EQ(office::FormatDate(ParseDateString("abc", day(2020, 1, 2))), "2020-1-2");
    EXPECT_EQ(office::CompareDays(day(2017, 3, 5), day(2017, 4, 1)), std::strong_ordering::less);
    EXPECT_EQ(office::CompareDays(day(2018, 1, 1), day(2017, 4, 1)), std::strong_ordering::greater);
    // An invalid day orders with nothing.
    EXPECT_FALSE(office::CompareDays(CalendarDate{2017, 2, 30, false}, day(2017, 4, 1)));
}

TEST(PilesReportConclusion, ClassOneOrNoIntervalIsWholeOtherwiseTheIntervals) {
    PileHeaderRecord header;
    std::array<CSamList, kSectionCount> lists;
    office::SectionSet sections{};
    // The set points into lists, so the changes made to lists further down reach the next
    // MakeConclusion without filling it again.
    for (int i = 0; i < kSectionCount; ++i) sections[i] = &lists[i];
    lists[0].m_bShown = true;
    lists[2].m_bShown = true;
    lists[1].m_fDefect[0] = 1.0f;  // not shown: never written
    lists[1].m_fDefect[5] = 2.0f;
    header.m_strIntegrity = "Ⅲ";
    EXPECT_EQ(office::MakeConclusion(header, sections), "桩身完整");
    // An interval starts at index k and ends at k + 5: [0] with [5] gives 5.20m-6.00m, [3] with
    // [8] gives 12.40m-13.00m.
    lists[0].m_fDefect[0] = 5.2f;
    lists[0].m_fDefect[5] = 6.0f;
    lists[2].m_fDefect[3] = 12.4f;
    lists[2].m_fDefect[8] = 13.0f;
    EXPECT_EQ(office::MakeConclusion(header, sections), "5.20m-6.00m;12.40m-13.00m;等处有缺陷");
    // The intervals are still set, so this shows that class Ⅰ overrides them.
    header.m_strIntegrity = "Ⅰ";
    EXPECT_EQ(office::MakeConclusion(header, sections), "桩身完整");
}

// Shares are whole percents that still sum to 100: three equal classes would give 33 each, 99 in
// all, and the missing point goes to the first class, 34.
TEST(PilesReportShares, AddUpWithoutGivingAnEmptyClassAShare) {
    const struct {
        std::array<int, 4> counts, shares;
    } cases[] = {
        {{2, 1, 0, 0}, {67, 33, 0, 0}},  {{1, 1, 1, 1}, {25, 25, 25, 25}},
        {{1, 1, 1, 0}, {34, 33, 33, 0}}, {{0, 0, 0, 0}, {0, 0, 0, 0}},
        {{0, 0, 0, 7}, {0, 0, 0, 100}},  {{5, 1, 0, 1}, {72, 14, 0, 14}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(office::ClassPercentages(c.counts), c.shares) << testing::PrintToString(c.counts);
}

TEST(PilesReportTestedLength, FromTheFirstToTheLastWaveOfTheRange) {
    CSamList section;
    // Depths run 10, 9, 8, 7, 6, 5 and only points 2 to 4 carry a wave, so the range 1 to 5 has an
    // empty point at each end.
    for (int i = 0; i < 6; ++i) {
        auto node = std::make_unique<CSamNode>();
        node->m_fSourDepth = 10.0f - static_cast<float>(i);
        if (i >= 2 && i <= 4) node->m_pWave = WaveBuffer::filled(8, 2048);
        section.m_nodes.push_back(std::move(node));
    }
    section.m_nFirstPoint = 1;
    section.m_nLastPoint = 5;
    ASSERT_TRUE(office::TestedLengthOf(section));
    EXPECT_FLOAT_EQ(*office::TestedLengthOf(section), 2.0f);  // 8 m down to 6 m
    section.m_nLastPoint = 1;                                 // no wave in the range
    EXPECT_FALSE(office::TestedLengthOf(section));
    section.m_nFirstPoint = -1;
    EXPECT_FALSE(office::TestedLengthOf(section));
}

}  // namespace
