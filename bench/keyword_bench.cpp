// Reading a raw keyword text file (*.CHT with *.CHD) of 10 sections x 2000
// points x 1024 samples, the largest pile a five-tube test gives. Reports
// the file bytes read per second; the target is at least 100 MB/s on one
// core.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "support/pile_files.h"

namespace {

struct BigPileFiles {
    std::filesystem::path cht;
    std::uintmax_t bytes = 0;

    BigPileFiles() {
        testpile::PileSpec spec;
        spec.tubeCount = 5;  // ten sections
        spec.samples = 1024;
        spec.depthStep = 0.01f;
        spec.topDepth = 0.2f;
        spec.pileLength = 0.2f + 1999 * 0.01f;  // 2000 points per section
        auto pile = testpile::BuildPile(spec);
        cht = testpile::FreshFolder("keyword-bench") / "big.CHT";
        testpile::WriteKeywordPile(*pile, cht);
        bytes = std::filesystem::file_size(cht) +
                std::filesystem::file_size(std::filesystem::path(cht).replace_extension(".CHD"));
    }
    ~BigPileFiles() { std::filesystem::remove_all(cht.parent_path()); }
};

void ReadRawKeywordFile(benchmark::State& state) {
    static const BigPileFiles files;
    for (auto _ : state) {
        auto loaded = testpile::ReadKeywordPile(files.cht);
        benchmark::DoNotOptimize(loaded->sections[9].GetCount());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * files.bytes));
}
BENCHMARK(ReadRawKeywordFile)->Unit(benchmark::kMillisecond);

}  // namespace

// The test support library linked in for the pile builder carries a test
// main() of its own; this one takes precedence.
BENCHMARK_MAIN();
