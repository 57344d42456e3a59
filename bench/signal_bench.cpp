// Main frequency and filtering of a large pile: 36,000 waves of 1024 samples
// (18 sections of 2000 points). Targets on one core: main frequency of all of
// them under 100 ms (the side-by-side form is the one meant to meet it),
// filtering (both filters on) under 200 ms.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "analysis/algorithm.h"
#include "signal/spectrum.h"
#include "signal/wave_filter.h"

namespace {

constexpr int kWaves = 36000;
constexpr int kSamples = 1024;
constexpr float kDt = 0.5f;  // µs

// Damped bursts of 30..60 kHz with a little noise, one after another.
const std::vector<uint16_t>& pileWaves() {
    static const std::vector<uint16_t> waves = [] {
        std::vector<uint16_t> w(static_cast<size_t>(kWaves) * kSamples);
        uint32_t seed = 2024;
        for (int p = 0; p < kWaves; ++p) {
            const double hz = 30000 + (p % 31) * 1000;
            const int onset = 100 + p % 200;
            for (int i = 0; i < kSamples; ++i) {
                seed = seed * 1664525u + 1013904223u;
                double v = static_cast<int>(seed >> 26) - 32;
                if (i >= onset) {
                    const double t = (i - onset) * kDt * 1e-6;
                    v += 1500 * std::exp(-t * 4e3) * std::sin(2 * 3.14159265358979 * hz * t);
                }
                w[static_cast<size_t>(p) * kSamples + i] =
                    static_cast<uint16_t>(std::lround(2048 + v));
            }
        }
        return w;
    }();
    return waves;
}

void MainFrequencyOfAPile(benchmark::State& state) {
    const std::vector<uint16_t>& waves = pileWaves();
    std::array<float, 256> spectrum;
    for (auto _ : state) {
        float sum = 0;
        for (int p = 0; p < kWaves; ++p) {
            int peak = 0;
            sum += MainFrequency(&waves[static_cast<size_t>(p) * kSamples], kSamples,
                                             kDt, spectrum.data(), &peak, -1);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(MainFrequencyOfAPile)->Unit(benchmark::kMillisecond);

// The same, several waves side by side, as a section's frequency curve is built.
void MainFrequenciesOfAPile(benchmark::State& state) {
    const std::vector<uint16_t>& waves = pileWaves();
    std::vector<const uint16_t*> pointers;
    for (int p = 0; p < kWaves; ++p)
        pointers.push_back(&waves[static_cast<size_t>(p) * kSamples]);
    std::vector<float> khz(kWaves);
    std::vector<int> peaks(kWaves);
    for (auto _ : state) {
        MainFrequencies(kWaves, pointers.data(), kSamples, kDt, khz.data(),
                                    peaks.data());
        benchmark::DoNotOptimize(khz.data());
    }
}
BENCHMARK(MainFrequenciesOfAPile)->Unit(benchmark::kMillisecond);

void FilterAPile(benchmark::State& state) {
    const std::vector<uint16_t>& waves = pileWaves();
    std::vector<uint16_t> out(kSamples);
    for (auto _ : state) {
        for (int p = 0; p < kWaves; ++p) {
            FilterWave(kSamples, &waves[static_cast<size_t>(p) * kSamples], out.data(),
                                   kDt, 1, 20000.0f, 1, 60000.0f);
            benchmark::DoNotOptimize(out.data());
        }
    }
}
BENCHMARK(FilterAPile)->Unit(benchmark::kMillisecond);

}  // namespace

// Defined here: the test support library linked into every benchmark brings
// a test main() of its own.
BENCHMARK_MAIN();
