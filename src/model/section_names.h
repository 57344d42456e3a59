#pragma once
// The fixed names of the 18 sections of the CT layout: digits "1-2P",
// upper letters "A-BP", lower letters "a-bP". "P" marks the straight section
// of a tube pair, "X" an oblique one; the first tube named transmits.
#include <array>
#include <string_view>

// The three sections of each tube pair 1-2, 1-3, 1-4, 2-3, 2-4, 3-4, in the
// order straight, forward oblique, reverse oblique.
inline constexpr std::array<std::array<int, 3>, 6> kTubePairSections = {{
    {0, 1, 6},
    {2, 3, 11},
    {4, 5, 15},
    {7, 8, 12},
    {9, 10, 16},
    {13, 14, 17},
}};

// Alias `section` (0..17) of `table` (0 digits, 1 upper, 2 lower letters);
// empty outside those ranges.
std::string_view sectionAlias(int table, int section);
