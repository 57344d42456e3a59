// Files cut short: the readers take what is there, as before, and tell that
// the file ends before what it lists. A result text (alone or as a
// container's text part) ending inside a ray row or before the rows of a
// section it lists, and a binary result ending inside a part or a record, or
// before the points of a section it lists, all warn; whole files do not.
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

namespace fs = std::filesystem;

namespace {

// Three sections of eleven points, waves of 64 samples.
std::unique_ptr<testpile::BuiltPile> cutShortPile() {
    testpile::PileSpec spec;
    spec.tubeCount = 3;
    spec.pileLength = 2.2f;
    spec.samples = 64;
    spec.sampleInterval = 1.0f;
    auto pile = testpile::BuildPile(spec);
    pile->header.m_fPileLength = 2.2f;
    return pile;
}

std::array<CSamList*, kSectionCount> cutShortPointers(testpile::BuiltPile& pile) {
    std::array<CSamList*, kSectionCount> out{};
    for (int i = 0; i < kSectionCount; ++i) out[i] = &pile.sections[i];
    return out;
}

bool warnsFileEndsEarly(const ReadWarnings& warnings) {
    return std::ranges::any_of(warnings.items, [](const ReadWarning& warning) {
        return warning.text == msg::kFileEndsEarly;
    });
}

// Whether reading the result text `text` (waves `waves` beside it) at
// `path` warns that it ends early, or refuses it (a row cut before its wave
// position names none); the points read go to `read`.
bool resultTextWarns(const fs::path& path, std::string_view text, std::string_view waves,
                     testpile::LoadedPile& read) {
    testfiles::writeBytes(path, text);
    testfiles::writeBytes(fs::path(path).replace_extension(".CHR"), waves);
    CCrsHlFile file(path.string());
    try {
        file.ReadResultFile(read.header, read.pointers());
    } catch (const FileError&) {
        return true;
    }
    return warnsFileEndsEarly(file.m_warnings);
}

class CutShortText : public testing::Test {
protected:
    void SetUp() override {
        pile = cutShortPile();
        CCrsHlFile writer((testpile::FreshFolder("cut-short-text") / "p.CHS").string());
        writer.SaveResultParts(pile->header, cutShortPointers(*pile), *CreateAlgorithm(3), {});
        text = writer.m_file.bytes;
        waves = writer.m_fileCompanion.bytes;
        path = testpile::FreshFolder("cut-short-read") / "p.CHS";
        const size_t header = text.find(kResultRayHeader);
        for (size_t row = header + kRayRowStride; row + kRayRowStride <= text.size();
             row += kRayRowStride)
            rowStarts.push_back(row);
    }

    // The row's section index, as its SI cell holds it.
    int sectionOf(size_t row) const { return text[rowStarts[row]] - '0'; }

    std::unique_ptr<testpile::BuiltPile> pile;
    std::string text, waves;
    fs::path path;
    std::vector<size_t> rowStarts;
};

TEST_F(CutShortText, AResultTextEndingInsideARowOrBeforeAListedSectionWarns) {
    ASSERT_EQ(rowStarts.size(), 33u);
    testpile::LoadedPile whole;
    EXPECT_FALSE(resultTextWarns(path, text, waves, whole));
    EXPECT_EQ(whole.sections[2].GetCount(), 11);
    // Without the line ends after the last row nothing is missing.
    testpile::LoadedPile ends;
    EXPECT_FALSE(resultTextWarns(path, text.substr(0, rowStarts.back() + kRayRowStride - 2),
                                 waves, ends));

    for (size_t row = 0; row < rowStarts.size(); ++row) {
        // Every cut inside a row; at a row's start too, unless the rows of
        // every listed section have begun (the last section's rows run
        // alike, one whole row after the other).
        const bool boundaryTold = sectionOf(row) < 2 || sectionOf(row - 1) < 2;
        for (const size_t at : {size_t{0}, size_t{1}, size_t{3}, size_t{60}, size_t{105},
                                size_t{118}, size_t{200}, size_t{kRayRowStride - 3}}) {
            if (at == 0 && !boundaryTold) continue;
            SCOPED_TRACE(std::to_string(row) + "+" + std::to_string(at));
            testpile::LoadedPile read;
            EXPECT_TRUE(resultTextWarns(path, text.substr(0, rowStarts[row] + at), waves, read));
        }
    }
}

// Rows overwritten with zero bytes up to the end (the length whole) are
// told as such, whichever row they begin at, and a listed section they took
// whole as missing too; a few blank lines after the last row are no damage.
TEST_F(CutShortText, RowsOfZeroBytesToTheEndWarn) {
    const auto warningsOf = [&](const std::string& content) {
        testfiles::writeBytes(path, content);
        testfiles::writeBytes(fs::path(path).replace_extension(".CHR"), waves);
        CCrsHlFile file(path.string());
        testpile::LoadedPile read;
        file.ReadResultFile(read.header, read.pointers());
        std::vector<std::string> texts;
        for (const ReadWarning& warning : file.m_warnings.items) texts.push_back(warning.text);
        return texts;
    };
    EXPECT_TRUE(warningsOf(text).empty());
    EXPECT_TRUE(warningsOf(text + "\r\n\r\n    \r\n").empty());
    const std::string blanked(msg::kRowsBlanked), endsEarly(msg::kFileEndsEarly);
    const std::pair<size_t, std::vector<std::string>> cases[] = {
        {5, {endsEarly, blanked}},  // sections 1 and 2 lost whole
        {22, {endsEarly, blanked}},
        {25, {blanked}},
        {rowStarts.size() - 1, {blanked}}};
    for (const auto& [row, expected] : cases) {
        SCOPED_TRACE(row);
        std::string zeroed = text;
        std::fill(zeroed.begin() + static_cast<long>(rowStarts[row]), zeroed.end(), '\0');
        EXPECT_EQ(warningsOf(zeroed), expected);
    }
}

// The text part of a container, cut short and framed by a trailer that
// gives its new length, warns alike.
TEST_F(CutShortText, AContainersTextPartCutShortWarns) {
    const std::string cut = text.substr(0, rowStarts[15] + 40);
    const std::string container = cut + waves + std::string(119, '*') +
                                  "SampleDataBinaryFileBegin:" + std::to_string(cut.size()) +
                                  "\r\n";
    const fs::path chp = fs::path(path).replace_extension(".CHP");
    testfiles::writeBytes(chp, container);
    CCrsHlFile file(chp.string());
    testpile::LoadedPile read;
    file.ReadResultFile(read.header, read.pointers());
    EXPECT_TRUE(warnsFileEndsEarly(file.m_warnings));
    EXPECT_EQ(read.sections[0].GetCount(), 11);
    EXPECT_EQ(read.sections[2].GetCount(), 0);
}

// A binary result cut at any byte of its header or of the points of a
// section before the last warns; whole, it does not.
TEST(CutShortBinary, ABinaryResultEndingInsideAPartOrBeforeAListedSectionWarns) {
    auto pile = cutShortPile();
    const fs::path path = testpile::FreshFolder("cut-short-binary") / "p.CHP";
    CCrsHlFile::SaveBinaryDataFile(*CreateAlgorithm(3), path.string(), pile->header,
                                   cutShortPointers(*pile), {}, false, 0);
    const std::string bytes = testfiles::readBytes(path);
    std::int32_t points = 0;
    std::memcpy(&points, bytes.data() + binary_layout::kOffsetTableStart +
                             4 * binary_layout::kPointsPart, 4);
    const size_t record = 2 * 64 + binary_layout::kPointFixedSize;
    const size_t lastSection = points + binary_layout::kPointsHeadSize + 22 * record;
    ASSERT_EQ(lastSection + 11 * record, bytes.size());

    auto warns = [&](size_t length) {
        testpile::LoadedPile read;
        ReadWarnings warnings;
        CCrsHlFile::ReadBinaryData(std::string_view(bytes).substr(0, length), "p.CHP",
                                   read.header, read.pointers(), &warnings);
        return warnsFileEndsEarly(warnings) ||
               std::ranges::any_of(warnings.items, [](const ReadWarning& warning) {
                   return warning.text.ends_with(msg::kPointsWaveCompleted);
               });
    };
    EXPECT_FALSE(warns(bytes.size()));
    for (size_t length = 100; length <= lastSection; ++length) {
        SCOPED_TRACE(length);
        ASSERT_TRUE(warns(length));
    }
    // Inside the last section's records too, only not at their starts.
    for (size_t length = lastSection + 1; length < bytes.size(); ++length) {
        if ((length - lastSection) % record != 0) {
            EXPECT_TRUE(warns(length)) << length;
        }
    }
}

}  // namespace

// A text cut anywhere in its head, before its ray table's column line is
// whole, says it is incomplete: refused naming the file where the section
// count is gone, else read with the early end told; never a wrong count.
TEST_F(CutShortText, ATextCutInsideItsHeadIsIncomplete) {
    const size_t table = text.find(kResultRayHeader) + kResultRayHeader.size();
    const std::string headCut = FormatMessage(msg::kKeywordHeadCut, {path.string()});
    // Lengths through the head, and every one about the section count and
    // the table's keyword and column line.
    std::vector<size_t> lengths;
    for (size_t length = 1; length < table; length += 61) lengths.push_back(length);
    for (const size_t key : {text.find("SectNum  :"), text.find(kRayParaKeyword)})
        for (size_t length = key - 2; length < std::min(key + 40, table); ++length)
            lengths.push_back(length);
    for (size_t length = table - kResultRayHeader.size() - 4; length < table; length += 9)
        lengths.push_back(length);
    int refused = 0;
    for (const size_t length : lengths) {
        testfiles::writeBytes(path, std::string_view(text).substr(0, length));
        testfiles::writeBytes(fs::path(path).replace_extension(".CHR"), waves);
        CCrsHlFile file(path.string());
        testpile::LoadedPile read;
        try {
            file.ReadResultFile(read.header, read.pointers());
        } catch (const FileError& error) {
            ASSERT_EQ(error.text(), headCut) << length;
            ++refused;
            continue;
        }
        ASSERT_TRUE(warnsFileEndsEarly(file.m_warnings)) << length;
    }
    EXPECT_GT(refused, 0);
}
