#pragma once
// A user-defined table head of the report pages: a name, the captions and
// values of its ticked cells, and its 4 x 4 layout (per row: entries 0..2
// are 1 for a ticked cell, entry 3 is the number of ticked cells). Saved
// heads are print modes 6 and up, kept in "seldefhead.dat".
#include <array>
#include <string>
#include <vector>

using HeadLayout = std::array<std::array<int, 4>, 4>;

struct SelfDefineHead {
    std::string m_strName;                // the print-mode combo text
    std::vector<std::string> m_captions;  // ticked cells, row by row
    std::vector<std::string> m_values;    // parallel to the captions
    HeadLayout m_layout{};

    bool operator==(const SelfDefineHead&) const = default;
};
