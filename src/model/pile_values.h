#pragma once
// The pile's own values that the output form edits and that not every file
// kind holds: the stated pile length ("桩长"), the design diameter, the two
// elevations, the tested length and the pile type. A set of them says which
// ones the user typed.
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>

#include "model/pile_header_record.h"

enum class PileValue : std::uint8_t {
    PileLent,         // m_fPileLent, "桩长"
    Diameter,         // m_fDiameter, "设计桩径", mm
    TopElevation,     // m_fTopElevation, "桩顶标高"
    BottomElevation,  // m_fBottomElevation, "桩底标高"
    TestedLength,     // m_fTestedLength, "检测长度"
    PileType,         // m_strPileType, "桩类型"
};
inline constexpr std::size_t kPileValueCount = 6;
inline constexpr std::array<PileValue, kPileValueCount> kPileValues = {
    PileValue::PileLent,        PileValue::Diameter,     PileValue::TopElevation,
    PileValue::BottomElevation, PileValue::TestedLength, PileValue::PileType};

using PileValueSet = std::bitset<kPileValueCount>;
inline std::size_t bitOf(PileValue value) { return static_cast<std::size_t>(value); }

// The header's number field of `value`; null for the pile type, a text.
float PileHeaderRecord::*pileValueNumber(PileValue value);
// Both headers hold `value` alike (numbers compared exactly).
bool samePileValue(const PileHeaderRecord& a, const PileHeaderRecord& b, PileValue value);
// `header` with every pile value set to what no reader gives back: numbers
// NaN, the pile type a line end (a keyword value runs to its line's end, a
// binary text is trimmed), so that a value a file does not give back stays
// apart from the pile's own.
PileHeaderRecord withUnreadablePileValues(const PileHeaderRecord& header);
// Of `values`, those the two headers hold differently.
PileValueSet differingPileValues(const PileHeaderRecord& a, const PileHeaderRecord& b,
                                 PileValueSet values);
// `to` takes `values` from `from`.
void copyPileValues(PileHeaderRecord& to, const PileHeaderRecord& from, PileValueSet values);
