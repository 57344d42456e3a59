// Loading the files of the upload list: the reader by extension and kind,
// the sections that take part, the serial-number question, and the setup
// check that finds the first readable file.
#include "upload/upload_loader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>

#include "analysis/standard_classes.h"
#include "document/checked_pile.h"
#include "document/veltor_doc.h"
#include "files/crs_hl_file.h"
#include "files/keyword_rays.h"
#include "platform/message_format.h"
#include "platform/messages.h"
#include "support/file_bytes.h"
#include "support/pile_builder.h"
#include "support/pile_files.h"
#include "support/report_files.h"
#include "support/short_sections.h"
#include "support/unjudgeable_files.h"
#include "support/upload_kit.h"

namespace {

using uploadkit::kSerial;

class UploadLoaderTest : public testing::Test {
protected:
    void SetUp() override {
        folder = testpile::FreshFolder("upload-loader");
        files = uploadkit::WriteThreePiles(folder, kSerial);
    }
    std::string At(const std::string& name) const { return (folder / name).string(); }
    UploadLoad Load(const std::string& path) {
        return LoadUploadFile(path, kSerial, {}, host, file);
    }

    std::filesystem::path folder;
    std::vector<std::string> files;
    uploadkit::RecordingHost host;
    UploadFile file;
};

int PresentSections(const UploadFile& file) {
    int count = 0;
    for (const auto& section : file.sections) count += section && section->m_bShown ? 1 : 0;
    return count;
}

}  // namespace

TEST_F(UploadLoaderTest, EachKindLoadsWithItsReader) {
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        ASSERT_EQ(Load(path), UploadLoad::Loaded) << testing::PrintToString(host.Messages());
        EXPECT_EQ(PresentSections(file), 3);
        EXPECT_TRUE(file.m_bUploadSectionsAllocated);
        EXPECT_EQ(file.fileName, std::filesystem::path(path).filename().string());
        EXPECT_GT(file.sections[0]->GetCount(), 0);
    }
    EXPECT_TRUE(host.Messages().empty());
}

TEST_F(UploadLoaderTest, ExtensionsCountInAnyCase) {
    const std::string lower = At("p1.chp");
    std::filesystem::copy_file(files[0], lower);
    EXPECT_EQ(Load(lower), UploadLoad::Loaded);
    EXPECT_EQ(PresentSections(file), 3);
}

TEST_F(UploadLoaderTest, AResultFileSendsOnlyItsSectionsInOutput) {
    testpile::PileSpec spec;
    spec.pileLength = 2.0f;
    spec.topDepth = 0.4f;
    spec.depthStep = 0.4f;
    spec.samples = 512;
    auto pile = testpile::BuildPile(spec);
    pile->header.m_strSerialNo = kSerial;
    std::array<CSamList*, kSectionCount> sections{};
    for (int s = 0; s < kSectionCount; ++s) sections[s] = &pile->sections[s];
    CVeltorDoc::RecomputeSections(nullptr, sections, pile->header);
    pile->sections[1].m_nOutputState = 0;  // excluded from output
    CCrsHlFile container(At("R1.CHP"));
    container.SaveResultFile(pile->header, sections, *CreateAlgorithm(3), {});

    ASSERT_EQ(Load(At("R1.CHP")), UploadLoad::Loaded);
    EXPECT_TRUE(file.sections[0]->m_bShown);
    EXPECT_EQ(file.sections[1]->m_nOutputState, 0);
    EXPECT_FALSE(file.sections[1]->m_bShown);
    EXPECT_TRUE(file.sections[2]->m_bShown);
}

TEST_F(UploadLoaderTest, RefusedFilesAreSkippedWithTheirMessage) {
    const std::string textCt = At("T1.CT");
    std::filesystem::copy_file(files[1], textCt);
    const std::string other = At("T1.dat");
    std::ofstream(other) << "PLTKZ";
    const std::string broken = At("B1.CHP");
    std::ofstream(broken) << "PLTKZ_CrsHlDat_DatFormat:\r\n";  // a container without its parts

    EXPECT_EQ(Load(textCt), UploadLoad::LeftOut);
    EXPECT_EQ(Load(other), UploadLoad::LeftOut);
    EXPECT_EQ(Load(broken), UploadLoad::LeftOut);
    EXPECT_FALSE(file.m_bUploadSectionsAllocated);
    const auto messages = host.Messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(host.Logs(), messages);
    EXPECT_EQ(messages[0], "文件“" + textCt + "”为无法识别的文件类型！");
    EXPECT_EQ(messages[1], "不能打开此类型的文件“" + other + "”！");
    EXPECT_TRUE(messages[2].starts_with("读取文件“" + broken + "”错误:")) << messages[2];
    EXPECT_GT(messages[2].size(), ("读取文件“" + broken + "”错误:").size());
}

// The rule of the reports: a file opening reads only in part (cut short,
// inside a record or where one ends, its last wave completed with the zero
// line, zero bytes over its records or its waves) is left out with what
// opening warns of; one whose points run below its pile length goes,
// trimmed as opening trims it: as its twin measured only to that length.
TEST_F(UploadLoaderTest, AFileReadInPartIsLeftOutAndOneBelowThePileGoesTrimmed) {
    const uploadkit::RuleFiles rule = uploadkit::WriteRuleFiles(folder, files[0], kSerial);
    // P2.CHT without its last ray row (of fifteen), its waves whole.
    const std::string text = testfiles::readBytes(files[1]);
    const std::string cutAtRow = At("C2.CHT");
    testfiles::writeBytes(cutAtRow, text.substr(0, text.find(kRawRayHeader) + 15 * kRayRowStride));
    std::filesystem::copy_file(At("P2.CHD"), At("C2.CHD"));
    const std::string zeroed(msg::kPointsZeroed);
    const std::pair<std::string, std::string> leftOut[] = {
        {rule.cutShort, std::string(msg::kFileEndsEarly)},
        {cutAtRow, FormatMessage(msg::kWavesNamedByNoRow, {"C2.CHD", 1})},
        {rule.zeroFilled, "文件中有1" + std::string(msg::kPointsWaveCompleted)},
        {rule.zeroTail, "文件中有1" + zeroed},
        {rule.zeroedLast, std::string(msg::kFileEndsEarly) + "\n文件中有5" + zeroed},
        {rule.nearZero, "文件中有5" + std::string(msg::kPointsNearZeroWave)}};
    for (const auto& [path, why] : leftOut) {
        SCOPED_TRACE(path);
        ASSERT_EQ(Load(path), UploadLoad::LeftOut);
        EXPECT_FALSE(file.m_bUploadSectionsAllocated);
        ASSERT_FALSE(host.Messages().empty());
        EXPECT_EQ(host.Messages().back(), "读取文件“" + path + "”错误:" + why);
    }

    ASSERT_EQ(Load(rule.shortTwin), UploadLoad::Loaded);
    std::vector<int> twinPoints;
    for (const auto& section : file.sections) twinPoints.push_back(section->GetCount());
    ASSERT_EQ(Load(rule.deep), UploadLoad::Loaded);
    EXPECT_EQ(host.Messages().size(), std::size(leftOut));
    for (int s = 0; s < 3; ++s) {
        const CSamList& section = *file.sections[static_cast<size_t>(s)];
        EXPECT_EQ(section.GetCount(), twinPoints[static_cast<size_t>(s)]) << s;
        EXPECT_GT(section.GetCount(), 0);
        for (const auto& node : section.m_nodes) EXPECT_LE(node->m_fSourDepth, 1.2f + 1e-4f);
    }
}

// A pile whose last section starts lower than the others, or was measured
// from 3 m only, is whole: it goes in every format the program writes,
// with every point of that section.
TEST_F(UploadLoaderTest, APileWithAShortLastSectionGoesInEveryFormat) {
    using testpile::ShortLastSection;
    for (const auto& [shape, stem] : {std::pair{ShortLastSection::StartsLower, "S1"},
                                      std::pair{ShortLastSection::FromThreeMetres, "S2"}}) {
        auto pile = testpile::ShortSectionPile(shape, stem);
        pile->header.m_strSerialNo = kSerial;
        const auto points = std::ranges::count_if(pile->sections[2].m_nodes,
                                                  [](const auto& node) { return node->HasWave(); });
        for (const std::string& path : testpile::WriteShortSectionFiles(*pile, folder, stem)) {
            SCOPED_TRACE(path);
            ASSERT_EQ(Load(path), UploadLoad::Loaded) << testing::PrintToString(host.Messages());
            EXPECT_EQ(PresentSections(file), 3);
            EXPECT_EQ(std::ranges::count_if(file.sections[2]->m_nodes,
                                            [](const auto& node) { return node->HasWave(); }),
                      points);
        }
    }
    EXPECT_TRUE(host.Messages().empty()) << testing::PrintToString(host.Messages());
}

// A file no standard can judge (a section without a velocity: never picked,
// no tube spacing; or with one point left: blocked below the head, cut by
// the reader's depth order) is left out, naming the file and its sections,
// and with them the points the reader dropped.
TEST_F(UploadLoaderTest, AFileThatCannotBeJudgedIsLeftOut) {
    for (const testpile::UnjudgeableFile& unjudged : testpile::WriteUnjudgeableFiles(folder)) {
        SCOPED_TRACE(unjudged.path);
        ASSERT_EQ(Load(unjudged.path), UploadLoad::LeftOut);
        EXPECT_FALSE(file.m_bUploadSectionsAllocated);
        ASSERT_FALSE(host.Messages().empty());
        EXPECT_EQ(host.Messages().back(), "读取文件“" + unjudged.path + "”错误:" + unjudged.why);
    }
}

// A result sends the statistics it stores, whatever valid-velocity range
// is set today: one saved without a range goes under a narrower one with
// what it stores; one saved while the range left a section none (its save
// said so) is left out naming that section under any range, never sent
// with a class. A raw file's statistics are judged within the user's range
// over every point; the print settings' decimation plays no part.
TEST_F(UploadLoaderTest, AResultSendsWhatItStoresARawFileIsJudgedWithinTheUsersRange) {
    const testpile::OutputShortFiles shortFiles = testpile::WriteOutputShortFiles(folder);
    const testpile::UnjudgeableFile& slow = shortFiles.outOfRange;
    const testpile::UnjudgeableFile narrowed = testpile::WriteNarrowedRangeResult(folder);
    auto slowPile = testpile::ShortSectionPile(testpile::ShortLastSection::StartsLower, "L1");
    CSamList& slowSection = slowPile->sections[2];
    slowSection.m_fSpacing *= 0.6f;
    for (const auto& node : slowSection.m_nodes) node->m_fDistance *= 0.6f;
    const std::string slowRaw = testpile::WriteRawFiles(*slowPile, folder, "L1-raw").front();
    const auto load = [&](const std::string& path, const SpeedLimits& range) {
        host.answers = {true};  // another serial number: sent
        return LoadUploadFile(path, kSerial, range, host, file);
    };
    const auto leftOut = [&](const std::string& path, const std::string& why) {
        return "读取文件“" + path + "”错误:" + why;
    };
    CheckedPile stored;
    ASSERT_EQ(ReadCheckedPile(slow.path, stored, PackedMembers::Any), std::nullopt);
    for (const SpeedLimits& range : {SpeedLimits{}, testpile::kSoundConcreteRange}) {
        SCOPED_TRACE(range.useLower);
        EXPECT_EQ(load(narrowed.path, range), UploadLoad::LeftOut);
        ASSERT_FALSE(host.Messages().empty());
        EXPECT_EQ(
            host.Messages().back(),
            leftOut(narrowed.path, FormatMessage(msg::kSectionStoredWithoutStatistics, {"2-3"})));
        const size_t before = host.Messages().size();
        ASSERT_EQ(load(slow.path, range), UploadLoad::Loaded);
        for (int slot = 0; slot < 3; ++slot) {
            const CSamList& sent = *file.sections[static_cast<size_t>(slot)];
            const CSamList& saved = stored.sections[static_cast<size_t>(slot)];
            EXPECT_EQ(sent.m_fVavg, saved.m_fVavg);
            EXPECT_EQ(sent.m_fVc, saved.m_fVc);
            EXPECT_EQ(sent.m_fAc, saved.m_fAc);
        }
        EXPECT_EQ(load(shortFiles.thinnedOut.path, range), UploadLoad::Loaded);
        EXPECT_EQ(host.Messages().size(), before);
    }
    EXPECT_EQ(load(slowRaw, {}), UploadLoad::Loaded);
    EXPECT_EQ(load(slowRaw, testpile::kSoundConcreteRange), UploadLoad::LeftOut);
    ASSERT_FALSE(host.Messages().empty());
    EXPECT_EQ(host.Messages().back(), leftOut(slowRaw, slow.why));
}

// A raw binary file carries the instrument's own statistics (zero where it
// made none): the upload sends what the program computes over its points,
// as the ledger prints them.
TEST_F(UploadLoaderTest, ARawBinaryFileSendsTheProgramsStatisticsNotItsStoredOnes) {
    testpile::PileSpec spec;
    spec.tubeCount = 3;
    spec.pileLength = 4.0f;
    spec.samples = 512;
    spec.velocityScatter = 0.03f;
    auto pile = testpile::BuildPile(spec);
    pile->header.m_strSerialNo = kSerial;
    pile->header.m_nStandard = 3;
    const std::string path = At("stored.CHZ");
    CVeltorDoc::RecomputeSections(nullptr, pile->editablePointers(), pile->header);
    CCrsHlFile::SaveBinaryDataFile(*CreateAlgorithm(3), path, pile->header,
                                   pile->editablePointers(), {}, false, 0);
    const CSamList& written = pile->sections[2];
    ASSERT_GT(written.m_fVavg, 4.0f);
    std::string bytes = testfiles::readBytes(path);
    // The stored mean and critical value of 2-3, replaced as the instrument
    // leaves them: none at all, or its own over other points.
    std::string stored(8, '\0');
    std::memcpy(stored.data(), &written.m_fVavg, 4);
    std::memcpy(stored.data() + 4, &written.m_fVc, 4);
    const size_t at = bytes.find(stored);
    ASSERT_NE(at, std::string::npos);
    for (const std::pair<float, float>& instrument : {std::pair{0.0f, 0.0f}, {4.861f, 3.756f}}) {
        SCOPED_TRACE(instrument.first);
        std::memcpy(bytes.data() + at, &instrument.first, 4);
        std::memcpy(bytes.data() + at + 4, &instrument.second, 4);
        testfiles::writeBytes(path, bytes);
        ASSERT_EQ(Load(path), UploadLoad::Loaded) << testing::PrintToString(host.Messages());
        // As the program computed them at the save, to the three decimals sent.
        EXPECT_NEAR(file.sections[2]->m_fVavg, written.m_fVavg, 0.0005f);
        EXPECT_NEAR(file.sections[2]->m_fVc, written.m_fVc, 0.0005f);
    }
}

TEST_F(UploadLoaderTest, AnotherSerialNumberIsSentOnlyWhenTheUserSaysYes) {
    host.answers = {false, true};
    EXPECT_EQ(LoadUploadFile(files[0], "000000000000", {}, host, file), UploadLoad::Declined);
    EXPECT_FALSE(file.m_bUploadSectionsAllocated);
    EXPECT_EQ(LoadUploadFile(files[0], "000000000000", {}, host, file), UploadLoad::Loaded);
    const std::string question = "文件“" + files[0] + "”的流水号与您输入的不一致，是否上传该文件？";
    EXPECT_EQ(host.Questions(), (std::vector<std::string>{question, question}));
}

TEST_F(UploadLoaderTest, TheSetupCheckFindsTheFirstFileWhoseHeaderReads) {
    const std::string broken = At("B1.CHP");
    std::ofstream(broken) << "PLTKZ_CrsHlDat_DatFormat:\r\n";  // a container without its parts
    const std::string packed = At("Z1.CHP");
    std::ofstream(packed) << "PK not a header";
    std::vector<std::string> reports;
    PileHeaderRecord header;
    EXPECT_EQ(FindReadableUploadFile({broken, packed, files[1]}, header,
                                     [&](const std::string& text) { reports.push_back(text); }),
              2);
    EXPECT_EQ(header.m_strSerialNo, kSerial);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].starts_with("读取文件" + broken + "错误:"));
    EXPECT_EQ(FindReadableUploadFile({packed}, header, [](const std::string&) {}), -1);
}

// A pipe named like a raw file would block whoever opens it for reading
// until a writer comes: the check and the loader refuse it unopened.
TEST_F(UploadLoaderTest, APipeInTheListIsRefusedWithoutBeingOpened) {
    const std::string pipe = At("FIFO.CHT");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string refusal = "文件“" + pipe + "”不是普通文件，不能上传！";
    // A reader stuck on the pipe is freed by a writer that comes and goes.
    const auto finishIn5s = [&pipe](auto& result) {
        const bool ended = result.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        if (!ended) ::close(::open(pipe.c_str(), O_WRONLY));
        return ended;
    };

    std::vector<std::string> reports;
    PileHeaderRecord header;
    auto check = std::async(std::launch::async, [&] {
        return FindReadableUploadFile({pipe, files[0]}, header,
                                      [&](const std::string& text) { reports.push_back(text); });
    });
    EXPECT_TRUE(finishIn5s(check));
    EXPECT_EQ(check.get(), 1);
    EXPECT_EQ(reports, std::vector<std::string>{refusal});

    auto load = std::async(std::launch::async, [&] { return Load(pipe); });
    EXPECT_TRUE(finishIn5s(load));
    EXPECT_EQ(load.get(), UploadLoad::LeftOut);
    EXPECT_EQ(host.Messages(), std::vector<std::string>{refusal});
    EXPECT_FALSE(file.m_bUploadSectionsAllocated);
}
