#pragma once
// A user-defined table head of the report pages: a name, the captions and
// values of its ticked cells, and its 4 x 4 layout (per row: entries 0..2
// are 1 for a ticked cell, entry 3 is the number of ticked cells). Saved
// heads are print modes 6 and up, kept in "seldefhead.dat".
//
// Also the catalogue of the fifteen pile facts a cell may show, with the
// values a pile record gives them.
#include <array>
#include <string>
#include <string_view>
#include <vector>

class PileHeaderRecord;

using HeadLayout = std::array<std::array<int, 4>, 4>;

struct SelfDefineHead {
    std::string m_strName;                // the print-mode combo text
    std::vector<std::string> m_captions;  // ticked cells, row by row
    std::vector<std::string> m_values;    // parallel to the captions
    HeadLayout m_layout{};

    bool operator==(const SelfDefineHead&) const = default;
};

inline constexpr int kHeadRows = 4;
inline constexpr int kHeadColumns = 3;
inline constexpr int kHeadCells = kHeadRows * kHeadColumns;
inline constexpr int kHeadCatalogueSize = 15;

inline constexpr std::array<std::string_view, kHeadCatalogueSize> kHeadCatalogueCaptions = {
    "工程名称", "检测单位", "桩号",     "桩径", "设计强度",   "检测日期", "灌注日期", "检测标准",
    "桩长",     "桩顶标高", "桩底标高", "桩型", "完整性类别", "仪器型号", "检测长度",
};

// Index of the caption in the catalogue (exact comparison); -1 when absent.
int HeadCatalogueIndex(std::string_view caption);

// How the values are taken: as the head editor shows them (texts as stored,
// no code for a standard outside the ten, the tested length without unit),
// or as they are filled into a head before it is previewed or exported (the
// design strength, integrity class and instrument model in upper case, the
// record's standard code as its files write it, the tested length in m).
enum class HeadValueStyle { Editor, Fill };

// The fifteen values of the catalogue captions for a pile, in catalogue order.
// The instrument model is the pile's own, or `settingsModel` (the print
// settings' model) for a pile that names none; filled in, it is spelt as
// every page prints it.
std::array<std::string, kHeadCatalogueSize> HeadCatalogueValues(const PileHeaderRecord& pile,
                                                                HeadValueStyle style,
                                                                std::string_view settingsModel);
