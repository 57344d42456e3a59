// Files cut exactly where a row or a point record ends: the readers keep
// what is there and tell that the file ends before what it lists, from the
// file's own signs: sections its section table lists without a row or a
// record, waves at the end of its wave file that no row names, a last record
// whose PSD joins it to a point the file no longer holds. Whole files, and a
// last section shorter than the others (a tube cut low), do not warn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "analysis/standard_classes.h"
#include "files/binary_layout.h"
#include "files/crs_hl_file.h"
#include "files/keyword_rays.h"
#include "platform/messages.h"
#include "support/file_bytes.h"
#include "support/pile_files.h"
#include "support/scattered_pile.h"

namespace fs = std::filesystem;

namespace {

using testpile::kScatteredPoints;
using testpile::kScatteredSections;

// The pile, every point but a section's last with a PSD.
std::unique_ptr<testpile::BuiltPile> scatteredPile(int shortened = 0) {
    auto pile = testpile::ScatteredPile(shortened);
    for (int i = 0; i < kScatteredSections; ++i) {
        const CSamList& section = pile->sections[i];
        for (int k = 0; k + 1 < section.GetCount(); ++k) EXPECT_NE(section.m_pPsdCurve[k], 0.0f);
    }
    return pile;
}

bool warnsEndsEarly(const ReadWarnings& warnings) {
    return std::ranges::any_of(warnings.items, [](const ReadWarning& warning) {
        return warning.text == msg::kFileEndsEarly;
    });
}

// Points read with a wave.
int pointsOf(testpile::LoadedPile& read) {
    int points = 0;
    for (const CSamList& section : read.sections)
        points += static_cast<int>(std::ranges::count_if(
            section.m_nodes, [](const auto& node) { return node->HasWave(); }));
    return points;
}

// What a reader made of a file: whether it warned that the file ends
// early, and the points it kept.
struct Reading {
    bool endsEarly = false;
    int points = 0;
};

// A keyword text (raw *.CHT, or a *.CHS result) and its wave file as the
// program writes them.
struct KeywordFiles {
    fs::path path;
    std::string text, waves;
    bool result = false;

    Reading read(std::string_view cutText) const {
        testfiles::writeBytes(path, cutText);
        testfiles::writeBytes(fs::path(path).replace_extension(result ? ".CHR" : ".CHD"), waves);
        CCrsHlFile file(path.string());
        testpile::LoadedPile read;
        if (result) {
            file.ReadResultFile(read.header, read.pointers());
        } else {
            file.ReadTextDataFile(read.header, read.pointers());
        }
        return {warnsEndsEarly(file.m_warnings), pointsOf(read)};
    }
    // Where each ray row begins.
    std::vector<size_t> rowStarts() const {
        const size_t header = text.find(result ? kResultRayHeader : kRawRayHeader);
        std::vector<size_t> starts;
        for (size_t row = header + kRayRowStride; row + kRayRowStride <= text.size();
             row += kRayRowStride)
            starts.push_back(row);
        return starts;
    }
};

KeywordFiles keywordFiles(testpile::BuiltPile& pile, const std::string& name, bool result) {
    const fs::path written = testpile::FreshFolder("cut-at-row") / name;
    const fs::path waves = fs::path(written).replace_extension(result ? ".CHR" : ".CHD");
    CCrsHlFile writer(written.string());
    if (result) {
        writer.SaveResultParts(pile.header, pile.editablePointers(), *CreateAlgorithm(3), {});
        writer.CommitWrittenFiles(msg::kCreateChtFailed, msg::kCreateChdFailed);
    } else {
        writer.SaveTextDataFile(pile.editablePointers(), pile.header, 0);
    }
    return {testpile::FreshFolder("cut-at-row-read") / name, testfiles::readBytes(written),
            testfiles::readBytes(waves), result};
}

// A binary file as the program writes it to a path of the extension given.
struct BinaryFile {
    std::string name, bytes;

    Reading read(size_t length) const {
        testpile::LoadedPile read;
        ReadWarnings warnings;
        CCrsHlFile::ReadBinaryData(std::string_view(bytes).substr(0, length), name, read.header,
                                   read.pointers(), &warnings);
        return {warnsEndsEarly(warnings), pointsOf(read)};
    }
    // Where the point records begin, each one 2 n + 58 bytes.
    size_t firstRecord() const {
        std::int32_t points = 0;
        std::memcpy(
            &points,
            bytes.data() + binary_layout::kOffsetTableStart + 4 * binary_layout::kPointsPart, 4);
        return static_cast<size_t>(points) + binary_layout::kPointsHeadSize;
    }
};

BinaryFile binaryFile(testpile::BuiltPile& pile, const std::string& name) {
    const fs::path path = testpile::FreshFolder("cut-at-record") / name;
    CCrsHlFile::SaveBinaryDataFile(*CreateAlgorithm(3), path.string(), pile.header,
                                   pile.editablePointers(), {}, false, 0);
    return {name, testfiles::readBytes(path)};
}

constexpr size_t kRecordBytes = 2 * testpile::kScatteredSamples + binary_layout::kPointFixedSize;

TEST(CutAtRecordEnd, AKeywordTextCutWhereARowEndsWarnsAndKeepsItsRows) {
    auto pile = scatteredPile();
    for (const bool result : {false, true}) {
        const KeywordFiles files = keywordFiles(*pile, result ? "p.CHS" : "p.CHT", result);
        SCOPED_TRACE(files.path.filename().string());
        const std::vector<size_t> rows = files.rowStarts();
        ASSERT_EQ(rows.size(), size_t{kScatteredSections * kScatteredPoints});
        const Reading whole = files.read(files.text);
        EXPECT_FALSE(whole.endsEarly);
        EXPECT_EQ(whole.points, kScatteredSections * kScatteredPoints);
        // Cut after any row's line end, or before it: every section's rows
        // cut off where another's begin, and one row off the end.
        for (size_t kept = 1; kept < rows.size(); ++kept) {
            for (const size_t length : {rows[kept], rows[kept] - 2}) {
                SCOPED_TRACE(length);
                const Reading cut = files.read(files.text.substr(0, length));
                EXPECT_TRUE(cut.endsEarly);
                EXPECT_EQ(cut.points, static_cast<int>(kept));
            }
        }
    }
}

TEST(CutAtRecordEnd, ABinaryFileCutWhereARecordEndsWarnsAndKeepsItsRecords) {
    auto pile = scatteredPile();
    for (const char* name : {"p.CHZ", "p.CT", "p.CHP"}) {
        SCOPED_TRACE(name);
        const BinaryFile file = binaryFile(*pile, name);
        const size_t first = file.firstRecord();
        ASSERT_EQ(first + kScatteredSections * kScatteredPoints * kRecordBytes, file.bytes.size());
        const Reading whole = file.read(file.bytes.size());
        EXPECT_FALSE(whole.endsEarly);
        EXPECT_EQ(whole.points, kScatteredSections * kScatteredPoints);
        for (int kept = 0; kept < kScatteredSections * kScatteredPoints; ++kept) {
            SCOPED_TRACE(kept);
            const Reading cut = file.read(first + static_cast<size_t>(kept) * kRecordBytes);
            EXPECT_TRUE(cut.endsEarly);
            EXPECT_EQ(cut.points, kept);
        }
    }
}

// A last section two points short at the head is a shape tubes give: its
// files, whole, do not warn in any format.
TEST(CutAtRecordEnd, AShortLastSectionWrittenWholeDoesNotWarn) {
    auto pile = scatteredPile(2);
    constexpr int kHeld = kScatteredSections * kScatteredPoints - 2;
    for (const bool result : {false, true}) {
        const KeywordFiles files = keywordFiles(*pile, result ? "s.CHS" : "s.CHT", result);
        SCOPED_TRACE(files.path.filename().string());
        const Reading whole = files.read(files.text);
        EXPECT_FALSE(whole.endsEarly);
        EXPECT_EQ(whole.points, kHeld);
    }
    for (const char* name : {"s.CHZ", "s.CT", "s.CHP"}) {
        SCOPED_TRACE(name);
        const BinaryFile file = binaryFile(*pile, name);
        const Reading whole = file.read(file.bytes.size());
        EXPECT_FALSE(whole.endsEarly);
        EXPECT_EQ(whole.points, kHeld);
    }
}

}  // namespace
