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
#include "platform/message_format.h"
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

// The file ends before what it lists, or its wave file holds waves no row
// names (rows lost at the table's end look the same as spare waves).
bool warnsEndsEarly(const ReadWarnings& warnings) {
    return std::ranges::any_of(warnings.items, [](const ReadWarning& warning) {
        return warning.text == msg::kFileEndsEarly ||
               warning.text.find("个完整的波形，没有任何测点行指向它们") != std::string::npos;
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
        std::vector<std::string> texts;
        return read(cutText, waves, texts);
    }
    // With the wave file `waveBytes`; the warnings' texts into `texts`.
    Reading read(std::string_view cutText, std::string_view waveBytes,
                 std::vector<std::string>& texts) const {
        testfiles::writeBytes(path, cutText);
        testfiles::writeBytes(fs::path(path).replace_extension(result ? ".CHR" : ".CHD"),
                              waveBytes);
        CCrsHlFile file(path.string());
        testpile::LoadedPile read;
        if (result) {
            file.ReadResultFile(read.header, read.pointers());
        } else {
            file.ReadTextDataFile(read.header, read.pointers());
        }
        for (const ReadWarning& warning : file.m_warnings.items) texts.push_back(warning.text);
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

// Whole waves past the last one a row names are the sign of rows lost at the
// table's end, or of spare waves appended: every listed row was read, so
// the warning says what was found, never that the file ended early.
TEST(CutAtRecordEnd, WavesNoRowNamesAreCountedNotCalledAnEarlyEnd) {
    auto pile = scatteredPile();
    const KeywordFiles files = keywordFiles(*pile, "p.CHT", false);
    const std::vector<size_t> rows = files.rowStarts();
    const size_t waveBytes = files.waves.size() / rows.size();  // as the file's head sets it
    const auto unnamed = [](int count) {
        return FormatMessage(msg::kWavesNamedByNoRow, {"p.CHD", count});
    };
    const struct {
        const char* what;
        std::string text, waves;
        std::vector<std::string> expected;
    } cases[] = {
        {"whole", files.text, files.waves, {}},
        {"a spare wave", files.text, files.waves + std::string(waveBytes, '\x11'), {unnamed(1)}},
        {"a zero wave", files.text, files.waves + std::string(waveBytes, '\0'), {unnamed(1)}},
        {"a wave of 0xFF", files.text, files.waves + std::string(waveBytes, '\xFF'), {unnamed(1)}},
        {"half a spare wave", files.text, files.waves + std::string(waveBytes / 2, '\0'), {}},
        {"three rows lost", files.text.substr(0, rows[rows.size() - 3]), files.waves, {unnamed(3)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> texts;
        files.read(c.text, c.waves, texts);
        EXPECT_EQ(texts, c.expected);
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
