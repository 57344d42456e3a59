// Single-wave files and the wave-picture command through the recording
// port: reading one wave into the copy slot with its checks, saving the
// current point alone, and the proposed file names.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "document/veltor_doc.h"
#include "files/crs_hl_file.h"
#include "model/helpers.h"
#include "platform/messages.h"
#include "settings_sandbox.h"
#include "support/failing_writes.h"
#include "support/pile_files.h"
#include "support/recording_port.h"

namespace {

// Sections on tubes 1-2 (and 1-3), points from 12 m up to `top` every 0.5 m.
testpile::PileSpec spec(float top, int sections = 1, int samples = 512, float dt = 0.4f) {
    // The number of points follows from the depths: `top` 12 gives a single point, 11.5 two, and
    // 10 gives (12 - 10) / 0.5 + 1 = 5.
    testpile::PileSpec s;
    s.tubeCount = 3;
    s.pileLength = 12.0f;
    s.topDepth = top;
    s.depthStep = 0.5f;
    s.samples = samples;
    s.sampleInterval = dt;
    s.pairs = {{0, 1}, {0, 2}};
    // `sections` may be 1 or 2. A larger value would append default pairs that name no real
    // section.
    s.pairs.resize(static_cast<size_t>(sections));
    return s;
}

// The commands under test take their path from the port's file prompts, so each test writes its
// pile into the sandbox first and queues the path before it runs the command.
class DocSingleWave : public DocumentSandbox {
protected:
    DocSingleWave() : DocumentSandbox("single-wave") {}

    std::string writePile(const std::string& name, const testpile::PileSpec& s) {
        auto pile = testpile::BuildPile(s);
        testpile::WriteKeywordPile(*pile, at(name));
        return at(name);
    }
    // A failing ASSERT returns from this helper only and the test carries on. The pile number is
    // set because the proposed names contain it, and the messages are cleared so that tests see
    // just those of their own command.
    void openPile(const testpile::PileSpec& s) {
        ASSERT_TRUE(m_doc->OnOpenDocument(writePile("open.CHT", s)));
        m_doc->m_header.m_strPileNo = "12";
        m_port.messages.clear();
    }
    void readSingleWave(const std::string& path) {
        m_port.filePrompts = {path};
        m_doc->OnReadSingleWave();
    }
};

}  // namespace

TEST_F(DocSingleWave, OneWaveWithoutOpenFileFillsTheCopySlotAtTheHeadersLength) {
    const std::string path = writePile("one.CHT", spec(12.0f));
    // No file is open, so the header's sample count alone decides the length of the copied wave.
    m_doc->m_header.m_nSamples = 1024;
    readSingleWave(path);
    ASSERT_TRUE(m_doc->m_pCopiedNode);
    EXPECT_TRUE(m_doc->m_bCanPaste);
    // The expected values are read back from the file, so they have been through the same writing
    // step as the wave that was copied.
    const auto file = testpile::ReadKeywordPile(path);
    const CSamNode& source = *file->sections[0].m_nodes[0];
    const CSamNode& copied = *m_doc->m_pCopiedNode;
    EXPECT_FLOAT_EQ(copied.m_fSourDepth, 12.0f);
    EXPECT_EQ(copied.m_nArrival, source.m_nArrival);
    EXPECT_EQ(copied.m_nPeak, source.m_nPeak);
    // The file's 512 samples, then the zero line up to the header's 1024.
    ASSERT_EQ(copied.m_pWave.size(), 1024);
    for (int i : {0, 300, 511}) EXPECT_EQ(copied.m_pWave[i], source.m_pWave[i]);
    for (int i : {512, 1023}) EXPECT_EQ(copied.m_pWave[i], 2048);
    EXPECT_TRUE(m_port.messages.empty());
}

TEST_F(DocSingleWave, ReadRefusals) {
    struct Case {
        const char* name;
        testpile::PileSpec file;
        std::vector<std::string> messages;
    };
    // The open pile has 1024 samples, as do the first two files below, so those are refused purely
    // for holding two waves: one in two sections, the other at two depths. The third holds one
    // wave but just 512 samples; with a file open it is refused and not filled up.
    openPile(spec(10.0f, 1, 1024));
    const Case cases[] = {
        {"two.CHT", spec(12.0f, 2, 1024), {std::string(msg::kSingleWaveMany)}},
        {"tworows.CHT", spec(11.5f, 1, 1024), {std::string(msg::kSingleWaveMany)}},
        {"short.CHT", spec(12.0f, 1, 512), {std::string(msg::kSingleWaveTooShort)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_port.messages.clear();
        readSingleWave(writePile(c.name, c.file));
        EXPECT_EQ(m_port.messages, c.messages);
        EXPECT_FALSE(m_doc->m_pCopiedNode);
    }
    m_port.messages.clear();
    testpile::WriteWholeFile(at("text.CHT"), "neither keyword text nor binary");
    readSingleWave(at("text.CHT"));
    EXPECT_EQ(m_port.messages, std::vector<std::string>{std::string(msg::kOpenKindUnknown)});
    EXPECT_FALSE(m_doc->m_pCopiedNode);
}

TEST_F(DocSingleWave, OtherSampleIntervalAsksFirst) {
    openPile(spec(10.0f));
    const std::string path = writePile("other.CHT", spec(12.0f, 1, 512, 0.5f));
    // The answers are used in order: No leaves the copy slot empty, and Yes on the second attempt
    // fills it. The file has an interval of 0.5 against 0.4 in the open pile.
    m_port.answers = {PortAnswer::No, PortAnswer::Yes};
    readSingleWave(path);
    EXPECT_FALSE(m_doc->m_pCopiedNode);
    readSingleWave(path);
    EXPECT_TRUE(m_doc->m_pCopiedNode);
    // Two equal entries are expected, because a refused attempt is not remembered and the second
    // one asks again.
    EXPECT_EQ(m_port.questions,
              std::vector<std::string>(2, std::string(msg::kSingleWaveOtherInterval)));
}

TEST_F(DocSingleWave, SaveWritesTheCurrentPointAlone) {
    m_doc->OnSaveSingleWave();
    EXPECT_EQ(m_port.messages, std::vector<std::string>{std::string(msg::kOpenFileFirst)});

    openPile(spec(10.0f, 2));
    m_doc->m_nCurSection = 0;
    m_doc->m_nCurPoint = 3;  // 12, 11.5, 11, 10.5 m
    // Pile number 12, then tubes 1 and 2 without a hyphen, then the depth with two decimals: 12 -
    // 3 * 0.5 = 10.50. The first two parts look alike only by the choice of pile number.
    EXPECT_EQ(m_doc->ProposedSingleWaveName(), "12-12-10.50");
    // One path for each of the next two saves. The name without an extension gets ".CHT", as the
    // folder call below shows, while ".cht" is accepted unchanged.
    m_port.filePrompts = {at("w1"), at("w2.cht")};
    m_port.answers = {PortAnswer::Ok};
    m_doc->OnSaveSingleWave();
    EXPECT_EQ(m_port.questions, std::vector<std::string>{std::string(msg::kSingleWaveSaved)});
    EXPECT_EQ(m_port.viewCalls.back(), "showFileInFolder:" + at("w1.CHT"));

    const auto saved = testpile::ReadKeywordPile(at("w1.CHT"));
    // The open pile has two sections of five points. The saved one must hold the current point
    // alone, with the second section not shown.
    ASSERT_EQ(saved->sections[0].GetCount(), 1);
    EXPECT_FALSE(saved->sections[1].m_bShown);
    const CSamNode& written = *saved->sections[0].m_nodes[0];
    const CSamNode& current = *m_doc->m_pSections[0]->m_nodes[3];
    EXPECT_NEAR(written.m_fSourDepth, 10.5f, 1e-4);
    EXPECT_EQ(written.m_nArrival, current.m_nArrival);
    // Samples take two bytes each, so 512 * 2 bytes cover the whole wave, which must come back
    // without any rounding.
    EXPECT_EQ(0, std::memcmp(written.m_pWave.data(), current.m_pWave.data(), 512 * 2));

    // Any case of the extension is kept as given.
    m_doc->OnSaveSingleWave();
    EXPECT_TRUE(std::filesystem::exists(at("w2.cht")));
    EXPECT_TRUE(m_port.messages.empty());

    // With its wave gone the point cannot be saved. Both file prompts are used up by now, so the
    // message appears without a path having been chosen.
    m_doc->m_pSections[0]->m_nodes[3]->m_pWave.reset();
    m_doc->OnSaveSingleWave();
    EXPECT_EQ(m_port.messages.back(), msg::kSingleWaveNoWave);
}

TEST_F(DocSingleWave, WavePictureCommand) {
    m_doc->OnExportPointWaves();
    EXPECT_EQ(m_port.messages, std::vector<std::string>{std::string(msg::kExportNeedsFile)});

    openPile(spec(5.0f));
    m_doc->m_nCurSection = 0;
    m_doc->m_nCurPoint = 3;
    // The parts are joined by long dashes, which keeps them apart from the hyphen inside the
    // section name. The depth has one decimal here, and point 14 lies at 12 - 14 * 0.5 = 5.0 m.
    EXPECT_EQ(m_doc->ProposedWavePictureName(), "12—1-2—10.5");
    m_doc->m_nCurPoint = 14;  // 5 m
    EXPECT_EQ(m_doc->ProposedWavePictureName(), "12—1-2—5.0");

    m_port.viewCalls.clear();
    m_doc->OnExportPointWaves();  // cancelled: nothing drawn, nothing asked
    EXPECT_TRUE(m_port.viewCalls.empty());
    EXPECT_TRUE(m_port.questions.empty());

    m_port.filePrompts = {at("w.bmp"), at("x.bmp")};
    m_port.answers = {PortAnswer::Ok};
    m_doc->OnExportPointWaves();
    // The picture is requested for section index 0 and point index 14. The folder is shown only
    // after it, because the file has to exist by then.
    EXPECT_EQ(m_port.viewCalls,
              (std::vector<std::string>{"exportWavePicture:" + at("w.bmp") + ":0:14",
                                        "showFileInFolder:" + at("w.bmp")}));
    m_port.pictureWritten = false;  // the point holds no data
    m_doc->OnExportPointWaves();
    // Still the single question of the first export: when the port reports that no picture was
    // written, the command must not announce success.
    EXPECT_EQ(m_port.questions, std::vector<std::string>{std::string(msg::kExportDone)});
}
