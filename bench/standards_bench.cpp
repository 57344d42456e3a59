// Critical values of a whole pile, as the document computes them: for each
// of the 18 sections the velocity critical value and then the amplitude
// critical value, under one standard. 2000 points per section, sound
// concrete with a velocity scatter of 1.5 % and one defect zone per section.
// Target: under 5 ms for the whole pile under every standard.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <random>

#include "analysis/standard_classes.h"
#include "model/sam_list.h"

namespace {

constexpr int kPoints = 2000;

struct BenchPile {
    std::array<std::unique_ptr<CSamList>, kSectionCount> sections;
    std::array<const CSamList*, kSectionCount> pointers{};
};

std::unique_ptr<BenchPile> makePile() {
    static const uint16_t kSamples[4] = {2048, 2300, 1800, 2048};
    auto pile = std::make_unique<BenchPile>();
    std::mt19937 random(2026);
    std::normal_distribution<float> scatter(1.0f, 0.015f);
    std::normal_distribution<float> ampNoise(0.0f, 1.5f);
    for (int s = 0; s < kSectionCount; ++s) {
        auto section = std::make_unique<CSamList>();
        const int defectStart = 100 * s + 50;
        for (int i = 0; i < kPoints; ++i) {
            const float depth = 0.05f * static_cast<float>(kPoints - i);
            section->AppendNode(std::make_unique<CSamNode>(kSamples, 4, depth, depth, 0.8f, 1.0f,
                                                           10.0f, 1, 1, 1, 1, 0.0f));
            const bool defect = i >= defectStart && i < defectStart + 40;
            section->m_pSpeedCurve.push_back((defect ? 3.4f : 4.2f) * scatter(random));
            section->m_pAmpCurve.push_back((defect ? 131.0f : 143.0f) + ampNoise(random));
        }
        section->m_bShown = true;
        pile->pointers[s] = section.get();
        pile->sections[s] = std::move(section);
    }
    return pile;
}

void BM_WholePileCriticalValues(benchmark::State& state) {
    static const std::unique_ptr<BenchPile> pile = makePile();
    for (auto _ : state) {
        // A fresh object each time: a whole-pile standard judges the pile once
        // per run and answers the other sections from that run.
        const auto standard = CreateAlgorithm(static_cast<int>(state.range(0)));
        for (int i = 0; i < kSectionCount; ++i) {
            const CSamList& s = *pile->sections[i];
            const float vc = standard->CalcSpeedCritical(s.m_pSpeedCurve.data(), kPoints,
                                                         pile->pointers.data(), i, 0);
            const float ac = standard->CalcAmpCritical(s.m_pAmpCurve.data(), kPoints, &s, 0);
            benchmark::DoNotOptimize(vc);
            benchmark::DoNotOptimize(ac);
        }
    }
}
BENCHMARK(BM_WholePileCriticalValues)->DenseRange(1, 10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
