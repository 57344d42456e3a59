/*
 * Keeps the tabulated lambda values and finds the one for a given number of values. Two tables are
 * written out in full, and the variants some standards need are derived from table B at compile
 * time, so a correction in B carries over to them. BuildLambdaTable picks the table for a standard
 * and LookupLambda searches it. The spans handed out view constants with static storage, so
 * callers own nothing and may keep them.
 */
#include "analysis/lambda_tables.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace {

// clang-format off
constexpr std::array<LambdaEntry, 50> kTableA = {{
    {20, 1.65f},  {22, 1.69f},  {24, 1.73f},  {26, 1.77f},  {28, 1.80f},  {30, 1.83f},
    {32, 1.86f},  {34, 1.89f},  {36, 1.92f},  {38, 1.94f},  {40, 1.96f},  {42, 1.98f},
    {44, 2.00f},  {46, 2.02f},  {48, 2.04f},  {50, 2.05f},  {52, 2.07f},  {54, 2.09f},
    {56, 2.10f},  {58, 2.12f},  {60, 2.13f},  {62, 2.14f},  {64, 2.15f},  {66, 2.17f},
    {68, 2.18f},  {70, 2.19f},  {72, 2.20f},  {74, 2.21f},  {76, 2.22f},  {78, 2.23f},
    {80, 2.24f},  {82, 2.25f},  {84, 2.26f},  {86, 2.27f},  {88, 2.28f},  {90, 2.29f},
    {92, 2.30f},  {94, 2.30f},  {96, 2.31f},  {98, 2.31f},  {100, 2.32f}, {105, 2.35f},
    {110, 2.36f}, {115, 2.38f}, {120, 2.40f}, {125, 2.41f}, {130, 2.43f}, {140, 2.45f},
    {150, 2.48f}, {160, 2.50f},
}};

// Positions in this table are searched by count and not written as numbers, so rows can be added
// without touching the derived tables' bounds. The array size must follow: with too few rows the
// rest is filled with zero counts, which the ascending check rejects at compile time.
constexpr std::array<LambdaEntry, 100> kTableB = {{
    {10, 1.28f},   {11, 1.33f},   {12, 1.38f},   {13, 1.43f},   {14, 1.47f},
    {15, 1.50f},   {16, 1.53f},   {17, 1.56f},   {18, 1.59f},   {19, 1.64f},
    {20, 1.64f},   {22, 1.69f},   {24, 1.73f},   {26, 1.77f},   {28, 1.80f},
    {30, 1.83f},   {32, 1.86f},   {34, 1.89f},   {36, 1.91f},   {38, 1.94f},
    {40, 1.96f},   {42, 1.98f},   {44, 2.00f},   {46, 2.02f},   {48, 2.04f},
    {50, 2.05f},   {52, 2.07f},   {54, 2.09f},   {56, 2.10f},   {58, 2.11f},
    {60, 2.13f},   {62, 2.14f},   {64, 2.15f},   {66, 2.17f},   {68, 2.18f},
    {70, 2.19f},   {72, 2.20f},   {74, 2.21f},   {76, 2.22f},   {78, 2.23f},
    {80, 2.24f},   {82, 2.25f},   {84, 2.26f},   {86, 2.27f},   {88, 2.28f},
    {90, 2.29f},   {92, 2.29f},   {94, 2.30f},   {96, 2.31f},   {98, 2.32f},
    {100, 2.33f},  {105, 2.34f},  {110, 2.36f},  {115, 2.38f},  {120, 2.39f},
    {125, 2.41f},  {130, 2.42f},  {135, 2.43f},  {140, 2.45f},  {145, 2.46f},
    {150, 2.47f},  {160, 2.50f},  {170, 2.52f},  {180, 2.54f},  {190, 2.56f},
    {200, 2.58f},  {220, 2.61f},  {240, 2.64f},  {260, 2.67f},  {280, 2.69f},
    {300, 2.72f},  {320, 2.74f},  {340, 2.76f},  {360, 2.77f},  {380, 2.79f},
    {400, 2.81f},  {420, 2.82f},  {440, 2.84f},  {470, 2.86f},  {500, 2.88f},
    {550, 2.91f},  {600, 2.94f},  {650, 2.96f},  {700, 2.98f},  {750, 3.00f},
    {800, 3.02f},  {850, 3.04f},  {900, 3.06f},  {950, 3.08f},  {1000, 3.09f},
    {1100, 3.12f}, {1200, 3.14f}, {1300, 3.17f}, {1400, 3.19f}, {1500, 3.21f},
    {1600, 3.23f}, {1700, 3.24f}, {1800, 3.26f}, {1900, 3.28f}, {2000, 3.29f},
}};
// clang-format on

constexpr std::size_t positionInB(int count) {
    // A count that is not tabulated gives the table's size, one past the last position. The
    // assertions below rely on this to notice a missing boundary row.
    for (std::size_t i = 0; i < kTableB.size(); ++i) {
        if (kTableB[i].count == count) return i;
    }
    return kTableB.size();
}

constexpr std::size_t kB20 = positionInB(20);
constexpr std::size_t kB280 = positionInB(280);
constexpr std::size_t kB440 = positionInB(440);

// DBJ 15-60-2008 ends its copy of B at 440 and closes it with two entries of
// its own in place of 470, 500 and everything beyond.
constexpr auto kDbj15Table = [] {
    // Counts 20 to 440 sit at positions 10 to 77, which makes 68 copied entries. The + 3 covers
    // the inclusive end and the two closing entries, 70 in all.
    std::array<LambdaEntry, kB440 - kB20 + 3> table{};
    std::size_t k = 0;
    for (std::size_t i = kB20; i <= kB440; ++i) table[k++] = kTableB[i];
    table[k++] = {460, 2.86f};
    table[k++] = {480, 2.88f};
    return table;
}();

// DGJ32/TJ142-2012 prints 3.18 at n = 1300 where JGJ 106-2014 prints 3.17.
constexpr auto kDgj32Table = [] {
    auto table = kTableB;
    // If 1300 were missing from B, this would index past the array, which a constant expression
    // does not allow, so the build would stop.
    table[positionInB(1300)].lambda = 3.18f;
    return table;
}();

constexpr bool ascending(std::span<const LambdaEntry> table) {
    for (std::size_t i = 1; i < table.size(); ++i) {
        // Equal counts are refused as well as falling ones, because the binary search in
        // LookupLambda needs a strict order. Only counts are compared, so a mistyped lambda
        // passes.
        if (table[i - 1].count >= table[i].count) return false;
    }
    return true;
}
static_assert(ascending(kTableA) && ascending(kTableB) && ascending(kDbj15Table));
// Guards the subtractions that size the derived tables: all three boundary counts must exist in B
// and stand in this order.
static_assert(kB20 < kB280 && kB280 < kB440 && kB440 < kTableB.size());
static_assert(kDbj15Table.back().count == 480 && kDgj32Table[positionInB(1300)].lambda == 3.18f);

}  // namespace

std::span<const LambdaEntry> BuildLambdaTable(LambdaKind kind) {
    switch (kind) {
        case LambdaKind::kTableA:
            return kTableA;
        case LambdaKind::kJgj106_2003:
            // A view into B, not a copy: positions 10 to 69, both included, so 60 entries. The + 1
            // keeps the row for 280.
            return std::span<const LambdaEntry>(kTableB).subspan(kB20, kB280 - kB20 + 1);
        case LambdaKind::kDbj15_60_2008:
            return kDbj15Table;
        case LambdaKind::kDgj32Tj142:
            return kDgj32Table;
        case LambdaKind::kJgj106_2014:
            return kTableB;
    }
    // Reached only by a value outside the enumeration, which is given the whole of table B.
    return kTableB;
}

float LookupLambda(std::span<const LambdaEntry> table, int n) {
    if (table.empty()) return 0.0f;
    // Both ends are settled first, so the search below always finds an entry and its result can be
    // read without comparing it to end(). In table A, n = 200 gives 2.50 and n = 12 gives 1.65.
    if (n > table.back().count) return table.back().lambda;
    if (n <= table.front().count) return table.front().lambda;
    // Takes the next tabulated count at or above n, without interpolating. In table A, n = 101
    // lands on the row for 105 and gives 2.35, while n = 100 gives 2.32.
    const auto entry =
        std::lower_bound(table.begin(), table.end(), n,
                         [](const LambdaEntry& e, int wanted) { return e.count < wanted; });
    return entry->lambda;
}

std::span<const LambdaEntry> LambdaTableA() { return kTableA; }
std::span<const LambdaEntry> LambdaTableB() { return kTableB; }
