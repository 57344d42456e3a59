#pragma once
// One section (the measurements between one pair of access tubes): its
// parameters, statistics and critical values, its points (deepest first) and
// the eight per-point curves. The section computes every per-point value the
// program shows: arrival time, velocity, amplitude, sample values, main
// frequency and class.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/sam_node.h"

// A delay argument of exactly this value stands for the section's m_fDelay.
inline constexpr float kSectionDelay = -9999.0f;

// Number of sections a pile holds (tube pairs and CT slots).
inline constexpr int kSectionCount = 18;
inline bool isSectionIndex(int index) { return index >= 0 && index < kSectionCount; }

// Largest depth grid a section may be extended to; a corrupt pile length or
// spacing would otherwise create millions of placeholder points.
inline constexpr int kMaxGridPoints = 100000;

// Smallest point spacing (m) a pile may carry; an opened file with less
// takes the fallback.
inline constexpr float kSmallestPointSpacing = 0.0005f;
inline constexpr float kFallbackPointSpacing = 0.05f;

// The section's own values (keyword-format column names in quotes), kept
// apart so that copying a section copies them in one step.
struct CSamListFields {
    int32_t m_nMeasureMode = 0;       // 0 receiver deeper, 1 shallower, -1 straight, -2 fan
    // A fan recorded with the transmitter held: opening swapped its depths so
    // that the moving receiver gives the point's depth, and a file written as
    // measured swaps them back.
    bool m_bFanTransmitterHeld = false;
    bool m_bShown = false;            // in use: shown and judged
    bool m_bHasData = false;          // holds data from the file
    int32_t m_nOutputState = -11;     // -11 never set, 1 in output, 0 excluded ("EnAnaly")
    int32_t m_nReadOutputState = -11; // the output state as read from the file
    int32_t m_nTube1 = 0;             // first tube, 0-based
    int32_t m_nTube2 = 0;             // second tube, 0-based
    float m_fSpacing = 0;             // tube spacing, m ("CrossD")
    float m_fGain = 0;                // section gain ("Gain")
    float m_fMeanGain = 0;            // mean non-zero gain of points with a wave
    float m_fZeroTime = 0;            // zero-time calibration, us ("T0(us)")
    float m_fSampleInterval = 0;      // us ("dT(us)")
    float m_fDelay = 0;               // common delay, us ("Delay")
    float m_fHighPass = 0;            // kHz ("FiltH")
    float m_fLowPass = 0;             // kHz ("FiltL")
    float m_fHeightDiff = 0;          // transducer height difference, m ("Sen_dH")
    float m_fDefect[10] = {-1.0f, -1.0f, -1.0f, -1.0f, -1.0f,
                           -1.0f, -1.0f, -1.0f, -1.0f, -1.0f};  // 5 starts, 5 ends, m; -1 none
    float m_fTubeDelay = 0;           // tube walls and water, us
    int32_t m_nSamples = 512;         // samples per wave ("DatLen")
    float m_fVavg = 0;                // km/s ("Vavg")
    float m_fVc = 0;                  // km/s, as stored in result files ("Vc")
    float m_fVsd = 0;                 // ("Vsd")
    float m_fVdis = 0;                // standard deviation / mean ("Vdis")
    int32_t m_nLevel = 0;             // ("Level")
    int32_t m_nType = 0;              // ("Type")
    float m_fVmin = 0;                // km/s ("Vmin")
    float m_fAavg = 0;                // dB ("Aavg")
    float m_fAc = 0;                  // dB, as stored in result files ("Ac")
    float m_fAmin = 0;                // dB ("Amin")
    float m_fAmpCritical = 0;         // dB, in use
    float m_fSpeedCritical = 0;       // km/s, in use
    int32_t m_nFirstPoint = -1;       // analysed range, inclusive; -1 none
    int32_t m_nLastPoint = -1;
    int32_t m_bAmpDivisor = 0;        // amplitude divisor switch
    float m_fAmpDivisor = 1.0f;       // mV values are divided by it when switched on

    // Every field equal (the points and curves are not compared).
    bool operator==(const CSamListFields&) const = default;
};

class CSamList : public CSamListFields {
public:
    CSamList() = default;
    // Deep copy: fields, curves (only when the source has two or more points),
    // then every point rebuilt from the source's working wave with this
    // section's samples per wave; waves are shared, not duplicated.
    CSamList(const CSamList& source);
    CSamList& operator=(const CSamList& source);
    CSamList(CSamList&&) noexcept = default;
    CSamList& operator=(CSamList&&) noexcept = default;
    ~CSamList() = default;

    // Same fields, curves and points (waves compared by their samples).
    bool operator==(const CSamList& other) const;

    // Deletes every point and drops the eight curves.
    void FreeAll();

    // --- the point list ---
    int GetCount() const { return static_cast<int>(m_nodes.size()); }
    // The point at `index` clamped into 0..count-1 (callers rely on it: an
    // index past either end gives the first or the last point); null only for
    // an empty section.
    CSamNode* GetNode(int index) const;
    // The point at `index`, or null when the index is outside the list.
    CSamNode* NodeAt(int index) const;
    // Takes ownership and appends at the tail; the analysed range grows by one
    // (0..0 after the first point).
    void AppendNode(std::unique_ptr<CSamNode> node);
    // Builds a point from times in us (converted with TimeToIndex and `delay`)
    // and appends it. Arrival and third pick both take the arrival index.
    void AddPoint(const uint16_t* wave, int count, float sourDepth, float destDepth,
                  float distance, float gain, float delay, float arrivalTime, float pick2Time,
                  float peakTime, float amplitude);

    // Sample index of `time` (us) after `delay` (kSectionDelay: the section's
    // own); nearest index, exact halves going down, truncated toward zero;
    // 0 for a sample interval within +-5e-6.
    int TimeToIndex(float time, float delay) const;

    // --- per-point values (a null point gives 0 where a fallback is noted) ---
    float GetArrivalTime(const CSamNode* node) const;  // us; 0 without wave
    // km/s; 0 (no velocity) for a point without wave, with its first arrival
    // not picked (index 0: the distance over the delay alone is no
    // measurement) or with time 0.
    float GetVelocity(const CSamNode* node) const;
    // Whether the point has a velocity: a wave, a picked arrival and a
    // distance. Only such points enter a section's statistics and get a class.
    bool HasVelocity(const CSamNode* node) const { return GetVelocity(node) > 0.0f; }
    // Whether the point has a wave with its first arrival picked (index
    // above 0): an arrival time was measured.
    static bool HasPickedArrival(const CSamNode* node) {
        return node && node->HasWave() && node->m_nArrival > 0;
    }
    // Points with a wave whose first arrival is not picked.
    int CountUnpickedPoints() const;
    // Sample i in mV; 2.5e-5 mV (before the divisor) for no wave, a zero gain
    // or i outside 0..m_nSamples-1.
    float GetSampleMillivolts(const CSamNode* node, int i) const;
    // Sample i of the point at an index in mV; 0.001 mV (before the divisor)
    // for every failing case, a bad point index included.
    float GetSampleValue(int pointIndex, int i) const;
    float GetAmplitudeDb(const CSamNode* node) const;            // dB at m_nPeak
    float GetAmplitudeDbAt(const CSamNode* node, int i) const;  // dB at sample i
    // Main frequency in kHz of the working wave; 0 without wave. Stores the
    // peak line found when the point's spectrum index is -1.
    float GetMainFrequency(CSamNode* node) const;
    // 0 (no class) for a point without velocity or without a velocity
    // critical value (0 or below: the standards' failure values), else
    // ClassifyPoint of its velocity and amplitude.
    int GetPointClass(const CSamNode* node, float speedCritical, float ampCritical) const;

    // --- curves: the array and its length; null and 0 when not built ---
    const float* GetTimeCurve(int& length) const;
    const float* GetVelocityCurve(int& length) const;
    const float* GetAmplitudeCurve(int& length) const;
    const float* GetFrequencyCurve(int& length) const;
    const float* GetClassCurve(int& length) const;
    const float* GetPsdCurve(int& length) const;  // one entry fewer than points

    // Builders: fill entry i from point i; a curve not yet built gets room for
    // twice the point count, zero-filled.
    void BuildTimeCurve();
    void BuildVelocityCurve();
    void BuildAmplitudeCurve();
    void BuildFrequencyCurve();
    void BuildDepthCurve();
    void BuildPsdCurve();
    void BuildClassCurve(float speedCritical, float ampCritical);
    void BuildDelayCurve();
    // Every curve that follows from the points alone: time, velocity,
    // amplitude, frequency, depth and PSD.
    void BuildPointCurves();
    // Recomputes amplitude, frequency, time and velocity of one point and the
    // PSD on both its sides (plain formula, no range rule; 0 beside a point
    // without a picked arrival time). The curves must
    // exist; an index outside the list does nothing.
    void UpdatePointCurves(int index);
    // m_fMeanGain = mean of the non-zero gains of points with a wave (kept
    // when there is none).
    void UpdateMeanGain();
    // Fresh zero-filled curves of twice the point count (none without points).
    void ReallocCurves();
    // True (and the first point's delay) when neighbouring point delays differ
    // by at most 1 us; else false and the smallest delay. Rebuilds the delay
    // curve. An empty section gives true and 0.
    bool CheckUniformDelay(float& delay);

    // --- depth grid ---
    // Fills the grid D, D-S, ... 0 with placeholder points where the section
    // has none. `measureMode` decides the receiver depth of placeholders.
    // Refuses (false, nothing changed) a grid of more than kMaxGridPoints
    // points or a spacing that is not positive; the caller tells the user.
    bool ExtendToDepth(float pileLength, float spacing, int measureMode);
    // Snaps `depth` onto the grid below the deepest point.
    void AlignDepthToStep(float& depth, float step) const;
    // Removes the points deeper than `depth` from the head of the list.
    void TrimBelowDepth(float depth);

    std::vector<std::unique_ptr<CSamNode>> m_nodes;  // deepest first; owned

    // Per-point curves; entry i belongs to point i. An empty vector is a curve
    // not built. Built curves hold twice the point count, zero-filled.
    std::vector<float> m_pAmpCurve;    // dB
    std::vector<float> m_pTimeCurve;   // us
    std::vector<float> m_pSpeedCurve;  // km/s
    std::vector<float> m_pFreqCurve;   // kHz
    std::vector<float> m_pDepthCurve;  // m
    std::vector<float> m_pPsdCurve;    // us^2/m, between point i and i+1
    std::vector<float> m_pClassCurve;  // 0..4
    std::vector<float> m_pDelayCurve;  // us

private:
    float PsdEntry(int j, bool zeroRules) const;
};

// Destroys a section held by pointer.
void DeleteSamList(CSamList* section);

// The section's tube pair as messages and captions name it: "1-2".
std::string TubePairName(const CSamList& section);

// How far a point at `deeper` m lies below one at `shallower` m, to the
// tenth of a millimetre (finer than any file holds a depth): the length a
// user reads off the two depths, not their float difference (4.0 − 3.4 is
// 0.5999999 in float), for the lengths a range gives the pile, the tested
// length worked out, and the depths of a range written alone below its top.
float DepthsApart(float deeper, float shallower);

// The tested length worked out from the analysed points holding a wave:
// the depths of the first and the last of them from both ends of the
// analysed range, apart. What a pile that holds no tested length of its own
// shows; none when the section has no points.
std::optional<float> WorkedOutTestedLength(const CSamList& section);

// The tested length a pile shows: its own (`held`, 0 or more: typed, read
// from a file that holds one, set with the analysed range), else the one
// worked out from the current section; below 0 when there is neither.
// Shown only: a pile holding none keeps holding none, so a grid correction
// or a save never takes the worked-out length for one somebody gave.
float ShownTestedLength(float held, const CSamList* current);

// Class 1 (sound) .. 4 of a velocity (km/s) and an amplitude (dB) against
// the critical values; each boundary belongs to the worse class.
int ClassifyPoint(float speedCritical, float ampCritical, float velocity, float amplitude);

// One class per row (point index) 0..n-1 over the sections in use among the
// pile's 18 (`sections` holds 18 pointers, null ones allowed); false, writing
// nothing, unless 1, 3 or 6 sections are in use.
bool CombinePileClass(const CSamList* const* sections, int* classes, int n);
