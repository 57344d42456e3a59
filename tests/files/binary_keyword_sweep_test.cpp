// The damage sweep of the binary reader, run over keyword text files too: a
// small *.CHT cut at every length and corrupted, and its *.CHD cut short.
// A read either ends in a FileError or keeps within the bytes present; the
// sanitizer build checks the latter, and each read is checked for counts a
// file of that size cannot hold.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "files/crs_hl_file.h"
#include "support/file_bytes.h"
#include "support/pile_files.h"

namespace {

using testfiles::readBytes;

// Removes the old file first: truncating a file that holds data makes some
// file systems flush it, which would make the sweep wait on the disk.
void rewriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::remove(path);
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class KeywordSweep : public testing::Test {
protected:
    void SetUp() override {
        testpile::PileSpec spec;
        spec.tubeCount = 2;
        spec.pileLength = 0.6f;
        spec.topDepth = 0.2f;
        spec.samples = 512;
        auto pile = testpile::BuildPile(spec);
        m_folder = testpile::FreshFolder("keyword-sweep");
        testpile::WriteKeywordPile(*pile, m_folder / "good.CHT");
        m_text = readBytes(m_folder / "good.CHT");
        m_waves = readBytes(m_folder / "good.CHD");
        m_points = pile->sections[0].GetCount();
        ASSERT_GT(m_points, 0);
    }

    // Reads p.CHT with p.CHD; checks what any read must hold.
    void readAndCheck(std::string_view text, std::string_view waves) {
        rewriteFile(m_folder / "p.CHT", text);
        rewriteFile(m_folder / "p.CHD", waves);
        PileHeaderRecord header;
        std::array<CSamList, kSectionCount> sections;
        std::array<CSamList*, kSectionCount> pointers{};
        for (int i = 0; i < kSectionCount; ++i) pointers[i] = &sections[i];
        try {
            CCrsHlFile file((m_folder / "p.CHT").string());
            file.ReadTextDataFile(header, pointers);
        } catch (const FileError& e) {
            EXPECT_FALSE(e.text().empty());
        }
        EXPECT_GE(header.m_nTubeCount, 0);
        EXPECT_LE(header.m_nTubeCount, 5);
        // A ray row is at least 132 characters: no more points than rows.
        int points = 0;
        for (const CSamList& s : sections) {
            points += s.GetCount();
            for (const auto& n : s.m_nodes)
                if (n->HasWave()) {
                    EXPECT_LE(n->m_pWave.size(), 1024);
                }
        }
        EXPECT_LE(points * 132, static_cast<int>(text.size()) + 132);
    }

    std::filesystem::path m_folder;
    std::string m_text;
    std::string m_waves;
    int m_points = 0;
};

}  // namespace

TEST_F(KeywordSweep, EveryTruncationOfTheText) {
    for (size_t length = 0; length <= m_text.size(); ++length) {
        readAndCheck(m_text.substr(0, length), m_waves);
        if (HasFailure()) FAIL() << "cut at " << length;
    }
}

TEST_F(KeywordSweep, TruncatedWaves) {
    // An odd step lands both on and between the two bytes of a sample.
    for (size_t length = 0; length <= m_waves.size(); length += 7) {
        readAndCheck(m_text, m_waves.substr(0, length));
        if (HasFailure()) FAIL() << "waves cut at " << length;
    }
}

TEST_F(KeywordSweep, CorruptedText) {
    // Every third byte of the text, then seeded multi-byte damage.
    const unsigned char values[] = {0x00, 0xFF, '9', '-', ' ', '\n', '.'};
    for (size_t at = 0; at < m_text.size(); at += 3) {
        std::string damaged = m_text;
        damaged[at] = static_cast<char>(values[at % std::size(values)]);
        readAndCheck(damaged, m_waves);
        if (HasFailure()) FAIL() << "byte " << at;
    }
    std::mt19937 random(20261214);
    for (int round = 0; round < 300; ++round) {
        std::string damaged = m_text;
        for (int k = 0; k < 12; ++k)
            damaged[random() % damaged.size()] = static_cast<char>(random() & 0xFF);
        readAndCheck(damaged, m_waves.substr(0, random() % (m_waves.size() + 1)));
        if (HasFailure()) FAIL() << "round " << round;
    }
}
