// Data files under outside faults: companions whose names changed case, a
// file cut while a reader reads it, a pair save killed between its renames,
// point records cut off inside their wave, more points than any depth grid
// holds, and saves the readers could not take back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <thread>

#include "analysis/standard_classes.h"
#include "files/crs_hl_file.h"
#include "files/keyword_rays.h"
#include "platform/atomic_write.h"
#include "platform/message_format.h"
#include "platform/messages.h"
#include "support/binary_fixture.h"
#include "support/failing_writes.h"
#include "support/file_bytes.h"
#include "support/pile_files.h"

namespace fs = std::filesystem;

namespace {

testpile::PileSpec faultsSpec(int tubes = 3) {
    testpile::PileSpec spec;
    spec.tubeCount = tubes;
    spec.pileLength = 3.0f;
    spec.samples = 512;
    return spec;
}

// The text a keyword read fails with, "" when it succeeds.
std::string faultsReadFailure(const fs::path& path) {
    try {
        testpile::ReadKeywordPile(path);
    } catch (const FileError& error) {
        return error.text();
    }
    return {};
}

// The text a keyword save throws, "" when it succeeds.
std::string faultsSaveFailure(testpile::BuiltPile& pile, const fs::path& path) {
    try {
        testpile::WriteKeywordPile(pile, path);
    } catch (const FileError& error) {
        return error.text();
    }
    return {};
}

}  // namespace

TEST(FileFaults, TheCompanionIsFoundWhateverTheCaseOfItsName) {
    auto pile = testpile::BuildPile(faultsSpec());
    const fs::path folder = testpile::FreshFolder("companion-case");
    testpile::WriteKeywordPile(*pile, folder / "x.cht");
    fs::rename(folder / "x.chd", folder / "x.chD");
    EXPECT_EQ(faultsReadFailure(folder / "x.cht"), "");
    EXPECT_EQ(testpile::ReadKeywordPile(folder / "x.cht")->sections[1].GetCount(),
              pile->sections[1].GetCount());

    // A result text finds its waves, x.CHR, in any case too.
    std::array<CSamList*, kSectionCount> sections{};
    for (int i = 0; i < kSectionCount; ++i) sections[i] = &pile->sections[i];
    CCrsHlFile result((folder / "r.CHS").string());
    result.SaveResultParts(pile->header, sections, *CreateAlgorithm(3), {});
    result.CommitWrittenFiles(msg::kCreateChtFailed, msg::kCreateChdFailed);
    fs::rename(folder / "r.CHR", folder / "r.cHr");
    testpile::LoadedPile read;
    CCrsHlFile file((folder / "r.CHS").string());
    file.ReadResultFile(read.header, read.pointers());
    EXPECT_TRUE(read.sections[0].GetNode(1)->HasWave());
}

// A save of a pair killed between its two renames leaves the new waves
// beside the old text; the next open completes the save instead of reading
// the old text with other waves.
// A text copied in whole blocks (padded with zero bytes to 512) holds
// something after its table that is no row: the text is named at fault,
// never its whole companion.
TEST(FileFaults, ATextPaddedWithZeroBytesIsNamedAtFault) {
    auto pile = testpile::BuildPile(faultsSpec());
    const fs::path cht = testpile::FreshFolder("padded") / "p.CHT";
    testpile::WriteKeywordPile(*pile, cht);
    ASSERT_EQ(faultsReadFailure(cht), "");
    const fs::path chd = fs::path(cht).replace_extension(".CHD");
    const auto companion = fs::file_size(chd);
    const int rows = 3 * testpile::ReadKeywordPile(cht)->sections[0].GetCount();
    std::string text = testfiles::readBytes(cht);
    text.resize((text.size() / 512 + 1) * 512, '\0');
    testfiles::writeBytes(cht, text);
    EXPECT_EQ(faultsReadFailure(cht),
              FormatMessage(msg::kRayTableTrailingBytes, {cht.string(), rows}));
    EXPECT_EQ(fs::file_size(chd), companion);
}

TEST(FileFaults, APairSaveKilledBetweenItsRenamesOpensAsTheNewPile) {
    const fs::path folder = testpile::FreshFolder("killed-pair");
    auto oldPile = testpile::BuildPile(faultsSpec(3));
    testpile::WriteKeywordPile(*oldPile, folder / "p.CHT");
    auto newPile = testpile::BuildPile(faultsSpec(4));
    const fs::path elsewhere = testpile::FreshFolder("killed-pair-new");
    testpile::WriteKeywordPile(*newPile, elsewhere / "p.CHT");
    const std::string text = testpile::ReadWholeFile(elsewhere / "p.CHT");
    const std::string waves = testpile::ReadWholeFile(elsewhere / "p.CHD");

    const pid_t child = fork();
    if (child == 0) {
        const std::vector<PendingWrite> pair{
            {(folder / "p.CHT").string(), text, msg::kCreateChtFailed},
            {(folder / "p.CHD").string(), waves, msg::kCreateChdFailed}};
        FileSetWrite set(pair);
        set.placeNext();  // the waves are in place, the text not yet
        raise(SIGKILL);
        _exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(testpile::ReadWholeFile(folder / "p.CHD"), waves);

    const auto read = testpile::ReadKeywordPile(folder / "p.CHT");
    EXPECT_EQ(read->header.m_nTubeCount, 4);
    EXPECT_TRUE(read->sections[5].m_bShown);
    EXPECT_EQ(testpile::ReadWholeFile(folder / "p.CHT"), text);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 2);  // no record, no temporary
}

// A file cut or rewritten in place by someone else while a reader reads it
// (a sync tool, a copy over it): every read ends as a read or a refusal,
// never as a fault of the program.
TEST(FileFaults, ReadersSurviveTheirFileBeingCutWhileTheyRead) {
    const fs::path folder = testpile::FreshFolder("cut-while-read");
    std::vector<int> slots(kSectionCount);
    for (int i = 0; i < kSectionCount; ++i) slots[i] = i;
    const std::string binary = binfix::SamplePile(slots, 300, 1024).bytes();
    testpile::PileSpec spec = faultsSpec(5);
    spec.pileLength = 40.0f;
    spec.depthStep = 0.02f;
    auto pile = testpile::BuildPile(spec);
    testpile::WriteKeywordPile(*pile, folder / "k.CHT");
    const std::string keyword = testpile::ReadWholeFile(folder / "k.CHT");
    testpile::WriteWholeFile(folder / "b.CHZ", binary);

    for (const auto& [path, bytes] :
         {std::pair{folder / "b.CHZ", binary}, std::pair{folder / "k.CHT", keyword}}) {
        SCOPED_TRACE(path.string());
        std::atomic<bool> stop{false};
        std::thread cutter([&, path = path, bytes = bytes] {
            const int fd = ::open(path.c_str(), O_WRONLY);
            const size_t cuts[] = {0, 100, bytes.size() / 3, bytes.size() / 2, bytes.size() - 1};
            for (size_t k = 0; !stop; ++k) {
                if (::ftruncate(fd, static_cast<off_t>(cuts[k % std::size(cuts)])) != 0) break;
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                if (::pwrite(fd, bytes.data(), bytes.size(), 0) < 0) break;
            }
            ::close(fd);
        });
        int refused = 0;
        for (int round = 0; round < 40; ++round) {
            testpile::LoadedPile read;
            try {
                if (path.extension() == ".CHZ") {
                    CCrsHlFile::ReadBinaryDataFile(path.string(), read.header, read.pointers());
                } else {
                    CCrsHlFile file(path.string());
                    file.ReadTextDataFile(read.header, read.pointers());
                }
            } catch (const FileError&) {
                ++refused;
            }
        }
        stop = true;
        cutter.join();
        RecordProperty("refused", refused);
    }
}

// A record cut off by the end of the file inside its wave keeps its point:
// the samples present, the rest on the zero line.
TEST(FileFaults, ABinaryPointCutOffInsideItsWaveKeepsItsPoint) {
    binfix::BinaryFixture fixture = binfix::SamplePile({0}, 3, 64);
    const std::string whole = fixture.bytes();
    // The last record's wave: 64 samples, then 13 bytes of fields.
    const size_t lastWave = whole.size() - 13 - 2 * 64;
    for (const int present : {10, 0}) {  // ten samples and a byte; not one sample
        SCOPED_TRACE(present);
        const std::string cut = whole.substr(0, lastWave + 2 * present + 1);
        testpile::LoadedPile read;
        ReadWarnings warnings;
        CCrsHlFile::ReadBinaryData(cut, "p.CHZ", read.header, read.pointers(), &warnings);
        ASSERT_EQ(read.sections[0].GetCount(), 3);
        const CSamNode& last = *read.sections[0].GetNode(2);
        EXPECT_FLOAT_EQ(last.m_fSourDepth, fixture.points[2].sourDepth);
        EXPECT_EQ(last.m_nArrival, read.sections[0].TimeToIndex(fixture.points[2].arrivalTime,
                                                                fixture.points[2].delay));
        ASSERT_EQ(last.m_pWave.size(), 64);
        for (int i = 0; i < 64; ++i) {
            const int expected =
                i < present ? fixture.points[2].samples[static_cast<size_t>(i)] + 2048 : 2048;
            EXPECT_EQ(last.m_pWave[i], expected) << i;
        }
        ASSERT_EQ(warnings.items.size(), 1u);
        EXPECT_EQ(warnings.items[0].text, "文件中有1" + std::string(msg::kPointsWaveCompleted));
    }
}

// No section may hold more points than a depth grid may: a file with more
// is refused, whatever its rows point at. Rows that name one wave share it.
TEST(FileFaults, MorePointsInASectionThanAnyGridHoldsRefuseTheFile) {
    const fs::path folder = testpile::FreshFolder("many-points");
    auto pile = testpile::BuildPile(faultsSpec());
    testpile::WriteKeywordPile(*pile, folder / "p.CHT");
    const std::string text = testpile::ReadWholeFile(folder / "p.CHT");
    const size_t table = text.find(kRayParaKeyword);
    const size_t firstRow = text.find("\r\n", text.find("\r\n", table) + 2) + 2;
    const std::string row = text.substr(firstRow, kRayRowStride);
    auto withRows = [&](int rows) {
        std::string many = text.substr(0, firstRow);
        many.reserve(many.size() + static_cast<size_t>(rows) * row.size());
        for (int i = 0; i < rows; ++i) many += row;
        testpile::WriteWholeFile(folder / "p.CHT", many);
    };
    withRows(kMaxGridPoints);
    const auto read = testpile::ReadKeywordPile(folder / "p.CHT");
    ASSERT_EQ(read->sections[0].GetCount(), kMaxGridPoints);
    EXPECT_TRUE(read->sections[0].GetNode(0)->m_pWave.sharesWith(
        read->sections[0].GetNode(kMaxGridPoints - 1)->m_pWave));
    withRows(kMaxGridPoints + 1);
    EXPECT_EQ(faultsReadFailure(folder / "p.CHT"), msg::kTooManyPoints);

    binfix::BinaryFixture fixture = binfix::SamplePile({0}, 0, 1);
    for (int i = 0; i <= kMaxGridPoints; ++i)
        fixture.points.push_back(binfix::SamplePoint(0, 12.0f - 1e-4f * i, 1, i));
    testpile::LoadedPile binary;
    try {
        CCrsHlFile::ReadBinaryData(fixture.bytes(), "p.CHZ", binary.header, binary.pointers());
        ADD_FAILURE() << "read";
    } catch (const FileError& error) {
        EXPECT_EQ(error.text(), msg::kTooManyPoints);
    }
}

// A keyword text holds two to five tubes and at least one ray: a pile that
// does not fit is refused and the files already there stay.
TEST(FileFaults, KeywordSavesTheReadersCouldNotTakeBackAreRefused) {
    const fs::path folder = testpile::FreshFolder("refused-save");
    testpile::WriteWholeFile(folder / "p.CHT", "old text");
    testpile::WriteWholeFile(folder / "p.CHD", "old waves");
    for (int tubes : {0, 1, 6}) {
        SCOPED_TRACE(tubes);
        auto pile = testpile::BuildPile(faultsSpec());
        pile->header.m_nTubeCount = tubes;
        EXPECT_EQ(faultsSaveFailure(*pile, folder / "p.CHT"), msg::kKeywordTextTubeCount);
    }
    auto pile = testpile::BuildPile(faultsSpec());
    for (CSamList& section : pile->sections)
        for (auto& node : section.m_nodes) node->m_pWave.reset();
    EXPECT_EQ(faultsSaveFailure(*pile, folder / "p.CHT"), msg::kNothingToSave);
    EXPECT_EQ(testpile::ReadWholeFile(folder / "p.CHT"), "old text");
    EXPECT_EQ(testpile::ReadWholeFile(folder / "p.CHD"), "old waves");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 2);
}

// A save of the analysed range makes its span the pile length: a span whose
// depth grid the open refuses (a point far above the top) is not written,
// in any kind.
TEST(FileFaults, SavesWhoseDepthGridTheOpenRefusesAreNotWritten) {
    auto pile = testpile::BuildPile(faultsSpec());
    for (CSamList& section : pile->sections)
        if (section.GetCount() > 0) section.GetNode(section.m_nLastPoint)->m_fSourDepth = -1.0e30f;
    std::array<CSamList*, kSectionCount> sections{};
    for (int i = 0; i < kSectionCount; ++i) sections[i] = &pile->sections[i];
    const fs::path folder = testpile::FreshFolder("grid-save");
    auto failure = [](auto save) {
        try {
            save();
        } catch (const FileError& error) {
            return error.text();
        }
        return std::string("saved");
    };
    auto algorithm = CreateAlgorithm(3);
    EXPECT_EQ(failure([&] { testpile::WriteKeywordPile(*pile, folder / "p.CHT", 1); }),
              msg::kDepthGridTooLarge);
    EXPECT_EQ(failure([&] {
                  CCrsHlFile((folder / "p.CHS").string())
                      .SaveResultFile(pile->header, sections, *algorithm, {});
              }),
              msg::kDepthGridTooLarge);
    EXPECT_EQ(failure([&] {
                  CCrsHlFile::SaveBinaryDataFile(*algorithm, (folder / "p.CHZ").string(),
                                                 pile->header, sections, {}, true, 0);
              }),
              msg::kDepthGridTooLarge);
    // The whole train keeps the pile's own length, but its points above 0
    // would end the table where the reader meets them: not written either.
    EXPECT_EQ(failure([&] { testpile::WriteKeywordPile(*pile, folder / "p.CHT", 0); }),
              FormatMessage(msg::kDepthAboveSurface, {(folder / "p.CHT").string()}));
    EXPECT_TRUE(fs::is_empty(folder));
}

// The ray and section tables are rows of fixed width: a value too long for
// its cell (a distance of a thousand kilometres, a gain of 1e9) is written
// so that it fits, and every later row is still read where it stands.
TEST(FileFaults, ValuesTooLongForTheirCellsKeepTheRowsInPlace) {
    auto pile = testpile::BuildPile(faultsSpec());
    CSamNode& node = *pile->sections[0].GetNode(1);
    node.m_fDistance = 1092616.25f;
    node.m_fGain = 1.0e9f;
    node.m_fAmplitude = -123456789.0f;
    pile->sections[1].m_fGain = 3.0e12f;
    pile->sections[1].m_nOutputState = 2000000000;
    std::array<CSamList*, kSectionCount> sections{};
    for (int i = 0; i < kSectionCount; ++i) sections[i] = &pile->sections[i];
    const fs::path folder = testpile::FreshFolder("long-cells");
    CCrsHlFile result((folder / "r.CHS").string());
    result.SaveResultParts(pile->header, sections, *CreateAlgorithm(3), {});
    result.CommitWrittenFiles(msg::kCreateChtFailed, msg::kCreateChdFailed);

    testpile::LoadedPile read;
    CCrsHlFile file((folder / "r.CHS").string());
    file.ReadResultFile(read.header, read.pointers());
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(read.sections[s].GetCount(), pile->sections[s].GetCount());
    const CSamNode& back = *read.sections[0].GetNode(1);
    EXPECT_NEAR(back.m_fDistance, 1092616.25f, 1e4);
    EXPECT_NEAR(back.m_fGain, 1.0e9f, 1e7);
    EXPECT_NEAR(back.m_fAmplitude, -123456789.0f, 5e6);  // "-1.2e+08"
    EXPECT_NEAR(read.sections[1].m_fGain, 3.0e12f, 1e11);
    EXPECT_EQ(read.sections[1].m_nOutputState, 99999999);
    EXPECT_EQ(read.sections[2].GetNode(2)->m_nArrival, pile->sections[2].GetNode(2)->m_nArrival);
}

// A save of the analysed ranges takes the pile length from a section whose
// range holds waves: a first section left without waves does not give a
// length its neighbours' points lie below.
TEST(FileFaults, ARangeSaveTakesItsLengthFromASectionWithWaves) {
    testpile::PileSpec spec = faultsSpec();
    auto pile = testpile::BuildPile(spec);
    CSamList& first = pile->sections[0];
    for (auto& node : first.m_nodes) node->m_pWave.reset();
    first.m_nFirstPoint = first.m_nLastPoint = 0;  // a range of one point without wave
    const CSamList& second = pile->sections[1];
    const float span = second.GetNode(second.m_nFirstPoint)->m_fSourDepth -
                       second.GetNode(second.m_nLastPoint)->m_fSourDepth;
    std::array<CSamList*, kSectionCount> sections{};
    for (int i = 0; i < kSectionCount; ++i) sections[i] = &pile->sections[i];
    const fs::path folder = testpile::FreshFolder("range-length");
    CCrsHlFile::SaveBinaryDataFile(*CreateAlgorithm(3), (folder / "p.CHZ").string(), pile->header,
                                   sections, {}, true, 0);
    testpile::WriteKeywordPile(*pile, folder / "p.CHT", 1);
    testpile::LoadedPile binary;
    CCrsHlFile::ReadBinaryDataFile((folder / "p.CHZ").string(), binary.header, binary.pointers());
    EXPECT_FLOAT_EQ(binary.header.m_fPileLength, span);
    EXPECT_NEAR(testpile::ReadKeywordPile(folder / "p.CHT")->header.m_fPileLength, span, 0.005);
}
