// Automatic first-arrival picking: speed over a full pile (18 sections of
// 2000 waves of 1024 samples, in waves per second) and, printed before the
// timings, the accuracy on synthetic piles with known arrivals per
// signal-to-noise ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "analysis/auto_pick.h"
#include "analysis/auto_pick_section.h"
#include "support/picker_piles.h"
#include "support/pile_builder.h"

namespace {

// 18 sections over six tubes (pairs repeat after the fifteenth).
testpile::PileSpec PileOf(int wavesPerSection) {
    testpile::PileSpec spec;
    spec.tubeCount = 6;
    // The remainder stays below 5, so no section pairs tube 5 with itself.
    for (int s = 0; s < kSectionCount; ++s) spec.pairs.emplace_back(s % 5, 5);
    spec.samples = 1024;
    spec.sampleInterval = 0.4f;
    spec.depthStep = 0.05f;
    spec.topDepth = 0.2f;
    // The first wave sits at topDepth itself, hence the minus one: 2000 waves span 1999 steps,
    // from 0.2 m to 100.15 m.
    spec.pileLength = spec.topDepth + spec.depthStep * static_cast<float>(wavesPerSection - 1);
    return spec;
}

const testpile::BuiltPile& LargePile() {
    // Built on the first call and shared by the runs for all three arguments, so the cost of
    // building stays outside the timed loops.
    static const std::unique_ptr<testpile::BuiltPile> pile = [] {
        auto built = testpile::BuildPile(PileOf(2000));
        built->header.m_nExpectedFreq = 40;
        return built;
    }();
    return *pile;
}

void PickLargePile(benchmark::State& state) {
    const testpile::BuiltPile& pile = LargePile();
    // The shared pile is const while picking writes into its sections, so each run works on its
    // own vector, filled before timing starts. It is not refilled between iterations: later ones
    // pick sections that already carry picks.
    std::vector<CSamList> sections(pile.sections.begin(),
                                   pile.sections.begin() + pile.sectionCount);
    int waves = 0;
    for (const CSamList& s : sections) waves += s.GetCount();
    for (auto _ : state) {
        for (CSamList& s : sections)
            AutoPickSection(s, pile.header, static_cast<unsigned>(state.range(0)));
    }
    state.SetItemsProcessed(state.iterations() * waves);
    // The flag multiplies the count by the iterations and divides by the elapsed time: 36,000
    // waves picked in 0.5 s per iteration show as 72,000 waves/s.
    state.counters["waves/s"] = benchmark::Counter(static_cast<double>(waves),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}
// Wall time is the measure because the CPU time of the calling thread would leave out work done on
// other threads.
BENCHMARK(PickLargePile)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// Taken by value because sorting reorders it. An even count averages the middle two: 1, 2, 4, 9
// gives 3. An empty list gives 0.
double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : 0.5 * (v[m - 1] + v[m]);
}

// One row per wavelet and signal-to-noise ratio (first-peak height over
// noise RMS): share of picks within +-2 samples of the true onset and the
// median error, for the stored index (whole us divided by dt, as the
// wave-train command stores it) and the picker's own sub-sample position.
void PrintAccuracyTable() {
    std::printf(
        "\nPicker accuracy on synthetic piles (dt 0.4 us, 40 kHz, 18 sections x 100 waves)\n");
    std::printf("%-11s %6s | %12s %9s %9s | %12s %9s\n", "wavelet", "SNR", "stored +-2", "median",
                "med |e|", "sub +-2", "med |e|");
    const double ratios[] = {100, 30, 10, 5, 3, 2};
    for (testpile::Wavelet wavelet : {testpile::Wavelet::DampedSine, testpile::Wavelet::Ricker}) {
        for (double snr : ratios) {
            const testpile::PileSpec spec = testpile::AccuracyPileSpec(wavelet, snr);
            auto pile = testpile::BuildPile(spec);
            pile->header.m_nExpectedFreq = 40;

            std::vector<double> stored, storedAbs, sub;
            int storedHits = 0, subHits = 0;
            for (int s = 0; s < pile->sectionCount; ++s) {
                CSamList& section = pile->sections[s];
                // Must run before the loop below, which reads the arrivals it stores in the nodes.
                AutoPickSection(section, pile->header);
                for (int i = 0; i < section.GetCount(); ++i) {
                    const CSamNode& node = *section.m_nodes[i];
                    // Turns the true time into a fractional sample index counted from the start of
                    // the record, the scale of m_nArrival: 100 us with a delay of 20 us and 0.4 us
                    // per sample is 200.
                    const double truth =
                        (pile->trueTime[s][i] - node.m_fDelay) / spec.sampleInterval;
                    // The sign is kept so that the median shows bias, negative for early picks;
                    // the absolute values show the size of the error.
                    const double e = node.m_nArrival - truth;
                    stored.push_back(e);
                    storedAbs.push_back(std::fabs(e));
                    storedHits += std::fabs(e) <= 2.0;

                    std::vector<float> x(static_cast<std::size_t>(spec.samples));
                    for (int k = 0; k < spec.samples; ++k) x[k] = node.m_pWave[k] - 2048.0f;
                    AutoPickPositions p;
                    // The search window runs from the first sample's time to the last one's, so
                    // the whole record is open to the picker. The frequency is in Hz here, against
                    // 40 kHz in the header.
                    AutoPickCore(x, node.m_fDelay, spec.sampleInterval, node.m_fDelay,
                                 node.m_fDelay + (spec.samples - 1) * spec.sampleInterval, 40000.0f,
                                 2.5f, p);
                    const double es = p.arrival - truth;
                    sub.push_back(std::fabs(es));
                    subHits += std::fabs(es) <= 2.0;
                }
            }
            // Every wave adds one entry to each list, so this one count serves both hit shares.
            const double n = static_cast<double>(stored.size());
            std::printf("%-11s %6.0f | %11.1f%% %9.2f %9.2f | %11.1f%% %9.2f\n",
                        wavelet == testpile::Wavelet::Ricker ? "Ricker" : "damped sine", snr,
                        100.0 * storedHits / n, Median(stored), Median(storedAbs),
                        100.0 * subHits / n, Median(sub));
        }
    }
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    // Runs before the flags are read, so the table appears whatever benchmarks are selected.
    PrintAccuracyTable();
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it knows from argv; anything left over ends the program
    // before the timings.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
