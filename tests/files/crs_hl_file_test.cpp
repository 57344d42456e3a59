// The data-file object: the file-kind probe, companion paths, key and column
// lookups in the loaded text, opening with companions and containers.
#include "files/crs_hl_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "files/byte_cursor.h"
#include "platform/message_format.h"
#include "platform/messages.h"
#include "support/file_bytes.h"
#include "support/pile_files.h"

namespace {

using testfiles::writeBytes;
using testfiles::thrownText;

// The text signature counts only with its colon: 24 characters without it give kind 2, the full 25
// give 1. "TKZ-X" still gives 3, so the binary mark is shorter than the model name "TKZ-MW", and
// it is compared with case. Whatever matches neither, an empty file included, is kind 2.
TEST(FileKindProbe, TellsTheKindFromTheFirst25Bytes) {
    struct Case {
        // A std::string rather than a char pointer, so that a case can hold NUL bytes. The 9-byte
        // case needs its explicit length: built from the literal alone it would end at the first
        // NUL and repeat the "TKZ-MW" case.
        std::string bytes;
        int kind;
    };
    const Case cases[] = {
        {"PLTKZ_CrsHlDat_DatFormat:\r\nFormat   :TKZ_CrsHl_000\r\n", 1},
        {"PLTKZ_CrsHlDat_DatFormat:", 1},
        {std::string("TKZ-MW\0\0\0", 9), 3},
        {"TKZ-MW", 3},
        {"TKZ-X", 3},
        {"tkz-mw and more", 2},
        {"0123456789", 2},
        {"", 2},
        {"PLTKZ_CrsHlDat_DatFormat", 2},
        {"PK\x03\x04 zip bytes", 2},
    };
    const auto folder = testpile::FreshFolder("probe");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        writeBytes(folder / "f", c.bytes);
        EXPECT_EQ(GetDataFileKind((folder / "f").string()), c.kind);
    }
}

// A path the probe cannot read is refused with the system's reason, and a
// pipe is refused unopened (reading it would wait for a writer).
TEST(FileKindProbe, SaysWhyAFileCannotBeOpened) {
    const auto folder = testpile::FreshFolder("probe-refusals");
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    writeBytes(folder / "locked", "TKZ-MW");
    std::filesystem::permissions(folder / "locked", std::filesystem::perms::none);
    // A path below a missing folder gives the same reason as a missing file.
    const std::pair<std::string, std::string_view> cases[] = {
        {(folder / "missing").string(), msg::kReasonMissing},
        {(folder / "missing" / "below").string(), msg::kReasonMissing},
        {folder.string(), msg::kReasonFolder},
        {(folder / "pipe").string(), msg::kReasonNotRegular},
        {(folder / "locked").string(), msg::kReasonNoPermission},
    };
    for (const auto& [path, reason] : cases) {
        SCOPED_TRACE(path);
        // The superuser reads a file whatever its mode.
        if (reason == msg::kReasonNoPermission && ::geteuid() == 0) continue;
        // A structured binding may be captured by a lambda only from C++20 on, and some compilers
        // refuse it even then; a plain reference can be captured everywhere.
        const std::string& probed = path;
        // thrownText gives an empty text when nothing is thrown, so a probe that wrongly succeeds
        // fails this comparison too.
        EXPECT_EQ(thrownText([&] { GetDataFileKind(probed); }),
                  std::string(msg::kProbeOpenFailed) + std::string(reason));
    }
}

TEST(CrsHlFilePaths, CompanionAndResultPathsFollowTheFinalExtension) {
    struct Case {
        const char* path;
        const char* companion;
        const char* result;
    };
    // The new extension keeps the case of the old one (.cht gives .chd). Only the last extension
    // counts, and only in the file name: "a.CHT.bak" and the folder "x.CHT" stay as they are. A
    // *.CHP or *.CT is its own companion and its own result; an unlisted extension keeps the path
    // as companion and has no result path.
    const Case cases[] = {
        {"d/x.RTX", "d/x.RDA", ""},    {"d/x.CHT", "d/x.CHD", ""},       {"d/x.cht", "d/x.chd", ""},
        {"d/x.CHS", "d/x.CHR", ""},    {"d/x.CHP", "d/x.CHP", "d/x.CHP"}, {"d/x.CT", "d/x.CT", "d/x.CT"},
        {"a.CHT.bak", "a.CHT.bak", ""}, {"x.CHT/p.CHP", "x.CHT/p.CHP", "x.CHT/p.CHP"},
        {"p.dat", "p.dat", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // No file exists at these paths: the constructor works from the name alone. The row stride
        // of 132 and the wave base of 0 are its starting values for each kind.
        const CCrsHlFile file(c.path);
        EXPECT_EQ(file.m_strPath, c.path);
        EXPECT_EQ(file.m_strCompanionPath, c.companion);
        EXPECT_EQ(file.m_strResultPath, c.result);
        EXPECT_EQ(file.m_nRayRowStride, 132);
        EXPECT_EQ(file.m_nWaveBase, 0);
    }
}

// Text goes straight into the object through LoadText, without a file on disk. Each test gets a
// new fixture and so a new object; a second load within one test replaces the first text.
class KeyLookup : public testing::Test {
protected:
    void load(std::string_view text) { file.LoadText(text); }
    CCrsHlFile file;
};

TEST_F(KeyLookup, TakesTheFirstOccurrenceWithBlanksRemoved) {
    load("PLTKZ_CrsHlDat_DatFormat:\r\nSITE     :East  Lake Bridge\r\nINST     :TKZ-MW\r\n"
         "PILED  mm:  1.80\r\nSectNum  :       3\r\nOther:\r\nsectnum  :       9\r\nLAST     :  7");
    std::string text;
    EXPECT_EQ(file.FindKeyString("SITE     :", text), 1);
    EXPECT_EQ(text, "EastLakeBridge");
    // Keys match whatever their case, while this value comes back in lower case although the file
    // has "TKZ-MW".
    EXPECT_EQ(file.FindKeyString("inst     :", text), 1);
    EXPECT_EQ(text, "tkz-mw");
    float value = 0;
    EXPECT_TRUE(file.FindKeyFloat("PILED  mm:", value));
    EXPECT_FLOAT_EQ(value, 1.80f);
    int count = 0;
    // Both "SectNum" and "sectnum" lines match this key; the first gives 3, and the 9 further down
    // is never reached.
    EXPECT_TRUE(file.FindKeyInt("SectNum  :", count));
    EXPECT_EQ(count, 3);
    // No CR LF after the last value: found, empty, read as 0.
    count = 5;
    EXPECT_TRUE(file.FindKeyInt("LAST     :", count));
    EXPECT_EQ(count, 0);
    count = 5;
    // An absent key differs from an empty value: it returns false and leaves the caller's 5, where
    // the empty one above returned true and stored 0.
    EXPECT_FALSE(file.FindKeyInt("ABSENT   :", count));
    EXPECT_EQ(count, 5);
    // A string lookup that fails does clear its output: text still held "tkz-mw" before this call.
    EXPECT_EQ(file.FindKeyString("ABSENT   :", text), -1);
    EXPECT_EQ(text, "");
}

// The texts the output form edits come back as typed; other keys' values
// in lower case.
TEST_F(KeyLookup, KeepsCaseOnlyForTheTextsOfTheOutputForm) {
    load("SITE     :Ab\r\nPERSON   :Cd\r\nPILEID   :Ef\r\nUNIT     :Gh\r\nDATE     :Ij\r\n"
         "PileShap :PHC\r\nStrength  :C40\r\nweituo    :Kl\r\njianli    :Mn\r\n"
         "ReperfusionDate :Op\r\nSOFT     :Qr\r\n");
    // SOFT is the counter-example: it is not one of the form's texts, so "Qr" comes back as "qr".
    const std::pair<const char*, const char*> cases[] = {
        {"SITE     :", "Ab"},       {"PERSON   :", "Cd"}, {"PILEID   :", "Ef"},
        {"UNIT     :", "Gh"},       {"DATE     :", "Ij"}, {"PileShap :", "PHC"},
        {"Strength  :", "C40"},     {"weituo    :", "Kl"}, {"jianli    :", "Mn"},
        {"ReperfusionDate :", "Op"}, {"SOFT     :", "qr"}};
    for (const auto& [key, expected] : cases) {
        std::string text;
        file.FindKeyString(key, text);
        EXPECT_EQ(text, expected) << key;
    }
}

TEST_F(KeyLookup, RefusesAnAbsurdlyLongNumberKeepingTheField) {
    // The two values stand on either side of the limit: 119 digits are still converted, 120 are
    // not.
    load("V1       :" + std::string(119, '1') + "\r\nV2       :" + std::string(120, '1') + "\r\n");
    float value = 4.0f;
    // The key counts as found although its number is refused, so true does not prove that the
    // field was set. This lookup must come before the V1 one, which overwrites the 4.0.
    EXPECT_TRUE(file.FindKeyFloat("V2       :", value));
    EXPECT_FLOAT_EQ(value, 4.0f);
    EXPECT_TRUE(file.FindKeyFloat("V1       :", value));
    // 119 ones are about 1.1e118, far above the largest finite float (about 3.4e38), so only the
    // size of the result is checked and not an exact value.
    EXPECT_GT(value, 1e30f);
}

TEST_F(KeyLookup, ColumnCellsLieUnderTheirHeaderAtTheRowStride) {
    // Rows of 10 characters plus CR LF.
    load("TABLE:\r\n  AAAA  BB\r\n  12.5   7\r\n          \r\n");
    float value = -1;
    // Arguments are stride, row, cell width and header. The header is found at 8, after "TABLE:"
    // and its line end; row 0 lies one stride below it, at 20, which is the position returned. The
    // six characters there are "  12.5".
    int position = file.ReadColumnFloat(12, 0, 6, "  AAAA", value);
    EXPECT_EQ(position, 8 + 12);
    EXPECT_FLOAT_EQ(value, 12.5f);
    int number = -1;
    // "  bb" matches the header at 14 without regard to case, so its cell begins at 26 and its
    // four characters are "   7". The blanks in the header text matter: they place the left edge
    // of the cell.
    file.ReadColumnInt(12, 0, 4, "  bb", number);
    EXPECT_EQ(number, 7);
    // An empty cell, and a cell past the end, leave the value.
    value = -1;
    file.ReadColumnFloat(12, 1, 6, "  AAAA", value);
    EXPECT_FLOAT_EQ(value, -1);
    // Row 9 would begin at 8 + 10 * 12 = 128, but the text has only 44 characters.
    file.ReadColumnFloat(12, 9, 6, "  AAAA", value);
    EXPECT_FLOAT_EQ(value, -1);
    // A header that does not occur leaves the value and reports -1.
    EXPECT_EQ(file.ReadColumnFloat(12, 0, 6, "  ZZZZ", value), -1);
    EXPECT_FLOAT_EQ(value, -1);
}

TEST_F(KeyLookup, DecodesGbkAndCountsCharactersNotBytes) {
    const std::string gbkSite = "\xB6\xAB\xBA\xFE";  // 东湖 in GBK
    load("SITE     :" + gbkSite + "\r\nHDR\r\n 5 \r\n");
    std::string text;
    file.FindKeyString("SITE     :", text);
    EXPECT_EQ(text, "东湖");
    // Counted in bytes the header would be at 16, since the two characters take four bytes in GBK.
    // Column positions rely on the decoded count.
    EXPECT_EQ(file.FindLower("hdr"), 14);  // 10 + 2 characters + CR LF
    int value = 0;
    file.ReadColumnInt(5, 0, 3, "HDR", value);
    EXPECT_EQ(value, 5);
    // Bytes that are no GBK neither crash nor hide the text after them.
    load("A:\xFF\xFF\x81\r\nKEY      :12\r\n");
    // 0x81 can open a two-byte GBK character, but the CR after it is no valid second byte; the
    // next line must still be found.
    int number = 0;
    EXPECT_TRUE(file.FindKeyInt("KEY      :", number));
    EXPECT_EQ(number, 12);
}

TEST(CrsHlFileOpen, RefusesMissingEmptyAndCompanionlessFiles) {
    const auto folder = testpile::FreshFolder("open");
    // Gives the error text of opening the path with a new object, or an empty text if it opens.
    auto openText = [](const std::filesystem::path& path) {
        return thrownText([&] {
            CCrsHlFile file(path.string());
            file.OpenForRead();
        });
    };
    EXPECT_EQ(openText(folder / "none.CHT"),
              std::string(msg::kOpenFileFailed) + std::string(msg::kReasonMissing));
    writeBytes(folder / "empty.CHS", "");
    // The companion is present, so the refusal can only come from the size of the text file.
    writeBytes(folder / "empty.CHR", "w");
    EXPECT_EQ(openText(folder / "empty.CHS"), msg::kFileSizeBad);
    // A file at the size limit is refused before it is read (a sparse file
    // costs no disk).
    writeBytes(folder / "huge.txt", "x");
    // 524'288'000 is 500 * 1024 * 1024 bytes; the limit itself is already refused.
    std::filesystem::resize_file(folder / "huge.txt", 524'288'000);
    EXPECT_EQ(openText(folder / "huge.txt"), msg::kFileSizeBad);
    std::filesystem::remove(folder / "huge.txt");
    writeBytes(folder / "alone.CHT", "text");
    EXPECT_EQ(openText(folder / "alone.CHT"), "找不到与之配套的波形文件“alone.CHD”，无法读取！");
    // A result text takes its *.CHR, else a *.CHD; the first one present that
    // cannot be read is named with the reason.
    writeBytes(folder / "alone.CHS", "text");
    EXPECT_EQ(openText(folder / "alone.CHS"),
              "找不到与之配套的波形文件“alone.CHR”或“alone.CHD”，无法读取！");
    // A folder under the companion's name counts as present, so the message changes from "not
    // found" to "cannot be read" and names the *.CHR alone.
    std::filesystem::create_directory(folder / "alone.CHR");
    EXPECT_EQ(openText(folder / "alone.CHS"),
              "无法读取与之配套的波形文件“alone.CHR”：" + std::string(msg::kReasonFolder));
    // This extension has no separate companion, so the file opens by itself.
    writeBytes(folder / "plain.txt", "KEY      :3\r\n");
    EXPECT_EQ(openText(folder / "plain.txt"), "");
}

TEST(CrsHlFileOpen, AResultTextFallsBackToTheChdCompanion) {
    const auto folder = testpile::FreshFolder("chs");
    writeBytes(folder / "r.CHS", "KEY      :3\r\n");
    // There is no r.CHR, the companion tried first for a *.CHS, so opening has to go on to the
    // *.CHD.
    writeBytes(folder / "r.CHD", "waves");
    CCrsHlFile file((folder / "r.CHS").string());
    file.OpenForRead();
    EXPECT_EQ(file.m_fileCompanion.content(), "waves");
    int value = 0;
    EXPECT_TRUE(file.FindKeyInt("key      :", value));
    EXPECT_EQ(value, 3);
}

TEST(CrsHlFileOpen, SplitsAContainerIntoTextAndBinaryPart) {
    const auto folder = testpile::FreshFolder("chp");
    const std::string text = "KEY      :42\r\n";
    const std::string binary("\x01\x02\x00\x03", 4);
    for (const char* marker : {"SampleDataBinaryFileBegin:", "BinaryFileBegin:"}) {
        SCOPED_TRACE(marker);
        // The trailer ends the file: 119 asterisks, a marker and the length of the text part in
        // decimal, 14 in this case. That length is the split point: bytes 0 to 13 are text, and
        // everything from 14 on, the trailer included, becomes the companion content.
        const std::string trailer = std::string(119, '*') + marker + std::to_string(text.size()) + "\r\n";
        writeBytes(folder / "c.CHP", text + binary + trailer);
        CCrsHlFile file((folder / "c.CHP").string());
        file.OpenForRead();
        EXPECT_EQ(file.m_fileCompanion.content(), binary + trailer);
        int value = 0;
        EXPECT_TRUE(file.FindKeyInt("KEY      :", value));
        EXPECT_EQ(value, 42);
        // The searchable text stops at the split, so binary bytes can never match a key.
        EXPECT_EQ(file.m_strTextLower, u"key      :42\r\n");
        file.CloseAndDeleteTemp();
        // Only c.CHP itself may remain in the folder after closing.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
    }
    // A text length of 0, or one reaching into the trailer, is refused.
    for (const std::string length : {"0", "10000", "-5"}) {
        writeBytes(folder / "c.CHP", text + std::string(119, '*') + "SampleDataBinaryFileBegin:" + length + "\r\n");
        EXPECT_EQ(thrownText([&] {
                      CCrsHlFile file((folder / "c.CHP").string());
                      // The error names the container and the length just as the trailer spells
                      // it, so "-5" shows up unchanged in the message.
                      file.OpenForRead();
                  }),
                  FormatMessage(msg::kContainerLengthBad, {(folder / "c.CHP").string(), length}))
            << length;
    }
}

TEST(ByteCursor, ThrowsItsTextInsteadOfReadingPastTheEnd) {
    const std::string bytes("\x01\x02\x03\x04\x00\x00\x80\x3f", 8);
    ByteCursor cursor(bytes, "short");
    // The multi-byte reads are little-endian: 01 02 gives 0x0201. The two 16-bit reads and the
    // single byte use five of the eight bytes, so the 32-bit read below is one byte short.
    EXPECT_EQ(cursor.u16le(), 0x0201);
    EXPECT_EQ(cursor.i16le(), 0x0403);
    EXPECT_EQ(cursor.u8(), 0);
    EXPECT_EQ(cursor.remaining(), 3u);
    EXPECT_EQ(thrownText([&] { cursor.u32le(); }), "short");
    EXPECT_EQ(cursor.position(), 5u);  // a refused read consumes nothing
    // The last four bytes, 00 00 80 3f, are 0x3f800000, which is 1.0 as a float.
    cursor.seek(4);
    EXPECT_FLOAT_EQ(cursor.f32le(), 1.0f);
    EXPECT_TRUE(cursor.atEnd());
    EXPECT_EQ(thrownText([&] { cursor.seek(9); }), "short");
    EXPECT_EQ(thrownText([&] { cursor.require(1, 1); }), "short");
    // 2^62 items of 4 bytes make 2^64, which wraps to 0 in 64 bits. A check that simply multiplied
    // count by size would let this pass.
    EXPECT_EQ(thrownText([&] { ByteCursor(bytes, "big").require(1ull << 62, 4); }), "big");
}

}  // namespace
