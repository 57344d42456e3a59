/*
 * Copies the document's processing state when constructed and writes it back in Restore. Filter,
 * velocity, time-correction and file-standing values are held once for the document, while points
 * and curves are held for each section that was shown. Both directions reach the curves through
 * curvesOf, so its order decides which stored curve returns to which member. Restore leaves the
 * snapshot unchanged, so it can be applied again.
 */
#include "document/wave_snapshot.h"

#include <algorithm>
#include <cstddef>

#include "document/veltor_doc.h"

namespace {

// The eight curves of a section, in one fixed order.
std::array<std::vector<float>*, 8> curvesOf(CSamList& section) {
    // Pointers into the section, not copies: the constructor reads through them and Restore writes
    // through them, so the section must outlive the array.
    return {&section.m_pAmpCurve,   &section.m_pTimeCurve,  &section.m_pSpeedCurve,
            &section.m_pFreqCurve,  &section.m_pDepthCurve, &section.m_pPsdCurve,
            &section.m_pClassCurve, &section.m_pDelayCurve};
}

}  // namespace

WaveSnapshot::WaveSnapshot(const CVeltorDoc& doc)
    : m_fHighPass(doc.m_fHighPass),
      m_fLowPass(doc.m_fLowPass),
      m_bHighPass(doc.m_bHighPass),
      m_bLowPass(doc.m_bLowPass),
      m_fSpeedUpper(doc.m_fSpeedUpper),
      m_fSpeedLower(doc.m_fSpeedLower),
      m_bUseSpeedUpper(doc.m_bUseSpeedUpper),
      m_bUseSpeedLower(doc.m_bUseSpeedLower),
      m_nTimeCorr(doc.m_nTimeCorr),
      m_standing(doc.GetFileStanding()) {
    for (int i = 0; i < kSectionCount; ++i) {
        CSamList& section = *doc.m_pSections[static_cast<std::size_t>(i)];
        // A hidden section leaves no entry, so positions in m_sections need not match section
        // numbers; index records the real one.
        if (!section.m_bShown) continue;
        Section kept{i, {}, {}};
        // Nine of the ten values are plain ints, so the compiler would not notice two swapped;
        // their order must follow Point's declaration.
        for (const auto& node : section.m_nodes)
            kept.points.push_back({node->m_pWave, node->m_nArrival, node->m_nPick2, node->m_nPick3,
                                   node->m_nPeak, node->m_nSpectrumIdx, node->m_nReadArrival,
                                   node->m_nReadPick2, node->m_nReadPick3, node->m_nReadPeak});
        const auto curves = curvesOf(section);
        for (std::size_t c = 0; c < curves.size(); ++c) kept.curves[c] = *curves[c];
        m_sections.push_back(std::move(kept));
    }
}

void WaveSnapshot::Restore(CVeltorDoc& doc) const {
    doc.m_fHighPass = m_fHighPass;
    doc.m_fLowPass = m_fLowPass;
    doc.m_bHighPass = m_bHighPass;
    doc.m_bLowPass = m_bLowPass;
    doc.m_fSpeedUpper = m_fSpeedUpper;
    doc.m_fSpeedLower = m_fSpeedLower;
    doc.m_bUseSpeedUpper = m_bUseSpeedUpper;
    doc.m_bUseSpeedLower = m_bUseSpeedLower;
    doc.m_nTimeCorr = m_nTimeCorr;
    for (const Section& kept : m_sections) {
        CSamList& section = *doc.m_pSections[static_cast<std::size_t>(kept.index)];
        // With 10 points kept and 8 present, 8 are restored; with 12 present, the last two stay as
        // they are.
        const std::size_t count = std::min(kept.points.size(), section.m_nodes.size());
        for (std::size_t p = 0; p < count; ++p) {
            const Point& from = kept.points[p];
            CSamNode& node = *section.m_nodes[p];
            node.m_pWave = from.wave;
            node.m_nArrival = from.arrival;
            node.m_nPick2 = from.pick2;
            node.m_nPick3 = from.pick3;
            node.m_nPeak = from.peak;
            node.m_nSpectrumIdx = from.spectrum;
            node.m_nReadArrival = from.readArrival;
            node.m_nReadPick2 = from.readPick2;
            node.m_nReadPick3 = from.readPick3;
            node.m_nReadPeak = from.readPeak;
        }
        const auto curves = curvesOf(section);
        for (std::size_t c = 0; c < curves.size(); ++c) *curves[c] = kept.curves[c];
    }
    doc.SetFileStanding(m_standing);
}
