// Memory and time of an undo step that records all 18 sections of a pile.
// Target: on a pile of 2000 points (1024 samples each) the step adds less
// than 1 MB, since a section copy shares its wave samples instead of copying
// them (a copy of the waves alone would take 4 MB, 12 MB with the three
// buffers of every point). After every point's picks changed, a step over
// the 36,000 points of the reference pile adds less than 1 MB too: it keeps
// the changed values, not a copy of every point. The benchmarks report an
// error when a target is missed. The 18 x 2000-point reference pile is
// measured too, for the record.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "document/undo_stack.h"

// Live heap bytes of this program, counted by the global allocation functions.
namespace {
std::atomic<long long> g_liveBytes{0};
}  // namespace

void* operator new(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    g_liveBytes += static_cast<long long>(malloc_usable_size(p));
    return p;
}
void* operator new[](std::size_t size) { return operator new(size); }
// The replaced operator new above takes its memory from malloc, so free is
// the matching release; the compiler cannot see that pairing.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    if (!p) return;
    g_liveBytes -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }
#pragma GCC diagnostic pop

namespace {

constexpr int kSamples = 1024;
constexpr long long kStepLimitBytes = 1 << 20;

// 18 shown sections sharing `pointsPerPile` points between them, each point
// with its own noisy burst, curves built as after opening a pile.
SectionSlots buildPile(int pointsPerPile) {
    SectionSlots sections;
    uint32_t seed = 20171010;
    for (int s = 0; s < kSectionCount; ++s) {
        auto section = std::make_unique<CSamList>();
        section->m_bShown = true;
        section->m_nSamples = kSamples;
        section->m_fSampleInterval = 0.4f;
        const int points = pointsPerPile / kSectionCount + (s < pointsPerPile % kSectionCount);
        std::vector<uint16_t> wave(kSamples);
        for (int p = 0; p < points; ++p) {
            for (int i = 0; i < kSamples; ++i) {
                seed = seed * 1664525u + 1013904223u;
                wave[i] = static_cast<uint16_t>(2048 + ((i > 200) ? (i % 40) * 20 - 400 : 0) +
                                                static_cast<int>(seed >> 28) - 8);
            }
            const float depth = 0.2f * static_cast<float>(points - p);
            section->AppendNode(std::make_unique<CSamNode>(
                wave.data(), kSamples, depth, depth, 0.8f, 1.0f, 10.0f, 200, 200, 200, 210, 0.0f));
        }
        section->ReallocCurves();
        section->BuildAmplitudeCurve();
        section->BuildTimeCurve();
        section->BuildVelocityCurve();
        section->BuildDepthCurve();
        section->BuildPsdCurve();
        section->BuildDelayCurve();
        sections[static_cast<std::size_t>(s)] = std::move(section);
    }
    return sections;
}

bool recordAllSections(CUndoStack& stack, const SectionSlots& sections) {
    bool ok = stack.MarkStep(true);
    for (int s = 0; s < kSectionCount; ++s) ok = stack.PushSamList(*sections[s], s) && ok;
    return stack.MarkStep(false) && ok;
}

void BM_UndoStepMemory(benchmark::State& state) {
    const int pointsPerPile = static_cast<int>(state.range(0));
    SectionSlots sections = buildPile(pointsPerPile);
    CUndoStack stack(sections);
    long long stepBytes = 0;
    for (auto _ : state) {
        const long long before = g_liveBytes.load();
        if (!recordAllSections(stack, sections)) {
            state.SkipWithError("the step was not recorded");
            return;
        }
        stepBytes = g_liveBytes.load() - before;
        stack.DiscardLastStep();
    }
    const double waveBytes = static_cast<double>(pointsPerPile) * kSamples * sizeof(uint16_t);
    state.counters["step_bytes"] = static_cast<double>(stepBytes);
    state.counters["bytes_per_point"] = static_cast<double>(stepBytes) / pointsPerPile;
    state.counters["wave_bytes_if_copied"] = 3 * waveBytes;
    if (pointsPerPile <= 2000 && stepBytes >= kStepLimitBytes) {
        state.SkipWithError("an undo step of a 2000-point pile adds 1 MB or more");
    }
}
BENCHMARK(BM_UndoStepMemory)->Arg(2000)->Arg(36000)->Unit(benchmark::kMillisecond);

// The picks of every point moved, as after picking all sections anew: the
// references follow the picks, the classes and critical values change.
void movePicks(SectionSlots& sections, int shift) {
    for (auto& section : sections) {
        for (auto& node : section->m_nodes) {
            node->m_nArrival = node->m_nReadArrival = node->m_nPick3 = node->m_nReadPick3 =
                200 + shift + static_cast<int>(node->m_fSourDepth * 7) % 5;
            node->m_nPick2 = node->m_nReadPick2 = node->m_nArrival + 4;
            node->m_nPeak = node->m_nReadPeak = node->m_nArrival + 10;
        }
        section->m_fSpeedCritical = 3.5f + 0.1f * static_cast<float>(shift);
        section->m_fAmpCritical = 40.0f;
        section->BuildClassCurve(section->m_fSpeedCritical, section->m_fAmpCritical);
    }
}

// A step over all sections after every point's picks changed since the
// sections were last recorded: the step keeps the values that changed.
void BM_UndoStepAfterPicks(benchmark::State& state) {
    const int pointsPerPile = static_cast<int>(state.range(0));
    SectionSlots sections = buildPile(pointsPerPile);
    CUndoStack stack(sections);
    long long stepBytes = 0;
    for (auto _ : state) {
        // A fresh history whose one step holds the sections before picking.
        state.PauseTiming();
        stack.ClearUndo();
        movePicks(sections, 0);
        recordAllSections(stack, sections);
        movePicks(sections, 1);
        state.ResumeTiming();
        const long long before = g_liveBytes.load();
        if (!recordAllSections(stack, sections)) {
            state.SkipWithError("the step was not recorded");
            return;
        }
        stepBytes = g_liveBytes.load() - before;
    }
    state.counters["step_bytes"] = static_cast<double>(stepBytes);
    state.counters["bytes_per_point"] = static_cast<double>(stepBytes) / pointsPerPile;
    if (pointsPerPile <= 36000 && stepBytes >= kStepLimitBytes)
        state.SkipWithError("an undo step after picking a 36000-point pile adds 1 MB or more");
}
BENCHMARK(BM_UndoStepAfterPicks)->Arg(2000)->Arg(36000)->Unit(benchmark::kMillisecond);

// Undo with a redo step, then redo: two section copies and two curve
// rebuilds per section.
void BM_UndoRedoAllSections(benchmark::State& state) {
    SectionSlots sections = buildPile(static_cast<int>(state.range(0)));
    CUndoStack stack(sections);
    recordAllSections(stack, sections);
    for (auto _ : state) {
        if (!stack.Undo(true) || !stack.Redo()) {
            state.SkipWithError("undo or redo failed");
            return;
        }
    }
}
BENCHMARK(BM_UndoRedoAllSections)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

// The test support library linked into every benchmark carries the tests'
// main(); this one takes precedence.
BENCHMARK_MAIN();
