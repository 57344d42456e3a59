/*
 * Creates, resizes and un-shares the sample blocks that WaveBuffer copies hold in common.
 */
#include "model/wave_buffer.h"

#include <algorithm>

WaveBuffer::WaveBuffer(const uint16_t* samples, int count) {
    if (!samples || count < 0) return;
    m_samples = std::make_shared<std::vector<uint16_t>>(samples, samples + count);
}

WaveBuffer::WaveBuffer(std::vector<uint16_t> samples)
    : m_samples(std::make_shared<std::vector<uint16_t>>(std::move(samples))) {}

WaveBuffer WaveBuffer::filled(int count, uint16_t value) {
    // A negative count would become a huge size_t, so it is raised to 0.
    return WaveBuffer(std::vector<uint16_t>(static_cast<std::size_t>(std::max(count, 0)), value));
}

WaveBuffer WaveBuffer::fittedTo(int count) const {
    if (isNull() || size() == count) return *this;
    WaveBuffer fitted = filled(count, kWaveZeroLine);
    // The new buffer has one holder, so mutableData() copies nothing; 3 samples fitted to 5 end in
    // two of 2048.
    std::copy_n(data(), std::min(count, size()), fitted.mutableData());
    return fitted;
}

uint16_t* WaveBuffer::mutableData() {
    if (!m_samples) return nullptr;
    // Copying before the pointer is handed out keeps writes from reaching the other holders.
    if (m_samples.use_count() > 1) m_samples = std::make_shared<std::vector<uint16_t>>(*m_samples);
    return m_samples->data();
}
