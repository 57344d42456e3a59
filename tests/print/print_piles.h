#pragma once
// Generated piles the output tests draw: the three-tube pile with its slow
// zone, a four-tube pile at a chosen time scale, an oblique pair (two
// sections measured with a height difference) and a CT pile (four tubes, 18
// sections: per tube pair the straight, the forward and the reverse oblique
// section, named by the CT aliases).
#include <array>
#include <memory>

#include "model/section_names.h"
#include "support/oblique_pair.h"
#include "support/pile_document.h"

namespace printpiles {

// Loads the three-tube pile of the pictures (slow zone 8-9 m in 1-2, 1-3).
inline std::unique_ptr<testpile::BuiltPile> LoadThreeTube(CVeltorDoc& doc, int standard = 3) {
    auto pile = testpile::BuildPile(testpile::ZonedPileSpec(20.0f, 0.02f));
    testpile::LoadIntoDocument(doc, *pile, standard);
    doc.m_header.m_fPileLent = 20.0f;
    return pile;
}

// A four-tube pile 2 m long whose 512-sample waves span `scale` microseconds
// from `delay` microseconds: the time axis at that scale.
inline std::unique_ptr<testpile::BuiltPile> LoadTimeScalePile(CVeltorDoc& doc, float scale,
                                                              float delay) {
    testpile::PileSpec spec;
    spec.tubeCount = 4;
    spec.pileLength = 2.0f;
    spec.samples = 512;
    spec.sampleInterval = scale / 512;
    spec.delay = delay;
    auto pile = testpile::BuildPile(spec);
    testpile::LoadIntoDocument(doc, *pile);
    return pile;
}

using testpile::Incline;

// Two oblique sections 1-2 and 2-1 of a two-tube pile, 0.6 m height difference.
inline std::unique_ptr<testpile::BuiltPile> LoadObliquePair(CVeltorDoc& doc) {
    testpile::PileSpec spec = testpile::ZonedPileSpec(12.0f, 0.02f);
    spec.tubeCount = 2;
    spec.pairs = {{0, 1}, {1, 0}};
    spec.defects[0].sections = {0, 1};
    auto pile = testpile::BuildPile(spec);
    testpile::LoadIntoDocument(doc, *pile);
    for (int s = 0; s < 2; ++s) Incline(*doc.m_pSections[static_cast<size_t>(s)], 0.6f);
    doc.m_header.m_fPileLent = 12.0f;
    return pile;
}

// The 18 sections of a four-tube CT pile with a slow zone at 5-6 m in all.
inline std::unique_ptr<testpile::BuiltPile> LoadCtPile(CVeltorDoc& doc) {
    static constexpr std::array<std::pair<int, int>, 6> kTubes = {
        {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}};
    testpile::PileSpec spec;
    spec.tubeCount = 4;
    spec.pileLength = 12.0f;
    spec.samples = 512;
    spec.velocityScatter = 0.02f;
    spec.defects.push_back({5.0f, 6.0f, 0.75f, 12.0f, {}});
    spec.pairs.resize(kSectionCount);
    for (size_t p = 0; p < kTubePairSections.size(); ++p) {
        const auto [a, b] = kTubes[p];
        const auto& sections = kTubePairSections[p];
        spec.pairs[static_cast<size_t>(sections[0])] = {a, b};
        spec.pairs[static_cast<size_t>(sections[1])] = {a, b};
        spec.pairs[static_cast<size_t>(sections[2])] = {b, a};
    }
    auto pile = testpile::BuildPile(spec);
    pile->header.m_strModel = "TKZ-MWCT";
    for (int table = 0; table < kAliasTableCount; ++table)
        for (int s = 0; s < kSectionCount; ++s)
            pile->header.m_strSecAlias[static_cast<size_t>(table)][static_cast<size_t>(s)] =
                std::string(sectionAlias(table, s));
    testpile::LoadIntoDocument(doc, *pile);
    for (const auto& sections : kTubePairSections)
        for (int member : {sections[1], sections[2]})
            Incline(*doc.m_pSections[static_cast<size_t>(member)], 0.5f);
    doc.m_header.m_fPileLent = 12.0f;
    return pile;
}

}  // namespace printpiles
