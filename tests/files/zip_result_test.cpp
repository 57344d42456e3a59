// Zip-packed results, made by Python's zipfile: stored and deflated archives
// read like the plain pair, whatever the case of the members' names; a
// member whose name reaches outside is refused, and so is an archive cut
// short or damaged, naming it and what is wrong; the user's own
// files beside the archive are never touched; temporaries never outlive a
// read, whether it succeeds or fails, or a killed read past the next start;
// a temporary folder that takes nothing is named with its reason.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "analysis/standard_classes.h"
#include "document/veltor_doc.h"
#include "files/crs_hl_file.h"
#include "files/result_container.h"
#include "files/zip_reader.h"
#include "platform/message_format.h"
#include "platform/messages.h"
#include "platform/temporary_folder.h"
#include "support/child_run.h"
#include "support/faulty_disks.h"
#include "support/file_bytes.h"
#include "support/pile_files.h"
#include "support/recording_port.h"
#include "support/temporary_folder_faults.h"

namespace {

using testfiles::readBytes;

// Writes a result pair of a synthetic pile and packs it with the fixture
// script into `folder` (see tests/tools/make_zip_fixtures.py).
void makeZipFixtures(const std::filesystem::path& folder, std::uintmax_t& waveBytes) {
    testpile::PileSpec spec;
    spec.tubeCount = 3;
    spec.pileLength = 3.0f;
    spec.samples = 512;
    auto pile = testpile::BuildPile(spec);
    std::array<CSamList*, kSectionCount> sections{};
    for (int i = 0; i < kSectionCount; ++i) sections[i] = &pile->sections[i];
    CVeltorDoc::RecomputeSections(nullptr, sections, pile->header);
    const auto source = testpile::FreshFolder("zip-source");
    CCrsHlFile file((source / "pair.CHS").string());
    file.SaveResultParts(pile->header, sections, *CreateAlgorithm(3), {});
    file.CommitWrittenFiles(msg::kCreateChtFailed, msg::kCreateChdFailed);
    waveBytes = std::filesystem::file_size(source / "pair.CHR");

    const std::string command = std::string("/usr/bin/python3 ") + VELTOR_TEST_TOOLS +
                                "/make_zip_fixtures.py '" + folder.string() + "' '" +
                                (source / "pair.CHS").string() + "' '" +
                                (source / "pair.CHR").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Points the system's temporary folder at a fresh private one for the
// test, so the unpacking folders can be counted.
class ZipResult : public testing::Test {
protected:
    void SetUp() override {
        m_folder = testpile::FreshFolder("zip-packs");
        makeZipFixtures(m_folder, m_waveBytes);
    }
    bool tmpIsEmpty() const { return std::filesystem::is_empty(m_tmp.path()); }

    // The text thrown by a packed read, "" when it succeeded.
    std::string readPacked(const std::string& name, PackedMembers members,
                           testpile::LoadedPile& out) {
        try {
            ReadPackedResultFile((m_folder / name).string(), out.header, out.pointers(), nullptr,
                                 members);
        } catch (const FileError& error) {
            return error.text();
        }
        return {};
    }

    testpile::PrivateTempFolder m_tmp{"zip-tmp"};
    std::filesystem::path m_folder;
    std::uintmax_t m_waveBytes = 0;  // of the pair's waves, as packed
};

TEST_F(ZipResult, StoredAndDeflatedArchivesReadLikeThePlainPair) {
    for (const char* name : {"stored.CHP", "deflated.CHS"}) {
        SCOPED_TRACE(name);
        testpile::LoadedPile read;
        ASSERT_EQ(readPacked(name, PackedMembers::ExactlyTwo, read), "");
        ASSERT_TRUE(read.sections[0].m_bShown);
        EXPECT_GT(read.sections[2].GetCount(), 10);
        EXPECT_GT(read.sections[1].m_fVavg, 3.0f);
        EXPECT_TRUE(read.sections[1].GetNode(3)->HasWave());
        EXPECT_TRUE(tmpIsEmpty());
    }
    // Nothing was unpacked beside the archives.
    EXPECT_FALSE(std::filesystem::exists(m_folder / "stored.CHS"));
    EXPECT_FALSE(std::filesystem::exists(m_folder / "deflated.CHR"));
}

TEST_F(ZipResult, MemberWithAPathIsRefusedAndNothingIsWritten) {
    testpile::LoadedPile read;
    EXPECT_EQ(readPacked("traversal.CHP", PackedMembers::Any, read),
              FormatMessage(msg::kZipMemberHasPath,
                            {(m_folder / "traversal.CHP").string(), "../traversal.CHS"}));
    EXPECT_FALSE(std::filesystem::exists(m_folder.parent_path() / "traversal.CHS"));
    EXPECT_FALSE(std::filesystem::exists(m_folder / "traversal.CHR"));
    EXPECT_TRUE(tmpIsEmpty());
}

TEST_F(ZipResult, UsersFilesBesideTheArchiveStayAsTheyWere) {
    const std::string ownText = readBytes(m_folder / "collide.CHS");
    const std::string ownWaves = readBytes(m_folder / "collide.CHR");
    testpile::LoadedPile read;
    EXPECT_EQ(readPacked("collide.CHP", PackedMembers::ExactlyTwo, read), "");
    EXPECT_TRUE(read.sections[0].m_bShown);

    // Three members: the document's opening takes nothing and says why; the
    // user's own pair is neither read nor changed.
    testpile::LoadedPile failed;
    EXPECT_EQ(readPacked("three.CHP", PackedMembers::ExactlyTwo, failed),
              "压缩结果文件“" + (m_folder / "three.CHP").string() +
                  "”应只含“three.CHS”和“three.CHR”两个文件，其中却有3个文件"
                  "（three.CHS、three.CHR、notes.txt）！");
    EXPECT_FALSE(failed.sections[0].m_bShown);
    testpile::LoadedPile any;
    EXPECT_EQ(readPacked("three.CHP", PackedMembers::Any, any), "");

    EXPECT_EQ(readBytes(m_folder / "collide.CHS"), ownText);
    EXPECT_EQ(readBytes(m_folder / "collide.CHR"), ownWaves);
    EXPECT_EQ(readBytes(m_folder / "three.CHS"), ownText);
    EXPECT_TRUE(tmpIsEmpty());
}

// A read killed while the pair lies unpacked leaves its folder: a start
// while it runs keeps it, the next start after it was killed removes it.
TEST_F(ZipResult, AnUnpackingKilledMidwayLeavesNothingAfterTheNextStart) {
    testpile::ChildRun read([this]() -> int {
        const UnpackedResult unpacked((m_folder / "stored.CHP").string(), PackedMembers::Any);
        testpile::HoldHere();
    });
    ASSERT_TRUE(read.WaitUntilHeld());
    const auto unpacked = [this] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_tmp.path()))
            names.push_back(entry.path().filename().string());
        return names;
    };
    ASSERT_EQ(unpacked().size(), 1u);
    EXPECT_TRUE(unpacked().front().starts_with("veltor-result-")) << unpacked().front();
    platform::removeTemporaryFoldersOfEndedRuns();
    EXPECT_EQ(unpacked().size(), 1u);

    read.Kill();
    platform::removeTemporaryFoldersOfEndedRuns();
    EXPECT_TRUE(tmpIsEmpty());
}

// A temporary folder that takes no unpacked pair is named with its reason.
TEST_F(ZipResult, ATemporaryFolderThatTakesNoPairIsNamedWithItsReason) {
    testpile::FaultyDisks disks;
    const testpile::TemporaryFolderFault cases[] = {
        {"missing", m_folder / "missing", "该文件夹不存在", false},
        {"full disk", disks.Full(), "磁盘空间不足", true},
    };
    const std::string archive = (m_folder / "stored.CHP").string();
    testpile::ForEachTemporaryFolderFault(cases, disks, [&](const auto& fault) {
        const std::string said = fault.Said(FormatMessage(msg::kZipUnpackFailed, {archive}));
        testpile::LoadedPile read;
        EXPECT_EQ(readPacked("stored.CHP", PackedMembers::ExactlyTwo, read), said);
        EXPECT_FALSE(read.sections[0].m_bShown);
        RecordingPort port;
        CVeltorDoc doc(DocumentRole::Private);
        doc.SetPort(port);
        EXPECT_FALSE(doc.OnOpenDocument(archive));
        EXPECT_EQ(port.messages, std::vector<std::string>{said});
    });
}

// A member inflating beyond what any pile needs, or packed tighter than any
// real file packs, is refused before it is inflated, with its reason, the
// archive and the member.
TEST_F(ZipResult, MembersBeyondTheBoundsAreRefusedWithTheirReason) {
    for (const auto& [stem, text] :
         {std::pair{"ratio", msg::kZipRatioTooHigh}, std::pair{"large", msg::kZipMemberTooLarge}}) {
        SCOPED_TRACE(stem);
        const std::string name = std::string(stem) + ".CHP";
        testpile::LoadedPile read;
        EXPECT_EQ(readPacked(name, PackedMembers::ExactlyTwo, read),
                  FormatMessage(text, {(m_folder / name).string(), std::string(stem) + ".CHR"}));
        EXPECT_FALSE(read.sections[0].m_bShown);
        EXPECT_TRUE(tmpIsEmpty());
    }
    EXPECT_EQ(kMaxZipMemberBytes, 256u << 20);
    EXPECT_EQ(kMaxZipRatio, 200u);
}

// Chinese Windows zip tools store member names in GBK without the UTF-8
// flag; such names read like flagged UTF-8 ones, also where the GBK bytes
// are well-formed UTF-8 of other characters ("淇村北3" reads "俴山3"): the
// pair is found by the names it is looked for by.
TEST_F(ZipResult, MemberNamesInGbkOrUtf8ReadAlike) {
    const struct {
        const char* name;
        bool readsAlone;  // its names read right without the names looked for
    } cases[] = {{"桩1.CHP", true}, {"测试.CHP", true}, {"桩2.CHP", true}, {"淇村北3.CHP", false}};
    for (const auto& [name, readsAlone] : cases) {
        SCOPED_TRACE(name);
        const ZipArchive archive((m_folder / name).string());
        const std::string stem = std::string(name).substr(0, std::string(name).size() - 1);
        const std::vector<std::string> pair = {stem + "S", stem + "R"};
        EXPECT_EQ(archive.MemberNamesAs(pair), pair);
        if (readsAlone) {
            EXPECT_EQ(archive.MemberNames(), pair);
        }
        testpile::LoadedPile read;
        ASSERT_EQ(readPacked(name, PackedMembers::ExactlyTwo, read), "");
        EXPECT_GT(read.sections[2].GetCount(), 10);
        EXPECT_TRUE(read.sections[1].GetNode(3)->HasWave());
    }
    EXPECT_TRUE(tmpIsEmpty());
}

// An archive without the pair its name calls for says what is missing and
// what it holds instead of failing on a file that is not there.
TEST_F(ZipResult, AnArchiveWithoutItsPairNamesWhatIsMissing) {
    std::filesystem::copy_file(m_folder / "stored.CHP", m_folder / "renamed.CHP");
    const std::pair<const char*, std::string> cases[] = {
        {"lone.CHP", "中没有“lone.CHR”（其中的文件：lone.CHS）！"},
        {"renamed.CHP",
         "中没有“renamed.CHS”和“renamed.CHR”（其中的文件：stored.CHS、stored.CHR）！"},
        {"淇村北4.CHP", "中没有“淇村北4.CHR”（其中的文件：淇村北4.CHS）！"},
        // A name holding what no one sees, or bytes that are no text, shows
        // them: it never looks like the name looked for.
        {"del.CHP", "中没有“del.CHS”（其中的文件：del\\x7F.CHS、del.CHR）！"},
        {"nel.CHP", "中没有“nel.CHS”（其中的文件：nel\\u0085.CHS、nel.CHR）！"},
        {"flagged.CHP", "中没有“flagged.CHS”（其中的文件：flagged\\xFF\\xFE.CHS、flagged.CHR）！"},
        {"桩5.CHP", "中没有“桩5.CHS”（其中的文件：桩\\xFF5.CHS、桩5.CHR）！"},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        for (PackedMembers members : {PackedMembers::ExactlyTwo, PackedMembers::Any}) {
            testpile::LoadedPile read;
            EXPECT_EQ(readPacked(name, members, read),
                      "压缩结果文件“" + (m_folder / name).string() + "”" + text);
        }
    }
    EXPECT_TRUE(tmpIsEmpty());
}

// One bit flipped in the packed waves: they inflate short of the size the
// archive states, to it with another checksum, or not at all. The archive
// is damaged and refused by name, on the document's open road too, never
// read as waves completed with the zero line or sections missing.
TEST_F(ZipResult, AMemberNotInflatingToItsSizeAndChecksumIsDamaged) {
    const int stated = static_cast<int>(m_waveBytes);
    const auto damaged = [&](const std::string& stem, std::string_view reason) {
        return FormatMessage(msg::kZipMemberDamaged,
                             {(m_folder / (stem + ".CHP")).string(), stem + ".CHR", reason});
    };
    // The short member inflates to a few bytes less: any of those counts.
    std::vector<std::string> shortTexts;
    for (int inflated = stated - 63; inflated < stated; ++inflated)
        shortTexts.push_back(
            damaged("short", FormatMessage(msg::kZipDamagedSize, {inflated, stated})));
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"short", shortTexts},
        {"checksum", {damaged("checksum", msg::kZipDamagedChecksum)}},
        {"broken", {damaged("broken", msg::kZipDamagedData)}}};
    for (const auto& [stem, told] : cases) {
        SCOPED_TRACE(stem);
        testpile::LoadedPile read;
        const std::string text = readPacked(stem + ".CHP", PackedMembers::ExactlyTwo, read);
        EXPECT_NE(std::find(told.begin(), told.end(), text), told.end()) << text;
        EXPECT_FALSE(read.sections[0].m_bShown);
        RecordingPort port;
        CVeltorDoc doc(DocumentRole::Private);
        doc.SetPort(port);
        EXPECT_FALSE(doc.OnOpenDocument((m_folder / (stem + ".CHP")).string()));
        EXPECT_EQ(port.messages, std::vector<std::string>{text});
    }
    EXPECT_TRUE(tmpIsEmpty());
}

// An archive whose structure is damaged, or that an interrupted copy or
// download cut short, is refused naming it and what is wrong with it, on
// the document's open road too; so is a file that is no archive at all.
TEST_F(ZipResult, ADamagedOrCutShortArchiveIsNamedWithWhatIsWrong) {
    std::ofstream(m_folder / "junk.CHP") << "neither keyword text nor zip";
    const auto damaged = [this](const char* name, std::string_view reason) {
        return FormatMessage(msg::kZipArchiveDamaged, {(m_folder / name).string(), reason});
    };
    const std::pair<const char*, std::string> cases[] = {
        {"cut.CHP", damaged("cut.CHP", msg::kZipCutShort)},
        {"cutend.CHP", damaged("cutend.CHP", msg::kZipCutShort)},
        {"endrecord.CHP", damaged("endrecord.CHP", msg::kZipEndRecordDamaged)},
        {"directory.CHP", damaged("directory.CHP", msg::kZipDirectoryDamaged)},
        {"header.CHP",
         FormatMessage(msg::kZipMemberDamaged,
                       {(m_folder / "header.CHP").string(), "header.CHR", msg::kZipDamagedHeader})},
        {"junk.CHP", FormatMessage(msg::kZipNotAnArchive, {(m_folder / "junk.CHP").string()})},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        testpile::LoadedPile read;
        EXPECT_EQ(readPacked(name, PackedMembers::Any, read), text);
        EXPECT_FALSE(read.sections[0].m_bShown);
        RecordingPort port;
        CVeltorDoc doc(DocumentRole::Private);
        doc.SetPort(port);
        EXPECT_FALSE(doc.OnOpenDocument((m_folder / name).string()));
        EXPECT_EQ(port.messages, std::vector<std::string>{text});
    }
    EXPECT_TRUE(tmpIsEmpty());
}

// A member its reader refuses is named as the archive's member, on the
// document's open roads too, never as the unpacked copy, gone when the
// message shows.
// A result text cut short inside a sound archive is read as far as it
// goes; what was passed over is said of the archive's member, on the
// document's open roads, never as a nameless "文件不完整".
TEST_F(ZipResult, WhatACutMembersReaderPassedOverIsNamedInItsArchive) {
    const std::string archive = (m_folder / "cuttext.CHP").string();
    const std::string lead =
        FormatMessage(msg::kZipMemberPassedOver, {archive, std::string("cuttext.CHS")});
    RecordingPort port;
    CVeltorDoc doc(DocumentRole::Private);
    doc.SetPort(port);
    EXPECT_TRUE(doc.OnOpenDocument(archive));
    port.filePrompts.push_back(archive);
    doc.SetModifiedFlag(false);
    doc.OnFileOpenResult();
    ASSERT_EQ(port.messages.size(), 2u);
    EXPECT_EQ(port.messages[0], port.messages[1]);
    EXPECT_TRUE(port.messages[0].starts_with(lead + "文件不完整：")) << port.messages[0];
    for (size_t at = port.messages[0].find('\n'); at != std::string::npos;
         at = port.messages[0].find('\n', at + 1))
        EXPECT_EQ(port.messages[0].compare(at + 1, lead.size(), lead), 0) << port.messages[0];
    EXPECT_TRUE(tmpIsEmpty());
}

TEST_F(ZipResult, AMemberItsReaderRefusesIsNamedInItsArchive) {
    const std::string archive = (m_folder / "padded.CHP").string();
    testpile::LoadedPile read;
    const std::string text = readPacked("padded.CHP", PackedMembers::ExactlyTwo, read);
    EXPECT_TRUE(text.starts_with("文件“" + archive + "”中的“padded.CHS”的测点表在第")) << text;
    EXPECT_EQ(text.find("veltor-result-"), std::string::npos) << text;
    RecordingPort port;
    CVeltorDoc doc(DocumentRole::Private);
    doc.SetPort(port);
    EXPECT_FALSE(doc.OnOpenDocument(archive));
    EXPECT_EQ(port.messages, std::vector<std::string>{text});
    // The open-result command, which takes the pair from among any members.
    port = RecordingPort{};
    port.filePrompts.push_back(archive);
    doc.OnFileOpenResult();
    EXPECT_EQ(port.messages, std::vector<std::string>{text});
    EXPECT_TRUE(tmpIsEmpty());
}

// Archives made on Windows, where the case of a name does not matter, hold
// the pair under names whose letters differ in case from the archive's own;
// only A-Z fold, so a GBK character whose second byte is a letter's code
// (癆 is B0 41, 癮 B0 61) stays another name.
TEST_F(ZipResult, ThePairIsFoundWhateverTheCaseOfItsLetters) {
    for (const char* name : {"桩13.chp", "zh-14#.CHP"}) {
        for (PackedMembers members : {PackedMembers::ExactlyTwo, PackedMembers::Any}) {
            SCOPED_TRACE(name);
            testpile::LoadedPile read;
            ASSERT_EQ(readPacked(name, members, read), "");
            EXPECT_GT(read.sections[2].GetCount(), 10);
            EXPECT_TRUE(read.sections[1].GetNode(3)->HasWave());
        }
    }
    testpile::LoadedPile other;
    EXPECT_EQ(readPacked("癮.CHP", PackedMembers::Any, other),
              "压缩结果文件“" + (m_folder / "癮.CHP").string() +
                  "”中没有“癮.CHS”和“癮.CHR”（其中的文件：癆.CHS、癆.CHR）！");
    EXPECT_TRUE(tmpIsEmpty());
}

// A folder entry holds no file: beside the pair it is passed over, also by
// the document's opening, which takes an archive of the pair alone.
TEST_F(ZipResult, AFolderEntryBesideThePairIsPassedOver) {
    for (PackedMembers members : {PackedMembers::ExactlyTwo, PackedMembers::Any}) {
        testpile::LoadedPile read;
        ASSERT_EQ(readPacked("folder.CHP", members, read), "");
        EXPECT_GT(read.sections[2].GetCount(), 10);
    }
    EXPECT_TRUE(tmpIsEmpty());
}

TEST(ZipMemberName, NamesReachingOutsideTheFolderAndFolderEntriesAreTold) {
    const struct {
        const char* name;
        bool outside;
        bool folder;
    } cases[] = {
        {"x.CHS", false, false},     {"..x.CHS", false, false},  {"d/x.CHS", false, false},
        {"d/", false, true},         {"d\\", false, true},       {"d/e/", false, true},
        {"../x.CHS", true, false},   {"d/../../x", true, false}, {"d\\..\\x", true, false},
        {"..", true, false},         {"../", true, true},        {"/x.CHS", true, false},
        {"\\x.CHS", true, false},    {"C:x.CHS", true, false},   {"x.CHS:s", true, false},
    };
    for (const auto& [name, outside, folder] : cases) {
        EXPECT_EQ(ReachesOutsideFolder(name), outside) << name;
        EXPECT_EQ(IsFolderEntry(name), folder) << name;
    }
}

}  // namespace

// Two different names never read alike in a message: what no one sees
// (DEL, C1 controls), bytes that are no UTF-8 and the backslash these are
// shown with are spelt out; every other character stays as it is.
TEST(ZipMemberName, ReadableNamesSpellOutWhatNoOneSees) {
    const std::pair<std::string, std::string> cases[] = {
        {"桩C7.CHS", "桩C7.CHS"},
        {"桩C7\x7f.CHS", "桩C7\\x7F.CHS"},
        {"桩C7\xc2\x85.CHS", "桩C7\\u0085.CHS"},
        {"桩C7\xc2\xa0.CHS", "桩C7\xc2\xa0.CHS"},  // a no-break space is seen as a space
        {"a\\x7F.CHS", "a\\\\x7F.CHS"},            // the text that looks like an escape
        {"桩\xff\xfe.CHS", "桩\\xFF\\xFE.CHS"},
        {"cut\xe6\xa1", "cut\\xE6\\xA1"},             // a character cut at the end
        {"\xed\xa0\x80.CHS", "\\xED\\xA0\\x80.CHS"},  // a surrogate is no UTF-8
    };
    for (const auto& [name, shown] : cases) {
        SCOPED_TRACE(shown);
        EXPECT_EQ(ReadableMemberName(name), shown);
    }
}
