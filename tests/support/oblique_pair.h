#pragma once
// Piles measured obliquely: receivers a fixed height above their
// transmitters, as the output page shows two such sections as a pair.
#include <memory>
#include <utility>
#include <vector>

#include "support/pile_builder.h"

namespace testpile {

// Moves every receiver of `section` `heightDiff` metres above its transmitter.
inline void Incline(CSamList& section, float heightDiff) {
    section.m_fHeightDiff = heightDiff;
    for (int i = 0; i < section.GetCount(); ++i) {
        CSamNode* node = section.GetNode(i);
        node->m_fDestDepth = node->m_fSourDepth - heightDiff;
    }
}

// A pile on the tube pairs `pairs` (0-based), sections 0, 1, ... in their
// order, every one of them measured with a height difference of 0.6 m, and
// a slow zone at 3-4 m in all.
inline std::unique_ptr<BuiltPile> BuildObliquePile(std::vector<std::pair<int, int>> pairs,
                                                   int tubeCount = 2) {
    PileSpec spec;
    spec.tubeCount = tubeCount;
    spec.pileLength = 8.0f;
    spec.samples = 512;
    spec.pairs = std::move(pairs);
    spec.defects.push_back({3.0f, 4.0f, 0.76f, 12.0f, {}});
    auto pile = BuildPile(spec);
    for (size_t s = 0; s < spec.pairs.size(); ++s) Incline(pile->sections[s], 0.6f);
    return pile;
}

// The oblique pair: sections 1-2 and 2-1 of a two-tube pile.
inline std::unique_ptr<BuiltPile> BuildObliquePair() { return BuildObliquePile({{0, 1}, {1, 0}}); }

}  // namespace testpile
