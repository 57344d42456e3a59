/*
 * Builds, copies and empties the record of one measuring point. The pointer constructor wraps its
 * samples in a WaveBuffer and delegates to the buffer constructor, which sets the fields and fits
 * the wave to the count. Copy construction goes through the assignment operator, so a field added
 * to the class must be added there too or copies keep its default. The three wave buffers start
 * out sharing one block and part only when one is written through mutableData().
 */
#include "model/sam_node.h"

CSamNode::CSamNode(const uint16_t* wave, int count, float sourDepth, float destDepth,
                   float distance, float gain, float delay, int arrival, int pick2, int pick3,
                   int peak, float amplitude)
    : CSamNode(wave && count <= kMaxKeptSamples ? WaveBuffer(wave, count) : WaveBuffer(), count,
               sourDepth, destDepth, distance, gain, delay, arrival, pick2, pick3, peak,
               amplitude) {}

CSamNode::CSamNode(const WaveBuffer& wave, int count, float sourDepth, float destDepth,
                   float distance, float gain, float delay, int arrival, int pick2, int pick3,
                   int peak, float amplitude)
    : m_nCount(count),
      m_fSourDepth(sourDepth),
      m_fDestDepth(destDepth),
      m_fGain(gain),
      m_nArrival(arrival),
      m_nPick2(pick2),
      m_nPick3(pick3),
      m_nPeak(peak),
      m_nSpectrumIdx(-1),
      m_nReadArrival(arrival),
      m_nReadPick2(pick2),
      m_nReadPeak(peak),
      m_nReadPick3(pick3),
      m_fDistance(distance),
      m_fAmplitude(amplitude),
      m_fDelay(delay),
      m_fReadDelay(delay) {
    // A longer wave than the point may keep leaves it without wave. The
    // buffers hold exactly the point's count, so that nobody reading
    // m_nCount samples runs past their end.
    if (!wave.isNull() && count >= 0 && count <= kMaxKeptSamples) {
        // Shares a buffer that already has `count` samples, else makes a new one: 600 samples with
        // count 512 keep the first 512.
        m_pWave = wave.fittedTo(count);
        m_pWaveCopy = m_pWave;
        m_pWaveOrig = m_pWave;
    }
}

CSamNode::CSamNode(const CSamNode& source) { *this = source; }

CSamNode& CSamNode::operator=(const CSamNode& source) {
    if (this == &source) return *this;
    // m_nCount may exceed the limit, since it is kept even when the wave is dropped; the copy then
    // takes the count but no wave.
    const WaveBuffer wave = source.m_nCount <= kMaxKeptSamples ? source.m_pWave : WaveBuffer();
    m_pWave = wave;
    m_pWaveCopy = wave;
    m_pWaveOrig = wave;
    m_nCount = source.m_nCount;
    m_fSourDepth = source.m_fSourDepth;
    m_fDestDepth = source.m_fDestDepth;
    m_fGain = source.m_fGain;
    m_nArrival = source.m_nArrival;
    m_nPick2 = source.m_nPick2;
    m_nPick3 = source.m_nPick3;
    m_nPeak = source.m_nPeak;
    m_bAmpFromWave = source.m_bAmpFromWave;
    m_fReadFreq = source.m_fReadFreq;
    m_fReadPsd = source.m_fReadPsd;
    m_nSpectrumIdx = source.m_nSpectrumIdx;
    m_nReadArrival = source.m_nReadArrival;
    m_nReadPick2 = source.m_nReadPick2;
    m_nReadPeak = source.m_nReadPeak;
    m_nReadPick3 = source.m_nReadPick3;
    m_fDistance = source.m_fDistance;
    m_fAmplitude = source.m_fAmplitude;
    m_fDelay = source.m_fDelay;
    m_fReadDelay = source.m_fReadDelay;
    return *this;
}

void CSamNode::Clear() {
    if (!HasWave()) return;
    // Saved first, because the assignment below resets every field to its default; the spectrum
    // index becomes 0, not the constructors' -1.
    const float sourDepth = m_fSourDepth;
    const float distance = m_fDistance;
    *this = CSamNode();
    m_fSourDepth = sourDepth;
    m_fDistance = distance;
}
