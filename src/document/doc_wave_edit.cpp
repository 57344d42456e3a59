// The document's wave editing: the digital-filter and time-correction
// commands with their undo steps, shifting waves by the time correction,
// putting original waves back, normalising the points' zero-time delays,
// the first-peak pick and the undo and redo commands.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

#include "document/document_port.h"
#include "document/veltor_doc.h"
#include "model/index.h"
#include "model/wave_buffer.h"
#include "platform/messages.h"

namespace {

// Records the current section and every other shown section: the filter
// and time dialogs re-filter every shown section while they are open, so
// undo must be able to put all of them back.
void recordShownSections(CVeltorDoc& doc) {
    doc.m_undo.PushSamList(*doc.m_pSections[at(doc.m_nCurSection)], doc.m_nCurSection);
    for (int i = 0; i < kSectionCount; ++i)
        if (i != doc.m_nCurSection && doc.m_pSections[at(i)]->m_bShown)
            doc.m_undo.PushSamList(*doc.m_pSections[at(i)], i);
}

// Before undo or redo in the wave-train set the curve view forgets its
// inclination choice: a step that recorded the choice (the linear
// correction) then puts it back, any other step leaves none that could
// point past the section it restores.
void forgetSlopeChoice(CVeltorDoc& doc) {
    if (doc.Port().viewKind() == 0) doc.Port().clearTubeSlopeSelection();
}

// Points of the current section: what the wave train's scales are fitted to.
int currentPointCount(const CVeltorDoc& doc) {
    return isSectionIndex(doc.m_nCurSection) ? doc.m_pSections[at(doc.m_nCurSection)]->GetCount()
                                             : -1;
}

// After undo or redo: the wave train is redrawn when something was put
// back, keeping the user's zoom; only a grid of another size (a depth-grid
// correction taken back) fits its scales anew. Then the panel and every
// view follow.
void followHistory(CVeltorDoc& doc, bool changed, int pointsBefore) {
    DocumentPort& port = doc.Port();
    // A step of one section moves the others' values under a standard
    // judging the whole pile; the pile is judged as it now stands.
    if (changed) doc.ComputeCriticalValues();
    if (port.viewKind() == 0 && changed) {
        doc.m_bTrainDirty = 1;
        if (currentPointCount(doc) == pointsBefore)
            port.redrawView(PortView::WaveTrain);
        else
            port.initialUpdateAndDraw(PortView::WaveTrain);
    }
    doc.UpdateSectionPanel();
    port.refreshViews();
}

int clampPick(int value, int samples) { return std::clamp(value, 0, std::max(samples - 1, 0)); }

// The wave moved `diff` samples towards the end: the zero line in front, the
// samples that pass the end dropped; the point keeps its own length. A diff
// beyond the wave leaves only the zero line.
WaveBuffer delayedWave(const WaveBuffer& wave, int diff) {
    const int count = wave.size();
    const int lead = std::clamp(diff, 0, count);
    std::vector<uint16_t> moved(at(count), kWaveZeroLine);
    std::copy_n(wave.data(), count - lead, moved.begin() + lead);
    return WaveBuffer(std::move(moved));
}

}  // namespace

// --- commands ---

void CVeltorDoc::OnDigitalFilter() {
    if (m_nCurSection < 0) {
        Port().showMessage(msg::kFilterNeedsFile);
        return;
    }
    const auto filterSettings = [this] {
        return std::tuple(m_fHighPass, m_fLowPass, m_bHighPass, m_bLowPass, m_fHighPassInit,
                          m_fLowPassInit);
    };
    const auto before = filterSettings();
    m_undo.MarkStep(true);
    m_undo.PushFloat(&m_fHighPass);
    m_undo.PushFloat(&m_fLowPass);
    m_undo.PushBool(&m_bHighPass);
    m_undo.PushBool(&m_bLowPass);
    m_undo.PushFloat(&m_fHighPassInit);
    m_undo.PushFloat(&m_fLowPassInit);
    recordShownSections(*this);
    m_undo.MarkStep(false);
    // Cancel keeps what the dialog applied but leaves no step behind; so does
    // OK with the filter as it was (the waves filtered again come out as
    // they were): undo would change nothing.
    if (!Port().runFilterDialog(*this) || filterSettings() == before) m_undo.DiscardLastStep();
}

void CVeltorDoc::OnTimeCorrection() {
    if (m_nCurSection < 0) {
        Port().showMessage(msg::kOpenFileFirstFull);
        return;
    }
    m_undo.MarkStep(true);
    recordShownSections(*this);
    m_undo.PushInt(&m_nTimeCorr[at(m_nCurSection)]);
    m_undo.MarkStep(false);
    if (!Port().runTimeDialog(*this)) m_undo.DiscardLastStep();
}

void CVeltorDoc::OnEditUndo() {
    forgetSlopeChoice(*this);
    const int points = currentPointCount(*this);
    followHistory(*this, m_undo.Undo(true), points);
}

void CVeltorDoc::OnEditRedo() {
    forgetSlopeChoice(*this);
    const int points = currentPointCount(*this);
    followHistory(*this, m_undo.Redo(), points);
}

// --- original waves ---

void CVeltorDoc::RestoreSectionWaves() {
    if (!isSectionIndex(m_nCurSection)) return;
    const CSamList& section = *m_pSections[at(m_nCurSection)];
    for (const auto& node : section.m_nodes) {
        if (!node->HasWave() || node->m_pWaveOrig.isNull()) continue;
        const int count =
            std::min({section.m_nSamples, node->m_pWave.size(), node->m_pWaveOrig.size()});
        if (count <= 0) continue;
        if (count == node->m_pWave.size() && count == node->m_pWaveOrig.size()) {
            node->m_pWave = node->m_pWaveOrig;  // shared until either changes
        } else {
            std::copy_n(node->m_pWaveOrig.data(), count, node->m_pWave.mutableData());
        }
    }
}

void CVeltorDoc::RestoreAllWaves() {
    const int current = m_nCurSection;
    for (int i = 0; i < kSectionCount; ++i) {
        if (!m_pSections[at(i)]->m_bShown) continue;
        m_nCurSection = i;
        RestoreSectionWaves();
    }
    m_nCurSection = current;
}

// --- time correction ---

int CVeltorDoc::TimeCorrectionSamples() const {
    if (!isSectionIndex(m_nCurSection)) return 0;
    // Whole nanoseconds per sample, rounded: truncating would turn 0.7 us
    // (699.99998 ns in single precision) into 699, and a tiny interval into
    // a division by zero.
    const long long nanoseconds = std::llround(m_header.m_fSampleInterval * 1000.0f);
    if (nanoseconds <= 0) return 0;
    return static_cast<int>(static_cast<long long>(m_nTimeCorr[at(m_nCurSection)]) * 1000 /
                            nanoseconds);
}

void CVeltorDoc::ApplyTimeCorrection() {
    if (!isSectionIndex(m_nCurSection)) return;
    CSamList& section = *m_pSections[at(m_nCurSection)];
    const int shift = TimeCorrectionSamples();
    for (int i = section.m_nFirstPoint; i <= section.m_nLastPoint; ++i) {
        CSamNode* node = section.GetNode(i);
        if (node && node->HasWave()) ShiftPointWave(node, shift, false);
    }
    section.BuildPointCurves();
}

void CVeltorDoc::ShiftPointWave(CSamNode* node, int shift, bool keep) {
    if (!node) return;
    const int samples = m_header.m_nSamples;
    // Never past the point's own samples.
    const int count = std::min(samples, node->m_pWave.size());
    if (shift != 0 && count > 0) {
        uint16_t* wave = node->m_pWave.mutableData();
        const int moved = std::min(std::abs(shift), count);
        if (shift > 0) {
            std::copy(wave + moved, wave + count, wave);
            std::fill(wave + count - moved, wave + count, kWaveZeroLine);
        } else {
            std::copy_backward(wave, wave + count - moved, wave + count);
            std::fill(wave, wave + moved, kWaveZeroLine);
        }
    }
    node->m_nArrival = clampPick(node->m_nReadArrival - shift, samples);
    node->m_nPeak = clampPick(node->m_nReadPeak - shift, samples);
    node->m_nPick2 = clampPick(node->m_nReadPick2 - shift, samples);
    node->m_nPick3 = clampPick(node->m_nReadPick3 - shift, samples);
    if (!keep) return;
    node->m_nReadArrival = node->m_nArrival;
    node->m_nReadPeak = node->m_nPeak;
    node->m_nReadPick2 = node->m_nPick2;
    node->m_nReadPick3 = node->m_nPick3;
    if (node->m_pWave.isNull()) return;
    if (node->m_pWave.size() <= samples || node->m_pWaveOrig.size() < count) {
        node->m_pWaveOrig = node->m_pWave;
    } else {
        std::copy_n(node->m_pWave.data(), count, node->m_pWaveOrig.mutableData());
    }
}

// --- delay normalisation ---

void CVeltorDoc::NormalizeDelays() {
    const int samples = m_header.m_nSamples;
    // The current section's correction serves every section.
    const int correction = TimeCorrectionSamples();
    for (int i = 0; i < kSectionCount; ++i) {
        CSamList& section = *m_pSections[at(i)];
        if (!section.m_bShown) continue;
        m_pDelayBackup[at(i)] = std::make_unique<CSamList>(section);
        float d0 = 0.0f;
        if (section.CheckUniformDelay(d0)) continue;
        // Without a usable sample interval every time maps to sample 0, so
        // re-basing would move arrivals backwards: such a section keeps its
        // delays.
        if (std::fabs(section.m_fSampleInterval) <= 5e-6f) continue;

        for (const auto& node : section.m_nodes) {
            const float time =
                node->HasWave() ? static_cast<float>(node->m_nArrival) * section.m_fSampleInterval +
                                      node->m_fDelay
                                : 0.0f;
            const int arrival = section.TimeToIndex(time, d0);
            const int diff = arrival - node->m_nArrival;
            const bool moved = arrival != node->m_nArrival;
            node->m_nPick2 += diff;
            node->m_nPick3 += diff;
            node->m_nPeak += diff;
            node->m_nArrival = arrival;
            node->m_nReadArrival = node->m_nArrival + correction;
            node->m_nReadPick2 = node->m_nPick2 + correction;
            node->m_nReadPeak = node->m_nPeak + correction;
            node->m_nReadPick3 = node->m_nPick3 + correction;
            node->m_fDelay = d0;
            if (moved && node->HasWave()) {
                node->m_pWave = delayedWave(node->m_pWave, diff);
                node->m_pWaveOrig = node->m_pWave;
            }
            node->m_nArrival = clampPick(node->m_nArrival, samples);
            node->m_nPick2 = clampPick(node->m_nPick2, samples);
            node->m_nPick3 = clampPick(node->m_nPick3, samples);
            node->m_nPeak = clampPick(node->m_nPeak, samples);
        }
        section.m_fDelay = d0;
    }
}

void CVeltorDoc::RestoreDelays() {
    for (int i = 0; i < kSectionCount; ++i) {
        CSamList& section = *m_pSections[at(i)];
        const CSamList* backup = m_pDelayBackup[at(i)].get();
        // A section shown only after the normalisation has no backup; points
        // added or removed since leave only the indices present in both.
        if (!section.m_bShown || !backup) continue;
        const int count = std::min(section.GetCount(), backup->GetCount());
        for (int j = 0; j < count; ++j) {
            CSamNode& node = *section.m_nodes[at(j)];
            const CSamNode& from = *backup->m_nodes[at(j)];
            node.m_nArrival = node.m_nReadArrival = from.m_nArrival;
            node.m_nPick2 = node.m_nReadPick2 = from.m_nPick2;
            node.m_nPick3 = node.m_nReadPick3 = from.m_nPick3;
            node.m_nPeak = node.m_nReadPeak = from.m_nPeak;
            node.m_fDelay = from.m_fDelay;
            if (node.HasWave() && from.HasWave()) {
                node.m_pWave = from.m_pWave.fittedTo(node.m_pWave.size());
                node.m_pWaveOrig = node.m_pWave;
            }
        }
        section.m_fDelay = backup->m_fDelay;
        section.BuildPointCurves();
    }
}

// --- first peak ---

void CVeltorDoc::PickFirstPeak(int index, CSamList* section) {
    if (!section) return;
    CSamNode* node = section->GetNode(index);
    if (!node) return;
    // The amplitudes of the wave itself: a point whose amplitude was stored
    // by hand would otherwise show that value at its old peak sample, a
    // false extreme the search could stop beside.
    node->m_bAmpFromWave = true;
    const int count = node->m_pWave.size();
    std::vector<float> db(at(count));
    for (int i = 0; i < count; ++i) db[at(i)] = section->GetAmplitudeDbAt(node, i);

    if (node->m_nArrival == count - 1) {
        node->m_nPeak = node->m_nReadPeak = node->m_nArrival;
    } else {
        // The first local maximum after the arrival that is not on a flat.
        for (int i = std::max(node->m_nArrival + 1, 1); i <= count - 2; ++i) {
            const float before = db[at(i - 1)], here = db[at(i)], after = db[at(i + 1)];
            if (here >= before && here >= after && after != before) {
                node->m_nPeak = node->m_nReadPeak = i;
                break;
            }
        }
    }
}
