#pragma once
// The document's working sections, one slot each.
#include <array>
#include <memory>

#include "model/index.h"
#include "model/sam_list.h"

// The document's 18 working sections; a slot is never null while the
// document lives.
using SectionSlots = std::array<std::unique_ptr<CSamList>, kSectionCount>;

// The sections of the slots as the writers take them.
inline std::array<CSamList*, kSectionCount> pointersOf(const SectionSlots& sections) {
    std::array<CSamList*, kSectionCount> pointers{};
    for (int i = 0; i < kSectionCount; ++i) pointers[at(i)] = sections[at(i)].get();
    return pointers;
}
