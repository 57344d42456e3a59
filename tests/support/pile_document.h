#pragma once
// A document holding a generated pile as opening a file leaves it: every
// section prepared as opening prepares it (depth order, the depth grid down
// from 0 m, curves), its critical values and class curve, the first section
// current, the display settings of a fresh installation.
#include <array>
#include <memory>

#include "document/veltor_doc.h"
#include "support/pile_builder.h"

namespace testpile {

// The three-tube pile of the pictures: 20 m at 0.2 m from 0.2 m, a slow and
// weak zone at 8-9 m in sections 1-2 and 1-3; `scatter` spreads the
// velocity of sound concrete as real piles do.
inline PileSpec ZonedPileSpec(float pileLength = 20.0f, float scatter = 0.0f) {
    PileSpec spec;
    spec.pileLength = pileLength;
    spec.velocityScatter = scatter;
    spec.defects.push_back({8.0f, 9.0f, 0.76f, 12.0f, {0, 1}});
    return spec;
}

// Puts `pile` into `doc` with the standard `standard` selected.
inline void LoadIntoDocument(CVeltorDoc& doc, const BuiltPile& pile, int standard = 3) {
    doc.m_header = pile.header;
    doc.m_outHeader = pile.header;  // the analysis copy, as opening a file leaves it
    std::array<CSamList*, kSectionCount> sections{};
    for (int i = 0; i < kSectionCount; ++i) {
        doc.m_pSections[static_cast<size_t>(i)] =
            std::make_unique<CSamList>(pile.sections[static_cast<size_t>(i)]);
        sections[static_cast<size_t>(i)] = doc.m_pSections[static_cast<size_t>(i)].get();
    }
    CVeltorDoc::RecomputeSections(&doc, sections, doc.m_header);
    // The readers put every shown section into the whole-pile judgement.
    for (CSamList* section : sections)
        if (section->m_bShown) section->m_nOutputState = section->m_nReadOutputState = 1;
    doc.m_nFileClass = 0;
    doc.m_nCurSection = 0;
    doc.m_nCurPoint = 0;
    doc.m_nShowCurves = 0x1011;
    doc.m_bCurveSmooth = 0;
    doc.m_bShowUncorrectedSpeed = 0;
    doc.m_clrSpeedCurve = RgbColour(255, 0, 0);
    doc.m_clrAmpCurve = RgbColour(0, 0, 255);
    doc.m_clrFreqCurve = RgbColour(0, 255, 255);
    doc.SetStandard(standard);
    for (auto& section : doc.m_pSections)
        if (section->m_bShown)
            section->BuildClassCurve(section->m_fSpeedCritical, section->m_fAmpCritical);
}

}  // namespace testpile
