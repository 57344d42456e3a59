// The section result table before it reaches a sheet: which sections go out,
// the caption, and the statistics the standard answers.
#include "office/section_table.h"

#include <gtest/gtest.h>

#include <array>

#include "analysis/algorithm.h"
#include "analysis/standard_classes.h"
#include "office/excel_fixture.h"

namespace {

// Gives the tests the two steps between a loaded document and a finished table: pointers to all
// its sections, then a build for one section index. build reads the document as it stands at the
// call, so a test loads first, then changes ranges, tubes or algorithm limits, and builds last.
class SectionTableTest : public ExcelFixture {
protected:
    // Slot order is kept, so an index means the same section here as in m_pSections. The document
    // keeps ownership; the array must not outlive its sections.
    std::array<CSamList*, kSectionCount> pointers() {
        std::array<CSamList*, kSectionCount> out{};
        for (int i = 0; i < kSectionCount; ++i) out[i] = doc->m_pSections[i].get();
        return out;
    }
    SectionTable build(int index, int tubeSymbols = 0) {
        return BuildSectionTable(pointers(), index, *doc->m_pAlgorithm, tubeSymbols, doc->m_header,
                                 false);
    }
};

TEST_F(SectionTableTest, CaptionNamesTheTubesBySettingAndFamily) {
    load(smallSpec());
    // Tube numbers are stored from zero, so 0 and 1 are shown as 1-2, A-B or a-b by the setting.
    // The spacing is in metres: 0.6 becomes 600mm.
    section(0).m_nTube1 = 0;
    section(0).m_nTube2 = 1;
    section(0).m_fSpacing = 0.6f;
    // The first alias index is the tube symbol setting, the second the section slot. Only the
    // TKZ-MWCT cases read these names.
    doc->m_header.m_strSecAlias[0][0] = "1-2P";
    doc->m_header.m_strSecAlias[2][0] = "a-bP";
    struct Case {
        const char* model;
        int setting;
        const char* caption;
    };
    // The match is exact down to the colon: TKZ-MW with settings 0 and 1 has the full-width one,
    // the other captions an ASCII colon and a space. An unknown setting or family gives an empty
    // caption.
    for (const Case& c : {Case{"TKZ-MW", 0, "1-2跨距：600mm"}, Case{"TKZ-MW", 1, "A-B跨距：600mm"},
                          Case{"TKZ-MW", 2, "a-b跨距: 600mm"}, Case{"TKZ-MW", 3, ""},
                          Case{"TKZ-MWCT", 0, "1-2P跨距: 600mm"},
                          Case{"TKZ-MWCT", 2, "a-bP跨距: 600mm"}, Case{"TKZ-MW6", 0, ""}}) {
        SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.setting));
        doc->m_header.m_strModel = c.model;
        EXPECT_EQ(SectionCaption(section(0), 0, c.setting, doc->m_header), c.caption);
    }
}

TEST_F(SectionTableTest, OnlySectionsInUseWithAWholeAnalysedRangeGoOut) {
    load(smallSpec());
    CSamList& s = section(0);
    const int count = s.GetCount();
    struct Case {
        bool shown;
        int first, last;
        bool out;
    };
    // Both ends are inclusive, so count - 1 is the last valid index and count is already outside.
    // 3..3 is a range of one point, while 5..4 is reversed and rejected.
    for (const Case& c :
         {Case{true, 0, count - 1, true}, Case{true, 3, 3, true}, Case{false, 0, count - 1, false},
          Case{true, -1, -1, false}, Case{true, 0, count, false}, Case{true, 5, 4, false},
          Case{true, -1, 4, false}}) {
        SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.last));
        s.m_bShown = c.shown;
        s.m_nFirstPoint = c.first;
        s.m_nLastPoint = c.last;
        EXPECT_EQ(SectionHasResults(s), c.out);
    }
}

TEST_F(SectionTableTest, StatisticsAreTheStandardsOverTheAnalysedRange) {
    load(smallSpec());
    CSamList& s = section(1);
    // 2 to 8 inclusive is 8 - 2 + 1 = 7 points.
    s.m_nFirstPoint = 2;
    s.m_nLastPoint = 8;
    const SectionTable table = build(1);
    ASSERT_EQ(table.points.size(), 7u);

    const int n = 7;
    // Both curves are shifted to the first analysed point, so v[0] is stored point 2 and n ends
    // the run at point 8.
    const float* v = s.m_pSpeedCurve.data() + 2;
    const float* a = s.m_pAmpCurve.data() + 2;
    auto all = pointers();
    // An array of mutable pointers does not convert to an array of const ones, so the elements are
    // copied over.
    std::array<const CSamList*, kSectionCount> constAll{};
    std::copy(all.begin(), all.end(), constAll.begin());
    float mean = 0, sd = 0, cv = 0;
    CAlgorithm& standard = *doc->m_pAlgorithm;
    // The expected values come from the same algorithm object that built the table, so the test
    // does not depend on particular generated curves. mean, sd and cv are filled by this call.
    standard.CalcSpeedCriticalEx(v, n, constAll.data(), 1, mean, sd, cv, 0);
    const float vc = standard.CalcSpeedCritical(v, n, constAll.data(), 1, 0);
    const float ac = standard.CalcAmpCritical(a, n, &s, 0);

    // Indexed by row, then column. Rows used here are 0 maximum, 2 mean, 3 critical value, 4
    // deviation and 5 coefficient of variation; columns are velocity, amplitude, travel time and
    // PSD.
    const auto& st = table.statistics;
    // Table values are rounded to the digits shown, so each tolerance is half of the last digit:
    // 0.0005 for three decimals, 0.005 for two.
    EXPECT_NEAR(st[0][0].value, CAlgorithm::MaxSelected(v, n, &s, 0), 0.0005);
    EXPECT_NEAR(st[2][0].value, mean, 0.0005);
    EXPECT_NEAR(st[3][0].value, vc, 0.0005);
    EXPECT_NEAR(st[4][0].value, sd, 0.0005);
    EXPECT_NEAR(st[5][0].value, cv, 0.00005);
    EXPECT_EQ(st[5][0].format, "0.00%");
    EXPECT_NEAR(st[2][1].value, CAlgorithm::MeanSelected(a, n, &s, 0), 0.005);
    EXPECT_NEAR(st[3][1].value, ac, 0.005);
    // The travel time has no critical value; the PSD only its three values.
    EXPECT_TRUE(st[3][2].present);
    // A present zero differs from an absent entry, which the PSD column has in the same row.
    EXPECT_EQ(st[3][2].value, 0.0);
    EXPECT_FALSE(st[3][3].present);
    EXPECT_FALSE(st[4][3].present);
    EXPECT_FALSE(st[5][3].present);
    // PSD values lie between neighbouring points, so seven points give n - 1 = 6 of them.
    EXPECT_NEAR(st[0][3].value, CAlgorithm::MaxValue(s.m_pPsdCurve.data() + 2, n - 1), 0.005);

    // Point rows: the analysed points top to bottom of the stored order.
    EXPECT_FLOAT_EQ(*table.points[0][0], s.m_nodes[2]->m_fSourDepth);
    // Row 6 of the table is stored point 2 + 6 = 8.
    EXPECT_FLOAT_EQ(*table.points[6][0], s.m_nodes[8]->m_fSourDepth);
    EXPECT_FLOAT_EQ(*table.points[0][1], s.m_nodes[2]->m_fDistance * 1000.0f);
    EXPECT_FLOAT_EQ(*table.points[6][2], s.m_pSpeedCurve[8]);
}

TEST_F(SectionTableTest, UnjudgedSectionLeavesVelocityAndAmplitudeEmpty) {
    load(smallSpec());
    // A valid range that no velocity reaches: the standard has no data (-998),
    // and the section no velocity or amplitude statistics; the travel times
    // stay.
    doc->m_pAlgorithm->m_bUseSpeedLower = true;
    // The limit is above every generated velocity, so no point is left to count.
    doc->m_pAlgorithm->m_fSpeedLower = 9.0f;
    const SectionTable table = build(0);
    for (const auto& row : table.statistics) {
        EXPECT_FALSE(row[0].present);
        EXPECT_FALSE(row[1].present);
    }
    EXPECT_TRUE(table.statistics[2][2].present);
    EXPECT_FALSE(table.judged());
    EXPECT_EQ(table.RowCount(), kSectionTableHeadRows + static_cast<int>(table.points.size()) + 1);
    EXPECT_TRUE(build(0).verdictReason.starts_with(
        "剖面1-2参与统计的测点中，声速在“设置声速的有效范围”之内"));
}

TEST_F(SectionTableTest, SinglePointHasNoPsdSpread) {
    load(smallSpec());
    section(0).m_nFirstPoint = section(0).m_nLastPoint = 4;
    const SectionTable table = build(0);
    ASSERT_EQ(table.points.size(), 1u);
    // Nor any PSD: it needs two points.
    for (const auto& row : table.statistics) EXPECT_FALSE(row[3].present);
    // The cell is an empty optional, not a zero.
    EXPECT_FALSE(table.points[0][5].has_value());
}

TEST(ShownNumber, HoldsWhatItsTextShows) {
    EXPECT_DOUBLE_EQ(ShownNumber::Fixed(4.12349, 3).value, 4.123);
    EXPECT_EQ(ShownNumber::Fixed(4.12349, 3).format, "0.000");
    EXPECT_EQ(ShownNumber::Fixed(600.4, 0).format, "0");
    // The digits count after the change to percent: 0.053749 is 5.3749%, shown as 5.37%, so 0.0537
    // is held.
    EXPECT_DOUBLE_EQ(ShownNumber::Percent(0.053749, 2).value, 0.0537);
    EXPECT_EQ(ShownNumber::Percent(0.053749, 1).format, "0.0%");
}

}  // namespace
