/*
 * Pins the starting state of PileHeaderRecord and what resetting and copying do to it. The first
 * three tests read a freshly constructed record: scalar fields, the limits of the five curve range
 * arrays, then the section index groups against the three tables of section names. The last two
 * change a record first, one calling SetDefaults and the other writing to a copy, and compare
 * whole records with operator==. Section numbers 0 to kSectionCount - 1 index the name tables, and
 * the groups hold those same numbers.
 */
#include "model/pile_header_record.h"

#include <gtest/gtest.h>

TEST(PileHeaderRecord, DefaultValues) {
    const PileHeaderRecord h;
    EXPECT_EQ(h.m_strModel, "TKZ-MW");
    EXPECT_EQ(h.m_strInstrument, "***");
    EXPECT_EQ(h.m_nStandard, 3);
    EXPECT_EQ(h.m_nSamples, 1024);
    EXPECT_EQ(h.m_fTestedLength, -1.0f);
    EXPECT_EQ(h.m_strIntegrity, "Ⅰ");
    EXPECT_EQ(h.m_strPileType, "钻孔灌注");
    EXPECT_EQ(h.m_strFormatTag, "tkz_crshl__v2.0");
    EXPECT_EQ(h.m_strVersion, "V2.1.171010FX");
    EXPECT_EQ(h.m_fInstrParam8, 3500.0f);
    EXPECT_EQ(h.m_nInstrParam12, 300);
    EXPECT_EQ(h.m_nServerPort, 5006);
    EXPECT_FALSE(h.m_strServer.empty());
    EXPECT_LE(h.m_strServer.size(), 20u);  // the binary format's field width
    EXPECT_EQ(h.m_nExpectedFreq, 45);
    EXPECT_EQ(h.m_fAmpDivisor, 1.0f);
    EXPECT_EQ(h.m_nReserved1, 0);
    EXPECT_EQ(h.m_nReserved2, 0);
    EXPECT_EQ(h.m_fTestDepth, 0.0f);
    EXPECT_EQ(h.m_nCtDisplayMode, 0);
    // A range loop covers the whole array, so every tube must start at 22, however many the record
    // has room for.
    for (float depth : h.m_fTubeDepth) EXPECT_EQ(depth, 22.0f);
}

TEST(PileHeaderRecord, DefaultCurveEntries) {
    // Holds a reference into the record rather than a copy, so the record has to outlive the table
    // built from it.
    struct Curve {
        const char* name;
        const CurveRanges& ranges;
        float max;
        float critical;  // also the spare value
    };
    const PileHeaderRecord h;
    const Curve curves[] = {
        {"velocity", h.m_velRange, 6.0f, 2.0f}, {"frequency", h.m_freqRange, 100.0f, 0.0f},
        {"time", h.m_timeRange, 500.0f, 0.0f},  {"amplitude", h.m_ampRange, 150.0f, 50.0f},
        {"psd", h.m_psdRange, 50000.0f, 0.0f},
    };
    for (const Curve& curve : curves) {
        SCOPED_TRACE(curve.name);
        for (const CurveRangeEntry& entry : curve.ranges) {
            EXPECT_EQ(entry.m_fMax, curve.max);
            EXPECT_EQ(entry.m_fMin, 0.0f);
            EXPECT_EQ(entry.m_bManual, 0);
            EXPECT_EQ(entry.m_fCritical, curve.critical);
            // The spare value is expected to start equal to the critical one, such as 2 for
            // velocity and 50 for amplitude, and not at zero.
            EXPECT_EQ(entry.m_fSpare, curve.critical);
        }
    }
}

TEST(PileHeaderRecord, SectionGroupsAndAliases) {
    const PileHeaderRecord h;
    EXPECT_EQ(h.m_vParallelSections, (std::vector<int>{0, 2, 4, 7, 9, 13}));
    // Order matters in these comparisons. The list is the forward group followed by the reverse
    // group, and position k means the same tube pair in the parallel, forward and reverse groups.
    // Position 0 gives 0, 1 and 6 (1-2P, 1-2X, 2-1X), which is pair group 0; position 5 gives 13,
    // 14 and 17, which is pair group 5.
    EXPECT_EQ(h.m_vObliqueSections, (std::vector<int>{1, 3, 5, 8, 10, 14, 6, 11, 15, 12, 16, 17}));
    EXPECT_EQ(h.m_vObliqueForward, (std::vector<int>{1, 3, 5, 8, 10, 14}));
    EXPECT_EQ(h.m_vObliqueReverse, (std::vector<int>{6, 11, 15, 12, 16, 17}));
    EXPECT_EQ(h.m_vPairSections[0], (std::vector<int>{0, 1, 6}));
    EXPECT_EQ(h.m_vPairSections[5], (std::vector<int>{13, 14, 17}));

    const char* digits[kSectionCount] = {"1-2P", "1-2X", "1-3P", "1-3X", "1-4P", "1-4X",
                                         "2-1X", "2-3P", "2-3X", "2-4P", "2-4X", "3-1X",
                                         "3-2X", "3-4P", "3-4X", "4-1X", "4-2X", "4-3X"};
    const char* upper[kSectionCount] = {"A-BP", "A-BX", "A-CP", "A-CX", "A-DP", "A-DX",
                                        "B-AX", "B-CP", "B-CX", "B-DP", "B-DX", "C-AX",
                                        "C-BX", "C-DP", "C-DX", "D-AX", "D-BX", "D-CX"};
    const char* lower[kSectionCount] = {"a-bP", "a-bX", "a-cP", "a-cX", "a-dP", "a-dX",
                                        "b-aX", "b-cP", "b-cX", "b-dP", "b-dX", "c-aX",
                                        "c-bX", "c-dP", "c-dX", "d-aX", "d-bX", "d-cX"};
    for (int i = 0; i < kSectionCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(h.m_strSecAlias[0][i], digits[i]);
        EXPECT_EQ(h.m_strSecAlias[1][i], upper[i]);
        EXPECT_EQ(h.m_strSecAlias[2][i], lower[i]);
    }
    // The groups agree with the names: 'P' sections are the straight ones.
    for (int i : h.m_vParallelSections) EXPECT_EQ(h.m_strSecAlias[0][i].back(), 'P');
    for (int i : h.m_vObliqueSections) EXPECT_EQ(h.m_strSecAlias[0][i].back(), 'X');
    // Characters 0 and 2 are the two tube digits: "1-2X" runs forward because '1' < '2', and
    // "2-1X" runs in reverse.
    for (int i : h.m_vObliqueForward) EXPECT_LT(h.m_strSecAlias[0][i][0], h.m_strSecAlias[0][i][2]);
    for (int i : h.m_vObliqueReverse) EXPECT_GT(h.m_strSecAlias[0][i][0], h.m_strSecAlias[0][i][2]);
}

TEST(PileHeaderRecord, SetDefaultsRestoresAllButTheVersion) {
    PileHeaderRecord h;
    // The changes touch texts, numbers, a nested range entry, a name table and a vector, so a
    // reset that skips one of these kinds shows up in the comparison.
    h.m_strVersion = "V9";
    h.m_strSite = "site";
    h.m_nStandard = 7;
    h.m_velRange[4].m_bManual = 1;
    h.m_strSecAlias[2][3] = "zz";
    h.m_vPairSections[1].clear();
    h.m_fTestDepth = 12.5f;
    h.m_nCtDisplayMode = 2;
    h.SetDefaults();

    PileHeaderRecord expected;
    // The expected record takes "V9" too, since the reset has to leave the version as it found it.
    expected.m_strVersion = "V9";
    EXPECT_TRUE(h == expected);
}

TEST(PileHeaderRecord, CopiesAreIndependent) {
    PileHeaderRecord source;
    source.m_strSite = "工地";
    PileHeaderRecord copy;
    copy = source;
    copy.m_strSite = "other";
    // If the two records shared this vector, the source would report 13 entries below instead of
    // 12.
    copy.m_vObliqueSections.push_back(99);
    copy.m_strSecAlias[0][0] = "x";
    EXPECT_EQ(source.m_strSite, "工地");
    EXPECT_EQ(source.m_vObliqueSections.size(), 12u);
    EXPECT_EQ(source.m_strSecAlias[0][0], "1-2P");

    // Copy construction is a separate path from the assignment used above.
    const PileHeaderRecord constructed(source);
    EXPECT_TRUE(constructed == source);
}
