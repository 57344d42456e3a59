// The eight per-point curves of a section and the point classes.
#include <algorithm>
#include <cmath>

#include "model/sam_list.h"
#include "signal/spectrum.h"

namespace {

// Makes room for `entries` values: a curve not built (or one too short for
// the current points) gets twice that, zero-filled.
void ensureCurve(std::vector<float>& curve, int entries) {
    if (entries <= 0) return;
    // Growth discards the old values, so whoever calls this must fill the entries again. A curve
    // with enough room is left alone: built for 10 points, it holds 20 entries and is replaced
    // only when more than 20 are needed.
    if (curve.empty() || static_cast<int>(curve.size()) < entries)
        curve.assign(static_cast<std::size_t>(2 * entries), 0.0f);
}

const float* curveOut(const std::vector<float>& curve, int entries, int& length) {
    if (curve.empty()) {
        length = 0;
        return nullptr;
    }
    // The reported length follows the points, not the spare room. For an empty section the PSD
    // getter passes -1, which becomes 0.
    length = std::clamp(entries, 0, static_cast<int>(curve.size()));
    return curve.data();
}

}  // namespace

// --- access ---

const float* CSamList::GetTimeCurve(int& length) const {
    return curveOut(m_pTimeCurve, GetCount(), length);
}
const float* CSamList::GetVelocityCurve(int& length) const {
    return curveOut(m_pSpeedCurve, GetCount(), length);
}
const float* CSamList::GetAmplitudeCurve(int& length) const {
    return curveOut(m_pAmpCurve, GetCount(), length);
}
const float* CSamList::GetFrequencyCurve(int& length) const {
    return curveOut(m_pFreqCurve, GetCount(), length);
}
const float* CSamList::GetClassCurve(int& length) const {
    return curveOut(m_pClassCurve, GetCount(), length);
}
const float* CSamList::GetPsdCurve(int& length) const {
    return curveOut(m_pPsdCurve, GetCount() - 1, length);
}

// --- builders ---

void CSamList::BuildTimeCurve() {
    ensureCurve(m_pTimeCurve, GetCount());
    for (int i = 0; i < GetCount(); ++i) m_pTimeCurve[i] = GetArrivalTime(m_nodes[i].get());
}

void CSamList::BuildVelocityCurve() {
    ensureCurve(m_pSpeedCurve, GetCount());
    for (int i = 0; i < GetCount(); ++i) m_pSpeedCurve[i] = GetVelocity(m_nodes[i].get());
}

void CSamList::BuildAmplitudeCurve() {
    ensureCurve(m_pAmpCurve, GetCount());
    for (int i = 0; i < GetCount(); ++i) m_pAmpCurve[i] = GetAmplitudeDb(m_nodes[i].get());
}

void CSamList::BuildFrequencyCurve() {
    ensureCurve(m_pFreqCurve, GetCount());
    // Points still without a spectrum line need the transform: those with a
    // whole wave are measured several side by side (the same values as one
    // at a time); every other point takes the one-point path.
    std::vector<int> pending;
    std::vector<const uint16_t*> waves;
    for (int i = 0; i < GetCount(); ++i) {
        CSamNode* node = m_nodes[i].get();
        // Only a point holding all m_nSamples samples may join the batch, since one length is
        // passed for all its waves. Points with a line already chosen, a short wave or none go
        // through GetMainFrequency.
        if (node->HasWave() && node->m_nSpectrumIdx == -1 && m_nSamples >= 1 &&
            node->m_pWave.size() >= m_nSamples) {
            pending.push_back(i);
            // These are bare pointers into the points' waves, so the waves must stay untouched
            // until the batch call below is done.
            waves.push_back(node->m_pWave.data());
        } else {
            m_pFreqCurve[i] = GetMainFrequency(node);
        }
    }
    if (pending.empty()) return;
    std::vector<float> kHz(pending.size());
    std::vector<int> lines(pending.size(), -1);
    MainFrequencies(static_cast<int>(pending.size()), waves.data(), m_nSamples, m_fSampleInterval,
                    kHz.data(), lines.data());
    for (std::size_t k = 0; k < pending.size(); ++k) {
        // Result k belongs to point pending[k], not to point k, because points handled singly
        // leave gaps.
        m_pFreqCurve[static_cast<std::size_t>(pending[k])] = kHz[k];
        // Keeping the line found means the next build takes the frequency from it instead of
        // transforming again.
        m_nodes[static_cast<std::size_t>(pending[k])]->m_nSpectrumIdx = lines[k];
    }
}

void CSamList::BuildDepthCurve() {
    ensureCurve(m_pDepthCurve, GetCount());
    // PsdEntry divides by differences of this same depth, so the PSD fits the depth curve.
    for (int i = 0; i < GetCount(); ++i) m_pDepthCurve[i] = m_nodes[i]->m_fSourDepth;
}

// Each builder reads the points and not another curve, so their order is free. The class curve is
// left out because it needs critical values; it has to be rebuilt separately when those or the
// points change.
void CSamList::BuildPointCurves() {
    BuildTimeCurve();
    BuildVelocityCurve();
    BuildAmplitudeCurve();
    BuildFrequencyCurve();
    BuildDepthCurve();
    BuildPsdCurve();
}

void CSamList::BuildDelayCurve() {
    ensureCurve(m_pDelayCurve, GetCount());
    for (int i = 0; i < GetCount(); ++i) m_pDelayCurve[i] = m_nodes[i]->m_fDelay;
}

void CSamList::BuildClassCurve(float speedCritical, float ampCritical) {
    ensureCurve(m_pClassCurve, GetCount());
    for (int i = 0; i < GetCount(); ++i)
        m_pClassCurve[i] =
            static_cast<float>(GetPointClass(m_nodes[i].get(), speedCritical, ampCritical));
}

namespace {

// (t_j - t_j+1)^2 / (z_j - z_j+1), rounded half up to a whole number. Two
// points at one depth (which sorting merges away) give 0, not infinity.
float plainPsd(float timeAbove, float timeBelow, float depthAbove, float depthBelow) {
    // Points run deepest first, so the difference is normally positive. Times 210 and 200 us at
    // 10.25 and 10 m give 100 / 0.25 = 400.
    const float dz = depthAbove - depthBelow;
    if (dz == 0.0f) return 0.0f;
    const float dt = timeAbove - timeBelow;
    const float value = std::trunc(dt * dt / dz + 0.5f);
    // An overflow or an input that is not a number ends as 0 and does not reach the curve.
    return std::isfinite(value) ? value : 0.0f;
}

}  // namespace

// Entry j of the PSD curve: 0 where either point has no picked arrival time
// (no wave, or index 0), and with `zeroRules` also at the analysed range's
// end.
float CSamList::PsdEntry(int j, bool zeroRules) const {
    // Reads points j and j + 1, so j may go no further than the last point but one.
    const CSamNode* above = m_nodes[j].get();
    const CSamNode* below = m_nodes[j + 1].get();
    // At j == m_nLastPoint the pair joins the last analysed point to one outside the range.
    if ((zeroRules && j == m_nLastPoint) || !HasPickedArrival(above) || !HasPickedArrival(below))
        return 0.0f;
    return plainPsd(GetArrivalTime(above), GetArrivalTime(below), above->m_fSourDepth,
                    below->m_fSourDepth);
}

void CSamList::BuildPsdCurve() {
    // With one point or none this is 0 or -1; then no room is made and the loop does not run.
    const int entries = GetCount() - 1;
    ensureCurve(m_pPsdCurve, entries);
    for (int j = 0; j < entries; ++j) m_pPsdCurve[j] = PsdEntry(j, true);
}

void CSamList::UpdatePointCurves(int index) {
    CSamNode* node = NodeAt(index);
    if (!node) return;
    const int count = GetCount();
    // A curve that has to be made here holds zeros for the other points, so this does not replace
    // a full build.
    for (std::vector<float>* curve : {&m_pAmpCurve, &m_pFreqCurve, &m_pTimeCurve, &m_pSpeedCurve})
        ensureCurve(*curve, count);
    ensureCurve(m_pPsdCurve, count - 1);

    m_pAmpCurve[index] = GetAmplitudeDb(node);
    m_pFreqCurve[index] = GetMainFrequency(node);
    m_pTimeCurve[index] = GetArrivalTime(node);
    m_pSpeedCurve[index] = GetVelocity(node);
    // A point takes part in two pairs: changing point 5 of 10 rewrites entries 4 and 5, while the
    // first and last points have one pair each. Passing false means the entry at the range end
    // gets its plain value here, whereas BuildPsdCurve sets it to 0.
    if (index > 0) m_pPsdCurve[index - 1] = PsdEntry(index - 1, false);
    if (index + 1 < count) m_pPsdCurve[index] = PsdEntry(index, false);
}

void CSamList::UpdateMeanGain() {
    float sum = 0.0f;
    int used = 0;
    for (const auto& node : m_nodes) {
        // Gains of 2, 0 and 4 give a mean of 3, as the zero counts neither in the sum nor in the
        // number.
        if (!node->HasWave() || node->m_fGain == 0.0f) continue;
        sum += node->m_fGain;
        ++used;
    }
    if (used > 0) m_fMeanGain = sum / static_cast<float>(used);
}

void CSamList::ReallocCurves() {
    const int count = GetCount();
    for (std::vector<float>* curve :
         {&m_pAmpCurve, &m_pTimeCurve, &m_pSpeedCurve, &m_pFreqCurve, &m_pDepthCurve, &m_pPsdCurve,
          &m_pClassCurve, &m_pDelayCurve}) {
        if (count > 0)
            curve->assign(static_cast<std::size_t>(2 * count), 0.0f);
        else
            std::vector<float>().swap(*curve);
    }
}

bool CSamList::CheckUniformDelay(float& delay) {
    BuildDelayCurve();
    if (m_nodes.empty()) {
        delay = 0.0f;
        return true;
    }
    float smallest = m_nodes.front()->m_fDelay;
    bool uniform = true;
    for (int i = 0; i + 1 < GetCount(); ++i) {
        // Only neighbours are compared, so a slow drift passes: 10, 10.8 and 11.6 us count as
        // uniform and give 10, while 10, 12 and 9 do not and give 9.
        if (std::fabs(m_nodes[i]->m_fDelay - m_nodes[i + 1]->m_fDelay) > 1.0f) uniform = false;
        smallest = std::min(smallest, m_nodes[i + 1]->m_fDelay);
    }
    delay = uniform ? m_nodes.front()->m_fDelay : smallest;
    return uniform;
}

// --- classes ---

int ClassifyPoint(float speedCritical, float ampCritical, float velocity, float amplitude) {
    // Widened to double so that the limits are not rounded to float before the comparison.
    const double vc = speedCritical, ac = ampCritical, v = velocity, a = amplitude;
    // With critical values 4 km/s and 100 dB, 3.6 km/s lies between 3.4 and 3.7 and gives class 2,
    // while 97 dB is above 96 and gives 1; the worse one, 2, is returned. A value that is not a
    // number fails every comparison and gives 4.
    const int byVelocity = v > 0.925 * vc ? 1 : v > 0.85 * vc ? 2 : v > 0.75 * vc ? 3 : 4;
    const int byAmplitude = a > ac - 4.0 ? 1 : a > ac - 8.0 ? 2 : a > ac - 12.0 ? 3 : 4;
    return std::max(byVelocity, byAmplitude);
}

namespace {

// Class of point `row` from a section's class curve; rows the curve does not
// reach count as 0, like the zero-filled entries past the last point.
int classAt(const CSamList& section, int row) {
    const std::vector<float>& curve = section.m_pClassCurve;
    if (row < 0 || row >= static_cast<int>(curve.size())) return 0;
    return static_cast<int>(curve[static_cast<std::size_t>(row)]);
}

}  // namespace

// Reads the class curves as they stand, so BuildClassCurve must have run for each section in use;
// a curve not built counts as class 0.
bool CombinePileClass(const CSamList* const* sections, int* classes, int n) {
    if (!sections || !classes) return false;
    std::vector<const CSamList*> inUse;
    for (int k = 0; k < kSectionCount; ++k)
        if (sections[k] && sections[k]->m_bShown) inUse.push_back(sections[k]);
    const int m = static_cast<int>(inUse.size());
    if (m != 1 && m != 3 && m != 6) return false;

    for (int j = 0; j < n; ++j) {
        bool placeholder = false;
        for (const CSamList* section : inUse) {
            const CSamNode* node = section->GetNode(j);
            // GetNode clamps, so past the end it would give the last point again; the test against
            // m_nLastPoint keeps rows beyond a section's analysed range from counting as
            // placeholders.
            if (section->m_nLastPoint >= j && node && !node->HasWave()) placeholder = true;
        }
        if (placeholder) {
            // One point without a wave in any section in use puts the whole row in the worst
            // class.
            classes[j] = 4;
            continue;
        }
        int c[6] = {};
        for (int k = 0; k < m; ++k) c[k] = classAt(*inUse[k], j);
        const auto [low, high] = std::minmax_element(c, c + m);
        const int spread = *high - *low;
        if (m == 1) {
            classes[j] = c[0];
        } else if (m == 3) {
            // Classes 1, 1, 2 differ by one and give (4 + 2) / 3 = 2, the mean rounded up. With a
            // spread of two or more even a whole mean moves up: 1, 2, 3 gives 1 + 6 / 3 = 3.
            const float sum = static_cast<float>(c[0] + c[1] + c[2]);
            classes[j] = spread >= 2 ? 1 + static_cast<int>(sum / 3.0f)
                                     : static_cast<int>((sum + 2.0f) / 3.0f);
        } else {
            // The fifth and sixth sections in use, in slot order, enter as their mean rounded up,
            // counted twice: 1 and 2 give 2.
            const int half = static_cast<int>(static_cast<float>(c[4] + c[5] + 1) * 0.5f);
            // Classes 1, 1, 1, 1, 1, 2 give 4 + 2 * 2 = 8 and (8 + 4) / 6 = 2. With the 2 among
            // the first four the sum is 7 and the result stays 1, so the order of the sections
            // matters.
            const float sum = static_cast<float>(c[0] + c[1] + c[2] + c[3] + 2 * half);
            classes[j] = spread >= 2 ? 1 + static_cast<int>(sum / 6.0f)
                                     : static_cast<int>((sum + 4.0f) / 6.0f);
        }
    }
    return true;
}
