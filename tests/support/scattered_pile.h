#pragma once
// A small pile whose travel times change from point to point, so that
// every point but a section's last carries a PSD: the files cut where a
// record ends are told by it.
#include <memory>

#include "support/pile_builder.h"

namespace testpile {

inline constexpr int kScatteredSections = 3;
inline constexpr int kScatteredPoints = 11;  // 2.2 m to 0.2 m every 0.2 m
inline constexpr int kScatteredSamples = 64;

// Three sections of eleven points, waves of 64 samples at 1 us, curves
// built; the last section `shortened` points short at the head (its tube
// cut low).
inline std::unique_ptr<BuiltPile> ScatteredPile(int shortened = 0) {
    PileSpec spec;
    spec.tubeCount = 3;
    spec.pileLength = 2.2f;
    spec.samples = kScatteredSamples;
    spec.sampleInterval = 1.0f;
    spec.velocityScatter = 0.1f;
    auto pile = BuildPile(spec);
    pile->header.m_fPileLength = 2.2f;
    CSamList& last = pile->sections[2];
    last.m_nodes.resize(static_cast<size_t>(kScatteredPoints - shortened));
    last.m_nLastPoint = last.GetCount() - 1;
    for (int i = 0; i < kScatteredSections; ++i) pile->sections[i].BuildPointCurves();
    return pile;
}

}  // namespace testpile
