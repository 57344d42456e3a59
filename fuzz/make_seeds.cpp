// Writes the fuzz seeds into the folder given: small piles in the binary
// instrument format, one keyword text file with its wave companion and a
// table-heads file, each
// framed as data_file_fuzz reads its input (two bytes of main-file length,
// the main file, the companion).
#include <array>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "files/crs_hl_file.h"
#include "files/self_define_head_file.h"
#include "support/binary_fixture.h"
#include "support/pile_builder.h"

namespace {

std::string frame(const std::string& main, const std::string& companion = {}) {
    std::string framed;
    framed.push_back(static_cast<char>(main.size() & 0xFF));
    framed.push_back(static_cast<char>((main.size() >> 8) & 0xFF));
    return framed + main + companion;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeSeed(const std::filesystem::path& folder, const std::string& name,
               const std::string& bytes) {
    std::ofstream(folder / name, std::ios::binary) << bytes;
}

// A three-tube pile of five depths written by the keyword writer.
void writeKeywordSeed(const std::filesystem::path& folder) {
    testpile::PileSpec spec;
    spec.pileLength = 1.0f;
    spec.samples = 512;
    const auto pile = testpile::BuildPile(spec);
    std::array<CSamList*, kSectionCount> pointers{};
    for (int i = 0; i < kSectionCount; ++i) pointers[i] = &pile->sections[i];
    const std::filesystem::path path = folder / "keyword.CHT";
    CCrsHlFile file(path.string());
    file.SaveTextDataFile(pointers, pile->header, 0);
    writeSeed(folder, "keyword", frame(readFile(path), readFile(folder / "keyword.CHD")));
    std::filesystem::remove(path);
    std::filesystem::remove(folder / "keyword.CHD");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    writeSeed(folder, "binary-chz", frame(binfix::SamplePile({0, 3}, 3, 8).bytes()));
    binfix::BinaryFixture ct = binfix::SamplePile({0, 1, 6, 17}, 2, 16);
    ct.model = "TKZ-MWCT-1.0.0-";
    writeSeed(folder, "binary-ct", frame(ct.bytes()));
    writeSeed(folder, "binary-empty", frame(binfix::SamplePile({}, 0, 16).bytes()));
    const SelfDefineHead head{"表头", {"工程名称", "时间"}, {"某工程", "09:30"}, {{{1, 1, 0, 2}}}};
    writeSeed(folder, "table-heads", frame(StoreSelfDefineHeads({&head, 1})));
    try {
        writeKeywordSeed(folder);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_fuzz_seeds: no keyword seed: %s\n", e.what());
    }
    return 0;
}
