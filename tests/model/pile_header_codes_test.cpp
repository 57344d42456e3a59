// Standard codes in both directions, tube-pair groups and section names.
#include <gtest/gtest.h>

#include "model/pile_header_record.h"
#include "model/standard_codes.h"

TEST(PileHeaderCodes, GetStandardCodeOfEveryIndex) {
    const char* codes[] = {"JTG/T F81-01-2004",
                           "DGJ08-218-2003",
                           "JGJ106-2014",
                           "JTG/T F81-01-2004",
                           "SJG09-2015",
                           "TB 10218-2008",
                           "CECS 21:2000",
                           "DBJ 15-60-2008",
                           "DGJ32/TJ142-2012",
                           "JGJ106-2003",
                           "DBJ 15-60-2008-地下连续墙",
                           "JTG/T F81-01-2004"};
    PileHeaderRecord h;
    // The loop goes one step beyond each end of the range 1 to 10. Index 0 and index 11 give the
    // code of index 3, the same fallback as -5 below.
    for (int index = 0; index <= 11; ++index) {
        SCOPED_TRACE(index);
        h.m_nStandard = index;
        EXPECT_EQ(GetStandardCode(h), codes[index]);
    }
    h.m_nStandard = -5;
    EXPECT_EQ(GetStandardCode(h), "JTG/T F81-01-2004");
}

TEST(PileHeaderCodes, ParseStandardCode) {
    struct Case {
        const char* text;
        int index;
    };
    // The whole text must match, with Latin letters in either case. A trailing blank or an extra
    // 'x' is enough to fall back to 3.
    const Case cases[] = {
        {"DGJ08-218-2003", 1},
        {"JGJ106-2014", 2},
        {"JTG/TF81-01-2004", 3},
        {"SJG09-2015", 4},
        {"TB10218-2008", 5},
        {"tb10218-2008", 5},
        {"CECS21:2000", 6},
        {"DBJ15-60-2008", 7},
        {"DGJ32/TJ142-2012", 8},
        {"JGJ106-2003", 9},
        {"DBJ15-60-2008-地下连续墙", 10},
        {"dbj15-60-2008-地下连续墙", 10},
        {"建筑", 2},
        {"公路", 3},
        {"铁路", 5},
        {"广东建筑", 7},
        {"TB 10218-2008", 3},  // the caller removes blanks; one left in matches nothing
        {"", 3},
        {"JGJ106-2014x", 3},
        {"建筑 ", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PileHeaderRecord h;
        // A start value that no code maps to shows that the fallback 3 is really assigned and not
        // left over.
        h.m_nStandard = 99;
        ParseStandardCode(h, c.text);
        EXPECT_EQ(h.m_nStandard, c.index);
    }
}

TEST(PileHeaderCodes, WrittenCodesReadBackWithoutBlanks) {
    // Index 0 is left out because it is written with the code of index 3 and would read back as 3.
    for (int index = 1; index <= kStandardCount; ++index) {
        SCOPED_TRACE(index);
        PileHeaderRecord h;
        h.m_nStandard = index;
        std::string code = GetStandardCode(h);
        // Written codes contain blanks that the parser does not accept: "TB 10218-2008" must
        // become "TB10218-2008" to read back as 5.
        std::erase(code, ' ');
        // Cleared so that the old index cannot pass for a parsed one.
        h.m_nStandard = 0;
        ParseStandardCode(h, code);
        EXPECT_EQ(h.m_nStandard, index);
    }
}

TEST(PileHeaderCodes, TubePairGroup) {
    // The six groups divide sections 0 to 17 without overlap, and asking for any member must
    // return its whole group in this order.
    const std::vector<std::vector<int>> groups = {{0, 1, 6},  {2, 3, 11},  {4, 5, 15},
                                                  {7, 8, 12}, {9, 10, 16}, {13, 14, 17}};
    for (const auto& group : groups) {
        for (int member : group) {
            SCOPED_TRACE(member);
            // The 42 already in the vector shows that the group is appended and that earlier
            // content survives.
            std::vector<int> out = {42};
            GetTubePairGroup(member, out);
            std::vector<int> expected = {42};
            expected.insert(expected.end(), group.begin(), group.end());
            EXPECT_EQ(out, expected);
        }
    }
    // A number outside 0 to 17 adds nothing and raises no error.
    for (int outside : {-1, 18, 100}) {
        std::vector<int> out;
        GetTubePairGroup(outside, out);
        EXPECT_TRUE(out.empty()) << outside;
    }
}

TEST(PileHeaderCodes, FindSectionByName) {
    struct Case {
        const char* name;
        int section;
    };
    // Tubes may be named by digits or by letters in either case, but the closing P or X must be a
    // capital and must be present. Anything else, a trailing blank included, gives -1.
    const Case cases[] = {
        {"3-1X", 11}, {"C-AX", 11}, {"c-aX", 11}, {"c-ax", -1}, {"C-Ax", -1}, {"1-2P", 0},
        {"a-bP", 0},  {"4-3X", 17}, {"d-cX", 17}, {"", -1},     {"1-2", -1},  {"1-2P ", -1},
    };
    const PileHeaderRecord h;
    for (const Case& c : cases) {
        EXPECT_EQ(FindSectionByName(c.name, h), c.section) << c.name;
    }
}

TEST(PileHeaderCodes, FindSectionByNameUsesTheRecordsAliases) {
    PileHeaderRecord h;
    h.m_strSecAlias[2][5] = "3-1X";  // an earlier section wins over the digit table's 11
    EXPECT_EQ(FindSectionByName("3-1X", h), 5);
    EXPECT_EQ(FindSectionByName("a-dX", h), -1);
}
