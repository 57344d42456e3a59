// Spectrum and main frequency of a wave: a 512-point transform of the
// Hann-windowed wave, the largest power line and its frequency.
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "signal/butterworth.h"
#include "signal/spectrum.h"
#include "signal/wave_filter.h"

namespace {

constexpr int kPoints = 512;
constexpr int kLines = 256;
// The drawing height of the spectrum view: the peak line is scaled to it.
constexpr float kPeakHeight = 466.0f;
constexpr double kPiTwiddle = 3.14159265;
constexpr double kPiWindow = 3.1415926;

// Twiddle factors of every stage: for a stage span of 2h, entry h + j holds
// cos and -sin of j * pi / h (j < h), so one table serves all nine stages.
struct Twiddles {
    std::array<float, kPoints> cosine{};
    std::array<float, kPoints> minusSine{};
    Twiddles() {
        for (int h = 1; h < kPoints; h *= 2)
            for (int j = 0; j < h; ++j) {
                const double angle = kPiTwiddle * j / h;
                cosine[h + j] = static_cast<float>(std::cos(angle));
                minusSine[h + j] = static_cast<float>(-std::sin(angle));
            }
    }
};

const Twiddles& twiddles() {
    static const Twiddles table;
    return table;
}

// Hann window over 512 samples, centred between samples 255 and 256.
const std::array<double, kPoints>& hannWindow() {
    static const std::array<double, kPoints> window = [] {
        std::array<double, kPoints> w{};
        for (int i = 0; i < kPoints; ++i)
            w[i] = 0.5 * (1.0 + std::cos(kPiWindow * (i - 255.5) / 255.5));
        return w;
    }();
    return window;
}

// Bit reversal of a 9-bit index, as a table of the pairs to swap.
const std::vector<std::pair<int, int>>& bitReversalSwaps() {
    static const std::vector<std::pair<int, int>> swaps = [] {
        std::vector<std::pair<int, int>> s;
        for (int i = 0; i < kPoints; ++i) {
            int r = 0;
            for (int bit = 0; bit < 9; ++bit)
                r |= ((i >> bit) & 1) << (8 - bit);
            if (i < r)
                s.emplace_back(i, r);
        }
        return s;
    }();
    return swaps;
}

// Frequency in Hz of a spectrum line; line 255 stands for R, half the
// sampling frequency. Beyond the int range (an absurd sample interval) it
// saturates.
int lineFrequency(int line, float R) {
    const float hz = static_cast<float>(line) * R / 255.0f;
    if (!(hz > -2.1e9f && hz < 2.1e9f))
        return hz > 0.0f ? 2100000000 : 0;
    return static_cast<int>(hz);
}

// The main frequency's low-pass cut-off (0.4 of the sampling frequency, a
// whole number of Hz) and R (half the sampling frequency, Hz) of a sample
// interval in µs; false when the interval gives no usable numbers (0 from a
// file, negative, or so small that they are infinite).
bool samplingParameters(float dt, float& cutoff, float& halfSampling) {
    if (!(dt > 0.0f))
        return false;
    cutoff = static_cast<float>(std::round(1e6 / dt / 2.5));
    halfSampling = 2.56e8f / (512.0f * dt);
    return std::isfinite(cutoff) && std::isfinite(halfSampling);
}

}  // namespace

void FFT512(float* re, float* im) {
    if (re == nullptr || im == nullptr)
        return;
    const Twiddles& tw = twiddles();
    // Decimation in frequency: butterflies first, twiddle on the difference.
    // The inner loop runs over consecutive butterflies of one block, so that
    // it vectorises; each butterfly computes the same as in any other order.
    for (int h = kPoints / 2; h >= 1; h /= 2) {
        const float* wr = tw.cosine.data() + h;
        const float* wi = tw.minusSine.data() + h;
        for (int block = 0; block < kPoints; block += 2 * h) {
            float* ar = re + block;
            float* ai = im + block;
            float* br = re + block + h;
            float* bi = im + block + h;
            for (int j = 0; j < h; ++j) {
                const float sr = ar[j] + br[j], si = ai[j] + bi[j];
                const float dr = ar[j] - br[j], di = ai[j] - bi[j];
                ar[j] = sr;
                ai[j] = si;
                br[j] = dr * wr[j] - di * wi[j];
                bi[j] = dr * wi[j] + di * wr[j];
            }
        }
    }
    for (const auto& [a, b] : bitReversalSwaps()) {
        std::swap(re[a], re[b]);
        std::swap(im[a], im[b]);
    }
}

int SpectrumPeak(const float* samples, int count, float R, float* spectrum,
                             int* peakLine, int forcedLine) {
    if (samples == nullptr || count < 1)
        return 0;
    const std::array<double, kPoints>& window = hannWindow();
    std::array<float, kPoints> re;
    std::array<float, kPoints> im{};
    for (int i = 0; i < kPoints; ++i)
        re[i] = static_cast<float>(window[i] * samples[i]);
    FFT512(re.data(), im.data());

    std::array<float, kLines> power;
    int peak = 0;
    float peakPower = 0.0f;
    for (int j = 0; j < kLines; ++j) {
        power[j] = re[j] * re[j] + im[j] * im[j];
        if (power[j] > peakPower) {
            peakPower = power[j];
            peak = j;
        }
    }
    const float scaleBase = peakPower == 0.0f ? 1.0f : peakPower;
    if (spectrum != nullptr)
        for (int j = 0; j < kLines; ++j)
            spectrum[j] = power[j] * kPeakHeight / scaleBase;
    if (peakLine != nullptr)
        *peakLine = peak;
    return lineFrequency(forcedLine != -1 ? forcedLine : peak, R);
}

float ForcedLineFrequency(int forcedLine, float dt) {
    float cutoff = 0.0f, halfSampling = 0.0f;
    if (!samplingParameters(dt, cutoff, halfSampling))
        return 0.0f;
    return static_cast<float>(lineFrequency(forcedLine, halfSampling)) / 1000.0f;
}

float MainFrequency(const uint16_t* wave, int count, float dt, float* spectrum,
                                int* peakLine, int forcedLine) {
    // A section can carry a sample interval of 0 from a file: no frequency
    // can be measured, and dividing by it would not give a number.
    float cutoff = 0.0f, halfSampling = 0.0f;
    if (wave == nullptr || spectrum == nullptr || count < 1 ||
        !samplingParameters(dt, cutoff, halfSampling))
        return 0.0f;

    // Most waves hold at most 1024 samples; longer ones go to the heap.
    constexpr int kStackSamples = 4096;
    std::array<float, kStackSamples> stackCopy;
    std::vector<float> heapCopy;
    float* x = stackCopy.data();
    if (count > kStackSamples) {
        heapCopy.resize(count);
        x = heapCopy.data();
    }
    for (int i = 0; i < count; ++i)
        x[i] = static_cast<float>(static_cast<int>(wave[i]) - 2048);

    LowPassFilter(count, x, x, dt * 1e-6f, cutoff);

    // The filtered samples are whole numbers; their mean is taken in integers.
    long long sum = 0;
    for (int i = 0; i < count; ++i)
        sum += static_cast<long long>(x[i]);
    const long long mean = sum / count;

    std::array<float, kPoints> y{};
    const int used = count < kPoints ? count : kPoints;
    for (int i = 0; i < used; ++i)
        y[i] = static_cast<float>(static_cast<long long>(x[i]) - mean);

    const int hz = SpectrumPeak(y.data(), count, halfSampling, spectrum, peakLine, forcedLine);
    return static_cast<float>(hz) / 1000.0f;
}

// --- Many waves side by side ---
//
// The main frequencies of a section's waves are computed eight at a time,
// one wave per vector lane. Every lane performs the same operations in the
// same order and precision as MainFrequency does for one wave, so the results
// are identical; only the low-pass recursion, which cannot run faster than
// one sample after the other, and the transform are shared between lanes.
namespace {

constexpr int kLanes = 8;
using Floats = float __attribute__((vector_size(kLanes * sizeof(float))));
using Ints = int32_t __attribute__((vector_size(kLanes * sizeof(int32_t))));
// Half of the lanes in double precision, and their rounding to int32.
using Quad = double __attribute__((vector_size(4 * sizeof(double))));
using QuadInts = int32_t __attribute__((vector_size(4 * sizeof(int32_t))));
using QuadFloats = float __attribute__((vector_size(4 * sizeof(float))));

// Macros, not functions: the lane code is also built for AVX2, and a helper
// built for the default processor could not be inlined into it.
#define quarterOf(v, q)                                                                      \
    ((q) == 0 ? __builtin_convertvector(__builtin_shufflevector((v), (v), 0, 1, 2, 3), Quad) \
              : __builtin_convertvector(__builtin_shufflevector((v), (v), 4, 5, 6, 7), Quad))
#define joinQuarters(lo, hi)                                                                 \
    __builtin_shufflevector(                                                                 \
        __builtin_convertvector(__builtin_convertvector((lo), QuadInts), QuadFloats),        \
        __builtin_convertvector(__builtin_convertvector((hi), QuadInts), QuadFloats), 0, 1, 2, 3, \
        4, 5, 6, 7)

// Lanes whose rounded value would leave the int32 range make the batch fall
// back to the one-wave path; a 12-bit wave never comes near it.
constexpr double kLaneLimit = 2147483647.0;

// The twiddle factors of FFT512, each repeated in every lane.
struct LaneTwiddles {
    std::array<Floats, kPoints> cosine{};
    std::array<Floats, kPoints> minusSine{};
    LaneTwiddles() {
        const Twiddles& tw = twiddles();
        for (int i = 0; i < kPoints; ++i) {
            cosine[i] = Floats{} + tw.cosine[i];
            minusSine[i] = Floats{} + tw.minusSine[i];
        }
    }
};

const LaneTwiddles& laneTwiddles() {
    static const LaneTwiddles table;
    return table;
}

// Main frequency of kLanes waves; false when a lane needs the one-wave path.
// Built for AVX2 as well where the processor has it; the lanes compute the
// same either way (no fused multiply-add is formed).
__attribute__((target_clones("avx2", "default")))
bool mainFrequencyLanes(const uint16_t* const* lanes, int count, float dt, float cutoff,
                        float halfSampling, std::vector<float>& storage, int* hz, int* peak) {
    // Aligned by hand for the widest vector instructions: neither the
    // allocator nor alignof is reliable across the processor variants.
    constexpr size_t kAlignment = 64;
    storage.resize(static_cast<size_t>(count) * kLanes + kAlignment / sizeof(float));
    void* base = storage.data();
    size_t room = storage.size() * sizeof(float);
    Floats* x = static_cast<Floats*>(std::align(kAlignment, sizeof(Floats) * count, base, room));
    for (int i = 0; i < count; ++i) {
        const auto sample = [&](int l) { return static_cast<float>(static_cast<int>(lanes[l][i]) - 2048); };
        x[i] = Floats{sample(0), sample(1), sample(2), sample(3),
                      sample(4), sample(5), sample(6), sample(7)};
    }

    // The low-pass of LowPassFilter, lane by lane: two independent chains of
    // four lanes each, so that one waits less for the other.
    bool inRange = true;
    const float T = dt * 1e-6f;
    if (T != 0.0f && count > 2) {
        const LowPassCoefficients k = lowPassCoefficients(T, cutoff);
        const double a1 = k.a1, a2 = k.a2, b = k.b;
        const Quad half = Quad{} + 0.5, limit = Quad{} + kLaneLimit;
        Quad x2[2], x1[2], y2[2], y1[2], largest[2] = {};
        for (int q = 0; q < 2; ++q) {
            x2[q] = y2[q] = quarterOf(x[0], q);
            x1[q] = y1[q] = quarterOf(x[1], q);
        }
        for (int i = 2; i < count; ++i) {
            Quad rounded[2];
            for (int q = 0; q < 2; ++q) {
                const Quad x0 = quarterOf(x[i], q);
                const Quad y0 = a1 * y1[q] - a2 * y2[q] + b * (x0 + 2.0 * x1[q] + x2[q]);
                // Halves away from zero, as the one-wave filter rounds.
                const Quad shifted = y0 + (y0 < 0.0 ? -half : half);
                const Quad magnitude = shifted < 0.0 ? -shifted : shifted;
                largest[q] = magnitude > largest[q] ? magnitude : largest[q];
                rounded[q] = magnitude < limit ? shifted : Quad{};
                x2[q] = x1[q];
                x1[q] = x0;
                y2[q] = y1[q];
                y1[q] = y0;
            }
            x[i] = joinQuarters(rounded[0], rounded[1]);
        }
        for (int q = 0; q < 2; ++q)
            for (int l = 0; l < 4; ++l)
                inRange = inRange && largest[q][l] < kLaneLimit;
    }
    if (!inRange)
        return false;

    // Whole numbers below 2^31 each: the double sum is the exact integer sum.
    Quad sum[2] = {};
    for (int i = 0; i < count; ++i)
        for (int q = 0; q < 2; ++q)
            sum[q] += quarterOf(x[i], q);
    Quad mean[2];
    for (int q = 0; q < 2; ++q)
        for (int l = 0; l < 4; ++l)
            mean[q][l] = static_cast<double>(static_cast<long long>(sum[q][l]) / count);

    std::array<Floats, kPoints> re{};
    std::array<Floats, kPoints> im{};
    const std::array<double, kPoints>& window = hannWindow();
    const int used = count < kPoints ? count : kPoints;
    for (int i = 0; i < used; ++i) {
        QuadFloats windowed[2];
        for (int q = 0; q < 2; ++q) {
            // y = x - mean as float, then the window in double precision.
            const QuadFloats y = __builtin_convertvector(quarterOf(x[i], q) - mean[q], QuadFloats);
            windowed[q] = __builtin_convertvector(window[i] * __builtin_convertvector(y, Quad),
                                                  QuadFloats);
        }
        re[i] = __builtin_shufflevector(windowed[0], windowed[1], 0, 1, 2, 3, 4, 5, 6, 7);
    }

    // FFT512, lane by lane.
    const LaneTwiddles& tw = laneTwiddles();
    for (int h = kPoints / 2; h >= 1; h /= 2)
        for (int block = 0; block < kPoints; block += 2 * h)
            for (int j = 0; j < h; ++j) {
                Floats& ar = re[block + j];
                Floats& ai = im[block + j];
                Floats& br = re[block + j + h];
                Floats& bi = im[block + j + h];
                const Floats sr = ar + br, si = ai + bi;
                const Floats dr = ar - br, di = ai - bi;
                const Floats wr = tw.cosine[h + j], wi = tw.minusSine[h + j];
                ar = sr;
                ai = si;
                br = dr * wr - di * wi;
                bi = dr * wi + di * wr;
            }
    for (const auto& [a, b] : bitReversalSwaps()) {
        std::swap(re[a], re[b]);
        std::swap(im[a], im[b]);
    }

    // The first line with the largest power, as SpectrumPeak finds it.
    Floats peakPower{};
    Ints peakLine{};
    Ints line{};
    for (int j = 0; j < kLines; ++j, line += 1) {
        const Floats power = re[j] * re[j] + im[j] * im[j];
        const Ints larger = power > peakPower;
        peakPower = larger ? power : peakPower;
        peakLine = larger ? line : peakLine;
    }
    for (int l = 0; l < kLanes; ++l) {
        peak[l] = peakLine[l];
        hz[l] = lineFrequency(peakLine[l], halfSampling);
    }
    return true;
}

#undef quarterOf
#undef joinQuarters

}  // namespace

void MainFrequencies(int waves, const uint16_t* const* wave, int count, float dt,
                                 float* kHz, int* peakLines) {
    if (waves < 1 || wave == nullptr || kHz == nullptr)
        return;
    float cutoff = 0.0f, halfSampling = 0.0f;
    const bool usable = count >= 1 && samplingParameters(dt, cutoff, halfSampling);
    std::vector<float> work;
    std::array<float, kLines> spectrum;
    for (int first = 0; first < waves; first += kLanes) {
        // A short last batch repeats a wave in its spare lanes; waves that
        // are missing are left to the one-wave path (which gives 0).
        std::array<const uint16_t*, kLanes> lanes{};
        int filled = 0;
        for (int l = 0; l < kLanes && first + l < waves; ++l)
            if (wave[first + l] != nullptr)
                lanes[filled++] = wave[first + l];
        int hz[kLanes], peak[kLanes];
        bool done = false;
        if (usable && filled > 0) {
            for (int l = filled; l < kLanes; ++l)
                lanes[l] = lanes[0];
            done = mainFrequencyLanes(lanes.data(), count, dt, cutoff, halfSampling, work, hz, peak);
        }
        int lane = 0;
        for (int w = first; w < waves && w < first + kLanes; ++w) {
            if (!done || wave[w] == nullptr) {
                int line = -1;  // stays -1 when MainFrequency writes nothing
                kHz[w] = MainFrequency(wave[w], count, dt, spectrum.data(), &line, -1);
                if (peakLines != nullptr && line != -1)
                    peakLines[w] = line;
                lane += wave[w] != nullptr;
                continue;
            }
            kHz[w] = static_cast<float>(hz[lane]) / 1000.0f;
            if (peakLines != nullptr)
                peakLines[w] = peak[lane];
            ++lane;
        }
    }
}
