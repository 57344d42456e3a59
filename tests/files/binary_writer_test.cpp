// The binary writer: what it writes reads back through the binary reader,
// the statistics it stores are the standards' own, the file's fixed fields,
// wave enhancement, and a failed write that leaves file and sections alone.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "analysis/algorithm.h"
#include "analysis/standard_classes.h"
#include "files/binary_kept_values.h"
#include "files/binary_layout.h"
#include "files/crs_hl_file.h"
#include "platform/message_format.h"
#include "platform/messages.h"
#include "platform/text_codec.h"
#include "support/failing_writes.h"
#include "support/pile_builder.h"
#include "support/pile_files.h"

namespace {

using testpile::BuildPile;
using testpile::BuiltPile;
using testpile::LoadedPile;
using testpile::PileSpec;

constexpr int kGeometryPart = 431;  // offset of part 1 in every written file

// A synthetic pile with its curves built and every section in output, as
// opening leaves the document's sections.
std::unique_ptr<BuiltPile> PreparedPile(PileSpec spec = {}) {
    auto pile = BuildPile(spec);
    for (CSamList& section : pile->sections) {
        if (section.GetCount() == 0) continue;
        section.ReallocCurves();
        section.BuildPointCurves();
        section.m_nOutputState = section.m_nReadOutputState = 1;
    }
    return pile;
}

void Save(BuiltPile& pile, const std::filesystem::path& path, CAlgorithm* algorithm = nullptr) {
    const auto owned = CreateAlgorithm(pile.header.m_nStandard);
    CCrsHlFile::SaveBinaryDataFile(algorithm ? *algorithm : *owned, path.string(), pile.header,
                                   pile.editablePointers(), {}, true, 0);
}

std::unique_ptr<LoadedPile> Load(const std::filesystem::path& path) {
    auto loaded = std::make_unique<LoadedPile>();
    CCrsHlFile::ReadBinaryDataFile(path.string(), loaded->header, loaded->pointers());
    return loaded;
}

float FloatAt(const std::string& bytes, size_t at) {
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return std::bit_cast<float>(bits);
}

}  // namespace

// A file without a wave (the 1006 bytes of a pile with nothing shown) would
// open as no pile at all: it is never written, least of all over a file.
TEST(BinaryWriter, APileWithoutWavesIsNotWritten) {
    auto pile = PreparedPile();
    const auto folder = testpile::FreshFolder("binary-empty");
    const auto path = folder / "p.CHZ";
    testpile::WriteWholeFile(path, "the previous file");
    auto refusal = [&] {
        try {
            Save(*pile, path);
        } catch (const FileError& e) {
            return e.text();
        }
        return std::string("saved");
    };
    for (CSamList& section : pile->sections) section.m_bShown = false;
    EXPECT_EQ(refusal(), msg::kNothingToSave);
    for (CSamList& section : pile->sections) {
        section.m_bShown = section.GetCount() > 0;
        for (auto& node : section.m_nodes) node->m_pWave.reset();
    }
    EXPECT_EQ(refusal(), msg::kNothingToSave);
    EXPECT_EQ(testpile::ReadWholeFile(path), "the previous file");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}

// Points less than 1 mm apart would open again as one: such a section is
// never written, and the refusal names the file, the section and the depth
// the file would give both (a range is written from its last point up).
TEST(BinaryWriter, PointsThatWouldOpenAsOneAreNotWritten) {
    auto pile = PreparedPile();
    const auto folder = testpile::FreshFolder("binary-merged");
    const auto path = folder / "p.CHZ";
    testpile::WriteWholeFile(path, "the previous file");
    CSamList& section = pile->sections[1];
    section.m_nodes[10]->m_fSourDepth = section.m_nodes[11]->m_fSourDepth + 0.0004f;
    const float top = section.m_nodes.back()->m_fSourDepth;
    try {
        Save(*pile, path);
        ADD_FAILURE() << "saved";
    } catch (const FileError& e) {
        EXPECT_EQ(e.text(), FormatMessage(msg::kRowsMergeOnReading,
                                          {path.string(), "1-3",
                                           double{section.m_nodes[11]->m_fSourDepth - top}}));
    }
    EXPECT_EQ(testpile::ReadWholeFile(path), "the previous file");
}

TEST(BinaryWriter, RoundTripKeepsPointsDepthsPicksAndSamples) {
    PileSpec spec;
    spec.samples = 512;
    spec.pileLength = 12.0f;
    spec.topDepth = 0.4f;
    auto pile = PreparedPile(spec);
    const auto path = testpile::FreshFolder("binary-round") / "p.CHZ";
    Save(*pile, path);
    const auto loaded = Load(path);

    // With the analysed range written alone, depths count from its end and
    // the pile length and tube depths become its span.
    EXPECT_NEAR(loaded->header.m_fPileLength, 11.6f, 1e-5);
    EXPECT_NEAR(loaded->header.m_fTubeDepth[0], 11.6f, 1e-5);
    for (int s = 0; s < kSectionCount; ++s) {
        SCOPED_TRACE(s);
        const CSamList& written = pile->sections[s];
        const CSamList& read = loaded->sections[s];
        ASSERT_EQ(read.m_bShown, written.m_bShown);
        ASSERT_EQ(read.GetCount(), written.GetCount());
        EXPECT_EQ(read.m_nTube1, written.m_nTube1);
        EXPECT_EQ(read.m_nTube2, written.m_nTube2);
        EXPECT_NEAR(read.m_fSpacing, written.m_fSpacing, 1e-5);
        for (int i = 0; i < written.GetCount(); ++i) {
            const CSamNode& a = *written.m_nodes[i];
            const CSamNode& b = *read.m_nodes[i];
            EXPECT_NEAR(b.m_fSourDepth, a.m_fSourDepth - 0.4f, 1e-5);
            EXPECT_EQ(b.m_nArrival, a.m_nArrival);
            EXPECT_EQ(b.m_nPick2, a.m_nPick2);
            EXPECT_EQ(b.m_nPeak, a.m_nPeak);
            EXPECT_NEAR(b.m_fDistance, a.m_fDistance, 1e-5);
            ASSERT_EQ(b.m_pWave.size(), 512);
            EXPECT_EQ(0, std::memcmp(b.m_pWave.data(), a.m_pWave.data(), 512 * sizeof(uint16_t)));
        }
    }
}

// Opening moves a *.CHZ section of tubes 2-3 from slot 3 to slot 2, where
// the instruments' files hold another pair. A four-tube pile in either
// order, saved in any binary kind, opens again in its own slots, each with
// the values the header keeps for it.
TEST(BinaryWriter, EveryKindOpensInTheSlotsItWasSavedIn) {
    const struct {
        const char* order;
        std::vector<std::pair<int, int>> pairs;
    } orders[] = {
        {"instruments' order, 2-3 in slot 3", {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}},
        {"program's order, 2-3 in slot 2", {{0, 1}, {0, 2}, {1, 2}, {0, 3}, {1, 3}, {2, 3}}},
    };
    const auto folder = testpile::FreshFolder("binary-slots");
    for (const auto& [order, pairs] : orders) {
        for (const char* name : {"p.CHZ", "p.chz", "p.CT", "p.CHP"}) {
            SCOPED_TRACE(std::string(order) + " " + name);
            PileSpec spec;
            spec.tubeCount = 4;
            spec.pairs = pairs;
            spec.samples = 256;
            auto pile = PreparedPile(spec);
            for (size_t slot = 0; slot < pairs.size(); ++slot) {
                const float own = static_cast<float>(slot);
                pile->header.m_fSecZeroTime[slot] = pile->sections[slot].m_fZeroTime = 1.5f + own;
                pile->header.m_velRange[slot] = {6.5f, 1.0f, 0, 3.0f + own, 2.0f};
                pile->header.m_secParamA[slot] = 0xA0B0C000u + static_cast<uint32_t>(slot);
            }
            Save(*pile, folder / name);
            const auto loaded = Load(folder / name);
            for (size_t slot = 0; slot < pairs.size(); ++slot) {
                SCOPED_TRACE(slot);
                const CSamList& read = loaded->sections[slot];
                EXPECT_EQ(std::pair(read.m_nTube1, read.m_nTube2), pairs[slot]);
                EXPECT_EQ(read.m_fZeroTime, pile->sections[slot].m_fZeroTime);
                EXPECT_EQ(loaded->header.m_fSecZeroTime[slot], pile->header.m_fSecZeroTime[slot]);
                EXPECT_EQ(loaded->header.m_velRange[slot], pile->header.m_velRange[slot]);
                EXPECT_EQ(loaded->header.m_secParamA[slot], pile->header.m_secParamA[slot]);
            }
        }
    }
}

// The pile diameter goes in whole millimetres, rounded: 1.2 m and 1.5 m
// stay apart and come back as written.
TEST(BinaryWriter, PileDiameterRoundTripsInWholeMillimetres) {
    const auto folder = testpile::FreshFolder("binary-diameter");
    for (const auto& [mm, back] : {std::pair{1200.0f, 1200.0f}, {1500.0f, 1500.0f},
                                   {1234.0f, 1234.0f}, {799.6f, 800.0f}}) {
        SCOPED_TRACE(mm);
        auto pile = PreparedPile();
        pile->header.m_fDiameter = mm;
        Save(*pile, folder / "p.CHZ");
        EXPECT_EQ(Load(folder / "p.CHZ")->header.m_fDiameter, back);
    }
}

// Every standard: the file's statistics, and the sections' after saving, are
// what the standard gives for each section's analysed range.
class BinaryWriterStatistics : public ::testing::TestWithParam<int> {};

TEST_P(BinaryWriterStatistics, EqualTheStandardsValues) {
    const int standard = GetParam();
    PileSpec spec;
    spec.samples = 512;
    spec.defects = {{3.0f, 4.0f, 0.8f, 12.0f, {1}}};
    auto pile = PreparedPile(spec);
    pile->header.m_nStandard = standard;
    // A shorter analysed range in section 1 than its point list.
    pile->sections[1].m_nFirstPoint = 3;
    pile->sections[1].m_nLastPoint = 30;
    const auto path = testpile::FreshFolder("binary-stats") / "p.CHZ";
    Save(*pile, path);
    const auto loaded = Load(path);

    const auto expectedAlgorithm = CreateAlgorithm(standard);
    const auto all = pile->pointers();
    for (int s = 0; s < pile->sectionCount; ++s) {
        SCOPED_TRACE(s);
        const CSamList& section = pile->sections[s];
        const int m = section.m_nLastPoint - section.m_nFirstPoint + 1;
        const float* speeds = section.m_pSpeedCurve.data() + section.m_nFirstPoint;
        const float* amps = section.m_pAmpCurve.data() + section.m_nFirstPoint;
        float mean = 0, sd = 0, cv = 0;
        expectedAlgorithm->CalcSpeedCriticalEx(speeds, m, all.data(), s, mean, sd, cv, 0);
        float vc = expectedAlgorithm->CalcSpeedCritical(speeds, m, all.data(), s, 0);
        if (standard == 2 || standard == 7) {
            // Whole pile: the mean of every section's value (all are in output).
            double sum = 0;
            for (int i = 0; i < pile->sectionCount; ++i) sum += expectedAlgorithm->m_fVcj[i];
            vc = static_cast<float>(sum / pile->sectionCount);
        }
        const float ac = expectedAlgorithm->CalcAmpCritical(amps, m, &section, 0);

        for (const CSamList* result : {&section, static_cast<const CSamList*>(&loaded->sections[s])}) {
            EXPECT_FLOAT_EQ(result->m_fVavg, mean);
            EXPECT_FLOAT_EQ(result->m_fVsd, sd);
            EXPECT_FLOAT_EQ(result->m_fVdis, cv);
            EXPECT_NEAR(result->m_fVc, vc, 1e-6);
            EXPECT_FLOAT_EQ(result->m_fVmin, CAlgorithm::MinSelected(speeds, m, &section, 0));
            EXPECT_FLOAT_EQ(result->m_fAavg, CAlgorithm::MeanSelected(amps, m, &section, 0));
            EXPECT_FLOAT_EQ(result->m_fAc, ac);
            EXPECT_FLOAT_EQ(result->m_fAmin, CAlgorithm::MinSelected(amps, m, &section, 0));
        }
        EXPECT_GT(section.m_fVc, 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(TenStandards, BinaryWriterStatistics, ::testing::Range(1, 11));

TEST(BinaryWriter, WholePileStandardWithoutSectionsInOutputWritesZero) {
    auto pile = PreparedPile();
    pile->header.m_nStandard = 2;
    for (CSamList& section : pile->sections) section.m_nReadOutputState = 0;
    const auto path = testpile::FreshFolder("binary-nooutput") / "p.CHZ";
    Save(*pile, path);
    for (int s = 0; s < pile->sectionCount; ++s) EXPECT_EQ(Load(path)->sections[s].m_fVc, 0.0f);
}

TEST(BinaryWriter, ManualCriticalValuesAreTheSectionsOwn) {
    auto pile = PreparedPile();
    pile->header.m_velRange[0].m_bManual = 1;
    pile->header.m_ampRange[0].m_bManual = 1;
    pile->sections[0].m_fSpeedCritical = 3.21f;
    pile->sections[0].m_fAmpCritical = 77.5f;
    const auto path = testpile::FreshFolder("binary-manual") / "p.CHZ";
    Save(*pile, path);
    EXPECT_FLOAT_EQ(pile->sections[0].m_fVc, 3.21f);
    EXPECT_FLOAT_EQ(pile->sections[0].m_fAc, 77.5f);
}

// A section the file holds no record of is not listed either: its reader
// would take it for records lost with the end of the file.
TEST(BinaryWriter, SectionWithoutAnalysedRangeWritesNoPoint) {
    auto pile = PreparedPile();
    pile->sections[1].m_nFirstPoint = pile->sections[1].m_nLastPoint = -1;
    const auto path = testpile::FreshFolder("binary-norange") / "p.CHZ";
    Save(*pile, path);
    const auto loaded = Load(path);
    EXPECT_FALSE(loaded->sections[1].m_bShown);
    EXPECT_EQ(loaded->sections[1].GetCount(), 0);
    EXPECT_EQ(loaded->sections[0].GetCount(), pile->sections[0].GetCount());
}

TEST(BinaryWriter, LastPointOfASectionCarriesNoPsd) {
    auto pile = PreparedPile();
    CSamList& section = pile->sections[0];
    const int last = section.GetCount() - 1;
    section.m_pPsdCurve[last] = 5.0f;  // a value the file must not carry
    section.m_pPsdCurve[last - 1] = 6.0f;
    const auto path = testpile::FreshFolder("binary-psd") / "p.CHZ";
    Save(*pile, path);
    const auto loaded = Load(path);
    EXPECT_EQ(loaded->sections[0].m_nodes[last]->m_fReadPsd, 0.0f);
    EXPECT_EQ(loaded->sections[0].m_nodes[last - 1]->m_fReadPsd, 6.0f);
}

// The model text holds the family and, where it fits whole with a NUL still
// ending the field (readers stop at the first NUL, the offset table follows
// at once), the pile's own model, which reads back as the pile's instrument;
// without it the family is the instrument. A longer model is never cut.
TEST(BinaryWriter, ModelTextAndTubeDepthField) {
    const std::string longest(26, 'M');    // after "TKZ-MW-1.0.0-", one NUL left
    const std::string longestCt(24, 'M');  // after "TKZ-MWCT-1.0.0-"
    const std::string chinese = "声波测桩仪器型号一二三四五";  // 13 characters, 26 GBK bytes
    struct Case {
        std::string family;
        std::string instrument;
        std::string written;
        std::string readBack;
        bool holds;
    };
    const Case cases[] = {
        {"TKZ-MW", "tkz-mw5", "TKZ-MW-1.0.0-TKZ-MW5", "TKZ-MW5", true},
        {"TKZ-MWCT", "TKZ-MW8", "TKZ-MWCT-1.0.0-TKZ-MW8", "TKZ-MW8", true},
        {"TKZ-MW", "TKZ-MW", "TKZ-MW-1.0.0-", "TKZ-MW", true},
        {"TKZ-MWCT", "tkz-mwct", "TKZ-MWCT-1.0.0-", "TKZ-MWCT", true},
        {"TKZ-MWCT", "", "TKZ-MWCT-1.0.0-", "TKZ-MWCT", true},
        {"TKZ-MW8", "", "TKZ-MW-1.0.0-", "TKZ-MW", true},
        {"", "", "TKZ-MW-1.0.0-", "TKZ-MW", true},
        {"TKZ-MW", longest, "TKZ-MW-1.0.0-" + longest, longest, true},
        {"TKZ-MW", chinese, "TKZ-MW-1.0.0-" + chinese, chinese, true},
        {"TKZ-MWCT", longestCt, "TKZ-MWCT-1.0.0-" + longestCt, longestCt, true},
        {"TKZ-MW", longest + "M", "TKZ-MW-1.0.0-", "TKZ-MW", false},
        {"TKZ-MW", chinese + "六", "TKZ-MW-1.0.0-", "TKZ-MW", false},
        {"TKZ-MWCT", longest, "TKZ-MWCT-1.0.0-", "TKZ-MWCT", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family + " " + c.instrument);
        auto pile = PreparedPile();
        pile->header.m_strModel = c.family;
        pile->header.m_strInstrument = c.instrument;
        EXPECT_EQ(CCrsHlFile::BinaryModelTextHolds(pile->header), c.holds);
        const auto path = testpile::FreshFolder("binary-model") / "p.CT";
        Save(*pile, path);
        const std::string bytes = testpile::ReadWholeFile(path);
        const std::string written = platform::utf8ToGbk(c.written);
        EXPECT_EQ(bytes.substr(0, 40), written + std::string(40 - written.size(), '\0'));
        EXPECT_EQ(bytes[39], '\0');
        EXPECT_EQ(bytes[92], '\0');
        EXPECT_EQ(Load(path)->header.m_strInstrument, c.readBack);
    }

    // A CT pile whose first shown section is slot 7 (tubes 3 and 4): the
    // field holds the depth of its first tube, not of a "tube 7".
    auto pile = PreparedPile();
    for (CSamList& section : pile->sections) section.m_bShown = false;
    std::swap(pile->sections[7], pile->sections[0]);
    pile->sections[7].m_bShown = true;
    pile->sections[7].m_nTube1 = 2;
    pile->sections[7].m_nTube2 = 3;
    pile->header.m_nTubeCount = 4;
    pile->header.m_fTubeDepth = {10.0f, 10.0f, 10.0f, 10.0f, 99.0f};
    const auto path = testpile::FreshFolder("binary-tube") / "p.CT";
    Save(*pile, path);
    EXPECT_NEAR(FloatAt(testpile::ReadWholeFile(path), kGeometryPart), 9.8f, 1e-5);  // the span
}

// A text longer than its field keeps its whole characters only: no reader
// meets half of one.
TEST(BinaryWriter, FixedFieldCutsAfterTheLastWholeCharacter) {
    std::string bytes;
    CCrsHlFile::WriteFixedField(bytes, std::string(81, 'a'), 80);
    EXPECT_EQ(bytes, std::string(80, 'a'));
    bytes.clear();
    CCrsHlFile::WriteFixedField(bytes, "a桩", 2);  // "桩" is two GBK bytes
    EXPECT_EQ(bytes, std::string("a\0", 2));
    bytes.clear();
    CCrsHlFile::WriteFixedField(bytes, "桩a", 2);
    EXPECT_EQ(bytes, platform::utf8ToGbk("桩"));
    bytes.clear();
    CCrsHlFile::WriteFixedField(bytes, "ab", 4);
    EXPECT_EQ(bytes, std::string("ab\0\0", 4));
}

TEST(BinaryWriter, WaveEnhancementOnlyForResultFiles) {
    PileSpec spec;
    spec.samples = 512;
    for (const char* name : {"p.CHP", "p.CHZ"}) {
        SCOPED_TRACE(name);
        auto pile = PreparedPile(spec);
        pile->header.m_bWaveEnhance = 1;
        CSamNode& node = *pile->sections[0].m_nodes[0];
        node.m_nPick3 = 100;
        const WaveBuffer before = node.m_pWave;
        node.m_pWaveCopy = WaveBuffer::filled(512, 7);  // to see it follow the working wave
        const auto path = testpile::FreshFolder("binary-enhance") / name;
        Save(*pile, path);
        const std::string bytes = testpile::ReadWholeFile(path);
        EXPECT_EQ(bytes[kGeometryPart + 26], '\0');  // the enhance byte is always 0

        const auto loaded = Load(path);
        const WaveBuffer& read = loaded->sections[0].m_nodes[0]->m_pWave;
        const bool enhanced = std::string(name) == "p.CHP";
        for (int j : {0, 50, 99, 100, 150, 300, 511}) {
            SCOPED_TRACE(j);
            const int s = before[j];
            const int e = j < 100 ? 2047 + (s - 2047) / 3 : std::clamp(3 * s - 4094, 0, 4095);
            EXPECT_EQ(read[j], enhanced ? e : s);
        }
        // The working wave is the one it was; the second copy follows it
        // only where the file holds an enhanced wave.
        EXPECT_TRUE(node.m_pWave.sharesWith(before));
        EXPECT_EQ(node.m_pWaveCopy.sharesWith(node.m_pWave), enhanced);
    }
}

TEST(BinaryWriter, FailedWriteLeavesTheOldFileAndTheSections) {
    auto pile = PreparedPile();
    for (CSamList& section : pile->sections) section.m_fVc = section.m_fAc = -5.0f;
    const auto folder = testpile::FreshFolder("binary-fail");
    const auto path = folder / "p.CHZ";
    testpile::WriteWholeFile(path, "the previous file");

    // A write that fails part-way (the file may not grow past 4 KB).
    bool thrown = false;
    std::string text;
    {
        testpile::FileSizeLimit limit(4096);
        try {
            Save(*pile, path);
        } catch (const FileError& e) {
            thrown = true;
            text = e.text();
        }
    }
    // The text names the kind being written.
    const std::string chzFailed = std::string(msg::kCreateBinaryFailedBefore) + "CHZ" +
                                  std::string(msg::kCreateBinaryFailedAfter);
    EXPECT_EQ(chzFailed, "创建CHZ文件失败 o_o ！");
    EXPECT_TRUE(thrown);
    EXPECT_EQ(text, testpile::SaidFailure(chzFailed, path, "文件超过了系统允许的大小"));
    EXPECT_EQ(testpile::ReadWholeFile(path), "the previous file");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);  // no temporary left
    for (const CSamList& section : pile->sections) EXPECT_EQ(section.m_fVc, -5.0f);

    // A target whose folder is a regular file.
    try {
        Save(*pile, path / "q.CT");
        ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.text(), testpile::SaidFailure("创建CT文件失败 o_o ！", path / "q.CT",
                                                  "路径中有一级是文件，不是文件夹"));
    }
    for (const CSamList& section : pile->sections) EXPECT_EQ(section.m_fAc, -5.0f);
}

// The check a save makes before a binary file: numbers come back as the
// pile holds them, the diameter in whole millimetres, the pile type in its
// 20 bytes; a header the writer refuses is left to the save to report.
TEST(BinaryKeptValues, OnlyAFractionOfAMillimetreAndALongPileTypeDoNotComeBack) {
    PileHeaderRecord typed;
    typed.m_fPileLength = 20.0f;
    typed.m_fPointSpacing = 0.25f;
    typed.m_fPileLent = 25.0f;
    typed.m_fDiameter = 1255.0f;
    typed.m_fTopElevation = 5.555f;
    typed.m_fBottomElevation = -9.5f;
    typed.m_fTestedLength = 15.5f;
    typed.m_strPileType = "预制管桩PHC";
    const PileValueSet all = PileValueSet().set();
    const struct {
        const char* name;
        void (*change)(PileHeaderRecord&);
        const char* dropped;  // bits from 桩类型 down to 桩长
    } cases[] = {
        {"as typed", [](PileHeaderRecord&) {}, "000000"},
        {"a fraction of a millimetre", [](PileHeaderRecord& h) { h.m_fDiameter = 1255.5f; },
         "000010"},
        {"20 bytes of pile type",
         [](PileHeaderRecord& h) { h.m_strPileType = "预应力高强混凝土管桩"; }, "000000"},
        {"26 bytes of pile type",
         [](PileHeaderRecord& h) { h.m_strPileType = "预应力高强混凝土管桩（甲）"; }, "100000"},
        {"a depth grid the writer refuses",
         [](PileHeaderRecord& h) {
             h.m_fPileLength = 1e9f;
             h.m_strPileType = "预应力高强混凝土管桩（甲）";
         },
         "000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PileHeaderRecord header = typed;
        c.change(header);
        // The six numbers and the pile type: the lowest bits.
        EXPECT_EQ(binaryFileDrops(header, all).to_string().substr(kPileValueCount - 6), c.dropped);
    }
    // Only the values asked about are answered.
    typed.m_strPileType = "预应力高强混凝土管桩（甲）";
    EXPECT_TRUE(binaryFileDrops(typed, PileValueSet(all).reset(bitOf(PileValue::PileType))).none());
}
