// Spectrum and main frequency of a wave: a 512-point transform of the
// Hann-windowed wave, the largest power line and its frequency.
#include <array>
#include <cmath>
#include <vector>

#include "analysis/algorithm.h"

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

}  // namespace

void CAlgorithm::FFT512(float* re, float* im) {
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

int CAlgorithm::SpectrumPeak(const float* samples, int count, float R, float* spectrum,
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
    const int line = forcedLine != -1 ? forcedLine : peak;
    // Line 255 stands for R, half the sampling frequency.
    const float hz = static_cast<float>(line) * R / 255.0f;
    // A frequency beyond the int range (absurd sample interval) saturates.
    if (!(hz > -2.1e9f && hz < 2.1e9f))
        return hz > 0.0f ? 2100000000 : 0;
    return static_cast<int>(hz);
}

float CAlgorithm::MainFrequency(const uint16_t* wave, int count, float dt, float* spectrum,
                                int* peakLine, int forcedLine) {
    // A section can carry a sample interval of 0 from a file: no frequency
    // can be measured, and dividing by it would not give a number.
    if (wave == nullptr || spectrum == nullptr || count < 1 || !(dt > 0.0f))
        return 0.0f;

    // Cut-off at 0.4 of the sampling frequency, a whole number of Hz, and R,
    // half the sampling frequency; an absurd interval makes them infinite.
    const float cutoff = static_cast<float>(std::round(1e6 / dt / 2.5));
    const float halfSampling = 2.56e8f / (512.0f * dt);
    if (!std::isfinite(cutoff) || !std::isfinite(halfSampling))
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
