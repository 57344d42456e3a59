// Opening a pile end to end through the recording port: every file kind
// the readers know, the order of the critical values, soft filtering, the
// section preparation, and every refusal leaving the open pile as it was.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "analysis/standard_classes.h"
#include "document/section_judgement.h"
#include "document/veltor_doc.h"
#include "files/crs_hl_file.h"
#include "model/helpers.h"
#include "platform/message_format.h"
#include "platform/messages.h"
#include "settings_sandbox.h"
#include "support/binary_fixture.h"
#include "support/file_bytes.h"
#include "support/pile_files.h"
#include "support/recording_port.h"
#include "support/short_sections.h"

namespace {

using testfiles::readBytes;
using testfiles::writeBytes;

std::array<CSamList*, kSectionCount> pointersOf(std::array<CSamList, kSectionCount>& sections) {
    std::array<CSamList*, kSectionCount> out{};
    for (int i = 0; i < kSectionCount; ++i) out[i] = &sections[i];
    return out;
}

// Three sections 4 m long every 0.2 m (21 grid points with 0 m), slower and
// weaker concrete between 1.0 and 1.6 m.
testpile::PileSpec pileSpec() {
    testpile::PileSpec spec;
    spec.tubeCount = 3;
    spec.pileLength = 4.0f;
    spec.samples = 512;
    spec.defects.push_back({1.0f, 1.6f, 0.75f, 14.0f, {}});
    return spec;
}
constexpr int kGridPoints = 21;

// The velocity and amplitude critical values a fresh standard object gives
// the sections, evaluated as the document does (each section velocity first).
std::vector<std::pair<float, float>> criticalValuesOf(int standard, const SectionSlots& slots) {
    auto algorithm = CreateAlgorithm(standard);
    std::array<const CSamList*, kSectionCount> all{};
    for (int i = 0; i < kSectionCount; ++i) all[i] = slots[i].get();
    std::vector<std::pair<float, float>> out(kSectionCount);
    for (int i = 0; i < kSectionCount; ++i) {
        const CSamList& s = *slots[i];
        if (!s.m_bShown) continue;
        const float v =
            algorithm->CalcSpeedCritical(s.m_pSpeedCurve.data(), s.GetCount(), all.data(), i, 0);
        out[i] = {v, algorithm->CalcAmpCritical(s.m_pAmpCurve.data(), s.GetCount(), &s, 0)};
    }
    return out;
}

bool contains(const std::vector<std::string>& calls, const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

class DocOpen : public DocumentSandbox {
protected:
    DocOpen() : DocumentSandbox("doc-open") {}

    CVeltorDoc& doc() { return *m_doc; }

    std::string writeRaw(const std::string& name, testpile::BuiltPile& pile) {
        testpile::WriteKeywordPile(pile, at(name));
        return at(name);
    }
    // A result pair x.CHS/x.CHR, or (for a *.CHP name) a container.
    std::string writeResult(const std::string& name, testpile::BuiltPile& pile) {
        auto sections = pointersOf(pile.sections);
        CVeltorDoc::RecomputeSections(nullptr, sections, pile.header);
        CCrsHlFile file(at(name));
        if (name.ends_with(".CHP")) {
            file.SaveResultFile(pile.header, sections, *CreateAlgorithm(3), {});
        } else {
            file.SaveResultParts(pile.header, sections, *CreateAlgorithm(3), {});
            file.CommitWrittenFiles(msg::kCreateChtFailed, msg::kCreateChdFailed);
        }
        return at(name);
    }

    // Opens a first pile and gives the document an undo step, so refusals
    // can be seen to keep both.
    void openPreviousPile() {
        auto pile = testpile::BuildPile(pileSpec());
        ASSERT_TRUE(doc().OnOpenDocument(writeRaw("previous.CHT", *pile)));
        int value = 0;
        doc().m_undo.MarkStep(true);
        doc().m_undo.PushInt(&value);
        doc().m_undo.MarkStep(false);
        m_port = RecordingPort{};
    }
};

TEST_F(DocOpen, RawTextOpensPreparedJudgedAndGraded) {
    auto pile = testpile::BuildPile(pileSpec());
    // A raw text carries no standard: the file's standard is the header's
    // (2, whole pile); the standard object in use before is 9.
    const std::string path = writeRaw("p1.CHT", *pile);
    doc().m_header.m_nStandard = 2;
    doc().m_pAlgorithm = CreateAlgorithm(9);
    doc().SetModifiedFlag(true);
    doc().m_bHighPass = true;
    doc().m_header.m_velRange[3].m_bManual = 1;
    doc().m_header.m_timeRange[3].m_bManual = 1;

    ASSERT_TRUE(doc().OnOpenDocument(path));
    EXPECT_TRUE(m_port.messages.empty());
    EXPECT_EQ(m_port.progress,
              (std::vector<std::string>{"begin:" + std::string(msg::kBusyText), "end"}));
    EXPECT_EQ(doc().m_nFileClass, 0);
    EXPECT_EQ(doc().m_nCurSection, 0);
    EXPECT_EQ(doc().m_strFilePath, path);
    EXPECT_EQ(g_strUntitled, path);
    EXPECT_EQ(m_port.title, g_strAppTitle + "    —    p1.CHT");
    for (int i = 0; i < kSectionCount; ++i) {
        SCOPED_TRACE(i);
        const CSamList& s = *doc().m_pSections[i];
        EXPECT_EQ(s.m_bShown, i < 3);
        if (i < 3) {
            EXPECT_EQ(s.GetCount(), kGridPoints);
            EXPECT_EQ(s.m_nMeasureMode, -1);
            EXPECT_NEAR(s.m_fTubeDelay, 11.367f, 0.001f);
        }
    }
    // A raw file's manual flags go, except the travel time's.
    EXPECT_EQ(doc().m_header.m_velRange[3].m_bManual, 0);
    EXPECT_EQ(doc().m_header.m_timeRange[3].m_bManual, 1);

    // Critical values: the header keeps those of the standard in use before
    // (9), the sections those of the file's standard (2).
    const auto before = criticalValuesOf(9, doc().m_pSections);
    const auto after = criticalValuesOf(2, doc().m_pSections);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const CSamList& s = *doc().m_pSections[i];
        EXPECT_EQ(doc().m_header.m_velRange[i].m_fCritical, before[i].first);
        EXPECT_EQ(doc().m_header.m_ampRange[i].m_fCritical, before[i].second);
        EXPECT_EQ(s.m_fSpeedCritical, after[i].first);
        EXPECT_EQ(s.m_fAmpCritical, after[i].second);
        EXPECT_GT(s.m_fSpeedCritical, 3.0f);
        // Classes follow the critical values in use; the weak zone is graded worse.
        int worst = 0;
        for (int k = 0; k < s.GetCount(); ++k) {
            const int expected =
                s.GetPointClass(s.GetNode(k), s.m_fSpeedCritical, s.m_fAmpCritical);
            EXPECT_EQ(static_cast<int>(s.m_pClassCurve[k]), expected) << k;
            worst = std::max(worst, expected);
        }
        EXPECT_GE(worst, 2);
    }
    EXPECT_EQ(doc().m_header.m_nStandard, 2);
    EXPECT_TRUE(contains(m_port.viewCalls, "checkStandardMenu:32795"));
    EXPECT_TRUE(contains(m_port.viewCalls, "selectStandardItem:2"));
    EXPECT_TRUE(contains(m_port.viewCalls, "showTrainSection:0:0:4"));
    EXPECT_TRUE(contains(m_port.viewCalls, "resetCurveCursor"));
    EXPECT_TRUE(contains(m_port.viewCalls, "enableDepthEdits:1"));
    EXPECT_TRUE(contains(m_port.viewCalls, "pileOpened:1"));
    EXPECT_EQ(m_port.refreshCount, 1);
    EXPECT_FALSE(doc().m_undo.CanUndo());
    EXPECT_FALSE(doc().IsModified());
    EXPECT_FALSE(doc().m_bHighPass);
    EXPECT_EQ(doc().m_pOutSections[1]->GetCount(), kGridPoints);
}

// A result, as a text or in a container, is shown as it stores its
// judgement: the stored critical value is the one in use, as the panel
// shows it.
TEST_F(DocOpen, AResultUsesItsStoredCriticalValueAsThePanelShowsIt) {
    auto pile = testpile::BuildPile(pileSpec());
    const std::string chs = writeResult("r1.CHS", *pile);
    auto pile2 = testpile::BuildPile(pileSpec());
    const std::string chp = writeResult("r1.CHP", *pile2);
    // The Vc cell of section 0's Analysis row says 3.333 in both files.
    for (const std::string& path : {chs, chp}) {
        std::string bytes = readBytes(path);
        const size_t header = bytes.find("SI      Vavg");
        ASSERT_NE(header, std::string::npos);
        bytes.replace(header + 126 + 12, 8, "   3.333");
        writeBytes(path, bytes);
    }

    for (const std::string& path : {chs, chp}) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(doc().OnOpenDocument(path));
        EXPECT_EQ(doc().m_nFileClass, 1);
        CSamList& section = *doc().m_pSections[0];
        EXPECT_FLOAT_EQ(section.m_fSpeedCritical, 3.333f);
        EXPECT_EQ(section.m_fAmpCritical, section.m_fAc);
        std::array<CSamList*, kSectionCount> all{};
        for (int i = 0; i < kSectionCount; ++i) all[i] = doc().m_pSections[i].get();
        EXPECT_EQ(ShownCriticalValues(doc(), all.data(), 0).speed, section.m_fSpeedCritical);
        EXPECT_NE(criticalValuesOf(3, doc().m_pSections)[0].first, 3.333f);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder), {}),
              3);  // no temporaries
}

TEST_F(DocOpen, TwoObliqueSectionsBringTheirDefectAreas) {
    auto pile = testpile::BuildPile(pileSpec());
    pile->sections[0].m_fHeightDiff = 0.5f;
    pile->sections[1].m_fHeightDiff = -0.5f;
    const std::vector<Polylinenum> areas = {{3, 9, 1}, {12, 15, 0}};
    auto sections = pointersOf(pile->sections);
    CVeltorDoc::RecomputeSections(nullptr, sections, pile->header);
    CCrsHlFile file(at("oblique.CHS"));
    file.SaveResultParts(pile->header, sections, *CreateAlgorithm(3), areas);
    file.CommitWrittenFiles(msg::kCreateChtFailed, msg::kCreateChdFailed);

    ASSERT_TRUE(doc().OnOpenDocument(at("oblique.CHS")));
    EXPECT_EQ(doc().m_polylines, areas);
    EXPECT_EQ(doc().m_bObliqueView, 1);
    EXPECT_TRUE(contains(m_port.viewCalls, "enableDepthEdits:0"));
}

TEST_F(DocOpen, SoftFilterTouchesOnlyArrivalsPastTheLimitAndIsCleared) {
    testpile::PileSpec spec = pileSpec();
    spec.sampleInterval = 1.0f;
    spec.delay = 0.0f;
    auto pile = testpile::BuildPile(spec);
    pile->header.m_bSoftFilter = 1;
    CSamList& s0 = pile->sections[0];
    s0.GetNode(0)->m_nArrival = 10;
    s0.GetNode(1)->m_nArrival = 11;
    const WaveBuffer wave0 = s0.GetNode(0)->m_pWave;
    const WaveBuffer wave1 = s0.GetNode(1)->m_pWave;
    ASSERT_TRUE(doc().OnOpenDocument(writeRaw("soft.CHT", *pile)));

    const CSamList& opened = *doc().m_pSections[0];
    ASSERT_EQ(opened.GetNode(0)->m_nArrival, 10);
    ASSERT_EQ(opened.GetNode(1)->m_nArrival, 11);
    for (int i = 0; i < 512; ++i) EXPECT_EQ(opened.GetNode(0)->m_pWave[i], wave0[i]) << i;
    bool changed = false;
    for (int i = 0; i < 11; ++i) changed |= opened.GetNode(1)->m_pWave[i] != wave1[i];
    EXPECT_TRUE(changed);
    for (int i = 11; i < 512; ++i) EXPECT_EQ(opened.GetNode(1)->m_pWave[i], wave1[i]) << i;
    EXPECT_EQ(doc().m_header.m_bSoftFilter, 0);
}

TEST_F(DocOpen, EveryReadableKindOpens) {
    auto raw = testpile::BuildPile(pileSpec());
    writeRaw("lower.cht", *raw);
    binfix::SamplePile({0, 1, 2}, 12, 512).writeTo(at("b1.CHZ"));
    binfix::SamplePile({0, 3}, 8, 512).writeTo(at("b2.CT"));
    binfix::SamplePile({1}, 8, 1024).writeTo(at("b3.CHP"));

    struct Case {
        const char* name;
        int fileClass;
        int firstSection;
    };
    for (const Case& c : {Case{"lower.cht", 0, 0}, Case{"b1.CHZ", 0, 0}, Case{"b2.CT", 0, 0},
                          Case{"b3.CHP", 1, 1}}) {
        SCOPED_TRACE(c.name);
        m_port = RecordingPort{};
        ASSERT_TRUE(doc().OnOpenDocument(at(c.name)));
        EXPECT_TRUE(m_port.messages.empty());
        EXPECT_EQ(doc().m_nFileClass, c.fileClass);
        EXPECT_EQ(doc().m_nCurSection, c.firstSection);
        EXPECT_GT(doc().m_pSections[c.firstSection]->GetCount(), 0);
    }
}

// Sections that really are shorter are no damage: the last one measured at
// a coarser step, obliquely (its receiver 0.5 m above the transmitter, so
// the transmitter stops 0.5 m lower), its tube blocked below 2.5 m, and a
// first section whose tube is blocked too open silently in every format
// the program writes.
TEST_F(DocOpen, SectionsShorterForAReasonOpenSilently) {
    testpile::PileSpec spec = pileSpec();
    spec.pairDepthStep = {0.2f, 0.2f, 0.3f};
    auto pile = testpile::BuildPile(spec);
    for (int slot : {0, 2}) {
        auto& nodes = pile->sections[static_cast<size_t>(slot)].m_nodes;
        std::erase_if(nodes, [&](const auto& node) { return node->m_fSourDepth > 2.5f; });
    }
    auto& oblique = pile->sections[2].m_nodes;
    std::erase_if(oblique, [](const auto& node) { return node->m_fSourDepth < 0.6f; });
    for (auto& node : oblique) node->m_fDestDepth = node->m_fSourDepth - 0.5f;
    auto sections = pointersOf(pile->sections);
    CVeltorDoc::RecomputeSections(nullptr, sections, pile->header);
    const std::string binary = at("blocked.CHZ"), binaryResult = at("blocked-result.CHP");
    for (const std::string& path : {binary, binaryResult})
        CCrsHlFile::SaveBinaryDataFile(*CreateAlgorithm(3), path, pile->header, sections, {},
                                       false, 0);
    for (const std::string& path : {writeRaw("blocked.CHT", *pile), binary, binaryResult,
                                    writeResult("blocked.CHS", *pile),
                                    writeResult("blocked.CHP", *pile)}) {
        SCOPED_TRACE(path);
        m_port.messages.clear();
        ASSERT_TRUE(doc().OnOpenDocument(path));
        EXPECT_TRUE(m_port.messages.empty()) << testing::PrintToString(m_port.messages);
    }
}

// A last section that starts lower than the others (its tube cut low at
// the pile head) or was measured from 3 m only is whole: every format the
// program writes opens it silently with all its points, and so does the
// result the program saves from it.
TEST_F(DocOpen, ALastSectionStartingLowerOpensWholeAndSilently) {
    using testpile::ShortLastSection;
    const struct {
        ShortLastSection shape;
        float top;
        std::string stem;
    } shapes[] = {{ShortLastSection::StartsLower, 0.3f, "lower"},
                  {ShortLastSection::FromThreeMetres, 3.0f, "from3m"}};
    for (const auto& [shape, top, stem] : shapes) {
        auto pile = testpile::ShortSectionPile(shape, "S1");
        const int points = static_cast<int>(
            std::count_if(pile->sections[2].m_nodes.begin(), pile->sections[2].m_nodes.end(),
                          [](const auto& node) { return node->HasWave(); }));
        std::vector<std::string> paths = testpile::WriteShortSectionFiles(*pile, m_folder, stem);
        paths.push_back(at(stem + "-resaved.CHP"));
        for (const std::string& path : paths) {
            SCOPED_TRACE(path);
            m_port.messages.clear();
            ASSERT_TRUE(doc().OnOpenDocument(path));
            EXPECT_TRUE(m_port.messages.empty()) << testing::PrintToString(m_port.messages);
            const CSamList& last = *doc().m_pSections[2];
            int held = 0;
            float shallowest = 100.0f;
            for (const auto& node : last.m_nodes) {
                if (!node->HasWave()) continue;
                ++held;
                shallowest = std::min(shallowest, node->m_fSourDepth);
            }
            EXPECT_EQ(held, points);
            EXPECT_NEAR(shallowest, top, 1e-4);
            if (path == paths[0]) {
                ASSERT_TRUE(doc().OnSaveDocument(paths.back()));
            }
        }
    }
}

TEST_F(DocOpen, ZipPackedResultsOpenWithoutTouchingNeighbours) {
    auto pile = testpile::BuildPile(pileSpec());
    const auto source = testpile::FreshFolder("doc-zip-source");
    {
        auto sections = pointersOf(pile->sections);
        CVeltorDoc::RecomputeSections(nullptr, sections, pile->header);
        CCrsHlFile file((source / "pair.CHS").string());
        file.SaveResultParts(pile->header, sections, *CreateAlgorithm(3), {});
        file.CommitWrittenFiles(msg::kCreateChtFailed, msg::kCreateChdFailed);
    }
    const std::string command = std::string("/usr/bin/python3 ") + VELTOR_TEST_TOOLS +
                                "/make_zip_fixtures.py '" + m_folder.string() + "' '" +
                                (source / "pair.CHS").string() + "' '" +
                                (source / "pair.CHR").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string own = readBytes(m_folder / "collide.CHS");

    // Member names in GBK without the UTF-8 flag, as Chinese Windows packs them.
    for (const char* name : {"stored.CHP", "deflated.CHS", "collide.CHP", "测试.CHP"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(doc().OnOpenDocument(at(name)));
        EXPECT_EQ(doc().m_nFileClass, 1);
        EXPECT_EQ(doc().m_pSections[2]->GetCount(), kGridPoints);
    }
    EXPECT_EQ(readBytes(m_folder / "collide.CHS"), own);
    EXPECT_FALSE(std::filesystem::exists(m_folder / "stored.CHS"));

    m_port = RecordingPort{};
    EXPECT_FALSE(doc().OnOpenDocument(at("traversal.CHP")));
    EXPECT_EQ(m_port.messages,
              std::vector<std::string>{FormatMessage(msg::kZipMemberHasPath,
                                                     {at("traversal.CHP"), "../traversal.CHS"})});
    EXPECT_FALSE(std::filesystem::exists(m_folder.parent_path() / "traversal.CHS"));

    // An archive without its pair, or with more than the pair, is named
    // with what it lacks or holds besides.
    const std::pair<const char*, std::string> refused[] = {
        {"lone.CHP", "中没有“lone.CHR”（其中的文件：lone.CHS）！"},
        {"three.CHP",
         "应只含“three.CHS”和“three.CHR”两个文件，其中却有3个文件"
         "（three.CHS、three.CHR、notes.txt）！"},
    };
    for (const auto& [name, text] : refused) {
        SCOPED_TRACE(name);
        m_port = RecordingPort{};
        EXPECT_FALSE(doc().OnOpenDocument(at(name)));
        EXPECT_EQ(m_port.messages,
                  std::vector<std::string>{"压缩结果文件“" + at(name) + "”" + text});
    }

    // The open-result command unpacks every member of a packed *.CHP and
    // gives the pile the archive's own name.
    m_port = RecordingPort{};
    m_port.filePrompts.push_back(at("three.CHP"));
    doc().OnFileOpenResult();
    EXPECT_TRUE(m_port.messages.empty());
    EXPECT_EQ(doc().m_strFilePath, at("three.CHP"));
    EXPECT_EQ(m_port.title, g_strAppTitle + "    —    three.CHP");
    EXPECT_EQ(doc().m_bViewsChanged, 1);
    EXPECT_EQ(readBytes(m_folder / "three.CHS"), own);
}

// Refusals: each leaves the previous pile, its file class and its undo step.
TEST_F(DocOpen, RefusalsLeaveTheOpenPileAsItWas) {
    openPreviousPile();
    const std::string previousPath = doc().m_strFilePath;

    auto pile = testpile::BuildPile(pileSpec());
    writeRaw("keyword.CHT", *pile);
    std::filesystem::copy_file(at("keyword.CHT"), at("keyword.CHZ"));
    writeRaw("nocompanion.CHT", *pile);
    std::filesystem::remove(at("nocompanion.CHD"));
    writeBytes(at("zip.CHT"), "PK\x03\x04 not a keyword text");
    writeBytes(at("notes.txt"), "PLTKZ_CrsHlDat_DatFormat:\r\n");
    const std::string chp = writeResult("trailer.CHP", *pile);
    std::string bytes = readBytes(chp);
    writeBytes(chp, bytes.substr(0, bytes.rfind("Begin:") + 6) + "99999999\r\n");
    // A pile length whose grid no writer writes: changed in the text.
    std::string huge = readBytes(writeRaw("huge.CHT", *pile));
    const size_t length = huge.find("PILELen m:    4.00");
    ASSERT_NE(length, std::string::npos);
    huge.replace(length, 18, "PILELen m:50000.00");
    writeBytes(at("huge.CHT"), huge);

    const std::pair<std::string, std::string> cases[] = {
        {"zip.CHT", std::string(msg::kOpenKindUnknown)},
        {"keyword.CHZ", std::string(msg::kOpenKindUnknown)},
        {"notes.txt", "文件“" + at("notes.txt") + "”为无法识别的文件类型！"},
        {"nocompanion.CHT", "找不到与之配套的波形文件“nocompanion.CHD”，无法读取！"},
        {"trailer.CHP", FormatMessage(msg::kContainerLengthBad, {at("trailer.CHP"), "99999999"})},
        {"missing.CHT", "打开文件失败！文件不存在。"},
        {"huge.CHT", std::string(msg::kDepthGridTooLarge)},
    };
    for (const auto& [name, message] : cases) {
        SCOPED_TRACE(name);
        m_port = RecordingPort{};
        EXPECT_FALSE(doc().OnOpenDocument(at(name)));
        EXPECT_EQ(m_port.messages, std::vector<std::string>{message});
        EXPECT_EQ(m_port.progress,
                  (std::vector<std::string>{"begin:" + std::string(msg::kBusyText), "end"}));
        EXPECT_EQ(doc().m_strFilePath, previousPath);
        EXPECT_EQ(doc().m_nFileClass, 0);
        EXPECT_EQ(doc().m_pSections[0]->GetCount(), kGridPoints);
        EXPECT_TRUE(doc().m_undo.CanUndo());
    }
}

// An open that leaves no point with a wave fails, and says so and why,
// never silently; the busy window has ended before the message shows, and
// the open pile and its undo history stay.
TEST_F(DocOpen, AnOpenThatLeavesNoPointFailsWithAMessage) {
    openPreviousPile();
    const std::string previousPath = doc().m_strFilePath;
    // Sections listed, but not one point recorded.
    binfix::SamplePile({0, 1, 2}, 0, 512).writeTo(at("empty.CHZ"));
    // Waves longer than any point keeps (65536 samples): no wave is read.
    binfix::SamplePile({0, 1}, 2, 65536).writeTo(at("long.CHZ"));
    // A negative pile length puts every point below the pile.
    auto pile = testpile::BuildPile(pileSpec());
    pile->header.m_fPileLength = -3.0f;
    const std::string below = writeRaw("below.CHT", *pile);
    const int points = 3 * pile->sections[0].GetCount();

    const auto lead = std::string(msg::kOpenNoPoints);
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        {at("empty.CHZ"), lead},
        {at("long.CHZ"), lead + "\n文件中有4" + std::string(msg::kPointsWithoutWave)},
        {below, lead + "\n文件中有" + std::to_string(points) + std::string(msg::kPointsBelowPile)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        m_port.messages.clear();
        m_port.progress.clear();
        EXPECT_FALSE(doc().OnOpenDocument(c.path));
        EXPECT_EQ(m_port.messages, std::vector<std::string>{c.message});
        EXPECT_EQ(m_port.progress,
                  (std::vector<std::string>{"begin:" + std::string(msg::kBusyText), "end"}));
        EXPECT_EQ(doc().m_strFilePath, previousPath);
        EXPECT_EQ(doc().m_pSections[0]->GetCount(), kGridPoints);
        EXPECT_TRUE(doc().m_undo.CanUndo());
    }
}

// Points an open drops are counted, with the reason, once the pile is open.
TEST_F(DocOpen, DroppedPointsAreCountedWithTheirReason) {
    auto pile = testpile::BuildPile(pileSpec());
    pile->header.m_fPileLength = 3.0f;  // the points at 3.2 .. 4.0 m lie below it
    ASSERT_TRUE(doc().OnOpenDocument(writeRaw("short.CHT", *pile)));
    EXPECT_EQ(m_port.messages,
              std::vector<std::string>{"文件中有15" + std::string(msg::kPointsBelowPile)});

    // Binary records that break the depth order, and a bad slot.
    binfix::BinaryFixture fixture = binfix::SamplePile({0, 1}, 3, 512);
    fixture.points[1].sourDepth = fixture.points[0].sourDepth;  // repeated depth
    fixture.points[4].slot = 30;
    fixture.writeTo(at("order.CHZ"));
    m_port.messages.clear();
    ASSERT_TRUE(doc().OnOpenDocument(at("order.CHZ")));
    EXPECT_EQ(m_port.messages,
              std::vector<std::string>{"文件中有1" + std::string(msg::kPointsOutOfOrder) +
                                       "\n文件中有1" + std::string(msg::kPointsBadSlot)});
}

// A number too long to be one is left out of the pile with the message the
// number fields give, under its caption.
TEST_F(DocOpen, AValueTooLongForANumberIsReported) {
    auto pile = testpile::BuildPile(pileSpec());
    const std::string path = writeRaw("long-value.CHT", *pile);
    std::string text = readBytes(path);
    const std::string key = "PILED   m:";
    const size_t at = text.find(key);
    ASSERT_NE(at, std::string::npos);
    text.insert(at + key.size(), std::string(130, '1'));
    writeBytes(path, text);
    ASSERT_TRUE(doc().OnOpenDocument(path));
    EXPECT_EQ(m_port.messages, std::vector<std::string>{std::string(msg::kNumberOutOfRange)});
    EXPECT_EQ(m_port.captions, std::vector<std::string>{std::string(msg::kErrorCaption)});
}

TEST_F(DocOpen, ZeroPointSpacingBecomesFiveCentimetres) {
    auto pile = testpile::BuildPile(pileSpec());
    pile->header.m_fPointSpacing = 0.0f;
    ASSERT_TRUE(doc().OnOpenDocument(writeRaw("spacing.CHT", *pile)));
    EXPECT_FLOAT_EQ(doc().m_header.m_fPointSpacing, 0.05f);
    EXPECT_EQ(doc().m_pSections[0]->GetCount(), 81);  // 4 m every 0.05 m
}

TEST_F(DocOpen, DuringAPrintRunViewsAndCurrentSectionAreLeftAlone) {
    auto pile = testpile::BuildPile(pileSpec());
    doc().m_bPrinting = 1;
    doc().m_nCurSection = 2;
    ASSERT_TRUE(doc().OnOpenDocument(writeRaw("print.CHT", *pile)));
    EXPECT_EQ(doc().m_nCurSection, 2);
    EXPECT_TRUE(m_port.viewCalls.empty());
    EXPECT_TRUE(m_port.title.empty());
    EXPECT_GT(doc().m_pSections[0]->m_fSpeedCritical, 0.0f);
}

TEST(RecomputeSections, FanSectionSwapsDepthsAndTakesTheSlantDistance) {
    std::array<CSamList, kSectionCount> sections;
    CSamList& s = sections[0];
    s.m_bShown = true;
    s.m_fSampleInterval = 1.0f;
    const std::vector<uint16_t> wave(512, 2048);
    for (int k = 0; k < 5; ++k)
        s.AddPoint(wave.data(), 512, 3.0f, 3.0f - 0.5f * k, 0.6f, 1.0f, 0.0f, 100.0f, 100.0f,
                   110.0f, 0.0f);
    s.m_nFirstPoint = 0;
    s.m_nLastPoint = 4;
    PileHeaderRecord header;
    header.m_fPileLength = 3.0f;
    header.m_fPointSpacing = 0.5f;
    header.m_nSamples = 512;
    CVeltorDoc::RecomputeSections(nullptr, pointersOf(sections), header);

    EXPECT_EQ(s.m_nMeasureMode, -2);
    ASSERT_EQ(s.GetCount(), 7);  // 3.0 .. 0.0 every 0.5 m
    for (int k = 0; k < 5; ++k) {
        const CSamNode& node = *s.GetNode(k);
        EXPECT_FLOAT_EQ(node.m_fSourDepth, 3.0f - 0.5f * k);
        EXPECT_FLOAT_EQ(node.m_fDestDepth, 3.0f);
        EXPECT_FLOAT_EQ(node.m_fDistance, std::sqrt(0.36f + 0.25f * k * k)) << k;
        EXPECT_FLOAT_EQ(node.m_fGain, 1.0f);
    }
}

// A fan whose receiver is held (the only fan a binary file holds) keeps
// every point at its transmitter's depth, its distance the slant path.
TEST_F(DocOpen, AFanWithItsReceiverHeldKeepsItsPoints) {
    binfix::BinaryFixture fixture = binfix::SamplePile({0}, 12, 512);
    for (binary_layout::PointRecord& point : fixture.points) point.destDepth = 12.0f;
    fixture.writeTo(at("held.CT"));
    auto built = testpile::BuildPile(pileSpec());
    for (auto& node : built->sections[0].m_nodes) node->m_fDestDepth = 4.0f;
    writeRaw("held.CHT", *built);
    const struct {
        const char* name;
        int waves;               // the text's points start 0.2 m down
        float held, horizontal;  // m
    } cases[] = {{"held.CT", 12, 12.0f, 0.812f}, {"held.CHT", kGridPoints - 1, 4.0f, 0.8f}};
    for (const auto& [name, waves, held, horizontal] : cases) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(doc().OnOpenDocument(at(name)));
        const CSamList& fan = *doc().m_pSections[0];
        EXPECT_EQ(fan.m_nMeasureMode, -2);
        EXPECT_FALSE(fan.m_bFanTransmitterHeld);
        int withWave = 0;
        for (const auto& node : fan.m_nodes) {
            if (!node->HasWave()) continue;
            ++withWave;
            EXPECT_FLOAT_EQ(node->m_fDestDepth, held);
            const float dz = held - node->m_fSourDepth;
            EXPECT_NEAR(node->m_fDistance, std::sqrt(horizontal * horizontal + dz * dz), 1e-4f);
        }
        EXPECT_EQ(withWave, waves);
        EXPECT_NE(fan.GetNode(0)->m_fSourDepth, fan.GetNode(1)->m_fSourDepth);
    }
}

TEST(RecomputeSections, ResetsTheDocumentsTimeCorrections) {
    CVeltorDoc doc(DocumentRole::Private);
    doc.m_nTimeCorr.fill(4);
    std::array<CSamList, kSectionCount> sections;
    CVeltorDoc::RecomputeSections(&doc, pointersOf(sections), PileHeaderRecord());
    for (int value : doc.m_nTimeCorr) EXPECT_EQ(value, 0);
}

}  // namespace
