/*
 * Applies hand edits to one point of the current section. An edit first looks up its point and
 * returns false, with nothing touched, when there is none; it then records the section for undo,
 * changes the node and ends in RecomputePoint, which brings the curves and the judgement in line.
 * The recording has to come before the first change, or undo would bring back the edited state.
 * Copying only fills the document's copied node, so it neither records nor recomputes.
 */
#include "document/point_edit.h"

#include <algorithm>
#include <cstddef>
#include <memory>

#include "document/current_section.h"
#include "document/document_port.h"
#include "document/section_judgement.h"
#include "document/veltor_doc.h"
#include "model/index.h"
#include "platform/messages.h"

namespace {

// The point of the current section that a hand pick may change: it exists
// and holds a wave.
CSamNode* pickablePoint(CVeltorDoc& doc, int point) {
    CSamList* section = currentSection(doc);
    CSamNode* node = section ? section->NodeAt(point) : nullptr;
    return node && node->HasWave() ? node : nullptr;
}

// Samples a pick may address: those the point holds, and no more than the
// pile's samples per wave.
int pickLimit(const CVeltorDoc& doc, const CSamNode& node) {
    const int samples = doc.m_header.m_nSamples > 0 ? doc.m_header.m_nSamples : node.m_pWave.size();
    // At least 1, so that the upper bound in clampedPick never falls below 0, which std::clamp
    // does not allow. With 512 samples in the header and 400 in the wave the limit is 400, and a
    // pick at 450 lands on 399.
    return std::max(1, std::min(samples, node.m_pWave.size()));
}

int clampedPick(const CVeltorDoc& doc, const CSamNode& node, int sample) {
    return std::clamp(sample, 0, pickLimit(doc, node) - 1);
}

void finishEdit(CVeltorDoc& doc, int point) { RecomputePoint(doc, doc.m_nCurSection, point); }

}  // namespace

int AsReadPick(const CVeltorDoc& doc, int pick) { return pick + doc.TimeCorrectionSamples(); }

bool PickArrivalByHand(CVeltorDoc& doc, int point, int sample, ArrivalClick click) {
    CSamNode* node = pickablePoint(doc, point);
    if (!node) return false;
    recordCurrentSection(doc);
    const int k = clampedPick(doc, *node, sample);
    const bool enhanced = doc.m_header.m_bWaveEnhance != 0;
    node->m_nArrival = k;
    node->m_nPick2 = k;
    if (!enhanced) node->m_nPick3 = k;
    node->m_nReadArrival = AsReadPick(doc, node->m_nArrival);
    node->m_nReadPick2 = AsReadPick(doc, node->m_nPick2);
    if (click == ArrivalClick::Trace && !enhanced)
        node->m_nReadPick3 = AsReadPick(doc, node->m_nPick3);
    // The search may move m_nPeak, so the peak's reference is taken only after it.
    if (doc.m_bAmpFollowsTime) doc.PickFirstPeak(point, currentSection(doc));
    node->m_nReadPeak = AsReadPick(doc, node->m_nPeak);
    finishEdit(doc, point);
    return true;
}

bool PickPeakByHand(CVeltorDoc& doc, int point, int sample) {
    CSamNode* node = pickablePoint(doc, point);
    if (!node) return false;
    recordCurrentSection(doc);
    node->m_nPeak = clampedPick(doc, *node, sample);
    node->m_bAmpFromWave = true;
    node->m_nReadPeak = AsReadPick(doc, node->m_nPeak);
    finishEdit(doc, point);
    return true;
}

bool PickSpectrumPeakByHand(CVeltorDoc& doc, int point, int line) {
    CSamNode* node = pickablePoint(doc, point);
    if (!node) return false;
    recordCurrentSection(doc);
    node->m_nSpectrumIdx = clampedPick(doc, *node, line);
    finishEdit(doc, point);
    return true;
}

void RecomputePoint(CVeltorDoc& doc, int sectionIndex, int point) {
    if (sectionIndex < 0 || sectionIndex >= kSectionCount) return;
    CSamList& section = *doc.m_pSections[at(sectionIndex)];
    if (!section.NodeAt(point)) return;
    if (section.m_pTimeCurve.empty()) {
        // A section whose curves were never built gets all of them.
        section.ReallocCurves();
        section.BuildAmplitudeCurve();
        section.BuildTimeCurve();
        section.BuildFrequencyCurve();
        section.BuildVelocityCurve();
        section.BuildDepthCurve();
    } else {
        section.UpdatePointCurves(point);
    }
    // Built whole even for one edited point: a PSD value compares neighbouring points, so a
    // changed time reaches beyond its own.
    section.BuildPsdCurve();
    if (doc.m_pAlgorithm) JudgeSection(doc, sectionIndex);
}

bool CopyCurrentPoint(CVeltorDoc& doc) {
    CSamList* section = currentSection(doc);
    const CSamNode* current = section ? section->NodeAt(doc.m_nCurPoint) : nullptr;
    if (!current) return false;
    doc.m_pCopiedNode = std::make_unique<CSamNode>(*current);
    doc.m_bCanPaste = true;
    doc.Port().showStatusText(msg::kCopyDone);
    return true;
}

bool PasteOverCurrentPoint(CVeltorDoc& doc) {
    CSamList* section = currentSection(doc);
    if (!section) return false;
    if (!doc.m_bCanPaste || !doc.m_pCopiedNode) {
        doc.Port().showStatusText(msg::kPasteNothing);
        return false;
    }
    const int point = doc.m_nCurPoint;
    const CSamNode* current = section->NodeAt(point);
    if (!current) return false;
    recordCurrentSection(doc);
    // A fresh node for each paste leaves the copied one with the document, ready to be pasted
    // again.
    auto pasted = std::make_unique<CSamNode>(*doc.m_pCopiedNode);
    // Both depths are read before the assignment below replaces the node that `current` points to;
    // after it the pointer must not be used.
    pasted->m_fSourDepth = current->m_fSourDepth;
    pasted->m_fDestDepth = current->m_fDestDepth;
    section->m_nodes[at(point)] = std::move(pasted);
    finishEdit(doc, point);
    doc.Port().showStatusText(msg::kPasteDone);
    return true;
}
