#pragma once
// One wave's samples (12-bit values 0..4095 around the zero line 2048, held
// in 16-bit words), shared copy-on-write. Points, undo snapshots and
// analysis copies hand the same samples around by pointer; a writer gets a
// private copy through mutableData(), so every holder still sees a buffer of
// its own, as if each had been allocated separately.
#include <cstdint>
#include <memory>
#include <vector>

// The zero line of the 12-bit samples.
inline constexpr uint16_t kWaveZeroLine = 2048;

class WaveBuffer {
public:
    // A null buffer: "no wave".
    WaveBuffer() = default;
    // Copies `count` samples; a null pointer or a negative count gives a null
    // buffer (a count of 0 gives an empty but present buffer).
    WaveBuffer(const uint16_t* samples, int count);
    explicit WaveBuffer(std::vector<uint16_t> samples);
    // `count` samples of one value (2048 is the zero line).
    static WaveBuffer filled(int count, uint16_t value);

    bool isNull() const { return !m_samples; }
    explicit operator bool() const { return m_samples != nullptr; }

    // Null for a null buffer.
    const uint16_t* data() const { return m_samples ? m_samples->data() : nullptr; }
    int size() const { return m_samples ? static_cast<int>(m_samples->size()) : 0; }
    // Unchecked, like the raw pointer it stands for; callers bound i by size().
    uint16_t operator[](int i) const { return (*m_samples)[static_cast<std::size_t>(i)]; }

    // Exactly `count` samples: this buffer itself when it holds that many,
    // else a new one with what it holds, cut or padded with the zero line
    // 2048. A null buffer stays null.
    WaveBuffer fittedTo(int count) const;

    // Writable samples; first copies them when another holder shares them.
    // Null for a null buffer.
    uint16_t* mutableData();

    void reset() { m_samples.reset(); }
    // True when both hold the very same samples (not merely equal ones).
    bool sharesWith(const WaveBuffer& other) const {
        return m_samples && m_samples == other.m_samples;
    }
    // Equal samples (both null counts as equal); shared ones compare at once.
    friend bool operator==(const WaveBuffer& a, const WaveBuffer& b) {
        if (a.m_samples == b.m_samples) return true;
        return a.m_samples && b.m_samples && *a.m_samples == *b.m_samples;
    }

private:
    std::shared_ptr<std::vector<uint16_t>> m_samples;
};
