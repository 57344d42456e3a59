// Merging and ordering a section's points by depth. Target: n log n, so that
// 100,000 points (the most a section may hold) take well under a second
// whatever their depths: spread one per depth, repeated at a few depths, or
// all at one depth (a file whose rows all name one place). Comparing every
// pair took 10 s for 100,000 spread points and never finished on the others.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "analysis/algorithm.h"
#include "model/sam_list.h"

namespace {

enum Layout { Spread, FewDepths, OneDepth };

CSamList sectionOf(int points, Layout layout) {
    CSamList section;
    const std::vector<uint16_t> wave(512, 2048);
    for (int k = 0; k < points; ++k) {
        const float depth = layout == Spread ? 0.002f * static_cast<float>(k % 50000) +
                                                   0.0011f * static_cast<float>(k / 50000)
                            : layout == FewDepths ? static_cast<float>(k % 30)
                                                  : 5.0f;
        section.AppendNode(std::make_unique<CSamNode>(wave.data(), 512, depth, depth, 1.0f, 1.0f,
                                                      0.0f, 5, 5, 5, 9, 0.0f));
    }
    return section;
}

void BM_SortAndMerge(benchmark::State& state) {
    const auto layout = static_cast<Layout>(state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        auto section =
            std::make_unique<CSamList>(sectionOf(static_cast<int>(state.range(0)), layout));
        state.ResumeTiming();
        CAlgorithm::SortSamNodesByDepth(section.get(), 512);
        benchmark::DoNotOptimize(section->GetCount());
        state.PauseTiming();
        section.reset();  // freeing the points is not the merge's cost
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SortAndMerge)
    ->ArgsProduct({{10000, 100000}, {Spread, FewDepths, OneDepth}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
