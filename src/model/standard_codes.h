#pragma once
// The ten judgement standards by index 1..10: the code text written into
// data files and reports, the compact code (the code text without blanks)
// and the field word that data files may carry instead.
#include <array>
#include <string_view>

struct StandardCode {
    int index;
    std::string_view codeText;
    std::string_view compactCode;
    std::string_view fieldWord;  // empty: none
};

inline constexpr int kStandardCount = 10;
// The standard chosen for an unknown text or an index outside 1..10.
inline constexpr int kDefaultStandard = 3;

inline constexpr std::array<StandardCode, kStandardCount> kStandardCodes = {{
    {1, "DGJ08-218-2003", "DGJ08-218-2003", ""},
    {2, "JGJ106-2014", "JGJ106-2014", "建筑"},
    {3, "JTG/T F81-01-2004", "JTG/TF81-01-2004", "公路"},
    {4, "SJG09-2015", "SJG09-2015", ""},
    {5, "TB 10218-2008", "TB10218-2008", "铁路"},
    {6, "CECS 21:2000", "CECS21:2000", ""},
    {7, "DBJ 15-60-2008", "DBJ15-60-2008", "广东建筑"},
    {8, "DGJ32/TJ142-2012", "DGJ32/TJ142-2012", ""},
    {9, "JGJ106-2003", "JGJ106-2003", ""},
    {10, "DBJ 15-60-2008-地下连续墙", "DBJ15-60-2008-地下连续墙", ""},
}};

// `index` when it is 1..10, else the default standard 3.
constexpr int normalizedStandard(int index) {
    return index >= 1 && index <= kStandardCount ? index : kDefaultStandard;
}

// Code text of a standard index; an index outside 1..10 gives standard 3's.
std::string_view standardCodeText(int index);
