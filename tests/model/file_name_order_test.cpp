// The continuous-print list's natural order of file names.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/helpers.h"

TEST(FileNameOrder, PairsOfNames) {
    struct Case {
        const char* a;
        const char* b;
        bool aFirst;
        bool bFirst;
    };
    const Case cases[] = {
        {"p2.CHP", "p10.CHP", true, false},
        {"10.CHP", "a.CHP", true, false},  // a leading digit first
        {"9z", "-a", true, false},         // even before characters below the digits
        {"B.CHP", "a.CHP", true, false},   // upper case before lower case
        {"P2.chs", "P10.CHP", true, false},
        {"a01", "a1", false, false},  // equal apart from leading zeros
        {"x7", "x7a", true, false},
        {"x07", "x7a", true, false},       // consistent with the pair above
        {"P1.CHP", "P.CHP", true, false},  // runs, not single characters
        {"", "a", true, false},
        {"", "", false, false},
        {"same", "same", false, false},
        // Twelve-digit runs (dates and times in names) compare by value.
        {"桩201710101230.CHP", "桩201710101229.CHP", false, true},
        {"桩99.CHP", "桩201710101230.CHP", true, false},
        {"p4294967297", "p4294967296", false, true},
        {"p000000000001", "p2", true, false},
        {"/data/P1.CHP", "/data/P10.CHP", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.a << "\" vs \"" << c.b << '"');
        EXPECT_EQ(CompareFileNames(c.a, c.b), c.aFirst);
        EXPECT_EQ(CompareFileNames(c.b, c.a), c.bFirst);
    }
}

TEST(FileNameOrder, SortKeepsEquivalentNamesInTheirOrder) {
    std::vector<std::string> names = {"P10.CHP", "a1.CHP", "P2.chs", "a01.CHP",
                                      "P1.CHP",  "10.CHP", "B.CHP",  "a.CHP"};
    SortFileNames(names);
    // "a" + "1" before "a.": the text run "a" is shorter than "a.".
    EXPECT_EQ(names, (std::vector<std::string>{"10.CHP", "B.CHP", "P1.CHP", "P2.chs", "P10.CHP",
                                               "a1.CHP", "a01.CHP", "a.CHP"}));
    names = {"a01.CHP", "a1.CHP", "a001.CHP"};
    SortFileNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"a01.CHP", "a1.CHP", "a001.CHP"}));
}

// The order is a strict weak ordering over a mixed set (what a sort needs):
// irreflexive, and equivalence and order are transitive.
TEST(FileNameOrder, IsAStrictWeakOrdering) {
    const std::vector<std::string> names = {
        "",   "x7", "x07",          "x7a",           "x007a", "X7",    "7x",  "07x",
        "a",  "A",  "a1",           "a01",           "a1b",   "a1.",   "a.1", "1",
        "01", "1a", "201710101230", "0201710101230", "桩1",   "桩01a", "-"};
    for (const auto& a : names) {
        EXPECT_FALSE(CompareFileNames(a, a)) << a;
        for (const auto& b : names)
            for (const auto& c : names) {
                const auto less = [](const std::string& x, const std::string& y) {
                    return CompareFileNames(x, y);
                };
                const auto same = [&](const std::string& x, const std::string& y) {
                    return !less(x, y) && !less(y, x);
                };
                if (less(a, b) && less(b, c)) {
                    EXPECT_TRUE(less(a, c)) << a << " < " << b << " < " << c;
                }
                if (same(a, b) && same(b, c)) {
                    EXPECT_TRUE(same(a, c)) << a << " ~ " << b << " ~ " << c;
                }
            }
    }
}
