// Zip-packed results cut or with a byte flipped, made here in memory: every
// read either succeeds or names the archive with what is wrong, in text
// alone (never the raw bytes of a damaged name); a cut anywhere, also
// inside the end record, says the archive is cut short; a member its
// reader refuses is named in its archive.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "analysis/standard_classes.h"
#include "document/checked_pile.h"
#include "document/veltor_doc.h"
#include "files/crs_hl_file.h"
#include "files/keyword_rays.h"
#include "files/result_container.h"
#include "platform/message_format.h"
#include "platform/messages.h"
#include "platform/zip_writer.h"
#include "support/file_bytes.h"
#include "support/pile_files.h"

namespace fs = std::filesystem;

namespace {

// A small result pair of a generated pile: its text and its waves.
std::pair<std::string, std::string> resultPair() {
    testpile::PileSpec spec;
    spec.tubeCount = 3;
    spec.pileLength = 1.0f;
    spec.samples = 64;
    auto pile = testpile::BuildPile(spec);
    std::array<CSamList*, kSectionCount> sections{};
    for (int i = 0; i < kSectionCount; ++i) sections[i] = &pile->sections[i];
    CVeltorDoc::RecomputeSections(nullptr, sections, pile->header);
    CCrsHlFile file((testpile::FreshFolder("zip-damage-source") / "p.CHS").string());
    file.SaveResultParts(pile->header, sections, *CreateAlgorithm(3), {});
    return {file.m_file.bytes, file.m_fileCompanion.bytes};
}

std::string packed(const std::vector<std::pair<std::string, std::string>>& members) {
    docx::ZipWriter zip;
    for (const auto& [name, bytes] : members) zip.add(name, bytes);
    return zip.takeBytes();
}

std::uint32_t le(std::string_view bytes, size_t at, int width) {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

// Where the archive's structure lies: each local header with its name, the
// central directory and the end record (the members' data lies between).
struct Layout {
    std::vector<std::pair<size_t, size_t>> structure;  // [begin, end)
    std::vector<size_t> nameLengthFields;              // of the directory's entries
};

Layout layoutOf(std::string_view zip) {
    Layout layout;
    const size_t end = zip.rfind("PK\x05\x06");
    const size_t directory = le(zip, end + 16, 4);
    layout.structure.push_back({directory, zip.size()});
    for (size_t at = directory; at < end;
         at += 46 + le(zip, at + 28, 2) + le(zip, at + 30, 2) + le(zip, at + 32, 2)) {
        layout.nameLengthFields.push_back(at + 28);
        const size_t local = le(zip, at + 42, 4);
        layout.structure.push_back({local, local + 30 + le(zip, local + 26, 2)});
    }
    return layout;
}

bool hasControlBytes(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 && c != '\n'; });
}

class ZipDamage : public testing::Test {
protected:
    void SetUp() override {
        const auto [text, waves] = resultPair();
        m_zip = packed({{"p.CHS", text}, {"p.CHR", waves}});
        m_path = m_folder / "p.CHP";
    }

    // The text the packed read of `bytes` throws, "" when it succeeds.
    std::string read(std::string_view bytes) {
        testfiles::writeBytes(m_path, bytes);
        testpile::LoadedPile out;
        try {
            ReadPackedResultFile(m_path.string(), out.header, out.pointers(), nullptr,
                                 PackedMembers::ExactlyTwo);
        } catch (const FileError& error) {
            return error.text();
        }
        return {};
    }

    testpile::PrivateTempFolder m_tmp{"zip-damage-tmp"};
    fs::path m_folder = testpile::FreshFolder("zip-damage");
    fs::path m_path;
    std::string m_zip;
};

TEST_F(ZipDamage, AnArchiveCutAnywhereIsSaidToBeCutShort) {
    ASSERT_EQ(read(m_zip), "");
    const std::string cut =
        FormatMessage(msg::kZipArchiveDamaged, {m_path.string(), msg::kZipCutShort});
    // Every length through the directory and the end record, and lengths
    // through the members' headers and data.
    const size_t directory = layoutOf(m_zip).structure.front().first;
    std::vector<size_t> lengths;
    for (size_t length = 4; length < directory; length += 53) lengths.push_back(length);
    for (size_t length = directory; length < m_zip.size(); ++length) lengths.push_back(length);
    for (const size_t length : lengths)
        ASSERT_EQ(read(std::string_view(m_zip).substr(0, length)), cut) << length;
}

TEST_F(ZipDamage, AFlippedByteIsNamedWithTheArchiveInTextAlone) {
    const Layout layout = layoutOf(m_zip);
    std::vector<size_t> positions;
    for (const auto& [begin, end] : layout.structure)
        for (size_t at = begin; at < end; ++at) positions.push_back(at);
    for (size_t at = 0; at < m_zip.size(); at += 241) positions.push_back(at);  // data too
    for (const size_t at : positions) {
        std::string bytes = m_zip;
        bytes[at] = static_cast<char>(bytes[at] ^ 0xFF);
        const std::string text = read(bytes);
        if (text.empty()) continue;
        EXPECT_NE(text.find(m_path.string()), std::string::npos) << at << ": " << text;
        EXPECT_FALSE(hasControlBytes(text)) << at << ": " << text;
        EXPECT_NE(text, "读取压缩结果文件“" + m_path.string() + "”失败！") << at;  // no reason
        EXPECT_TRUE(text.ends_with("！") || text.ends_with("!") || text.ends_with("。"))
            << at << ": " << text;
    }
}

// A directory entry's name length grown runs the name into what follows
// (the next entry, the end record): damage, never a name.
TEST_F(ZipDamage, ANameLengthRunningIntoWhatFollowsIsADamagedDirectory) {
    const std::string damaged =
        FormatMessage(msg::kZipArchiveDamaged, {m_path.string(), msg::kZipDirectoryDamaged});
    for (const size_t field : layoutOf(m_zip).nameLengthFields) {
        std::string bytes = m_zip;
        bytes[field] = static_cast<char>(bytes[field] + 20);
        EXPECT_EQ(read(bytes), damaged) << field;
    }
}

// What the member's reader refuses, or opening's checks, names the archive
// and the member, also where the reader's own text names no file.
TEST_F(ZipDamage, AMemberItsReaderRefusesIsLedByTheArchiveAndTheMember) {
    const auto [text, waves] = resultPair();
    const std::string lead = FormatMessage(msg::kZipMemberRefused, {m_path.string(), "p.CHS"});
    std::string badCount = text;
    const size_t key = badCount.find("SectNum  :");
    ASSERT_NE(key, std::string::npos);
    const size_t value = badCount.find_first_of("0123456789", key);
    badCount.replace(value, badCount.find_first_not_of("0123456789", value) - value, "11");
    EXPECT_EQ(read(packed({{"p.CHS", badCount}, {"p.CHR", waves}})),
              lead + std::string(msg::kSectNumBad));
    EXPECT_EQ(read(packed({{"p.CHS", ""}, {"p.CHR", waves}})),
              lead + std::string(msg::kFileSizeBad));

    // Without ray rows the reader reads nothing; opening refuses it.
    const size_t rays = text.find(kResultRayHeader);
    ASSERT_NE(rays, std::string::npos);
    testfiles::writeBytes(m_path, packed({{"p.CHS", text.substr(0, rays)}, {"p.CHR", waves}}));
    CheckedPile pile;
    const std::optional<PileRefusal> refusal =
        ReadCheckedPile(m_path.string(), pile, PackedMembers::ExactlyTwo);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->text, lead + std::string(msg::kOpenNoPoints));
}

}  // namespace
