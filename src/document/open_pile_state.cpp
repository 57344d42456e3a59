/*
 * Takes a snapshot of a document's pile and later writes it back over the same pile reopened. The
 * constructor copies the headers, settings and view values, and for each section its values,
 * curves and points, but for each working wave only a length and a hash. PutBack then goes section
 * by section: the reopened waves are checked against those lengths and hashes, and only a section
 * that matches throughout is rebuilt around them. The snapshot must therefore be taken before the
 * reopening and put back after it.
 */
#include "document/open_pile_state.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string_view>

#include "document/veltor_doc.h"

namespace {

// The position in this list is also the index into Section::curves, for saving and for restoring
// alike. That array has room for eight, so a curve added here needs it enlarged too, or the copy
// loops run past its end.
constexpr std::array kSectionCurves = {&CSamList::m_pAmpCurve,   &CSamList::m_pTimeCurve,
                                       &CSamList::m_pSpeedCurve, &CSamList::m_pFreqCurve,
                                       &CSamList::m_pDepthCurve, &CSamList::m_pPsdCurve,
                                       &CSamList::m_pClassCurve, &CSamList::m_pDelayCurve};

// Tells one wave's samples from another's.
std::size_t sumOf(const WaveBuffer& wave) {
    // Hashes the raw bytes, two per sample: a wave of 500 samples gives 1000 bytes. std::hash is
    // only sure to repeat its result within one run of the program, so the sum must not be stored
    // in a file.
    const std::string_view bytes(reinterpret_cast<const char*>(wave.data()),
                                 static_cast<std::size_t>(wave.size()) * sizeof(uint16_t));
    return std::hash<std::string_view>{}(bytes);
}

}  // namespace

// Initialising `fields` from the section copies just its CSamListFields base; curves and points
// follow separately.
OpenPileState::Section::Section(const CSamList& section) : fields(section) {
    for (std::size_t c = 0; c < kSectionCurves.size(); ++c) curves[c] = section.*kSectionCurves[c];
    points.reserve(section.m_nodes.size());
    waves.reserve(section.m_nodes.size());
    for (const auto& node : section.m_nodes) {
        // The copy constructor gives the point its working wave in all three
        // buffers; those holding other samples are kept, the rest dropped.
        CSamNode& point = points.emplace_back(*node);
        // Added before the test for a wave, so that `waves` and `points` keep the same indices; a
        // point without a wave leaves its entry at size -1.
        Wave& wave = waves.emplace_back();
        point.m_pWave.reset();
        point.m_pWaveOrig = node->m_pWaveOrig;
        point.m_pWaveCopy = node->m_pWaveCopy;
        if (!node->HasWave()) continue;
        wave.size = node->m_pWave.size();
        wave.sum = sumOf(node->m_pWave);
        wave.referenceIsWave = node->m_pWaveOrig == node->m_pWave;
        wave.copyIsWave = node->m_pWaveCopy == node->m_pWave;
        if (wave.referenceIsWave) point.m_pWaveOrig.reset();
        if (wave.copyIsWave) point.m_pWaveCopy.reset();
    }
}

// Every check comes before the first change to `reopened`, so a section is either replaced whole
// or left as it was read.
void OpenPileState::Section::PutBackOver(CSamList& reopened) const {
    // A section without a wave is no section of the file (files/
    // listed_sections.h): it comes back as no points at all.
    const bool withoutWaves =
        std::ranges::all_of(waves, [](const Wave& wave) { return wave.size < 0; });
    const bool unlisted = withoutWaves && reopened.m_nodes.empty();
    if (!unlisted && reopened.m_nodes.size() != points.size()) return;
    // A file may hold a wave padded to its own length.
    std::vector<WaveBuffer> working(points.size());
    // An unlisted section has no reopened nodes to index, so its points skip the comparison and
    // come back without working waves.
    for (std::size_t p = 0; p < points.size() && !unlisted; ++p) {
        const WaveBuffer& read = reopened.m_nodes[p]->m_pWave;
        if (read.isNull() != (waves[p].size < 0)) return;
        if (read.isNull()) continue;
        // Fitted to the remembered length before hashing: a wave of 500 samples that reads back as
        // 512 would otherwise give another sum and be refused.
        working[p] = read.fittedTo(waves[p].size);
        if (sumOf(working[p]) != waves[p].sum) return;
    }
    CSamList section;
    static_cast<CSamListFields&>(section) = fields;
    for (std::size_t c = 0; c < kSectionCurves.size(); ++c) section.*kSectionCurves[c] = curves[c];
    section.m_nodes.reserve(points.size());
    for (std::size_t p = 0; p < points.size(); ++p) {
        auto point = std::make_unique<CSamNode>(points[p]);
        point->m_pWave = working[p];
        // A buffer dropped in the constructor because it equalled the working wave is filled from
        // that wave again; one that differed comes from the snapshot.
        point->m_pWaveOrig = waves[p].referenceIsWave ? working[p] : points[p].m_pWaveOrig;
        point->m_pWaveCopy = waves[p].copyIsWave ? working[p] : points[p].m_pWaveCopy;
        section.m_nodes.push_back(std::move(point));
    }
    reopened = std::move(section);
}

OpenPileState::OpenPileState(const CVeltorDoc& doc)
    : m_header(doc.m_header),
      m_outHeader(doc.m_outHeader),
      m_unkeptBaseline(doc.m_unkeptBaseline),
      m_nCurSection(doc.m_nCurSection),
      m_nCurPoint(doc.m_nCurPoint),
      m_nSpanZoom(doc.m_nSpanZoom),
      m_nOutCurSection(doc.m_nOutCurSection),
      m_nOutCurPoint(doc.m_nOutCurPoint),
      m_nTimeCorr(doc.m_nTimeCorr),
      m_strDepthCorr(doc.m_strDepthCorr),
      m_bHighPass(doc.m_bHighPass),
      m_bLowPass(doc.m_bLowPass),
      m_nDelayNormalized(doc.m_nDelayNormalized),
      m_polylines(doc.m_polylines),
      m_nFileClass(doc.m_nFileClass),
      m_storedJudgement(doc.m_storedJudgement),
      m_bCheckSavesReopen(doc.m_bCheckSavesReopen),
      m_bObliqueView(doc.m_bObliqueView),
      m_fDepthScale(doc.m_fDepthScale),
      m_nZoomLevel(doc.m_nZoomLevel),
      m_bZoomedByFit(doc.m_bZoomedByFit),
      m_nTrainScroll(doc.m_nTrainScroll),
      m_bTrainPending(doc.m_bTrainPending) {
    m_sections.reserve(doc.m_pSections.size());
    for (std::size_t i = 0; i < doc.m_pSections.size(); ++i) {
        m_sections.emplace_back(*doc.m_pSections[i]);
        // Keeps the base values alone; the points and curves of the analysis copy are not part of
        // the snapshot.
        m_outSections[i] = *doc.m_pOutSections[i];
    }
}

void OpenPileState::PutBack(CVeltorDoc& doc) const {
    doc.m_header = m_header;
    doc.m_outHeader = m_outHeader;
    doc.m_unkeptBaseline = m_unkeptBaseline;
    for (std::size_t i = 0; i < m_sections.size(); ++i) {
        // Into the document's section objects themselves, which live as
        // long as it.
        m_sections[i].PutBackOver(*doc.m_pSections[i]);
        // The cast limits the assignment to the values, leaving the analysis copy's points and
        // curves untouched. It happens even when PutBackOver left the working section as reopened.
        static_cast<CSamListFields&>(*doc.m_pOutSections[i]) = m_outSections[i];
    }
    doc.m_nCurSection = m_nCurSection;
    doc.m_nCurPoint = m_nCurPoint;
    doc.m_nSpanZoom = m_nSpanZoom;
    doc.m_nOutCurSection = m_nOutCurSection;
    doc.m_nOutCurPoint = m_nOutCurPoint;
    doc.m_nTimeCorr = m_nTimeCorr;
    doc.m_strDepthCorr = m_strDepthCorr;
    doc.m_bHighPass = m_bHighPass;
    doc.m_bLowPass = m_bLowPass;
    doc.m_nDelayNormalized = m_nDelayNormalized;
    doc.m_polylines = m_polylines;
    doc.m_nFileClass = m_nFileClass;
    doc.m_storedJudgement = m_storedJudgement;
    doc.m_bCheckSavesReopen = m_bCheckSavesReopen;
    doc.m_bObliqueView = m_bObliqueView;
    PutBackTrainZoom(doc);
}

void OpenPileState::PutBackTrainZoom(CVeltorDoc& doc) const {
    doc.m_fDepthScale = m_fDepthScale;
    doc.m_nZoomLevel = m_nZoomLevel;
    doc.m_bZoomedByFit = m_bZoomedByFit;
    doc.m_nTrainScroll = m_nTrainScroll;
    doc.m_bTrainPending = m_bTrainPending;
}
