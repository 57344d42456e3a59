/*
 * Detects and swaps two neighbouring slots; the sections and the header's per-slot arrays share
 * one index, so they must change together.
 */
#include "files/chz_slot_order.h"

#include <utility>

#include "model/pile_header_record.h"
#include "model/sam_list.h"

namespace {

constexpr int kFirst = 2;
constexpr int kSecond = 3;

template <class PerSlot>
void exchange(PerSlot& values) {
    std::swap(values[kFirst], values[kSecond]);
}

}  // namespace

bool IsChzPath(std::string_view path) {
    // Mixed case such as ".Chz" does not match.
    return path.ends_with(".CHZ") || path.ends_with(".chz");
}

bool HoldsTwoThreeInSlotThree(SectionPointers sections) {
    const CSamList& slot = *sections[kSecond];
    // Tubes count from 0 here, so 1 and 2 mean pair 2-3.
    return slot.m_bShown && slot.m_nTube1 == 1 && slot.m_nTube2 == 2;
}

void ExchangeChzSlots(PileHeaderRecord& header, SectionPointers sections) {
    // Swaps the contents of the two section objects; the span's pointers are const and stay put.
    std::swap(*sections[kFirst], *sections[kSecond]);
    for (CurveRanges* curve : {&header.m_velRange, &header.m_freqRange, &header.m_timeRange,
                               &header.m_ampRange, &header.m_psdRange})
        exchange(*curve);
    exchange(header.m_fSecZeroTime);
    exchange(header.m_secParamA);
}
