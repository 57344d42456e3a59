/*
 * Holds a section's points and works out their physical values from raw samples, indices and
 * section parameters. Times become sample indices when a point is added, and the getters turn
 * indices back into time, velocity and level, each building on the one before up to the point
 * class. Sample interval, samples per wave and amplitude divisor belong to the section, so
 * changing one changes the results of its points. Copying rebuilds the points and keeps the
 * analysed range, while appending extends that range.
 */
#include "model/sam_list.h"

#include <algorithm>
#include <cmath>

#include "signal/spectrum.h"

namespace {

// A curve array of the source, re-sized to twice `count` entries with the
// first `used` values taken over.
std::vector<float> copyCurve(const std::vector<float>& source, int count, int used) {
    // An empty source stays empty, because an empty vector means "not built". Otherwise 5 points
    // give 10 entries: 5 copied and 5 zero.
    if (source.empty()) return {};
    std::vector<float> curve(static_cast<std::size_t>(2 * count), 0.0f);
    const int taken = std::clamp(used, 0, static_cast<int>(source.size()));
    std::copy_n(source.begin(), taken, curve.begin());
    return curve;
}

}  // namespace

CSamList::CSamList(const CSamList& source) : CSamListFields(source) {
    m_nFirstPoint = -1;
    m_nLastPoint = -1;

    const int count = source.GetCount();
    // With fewer than two points the curves of the copy stay unbuilt, even if the source had them.
    if (count > 1) {
        m_pAmpCurve = copyCurve(source.m_pAmpCurve, count, count);
        m_pTimeCurve = copyCurve(source.m_pTimeCurve, count, count);
        m_pSpeedCurve = copyCurve(source.m_pSpeedCurve, count, count);
        m_pFreqCurve = copyCurve(source.m_pFreqCurve, count, count);
        m_pDepthCurve = copyCurve(source.m_pDepthCurve, count, count);
        // PSD values lie between neighbouring points, so there is one fewer to take over.
        m_pPsdCurve = copyCurve(source.m_pPsdCurve, count, count - 1);
        m_pClassCurve = copyCurve(source.m_pClassCurve, count, count);
        m_pDelayCurve = copyCurve(source.m_pDelayCurve, count, count);
    }

    // Every point is rebuilt with this section's samples per wave. A source
    // point may hold fewer samples than that: only what it holds is taken
    // (the rest is the zero line), and a placeholder stays without wave.
    m_nodes.reserve(static_cast<std::size_t>(count));
    for (const auto& from : source.m_nodes) {
        auto node = std::make_unique<CSamNode>(
            from->m_pWave, m_nSamples, from->m_fSourDepth, from->m_fDestDepth, from->m_fDistance,
            from->m_fGain, from->m_fDelay, from->m_nArrival, from->m_nPick2, from->m_nPick3,
            from->m_nPeak, from->m_fAmplitude);
        // These are assigned after construction, so the copy ends up with the source's values
        // whatever the constructor set.
        node->m_nSpectrumIdx = from->m_nSpectrumIdx;
        node->m_nReadArrival = from->m_nReadArrival;
        node->m_nReadPick2 = from->m_nReadPick2;
        node->m_nReadPeak = from->m_nReadPeak;
        node->m_bAmpFromWave = from->m_bAmpFromWave;
        node->m_fAmplitude = from->m_fAmplitude;
        if (node->HasWave() && !from->m_pWaveOrig.isNull())
            node->m_pWaveOrig = from->m_pWaveOrig.fittedTo(m_nSamples);
        // Added directly and not through AppendNode, which would move the analysed range; the
        // source's range is taken over below.
        m_nodes.push_back(std::move(node));
    }

    m_nFirstPoint = source.m_nFirstPoint;
    m_nLastPoint = source.m_nLastPoint;
}

CSamList& CSamList::operator=(const CSamList& source) {
    // The temporary selects the move assignment, so this does not call itself. The copy is
    // complete before the target changes, so an exception while copying leaves the target as it
    // was.
    if (this != &source) *this = CSamList(source);
    return *this;
}

// The fields keep their values, the analysed range included. AppendNode counts on from
// m_nLastPoint, so refilling with it needs both range ends set back to -1 first.
void CSamList::FreeAll() {
    m_nodes.clear();
    // Swapping with an empty vector gives up the storage and leaves the curve marked as not built.
    for (std::vector<float>* curve : {&m_pAmpCurve, &m_pTimeCurve, &m_pSpeedCurve, &m_pFreqCurve,
                                      &m_pDepthCurve, &m_pPsdCurve, &m_pClassCurve, &m_pDelayCurve})
        std::vector<float>().swap(*curve);
}

bool CSamList::operator==(const CSamList& other) const {
    // The cast selects the comparison of the plain fields; without it this operator would call
    // itself.
    if (!(static_cast<const CSamListFields&>(*this) == other)) return false;
    // Whole vectors are compared, spare entries included, so a built curve differs from one not
    // built even if the points agree.
    if (m_pAmpCurve != other.m_pAmpCurve || m_pTimeCurve != other.m_pTimeCurve ||
        m_pSpeedCurve != other.m_pSpeedCurve || m_pFreqCurve != other.m_pFreqCurve ||
        m_pDepthCurve != other.m_pDepthCurve || m_pPsdCurve != other.m_pPsdCurve ||
        m_pClassCurve != other.m_pClassCurve || m_pDelayCurve != other.m_pDelayCurve)
        return false;
    // The four-iterator form also compares the point counts, and the lambda compares the points
    // themselves, not their addresses.
    return std::equal(m_nodes.begin(), m_nodes.end(), other.m_nodes.begin(), other.m_nodes.end(),
                      [](const auto& a, const auto& b) { return *a == *b; });
}

void DeleteSamList(CSamList* section) { delete section; }

// --- the point list ---

CSamNode* CSamList::GetNode(int index) const {
    // This test must come first: with no points the upper bound of the clamp would be -1, below
    // its lower bound.
    if (m_nodes.empty()) return nullptr;
    return m_nodes[static_cast<std::size_t>(std::clamp(index, 0, GetCount() - 1))].get();
}

std::string TubePairName(const CSamList& section) {
    return std::to_string(section.m_nTube1 + 1) + "-" + std::to_string(section.m_nTube2 + 1);
}

CSamNode* CSamList::NodeAt(int index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return m_nodes[static_cast<std::size_t>(index)].get();
}

void CSamList::AppendNode(std::unique_ptr<CSamNode> node) {
    if (!node) return;
    m_nodes.push_back(std::move(node));
    if (m_nFirstPoint == -1) m_nFirstPoint = 0;
    // From -1..-1 the first point gives 0..0 and the second 0..1. A range already narrowed to 2..5
    // becomes 2..6, wherever the new point lies.
    ++m_nLastPoint;
}

void CSamList::AddPoint(const uint16_t* wave, int count, float sourDepth, float destDepth,
                        float distance, float gain, float delay, float arrivalTime,
                        float pick2Time, float peakTime, float amplitude) {
    // The conversion reads the section's sample interval and, for kSectionDelay, its delay, so
    // both must be set before points are added.
    const int arrival = TimeToIndex(arrivalTime, delay);
    AppendNode(std::make_unique<CSamNode>(wave, count, sourDepth, destDepth, distance, gain,
                                          delay, arrival, TimeToIndex(pick2Time, delay), arrival,
                                          TimeToIndex(peakTime, delay), amplitude));
}

int CSamList::TimeToIndex(float time, float delay) const {
    const float usedDelay = delay == kSectionDelay ? m_fDelay : delay;
    float q = 0.0f;
    if (m_fSampleInterval > 5e-6 || m_fSampleInterval < -5e-6)
        q = (time - usedDelay) / m_fSampleInterval;
    // A time far outside any wave (or not a number) must not overflow the
    // conversion to int.
    if (!(std::fabs(q) < 2.0e9f)) return 0;
    const int whole = static_cast<int>(q);  // toward zero
    // With interval 0.5 and delay 20, time 100 gives q = 160 and index 160. A q of 3.5 gives 3 and
    // 3.6 gives 4; a negative q such as -2.7 just loses its fraction and gives -2.
    return static_cast<double>(whole) + 0.5 < q ? whole + 1 : whole;
}

// --- per-point values ---

float CSamList::GetArrivalTime(const CSamNode* node) const {
    if (!node || !node->HasWave()) return 0.0f;
    // Index 100 at 0.5 us with a delay of 20 us gives 70 us. An unpicked arrival (index 0) gives
    // the bare delay, which is why GetVelocity tests the pick first.
    return static_cast<float>(node->m_nArrival) * m_fSampleInterval + node->m_fDelay;
}

float CSamList::GetVelocity(const CSamNode* node) const {
    if (!HasPickedArrival(node)) return 0.0f;
    const float time = GetArrivalTime(node);
    if (time == 0.0f) return 0.0f;
    // Metres per microsecond times 1000 are km/s: 0.6 m in 150 us gives 4 km/s. A negative time
    // gives a negative velocity, which HasVelocity turns down.
    return node->m_fDistance / time * 1000.0f;
}

int CSamList::CountUnpickedPoints() const {
    return static_cast<int>(std::ranges::count_if(m_nodes, [](const auto& node) {
        return node->HasWave() && !HasPickedArrival(node.get());
    }));
}

namespace {

// Volts of sample i of a point, or nullopt-like `fallback` when the point
// has no wave, the index lies outside the section's samples per wave (or the
// point's own buffer), or the gain is 0.
float sampleVolts(const CSamNode* node, int i, int samplesPerWave, float fallback) {
    if (!node || !node->HasWave() || i < 0 || i >= samplesPerWave || i >= node->m_pWave.size() ||
        node->m_fGain == 0.0f)
        return fallback;
    const float x = static_cast<float>(static_cast<int>(node->m_pWave[i]) - kWaveZeroLine);
    // A deflection of 1024 counts at gain 2 is 1024 * 2 / 2048 / 2 = 0.5 V.
    return x * 2.0f / 2048.0f / node->m_fGain;
}

}  // namespace

float CSamList::GetSampleMillivolts(const CSamNode* node, int i) const {
    // The fallback equals the 0 dB reference in GetAmplitudeDbAt, so a sample that cannot be read
    // comes out at about 0 dB while the divisor is off.
    float mv = sampleVolts(node, i, m_nSamples, 2.5e-8f) * 1000.0f;
    // A divisor of 0 from a corrupt file would turn every value infinite.
    if (m_bAmpDivisor && m_fAmpDivisor != 0.0f) mv /= m_fAmpDivisor;
    return mv;
}

float CSamList::GetSampleValue(int pointIndex, int i) const {
    float mv = sampleVolts(NodeAt(pointIndex), i, m_nSamples, 1e-6f) * 1000.0f;
    if (m_bAmpDivisor && m_fAmpDivisor != 0.0f) mv /= m_fAmpDivisor;
    return mv;
}

float CSamList::GetAmplitudeDbAt(const CSamNode* node, int i) const {
    if (!node) return 0.0f;
    // An amplitude not taken from the wave holds for the peak sample only, and is returned without
    // the divisor; other samples are worked out from the wave.
    if (!node->m_bAmpFromWave && i == node->m_nPeak) return node->m_fAmplitude;
    const float volts = GetSampleMillivolts(node, i) / 1000.0f;
    if (volts == 0.0f) return 0.0f;
    // Level above 2.5e-8 V: 0.0025 V is 100000 times that, hence 100 dB. The sign is dropped
    // first, and zero volts has already returned, as it has no logarithm.
    return static_cast<float>(20.0 * std::log10(std::fabs(volts) / 2.5e-8));
}

float CSamList::GetAmplitudeDb(const CSamNode* node) const {
    if (!node) return 0.0f;
    return GetAmplitudeDbAt(node, node->m_nPeak);
}

float CSamList::GetMainFrequency(CSamNode* node) const {
    if (!node || !node->HasWave()) return 0.0f;
    // The smaller of the two lengths keeps the transform inside the point's own buffer.
    const int count = std::min(m_nSamples, node->m_pWave.size());
    // A chosen spectrum line decides the frequency; the spectrum itself is
    // not kept here, so the transform would be wasted.
    if (node->m_nSpectrumIdx != -1)
        return count < 1 ? 0.0f : ForcedLineFrequency(node->m_nSpectrumIdx, m_fSampleInterval);
    // The spectrum holds 256 lines whatever the wave length.
    std::vector<float> spectrum(static_cast<std::size_t>(std::max(count, 256)));
    int peakLine = -1;
    const float kHz = MainFrequency(node->m_pWave.data(), count, m_fSampleInterval,
                                                spectrum.data(), &peakLine, node->m_nSpectrumIdx);
    // Once stored, the line makes later calls take the short path above. After a change of the
    // wave, the index must be set back to -1 for a new search.
    if (node->m_nSpectrumIdx == -1) node->m_nSpectrumIdx = peakLine;
    return kHz;
}

int CSamList::GetPointClass(const CSamNode* node, float speedCritical, float ampCritical) const {
    // Written as a negation so that a critical value that is not a number also gives class 0.
    if (!HasVelocity(node) || !(speedCritical > 0.0f)) return 0;
    return ClassifyPoint(speedCritical, ampCritical, GetVelocity(node), GetAmplitudeDb(node));
}
