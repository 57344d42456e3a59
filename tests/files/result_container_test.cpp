// The *.CHP result container: written from a pile, its trailer and binary
// part, read back, and refused when its trailer lies about the text length.
#include <gtest/gtest.h>

#include <fstream>

#include "analysis/standard_classes.h"
#include "document/veltor_doc.h"
#include "files/crs_hl_file.h"
#include "platform/message_format.h"
#include "platform/messages.h"
#include "support/file_bytes.h"
#include "support/pile_files.h"

namespace {

using testfiles::readBytes;
using testfiles::writeBytes;

std::unique_ptr<testpile::BuiltPile> preparedPile() {
    testpile::PileSpec spec;
    spec.tubeCount = 3;
    spec.pileLength = 3.0f;
    spec.samples = 512;
    auto pile = testpile::BuildPile(spec);
    std::array<CSamList*, kSectionCount> sections{};
    for (int i = 0; i < kSectionCount; ++i) sections[i] = &pile->sections[i];
    CVeltorDoc::RecomputeSections(nullptr, sections, pile->header);
    return pile;
}

std::array<CSamList*, kSectionCount> pointersOf(testpile::BuiltPile& pile) {
    std::array<CSamList*, kSectionCount> out{};
    for (int i = 0; i < kSectionCount; ++i) out[i] = &pile.sections[i];
    return out;
}

// Writes the pile's container from a data-file object made on `objectPath`.
void saveContainer(testpile::BuiltPile& pile, const std::filesystem::path& objectPath) {
    CCrsHlFile file(objectPath.string());
    file.SaveResultFile(pile.header, pointersOf(pile), *CreateAlgorithm(3), {});
    file.CloseAndDeleteTemp();
}

std::string resultReadFailure(const std::filesystem::path& path) {
    try {
        testpile::LoadedPile read;
        CCrsHlFile file(path.string());
        file.ReadResultFile(read.header, read.pointers());
    } catch (const FileError& error) {
        return error.text();
    }
    return {};
}

TEST(ResultContainer, TrailerGivesTheTextLengthAndWavesFollowTheText) {
    auto pile = preparedPile();
    const auto folder = testpile::FreshFolder("container");
    saveContainer(*pile, folder / "p1.CHS");  // a pile opened from x.CHS is saved as x.CHP

    const std::string bytes = readBytes(folder / "p1.CHP");
    const std::string marker = "SampleDataBinaryFileBegin:";
    const size_t at = bytes.rfind(marker);
    ASSERT_NE(at, std::string::npos);
    const size_t lineStart = at - 119;
    EXPECT_EQ(bytes.substr(lineStart, 119), std::string(119, '*'));
    ASSERT_GT(lineStart, 0u);
    EXPECT_NE(bytes[lineStart - 1], '*');
    const size_t length = std::stoul(bytes.substr(at + marker.size()));
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    EXPECT_EQ(bytes.substr(0, 25), "PLTKZ_CrsHlDat_DatFormat:");

    // The text part alone is the result text; the waves begin at byte L.
    const std::string text = bytes.substr(0, length);
    EXPECT_NE(text.find("PLTKZ_CrsHlDat_Analysis:"), std::string::npos);
    EXPECT_NE(text.find("PLTKZ_CrsHlDat_RayPara:"), std::string::npos);
    EXPECT_EQ(text.find(marker), std::string::npos);
    EXPECT_EQ((lineStart - length) % (2 * 512), 0u);

    // Nothing but the container is left in the folder.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"p1.CHP"});
}

TEST(ResultContainer, ReadsBackTheAnalysedRangeOfEverySection) {
    auto pile = preparedPile();
    const auto folder = testpile::FreshFolder("container-read");
    saveContainer(*pile, folder / "p2.CHP");

    testpile::LoadedPile read;
    CCrsHlFile file((folder / "p2.CHP").string());
    file.ReadResultFile(read.header, read.pointers());
    file.CloseAndDeleteTemp();
    // The pile length becomes the analysed range's length, depths relative to
    // its last point.
    const CSamList& s0 = pile->sections[0];
    EXPECT_FLOAT_EQ(read.header.m_fPileLength, s0.GetNode(s0.m_nFirstPoint)->m_fSourDepth -
                                                   s0.GetNode(s0.m_nLastPoint)->m_fSourDepth);
    for (int s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        const CSamList& back = read.sections[s];
        ASSERT_GT(back.GetCount(), 10);
        EXPECT_EQ(back.GetNode(0)->m_pWave[200], pile->sections[s].GetNode(0)->m_pWave[200]);
        EXPECT_NEAR(back.GetNode(back.GetCount() - 1)->m_fSourDepth, 0.2f, 1e-4);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}

TEST(ResultContainer, OlderMarkerIsReadAlike) {
    auto pile = preparedPile();
    const auto folder = testpile::FreshFolder("container-old");
    saveContainer(*pile, folder / "p3.CHP");
    std::string bytes = readBytes(folder / "p3.CHP");
    bytes.replace(bytes.rfind("SampleDataBinaryFileBegin:"), 26, "**********BinaryFileBegin:");
    writeBytes(folder / "p3.CHP", bytes);
    EXPECT_EQ(resultReadFailure(folder / "p3.CHP"), "");
}

TEST(ResultContainer, TrailerLengthBeyondTheFileIsRefused) {
    auto pile = preparedPile();
    const auto folder = testpile::FreshFolder("container-bad");
    saveContainer(*pile, folder / "p4.CHP");
    const std::string bytes = readBytes(folder / "p4.CHP");
    const size_t at = bytes.rfind("SampleDataBinaryFileBegin:") + 26;
    const std::string path = (folder / "p4.CHP").string();
    for (const auto& [length, read] :
         std::initializer_list<std::pair<const char*, const char*>>{{"0", "0"},
                                                                    {"-5", "-5"},
                                                                    {"99999999", "99999999"},
                                                                    {"2147483647", "2147483647"},
                                                                    {"x", "0"}}) {
        SCOPED_TRACE(length);
        writeBytes(path, bytes.substr(0, at) + length + "\r\n");
        EXPECT_EQ(resultReadFailure(path), FormatMessage(msg::kContainerLengthBad, {path, read}));
    }
}

// A container cut anywhere in its trailer (its stars, its marker, its
// length) says it is incomplete, never what the text part cut at a wrong
// length would say; one without its line end's LF alone is whole.
TEST(ResultContainer, AContainerCutInItsTrailerIsIncomplete) {
    auto pile = preparedPile();
    const auto folder = testpile::FreshFolder("container-cut");
    saveContainer(*pile, folder / "p5.CHP");
    const std::string bytes = readBytes(folder / "p5.CHP");
    const std::string path = (folder / "p5.CHP").string();
    const size_t trailer = bytes.rfind(std::string(119, '*'));
    ASSERT_NE(trailer, std::string::npos);
    const std::string cut = FormatMessage(msg::kContainerMarkerCut, {path});
    for (size_t length = trailer + 16; length < bytes.size() - 2; ++length) {
        writeBytes(path, bytes.substr(0, length));
        ASSERT_EQ(resultReadFailure(path), cut) << length;
    }
    writeBytes(path, bytes.substr(0, bytes.size() - 1));  // the line end's LF alone gone
    EXPECT_EQ(resultReadFailure(path), "");
}

// A container cut inside its text part, in a row of stars of a value
// ("SITE     :" of many stars) as elsewhere, says so: incomplete, and where,
// never inside the trailer that follows its waves.
TEST(ResultContainer, AContainerCutInItsTextSaysSo) {
    auto pile = preparedPile();
    pile->header.m_strSite = std::string(40, '*');
    const auto folder = testpile::FreshFolder("container-text-cut");
    saveContainer(*pile, folder / "p6.CHP");
    const std::string bytes = readBytes(folder / "p6.CHP");
    const std::string path = (folder / "p6.CHP").string();
    const size_t row = bytes.find(std::string(40, '*'));
    ASSERT_NE(row, std::string::npos);
    const size_t lineEnd = bytes.find("\r\n", row);
    const struct {
        const char* where;
        size_t length;
    } cuts[] = {{"20 stars into the row", row + 20},
                {"at the row's end", row + 40},
                {"before the row", row - 3},
                {"after a line end", lineEnd + 2},
                {"halfway through the text", bytes.find("PLTKZ_CrsHlDat_Analysis") + 9}};
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.where);
        writeBytes(path, bytes.substr(0, cut.length));
        EXPECT_EQ(resultReadFailure(path), FormatMessage(msg::kContainerTextCut, {path}));
    }
}

}  // namespace

// Waves of other lengths than the format's 512 and 1024 samples come back
// padded with the zero line, each still paired with its own row, in the
// raw text and in the result container alike.
TEST(KeywordWaveLength, OtherLengthsComeBackPaddedToTheFormatsLength) {
    constexpr uint16_t kZeroLine = 2048;  // a sample of no signal
    const struct {
        int samples;
        int read;
    } cases[] = {{128, 512}, {256, 512}, {700, 1024}};
    for (const auto& c : cases) {
        for (const bool result : {false, true}) {
            SCOPED_TRACE(std::to_string(c.samples) + (result ? " result" : " raw"));
            testpile::PileSpec spec;
            spec.tubeCount = 3;
            spec.pileLength = 2.0f;
            spec.samples = c.samples;
            auto pile = testpile::BuildPile(spec);
            const auto folder = testpile::FreshFolder("wave-length");
            testpile::LoadedPile read;
            ReadWarnings warnings;
            if (result) {
                std::array<CSamList*, kSectionCount> sections = pointersOf(*pile);
                CVeltorDoc::RecomputeSections(nullptr, sections, pile->header);
                saveContainer(*pile, folder / "p.CHP");
                CCrsHlFile file((folder / "p.CHP").string());
                file.ReadResultFile(read.header, read.pointers());
                warnings = file.m_warnings;
            } else {
                testpile::WriteKeywordPile(*pile, folder / "p.CHT");
                CCrsHlFile file((folder / "p.CHT").string());
                file.ReadTextDataFile(read.header, read.pointers());
                warnings = file.m_warnings;
            }
            EXPECT_TRUE(warnings.items.empty());
            EXPECT_EQ(read.header.m_nSamples, c.read);
            const CSamList& in = pile->sections[0];
            const CSamList& out = read.sections[0];
            ASSERT_GT(in.GetCount(), 1);
            const int first = result ? std::max(in.m_nFirstPoint, 0) : 0;
            for (int p = 0; p < 2; ++p) {
                const CSamNode& a = *in.m_nodes[static_cast<size_t>(first + p)];
                const CSamNode& b = *out.m_nodes[static_cast<size_t>(p)];
                ASSERT_EQ(b.m_pWave.size(), static_cast<size_t>(c.read));
                EXPECT_TRUE(
                    std::equal(a.m_pWave.data(), a.m_pWave.data() + c.samples, b.m_pWave.data()));
                EXPECT_TRUE(std::all_of(b.m_pWave.data() + c.samples, b.m_pWave.data() + c.read,
                                        [&](auto v) { return v == kZeroLine; }));
            }
        }
    }
}
