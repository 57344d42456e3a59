// The lambda tables: lookups at every edge of every standard's range, the
// places where the two published tables differ, and a golden check of every
// entry against the normal quantile (tests/tools/lambda_check.py).
#include <gtest/gtest.h>

#include <charconv>
#include <fstream>
#include <set>
#include <string>

#include "analysis/lambda_tables.h"
#include "standards_fixture.h"

namespace {

// One expected lookup: for n values, the table built for this kind must give exactly this lambda.
struct LookupCase {
    LambdaKind kind;
    int n;
    float lambda;
};

// The cases pin how a count is matched: one between two entries takes the next larger entry, so
// 441 and 450 both give 2.86, the value at 460. Counts below the first entry take the first
// lambda, and counts beyond the last keep the last one.
TEST(LambdaTables, LookupAtTheEdgesOfEachStandardsRange) {
    const LookupCase cases[] = {
        // Standards 1 and 6 (table A, 20..160).
        {LambdaKind::kTableA, 1, 1.65f},
        {LambdaKind::kTableA, 20, 1.65f},
        {LambdaKind::kTableA, 21, 1.69f},
        {LambdaKind::kTableA, 101, 2.35f},
        {LambdaKind::kTableA, 160, 2.50f},
        {LambdaKind::kTableA, 161, 2.50f},
        // Standards 4, 9, 10 (table B, 20..280).
        {LambdaKind::kJgj106_2003, 2, 1.64f},
        {LambdaKind::kJgj106_2003, 19, 1.64f},
        {LambdaKind::kJgj106_2003, 21, 1.69f},
        {LambdaKind::kJgj106_2003, 280, 2.69f},
        {LambdaKind::kJgj106_2003, 281, 2.69f},
        {LambdaKind::kJgj106_2003, 5000, 2.69f},
        // Standard 7 (table B to 440, then 460 and 480).
        {LambdaKind::kDbj15_60_2008, 20, 1.64f},
        {LambdaKind::kDbj15_60_2008, 440, 2.84f},
        {LambdaKind::kDbj15_60_2008, 441, 2.86f},
        {LambdaKind::kDbj15_60_2008, 450, 2.86f},
        {LambdaKind::kDbj15_60_2008, 470, 2.88f},
        {LambdaKind::kDbj15_60_2008, 481, 2.88f},
        // Standard 2 (table B, 10..2000).
        {LambdaKind::kJgj106_2014, 3, 1.28f},
        {LambdaKind::kJgj106_2014, 10, 1.28f},
        {LambdaKind::kJgj106_2014, 11, 1.33f},
        {LambdaKind::kJgj106_2014, 19, 1.64f},
        {LambdaKind::kJgj106_2014, 54, 2.09f},
        {LambdaKind::kJgj106_2014, 1250, 3.17f},
        {LambdaKind::kJgj106_2014, 2000, 3.29f},
        {LambdaKind::kJgj106_2014, 2001, 3.29f},
        // Standard 8 (as 2, with 3.18 at 1300).
        {LambdaKind::kDgj32Tj142, 10, 1.28f},
        {LambdaKind::kDgj32Tj142, 1250, 3.18f},
        {LambdaKind::kDgj32Tj142, 1300, 3.18f},
        {LambdaKind::kDgj32Tj142, 1301, 3.19f},
        {LambdaKind::kDgj32Tj142, 2001, 3.29f},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(static_cast<int>(c.kind)) + ", n " +
                     std::to_string(c.n));
        // Exact float equality holds because a lookup returns a tabulated value and does not
        // interpolate.
        EXPECT_EQ(LookupLambda(BuildLambdaTable(c.kind), c.n), c.lambda);
    }
}

TEST(LambdaTables, TablesAAndBDifferExactlyWhereThePublishedTablesDo) {
    ASSERT_EQ(LambdaTableA().size(), 50u);
    ASSERT_EQ(LambdaTableB().size(), 100u);
    const std::set<int> differing = {20, 36, 58, 92, 98, 100, 105, 120, 130, 150};
    // Counts the matched pairs. Without it, a count of table A missing from B would be skipped by
    // the loop unnoticed.
    int common = 0;
    for (const LambdaEntry& a : LambdaTableA()) {
        for (const LambdaEntry& b : LambdaTableB()) {
            if (a.count != b.count) continue;
            ++common;
            // Compares two yes/no answers, so it fails in both directions: an unlisted count whose
            // lambdas differ, and a listed count whose lambdas agree.
            EXPECT_EQ(a.lambda != b.lambda, differing.count(a.count) == 1) << "n = " << a.count;
        }
    }
    // Table A's counts 20..160 are all tabulated in B as well.
    EXPECT_EQ(common, 50);
}

// Writes "<name> <n> <lambda>" lines for the golden script.
void dumpTable(std::ofstream& out, const char* name, std::span<const LambdaEntry> table) {
    for (const LambdaEntry& e : table) {
        char text[32];
        // Gives the shortest decimal that reads back as the same float, so 1.65f is written as
        // 1.65. No terminating zero is written, hence the end pointer.
        const auto end = std::to_chars(text, text + sizeof text, e.lambda).ptr;
        out << name << ' ' << e.count << ' ' << std::string(text, end) << '\n';
    }
}

TEST(LambdaTables, EveryEntryLiesNearTheNormalQuantile) {
    const auto path = standards_test::TempPath("lambda_tables");
    {
        // The inner block closes the stream, which flushes the file before the script reads it.
        std::ofstream out(path);
        dumpTable(out, "A", LambdaTableA());
        dumpTable(out, "B", LambdaTableB());
        // From here on the tables are the assembled ones that the lookups use, not just the two
        // published sources.
        dumpTable(out, "JGJ106-2003", BuildLambdaTable(LambdaKind::kJgj106_2003));
        dumpTable(out, "DBJ15-60-2008", BuildLambdaTable(LambdaKind::kDbj15_60_2008));
        dumpTable(out, "DGJ32/TJ142-2012", BuildLambdaTable(LambdaKind::kDgj32Tj142));
        dumpTable(out, "JGJ106-2014", BuildLambdaTable(LambdaKind::kJgj106_2014));
    }
    EXPECT_EQ(standards_test::RunTool("lambda_check.py", path.string()), 0);
    std::filesystem::remove(path);
}

// Shows that the golden check can fail, so that its 0 in the test above means something.
TEST(LambdaTables, GoldenCheckCatchesAMistypedEntry) {
    const auto path = standards_test::TempPath("lambda_mistyped");
    {
        std::ofstream out(path);
        dumpTable(out, "A", LambdaTableA());
        // Follows the complete table A as one extra line, so it is the only entry that differs
        // from the passing input.
        out << "A 60 2.31\n";  // 2.13 with its digits swapped
    }
    // Expects exactly 1: a shell that finds no interpreter gives 127, which must not pass as a
    // detected error. The redirection works because the arguments go through a shell.
    EXPECT_EQ(standards_test::RunTool("lambda_check.py", path.string() + " > /dev/null"), 1);
    std::filesystem::remove(path);
}

}  // namespace
