#pragma once
// One measuring point of a section: the wave received at one depth step with
// the transducer depths, the gain, the picked sample indices and the stored
// values that go with them. Every value shown for a point is computed from
// this record by its section (CSamList).
#include <cstdint>

#include "model/wave_buffer.h"

// Longest wave a point keeps; a longer one leaves the point without wave.
inline constexpr int kMaxKeptSamples = 1024;

class CSamNode {
public:
    // All numbers 0, no wave, amplitude taken from the wave, spectrum index 0.
    CSamNode() = default;
    // Builds a point from `count` samples at `wave` (may be null). The wave is
    // kept only when `wave` is not null and count <= 1024; every other value
    // is set either way. Spectrum index -1, references = picks.
    CSamNode(const uint16_t* wave, int count, float sourDepth, float destDepth, float distance,
             float gain, float delay, int arrival, int pick2, int pick3, int peak,
             float amplitude);
    // As above, sharing the samples of an existing buffer instead of copying
    // (a buffer of another length is cut or padded with 2048 to `count`).
    CSamNode(const WaveBuffer& wave, int count, float sourDepth, float destDepth, float distance,
             float gain, float delay, int arrival, int pick2, int pick3, int peak,
             float amplitude);

    // A copy holds the source's working wave in all three buffers (its copy
    // and original buffers are not taken), and every other field as is.
    CSamNode(const CSamNode& source);
    CSamNode& operator=(const CSamNode& source);
    CSamNode(CSamNode&&) noexcept = default;
    CSamNode& operator=(CSamNode&&) noexcept = default;
    ~CSamNode() = default;

    // Empties a point that has a wave: drops the three buffers and zeroes the
    // count, receiver depth, gain, picks, references, spectrum index, stored
    // frequency, PSD, amplitude and delays. Transmitter depth and distance stay,
    // so the point keeps its place in the section. A point without wave is
    // left alone.
    void Clear();

    bool HasWave() const { return !m_pWave.isNull(); }
    // Every field equal, waves by their samples.
    bool operator==(const CSamNode&) const = default;

    int32_t m_nCount = 0;       // samples the point was built with
    WaveBuffer m_pWave;         // working wave; null = no wave
    WaveBuffer m_pWaveCopy;     // second copy, filled like the working wave
    WaveBuffer m_pWaveOrig;     // original wave, the source of restores
    float m_fSourDepth = 0;     // transmitter depth, m: the point's depth
    float m_fDestDepth = 0;     // receiver depth, m
    float m_fGain = 0;          // gain; sample values are divided by it
    int32_t m_nArrival = 0;     // first-arrival sample index
    int32_t m_nPick2 = 0;       // second pick index
    int32_t m_nPick3 = 0;       // third pick index
    int32_t m_nPeak = 0;        // first-peak index, where the amplitude is read
    bool m_bAmpFromWave = true; // true: amplitude from the wave at m_nPeak
    float m_fReadFreq = 0;      // main frequency stored in the file, kHz
    float m_fReadPsd = 0;       // PSD stored in the file
    int32_t m_nSpectrumIdx = 0; // spectrum line of the main-frequency peak; -1 none yet
    int32_t m_nReadArrival = 0; // reference of the first-arrival index
    int32_t m_nReadPick2 = 0;   // reference of the second pick
    int32_t m_nReadPeak = 0;    // reference of the first-peak index
    int32_t m_nReadPick3 = 0;   // reference of the third pick
    float m_fDistance = 0;      // transducer distance, m (the velocity's path)
    float m_fAmplitude = 0;     // stored amplitude, dB
    float m_fDelay = 0;         // delay added to arrival times, us
    float m_fReadDelay = 0;     // the delay the point was built with, us
};
