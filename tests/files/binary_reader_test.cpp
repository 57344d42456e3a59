// The binary instrument reader against files the fixture builder writes
// byte by byte: every field of a full file, the shortened parts older
// instruments write, the depth-order filter and the repairs after reading.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>

#include "files/binary_layout.h"
#include "files/crs_hl_file.h"
#include "platform/messages.h"
#include "support/binary_fixture.h"
#include "support/pile_files.h"

using binary_layout::PointRecord;
using binfix::BinaryFixture;
using binfix::SamplePile;
using binfix::SamplePoint;

namespace {

// A fresh header and 18 fresh sections, as every caller hands them in.
struct Loaded : testpile::LoadedPile {
    // Nothing is opened here: the path is passed on for its ending, which selects the output-state
    // rule and the swap of slots 2 and 3. A FileError passes through to the caller, as the refusal
    // test needs.
    void read(const std::string& bytes, std::string_view path = "p.CHP") {
        CCrsHlFile::ReadBinaryData(bytes, path, header, pointers());
    }
    const CSamList& at(int slot) const { return sections[slot]; }
};

// Serialises the fixture and reads it back in one step. Tests that patch single bytes call read
// themselves, because the patch has to come after bytes(). The default ending CHP is one that
// neither takes output states from the table nor swaps slots.
Loaded load(const BinaryFixture& f, std::string_view path = "p.CHP") {
    Loaded loaded;
    loaded.read(f.bytes(), path);
    return loaded;
}

// Sums over the 18 slots, so a point filed under an unexpected slot still counts.
int totalPoints(const Loaded& l) {
    int n = 0;
    for (const CSamList& s : l.sections) n += s.GetCount();
    return n;
}

}  // namespace

TEST(BinaryReader, EmptyPileIs1006BytesAndShowsNoSection) {
    BinaryFixture f = SamplePile({}, 0, 16);
    const std::string bytes = f.bytes();
    // The fixed parts take 998 bytes, and the 8 bytes ahead of the point records follow them even
    // when there are none.
    ASSERT_EQ(bytes.size(), 1006u);
    // Byte 92 lies between the offset table, which is 13 entries of 4 bytes from byte 40, and part
    // 0, which starts at 93.
    EXPECT_EQ(bytes[92], '\0');
    Loaded l;
    l.read(bytes);
    EXPECT_EQ(l.header.m_strSite, "跨孔 site");
    EXPECT_EQ(totalPoints(l), 0);
    for (const CSamList& s : l.sections) {
        EXPECT_FALSE(s.m_bShown);
        // The file was built with 16 samples per wave, so a section that had been touched would
        // show 16 here.
        EXPECT_EQ(s.m_nSamples, 512) << "no section record: the section keeps its values";
    }
}

TEST(BinaryReader, GeneratedChzGivesEveryHeaderField) {
    const BinaryFixture f = SamplePile({0, 2, 4}, 3, 512);
    const Loaded l = load(f, "p.CHZ");
    const PileHeaderRecord& h = l.header;
    EXPECT_EQ(h.m_strInstrument, "TKZ-MW");
    EXPECT_EQ(h.m_strModel, "TKZ-MW");
    EXPECT_EQ(h.m_strSite, "跨孔 site");
    EXPECT_EQ(h.m_strPileNo, "P-17");
    EXPECT_EQ(h.m_strUnit, "测试单位");
    EXPECT_EQ(h.m_strPerson, "Li");
    EXPECT_EQ(h.m_strDate, "2026-12-01");
    EXPECT_EQ(h.m_strTestTime, "09:30:15");
    for (float depth : h.m_fTubeDepth) EXPECT_FLOAT_EQ(depth, 12.5f);
    EXPECT_FLOAT_EQ(h.m_fDiameter, 1500.0f);
    EXPECT_FLOAT_EQ(h.m_fPileLength, 12.25f);
    EXPECT_EQ(h.m_nTubeCount, 4);
    EXPECT_FLOAT_EQ(h.m_fPointSpacing, 0.25f);
    EXPECT_EQ(h.m_nAzimuth, 45);
    EXPECT_EQ(h.m_nInstrParam1, 1);
    EXPECT_EQ(h.m_nInstrParam2, -2);
    EXPECT_EQ(h.m_nInstrParam5, 5);
    EXPECT_EQ(h.m_bSoftFilter, 1);
    EXPECT_FLOAT_EQ(h.m_fInstrParam6, 6.5f);
    EXPECT_FLOAT_EQ(h.m_fInstrParam7, -7.25f);
    EXPECT_FLOAT_EQ(h.m_fInstrParam8, 3500.0f);
    EXPECT_EQ(h.m_nInstrParam9, 123456);
    EXPECT_EQ(h.m_nInstrParam10, 10);
    EXPECT_EQ(h.m_nStandard, 5);
    EXPECT_FLOAT_EQ(h.m_fSampleInterval, 0.5f);
    EXPECT_EQ(h.m_nSamples, 512);
    EXPECT_FLOAT_EQ(h.m_fInstrParam11, 20.0f);
    EXPECT_EQ(h.m_nInstrParam12, 44);
    EXPECT_FLOAT_EQ(h.m_fWheelDia, 61.9f);
    EXPECT_FLOAT_EQ(h.m_fCableDia, 10.5f);
    EXPECT_EQ(h.m_bAmpDivisor, 1);
    EXPECT_FLOAT_EQ(h.m_fAmpDivisor, 2.5f);
    EXPECT_FLOAT_EQ(h.m_fTubeOuterDia, 57.0f);
    EXPECT_FLOAT_EQ(h.m_fTubeInnerDia, 50.0f);
    // The file stores this velocity in km/s (5.12), so the value also checks the conversion back
    // to m/s.
    EXPECT_FLOAT_EQ(h.m_fTubeVelocity, 5120.0f);
    EXPECT_FLOAT_EQ(h.m_fWaterVelocity, 1480.0f);
    EXPECT_FLOAT_EQ(h.m_fSensorDia, 35.0f);
    EXPECT_FLOAT_EQ(h.m_fInstrParam13, 0.3f);
    EXPECT_FLOAT_EQ(h.m_fLongitude, 121.5f);
    EXPECT_FLOAT_EQ(h.m_fLatitude, 31.25f);
    EXPECT_EQ(h.m_strDeviceNo, "DEV-0042");
    EXPECT_EQ(h.m_strSerialNo, "SN-7");
    EXPECT_EQ(h.m_strServer, "192.0.2.10");
    EXPECT_EQ(h.m_nServerPort, 5006);
    EXPECT_EQ(h.m_nCurveSmooth, 1);
    EXPECT_FLOAT_EQ(h.m_fTopElevation, 3.5f);
    EXPECT_FLOAT_EQ(h.m_fBottomElevation, -8.75f);
    EXPECT_FLOAT_EQ(h.m_fTestedLength, 12.0f);
    EXPECT_FLOAT_EQ(h.m_fPileLent, 12.1f);
    EXPECT_EQ(h.m_strPourDate, "2026-10-01");
    EXPECT_EQ(h.m_strStrength, "C35");
    EXPECT_EQ(h.m_strIntegrity, "Ⅱ");
    EXPECT_EQ(h.m_strClient, "委托单位");
    EXPECT_EQ(h.m_strSupervisor, "监理单位");
    EXPECT_EQ(h.m_strPileType, "钻孔灌注");
    EXPECT_EQ(h.m_secParamA[2], 0xA0B0C002u);
    // The fixture gives slot s a zero time of 1.5 + s, so an entry read one slot off would show
    // 4.5 or 6.5 here.
    EXPECT_FLOAT_EQ(h.m_fSecZeroTime[4], 5.5f);
    // The curve entries are sampled at slots 0, 2 and 4, the ones this file shows. Each compares
    // all five members, so a shifted or swapped member fails too.
    EXPECT_EQ(h.m_velRange[2], (CurveRangeEntry{6.5f, 1.0f, 1, 5.0f, 2.0f}));
    EXPECT_EQ(h.m_freqRange[2], (CurveRangeEntry{90.0f, 5.0f, 0, 0.0f, 0.0f}));
    EXPECT_EQ(h.m_timeRange[4], (CurveRangeEntry{400.0f, 0.0f, 0, 0.0f, 1.0f}));
    EXPECT_EQ(h.m_ampRange[4], (CurveRangeEntry{140.0f, 20.0f, 1, 64.0f, 50.0f}));
    EXPECT_EQ(h.m_psdRange[0], (CurveRangeEntry{50000.0f, 0.0f, 0, 0.0f, 0.0f}));
}

// Files that hold the diameter in whole metres (1 for a 1.2 m pile, as
// older programs and the instruments write it) read as metres, results too;
// whole millimetres as they are.
TEST(BinaryReader, PileDiameterOfWholeMetresOrMillimetres) {
    const BinaryFixture f = SamplePile({0}, 1, 16);
    for (const auto& [stored, mm] : {std::pair{1, 1000.0f}, {2, 2000.0f}, {1200, 1200.0f}}) {
        // A fresh copy for each value keeps one patch from reaching the next pass.
        std::string bytes = f.bytes();
        // The diameter is an int32 at byte 4 of part 1. A stored 1 or 2 is taken as metres and
        // multiplied by 1000, while 1200 is taken as millimetres and kept.
        binfix::PutInt32(bytes, static_cast<size_t>(f.offsets()[1] + 4), stored);
        Loaded l;
        l.read(bytes);
        EXPECT_EQ(l.header.m_fDiameter, mm) << stored;
    }
}

TEST(BinaryReader, GeneratedChzGivesEverySectionAndPointField) {
    const BinaryFixture f = SamplePile({0, 2, 4}, 3, 512);
    const Loaded l = load(f, "p.CHZ");
    for (int slot = 0; slot < kSectionCount; ++slot) {
        SCOPED_TRACE(slot);
        const CSamList& s = l.at(slot);
        const bool shown = slot == 0 || slot == 2 || slot == 4;
        EXPECT_EQ(s.m_bShown, shown);
        EXPECT_EQ(s.m_bHasData, shown);
        EXPECT_EQ(s.m_bAmpDivisor, 1) << "part 2 reaches every section";
        EXPECT_FLOAT_EQ(s.m_fAmpDivisor, 2.5f);
        if (!shown) {
            EXPECT_EQ(s.GetCount(), 0);
            continue;
        }
        const CSamList& w = f.sections[slot];
        EXPECT_EQ(s.m_nTube1, w.m_nTube1);
        EXPECT_EQ(s.m_nTube2, w.m_nTube2);
        // The spacing passes through the file as whole millimetres, so up to 1 mm may be lost; the
        // tolerance adds a little for float error. The height difference below is stored in the
        // same unit.
        EXPECT_NEAR(s.m_fSpacing, w.m_fSpacing, 0.0011);
        EXPECT_FLOAT_EQ(s.m_fGain, w.m_fGain);
        EXPECT_FLOAT_EQ(s.m_fDelay, 10.0f);
        EXPECT_FLOAT_EQ(s.m_fHighPass, 20.0f);
        EXPECT_FLOAT_EQ(s.m_fLowPass, 30.0f);
        EXPECT_NEAR(s.m_fHeightDiff, w.m_fHeightDiff, 0.001);
        EXPECT_FLOAT_EQ(s.m_fZeroTime, 1.5f + slot);
        EXPECT_EQ(s.m_nSamples, 512);
        EXPECT_FLOAT_EQ(s.m_fSampleInterval, 0.5f);
        EXPECT_EQ(s.m_nOutputState, 1);
        EXPECT_EQ(s.m_nReadOutputState, 1);
        EXPECT_FLOAT_EQ(s.m_fVavg, 4.25f);
        EXPECT_FLOAT_EQ(s.m_fVc, w.m_fVc);
        EXPECT_FLOAT_EQ(s.m_fVsd, 0.125f);
        EXPECT_FLOAT_EQ(s.m_fVdis, 0.03f);
        EXPECT_EQ(s.m_nLevel, 2);
        EXPECT_EQ(s.m_nType, 3);
        EXPECT_FLOAT_EQ(s.m_fVmin, 3.5f);
        EXPECT_FLOAT_EQ(s.m_fAavg, 110.5f);
        EXPECT_FLOAT_EQ(s.m_fAc, 104.5f);
        EXPECT_FLOAT_EQ(s.m_fAmin, 98.25f);
        // The ten entries are five zone starts followed by five zone ends, so entry 0 pairs with
        // entry 5: one zone from 4.0 to 4.5 m. The entries of the four unused zones read as -1.
        EXPECT_FLOAT_EQ(s.m_fDefect[0], 4.0f);
        EXPECT_FLOAT_EQ(s.m_fDefect[5], 4.5f);
        for (int k : {1, 2, 3, 4, 6, 7, 8, 9}) EXPECT_FLOAT_EQ(s.m_fDefect[k], -1.0f);

        ASSERT_EQ(s.GetCount(), 3);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            // Builds the expected point again from the same arguments: depths rise from 12.0 m in
            // steps of 0.25 m, and the last argument is slot * 1000 + i, for example 2001 for the
            // second point of slot 2. The arguments must stay in step with the fixture builder, or
            // the comparisons below fail.
            const PointRecord p = SamplePoint(slot, 12.0f - 0.25f * i, 512, slot * 1000 + i);
            const CSamNode& n = *s.m_nodes[i];
            EXPECT_FLOAT_EQ(n.m_fSourDepth, p.sourDepth);
            EXPECT_FLOAT_EQ(n.m_fDestDepth, p.destDepth);
            EXPECT_FLOAT_EQ(n.m_fGain, p.gain);
            EXPECT_FLOAT_EQ(n.m_fDelay, p.delay);
            EXPECT_NEAR(n.m_fDistance, 0.812f, 0.0011);
            EXPECT_FLOAT_EQ(n.m_fAmplitude, p.amplitude);
            // Times become indices at dt 0.5 us after the point's delay.
            const int arrival = static_cast<int>((p.arrivalTime - p.delay) / 0.5f + 0.25f);
            EXPECT_EQ(n.m_nArrival, arrival);
            // The third pick has no time of its own in this check; it must equal the first
            // arrival.
            EXPECT_EQ(n.m_nPick3, arrival);
            // At 0.5 us per sample, 4 indices are 2 us after the arrival, and the 12 of the peak
            // are 6 us.
            EXPECT_EQ(n.m_nPick2, arrival + 4);
            EXPECT_EQ(n.m_nPeak, arrival + 12);
            EXPECT_EQ(n.m_bAmpFromWave, p.ampFromWave != 0);
            EXPECT_FLOAT_EQ(n.m_fReadFreq, p.mainFrequency);
            EXPECT_FLOAT_EQ(n.m_fReadPsd, p.psd);
            ASSERT_TRUE(n.HasWave());
            ASSERT_EQ(n.m_pWave.size(), 512);
            // The file's samples are centred on zero and the wave in memory on 2048, so a stored
            // -48 reads as 2000. The indices cover both ends of the wave and its middle.
            for (int j : {0, 1, 255, 511})
                EXPECT_EQ(n.m_pWave[j], static_cast<uint16_t>(p.samples[j] + 2048));
        }
    }
}

TEST(BinaryReader, CtFamilyFileFillsItsSlotsAndTakesOutputStatesFromTheTable) {
    // Slots from 0 up to 17 are used, so both ends of the section array are reached, with gaps
    // between them.
    BinaryFixture f = SamplePile({0, 1, 6, 13, 14, 17}, 2, 64);
    f.model = "TKZ-MWCT-1.0.0-";
    // Part 6 gets 0 while the table's flag is 1, so the check below can tell which of the two was
    // applied last.
    for (CSamList& s : f.sections) s.m_nOutputState = s.m_nReadOutputState = 0;
    const Loaded l = load(f, "/data/pile.CT");
    EXPECT_EQ(l.header.m_strModel, "TKZ-MWCT");
    for (int slot : {0, 1, 6, 13, 14, 17}) {
        SCOPED_TRACE(slot);
        EXPECT_TRUE(l.at(slot).m_bShown);
        EXPECT_EQ(l.at(slot).GetCount(), 2);
        EXPECT_EQ(l.at(slot).m_nTube1, f.sections[slot].m_nTube1);
        EXPECT_EQ(l.at(slot).m_nOutputState, 0) << "part 6 comes after the table";
    }
    // Six slots of two points each: a higher total would mean points filed under a slot not
    // checked above.
    EXPECT_EQ(totalPoints(l), 12);
}

TEST(BinaryReader, ModelTextDecidesFamily) {
    struct Case {
        const char* model;
        const char* instrument;
        const char* family;
    };
    // The instrument is the text up to the dash before the version, so "TKZ-CT4-2.0-" gives
    // "TKZ-CT4" and "TKZ-MW", which has no version, gives just "TKZ". A name after "1.0.0-" takes
    // its place once trailing blanks are cut; blanks alone do not count as a name. The family
    // comes out as one of two values, with CT4 and MW8 falling under TKZ-MWCT.
    const Case cases[] = {
        {"TKZ-MW-1.0.0-", "TKZ-MW", "TKZ-MW"},
        {"TKZ-MWCT-1.0.0-", "TKZ-MWCT", "TKZ-MWCT"},
        {"TKZ-CT4-2.0-", "TKZ-CT4", "TKZ-MWCT"},
        {"TKZ-MW8-1.0.0-", "TKZ-MW8", "TKZ-MWCT"},
        {"TKZ-X-1.0", "TKZ-X", "TKZ-MW"},
        {"TKZ-", "TKZ", "TKZ-MW"},
        {"TKZ-MW", "TKZ", "TKZ-MW"},
        {"TKZ-MW-1.0.0-TKZ-MW5", "TKZ-MW5", "TKZ-MW"},
        {"TKZ-MWCT-1.0.0-TKZ-MW8 ", "TKZ-MW8", "TKZ-MWCT"},
        {"TKZ-MW-1.0.0-  ", "TKZ-MW", "TKZ-MW"},
        {"TKZ-MW-2.0-TKZ-MW5", "TKZ-MW", "TKZ-MW"},  // another version has no model after it
        // A field filled to its 40 bytes, no NUL: the model ends with the field.
        {"TKZ-MW-1.0.0-MMMMMMMMMMMMMMMMMMMMMMMMMMM", "MMMMMMMMMMMMMMMMMMMMMMMMMMM", "TKZ-MW"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        BinaryFixture f = SamplePile({}, 0, 16);
        f.model = c.model;
        const Loaded l = load(f);
        EXPECT_EQ(l.header.m_strInstrument, c.instrument);
        EXPECT_EQ(l.header.m_strModel, c.family);
    }
}

TEST(BinaryReader, RefusesOtherFilesWithTheirTexts) {
    // A file must start with "TKZ-" in capitals. The cases are lower case, one character too few,
    // an empty file and a leading NUL, whose explicit length 7 keeps the string from ending at
    // that NUL.
    for (const std::string& bytes : {std::string("tkz-mw-1.0.0-"), std::string("TKZ"),
                                    std::string(), std::string("\0TKZ-MW", 7)}) {
        Loaded l;
        try {
            l.read(bytes);
            // Reached when no exception came; ADD_FAILURE records it without leaving the loop, so
            // the remaining inputs are still tried.
            ADD_FAILURE() << "accepted " << bytes;
        } catch (const FileError& e) {
            EXPECT_EQ(e.text(), msg::kBinaryWrongType);
        }
    }
    PileHeaderRecord header;
    Loaded l;
    try {
        // The path variant adds a failure of its own: the text joins the general message with the
        // reason, here a missing file.
        CCrsHlFile::ReadBinaryDataFile("/nonexistent/folder/p.CHZ", header, l.pointers());
        ADD_FAILURE() << "opened a missing file";
    } catch (const FileError& e) {
        EXPECT_EQ(e.text(), std::string(msg::kBinaryOpenFailed) + std::string(msg::kReasonMissing));
    }
}

TEST(BinaryReader, ReadsFromDiskByPath) {
    const BinaryFixture f = SamplePile({3}, 2, 32);
    const std::string path =
        (std::filesystem::path(std::getenv("VELTOR_HOME")) / "disk.CHT").string();
    f.writeTo(path);
    Loaded l;
    // Called directly, the binary reader takes the file although its ending is CHT; the content
    // decides, not the name.
    EXPECT_TRUE(CCrsHlFile::ReadBinaryDataFile(path, l.header, l.pointers()));
    EXPECT_EQ(l.at(3).GetCount(), 2);
    EXPECT_EQ(l.header.m_strPileNo, "P-17");
}

TEST(BinaryReader, ShortPartsOfOlderInstruments) {
    // File part 1 without its final float: the spacing comes from the thousandths.
    BinaryFixture noFloat = SamplePile({}, 0, 16);
    noFloat.header.m_fPointSpacing = 0.2f;
    // A full part 1 is 129 bytes (431 to 560), so 125 leaves out exactly the last float.
    noFloat.partLength[1] = 125;
    std::string bytes = noFloat.bytes();
    // The header's 0.2 would be written as 200 thousandths. Patching 150 over it makes 0.15
    // reachable through this integer alone.
    binfix::PutInt32(bytes, noFloat.offsets()[1] + 13, 150);
    Loaded a;
    a.read(bytes);
    EXPECT_FLOAT_EQ(a.header.m_fPointSpacing, 0.15f);

    // A part 6 head of 16 bytes: the four lengths only.
    BinaryFixture head16 = SamplePile({}, 0, 16);
    // The four floats are top elevation, bottom elevation, tested length and pile length as
    // tested, in that order.
    head16.partLength[6] = 16;
    Loaded b;
    // Set beforehand to show that a text missing from the file leaves the caller's value alone.
    // The pour date is the exception: it is filled from the test date.
    b.header.m_strStrength = "keep";
    b.read(head16.bytes());
    EXPECT_FLOAT_EQ(b.header.m_fTopElevation, 3.5f);
    EXPECT_FLOAT_EQ(b.header.m_fPileLent, 12.1f);
    EXPECT_EQ(b.header.m_strStrength, "keep");
    EXPECT_EQ(b.header.m_strPourDate, "2026-12-01") << "the test date of part 0";

    // A head of 4 bytes: the other lengths follow the pile length.
    BinaryFixture head4 = SamplePile({}, 0, 16);
    // Four bytes hold the top elevation and nothing else, so the other three values take the
    // fixture's pile length of 12.25 m.
    head4.partLength[6] = 4;
    const Loaded c = load(head4);
    EXPECT_FLOAT_EQ(c.header.m_fTopElevation, 3.5f);
    EXPECT_FLOAT_EQ(c.header.m_fBottomElevation, 12.25f);
    EXPECT_FLOAT_EQ(c.header.m_fTestedLength, 12.25f);
    EXPECT_FLOAT_EQ(c.header.m_fPileLent, 12.25f);

    // A head that ends before its first field: elevation 0.
    BinaryFixture head0 = SamplePile({}, 0, 16);
    head0.partLength[6] = 0;
    // The fixture's elevation is 3.5, so the 0 is set by the reader and not read from the file.
    EXPECT_FLOAT_EQ(load(head0).header.m_fTopElevation, 0.0f);
}

TEST(BinaryReader, SectionCountZeroMeansEighteen) {
    BinaryFixture f = SamplePile({1, 5}, 1, 16);
    // The count limits both the section records and the points, which may number P times the
    // count. Taken literally, 0 would drop the two sections and their points.
    f.sectionCount = 0;
    const Loaded l = load(f);
    EXPECT_TRUE(l.at(1).m_bShown);
    EXPECT_TRUE(l.at(5).m_bShown);
    EXPECT_EQ(l.at(5).GetCount(), 1) << "P x 18 records allowed";

    // With no section records present, the assumed 18 must not make the reader take the following
    // bytes for records. A touched section would show the file's 16 samples instead of 512.
    BinaryFixture none = SamplePile({}, 0, 16);
    none.sectionCount = 0;
    const Loaded m = load(none);
    for (const CSamList& s : m.sections) EXPECT_EQ(s.m_nSamples, 512) << "no record touched";
}

TEST(BinaryReader, PathEndingDecidesOutputStates) {
    // The flag of file part 4 is 1, part 6 holds 0 and -3 and has the last word.
    BinaryFixture f = SamplePile({2}, 0, 16);
    // Three distinct values, 1 in the table and 0 and -3 in part 6, show which source each state
    // came from.
    f.sections[2].m_nOutputState = 0;
    f.sections[2].m_nReadOutputState = -3;
    for (const char* path : {"p.CHP", "p.CT", "p.ct"}) {
        const Loaded l = load(f, path);
        EXPECT_EQ(l.at(2).m_nOutputState, 0) << path;
        EXPECT_EQ(l.at(2).m_nReadOutputState, -3) << path;
    }
    // Without part 6 the table's flag shows, for raw-file endings only.
    f.partLength[6] = 0;
    struct Case {
        const char* path;
        int state;
    };
    // The ending is compared with its case and at the very end of the path: "p.ct" and "p.CT.bak"
    // do not count as raw files, and their states end as -11.
    for (const Case c : {Case{"p.CT", 1}, Case{"p.CHZ", 1}, Case{"p.CHT", 1}, Case{"p.ct", -11},
                         Case{"p.CHP", -11}, Case{"p.CT.bak", -11}}) {
        const Loaded l = load(f, c.path);
        EXPECT_EQ(l.at(2).m_nOutputState, c.state) << c.path;
        EXPECT_EQ(l.at(2).m_nReadOutputState, c.state) << c.path;
    }
}

TEST(BinaryReader, StatisticsRecordWithoutLastByteTakesShownFlag) {
    BinaryFixture f = SamplePile({2}, 0, 16);
    // Each possible source gets its own value: 7 from the whole record, 1 from the shown flag, 9
    // from the first byte of what follows part 6.
    f.sections[2].m_nReadOutputState = 7;
    f.pointsPerSection = 9;
    // A section's statistics record is 168 bytes, so 166 leaves it two bytes short and the state
    // falls back to the shown flag. The 167 below is one byte short, which the reader still
    // accepts.
    f.partLength[6] = binary_layout::kStatisticsHeadSize + 166;
    EXPECT_EQ(load(f).at(2).m_nReadOutputState, 1);
    // A field may end on the first byte of the next part: the last byte of
    // the record is then taken from there (the low byte of P).
    f.partLength[6] = binary_layout::kStatisticsHeadSize + 167;
    EXPECT_EQ(load(f).at(2).m_nReadOutputState, 9);
}

TEST(BinaryReader, DefectListEndsAtFirstGap) {
    BinaryFixture f = SamplePile({0}, 0, 16);
    float* d = f.sections[0].m_fDefect;
    // A zone may start at 0 m; one that ends there is a gap.
    const float zones[10] = {0.0f, 5.0f, 0.0f, 8.0f, 9.0f, 2.5f, 5.5f, 0.0f, 8.5f, 9.5f};
    std::memcpy(d, zones, sizeof zones);
    const Loaded l = load(f);
    const float expected[10] = {0.0f, 5.0f, -1, -1, -1, 2.5f, 5.5f, -1, -1, -1};
    for (int k = 0; k < 10; ++k) EXPECT_FLOAT_EQ(l.at(0).m_fDefect[k], expected[k]) << k;
}

TEST(BinaryReader, DepthOrderDropsRepeatedAndDeeperPoints) {
    BinaryFixture f = SamplePile({0}, 0, 16);
    // Points run from the bottom up, so each must be shallower than the last one kept. The second
    // 9.8 repeats, 9.9 is deeper than 9.8, and 9.6000001f is the same float as 9.6f; these three
    // are dropped.
    const float depths[] = {10.0f, 9.8f, 9.8f, 9.9f, 9.6f, 9.6000001f, 0.0f, 3.0f, 2.0f};
    for (int i = 0; i < 9; ++i) f.points.push_back(SamplePoint(0, depths[i], 16, i));
    const Loaded l = load(f);
    std::vector<float> kept;
    for (const auto& n : l.at(0).m_nodes) kept.push_back(n->m_fSourDepth);
    // After the surface point anything is accepted, then order resumes.
    EXPECT_EQ(kept, (std::vector<float>{10.0f, 9.8f, 9.6f, 0.0f, 3.0f, 2.0f}));
}

TEST(BinaryReader, SurfaceDepthsReadAsZero) {
    BinaryFixture f = SamplePile({0, 1}, 0, 16);
    // P = 3: records 2 and 5 end their section's block.
    for (int slot : {0, 1}) {
        // The depths fall, so the depth-order filter keeps all three points and the test sees just
        // the rounding to 0.
        for (float depth : {0.008f, 0.006f, 0.004f}) {
            PointRecord p = SamplePoint(slot, depth, 16, 1);
            // The other depth is 0.004 in every record and reads as 0 in each, not just in the
            // last of a block; the 0.008 and 0.006 above are kept as they are.
            p.destDepth = 0.004f;
            f.points.push_back(p);
        }
    }
    const Loaded l = load(f);
    for (int slot : {0, 1}) {
        SCOPED_TRACE(slot);
        // Every point is shallower than the one before; the last record of
        // each block of P gets depth 0.
        ASSERT_EQ(l.at(slot).GetCount(), 3);
        EXPECT_FLOAT_EQ(l.at(slot).m_nodes[0]->m_fSourDepth, 0.008f);
        EXPECT_FLOAT_EQ(l.at(slot).m_nodes[1]->m_fSourDepth, 0.006f);
        EXPECT_FLOAT_EQ(l.at(slot).m_nodes[2]->m_fSourDepth, 0.0f);
        for (const auto& n : l.at(slot).m_nodes) EXPECT_FLOAT_EQ(n->m_fDestDepth, 0.0f);
    }
}

TEST(BinaryReader, PointRecordWithoutLastFourFields) {
    BinaryFixture f = SamplePile({2}, 2, 16);
    // The dropped fields take 13 bytes: distance 4, amplitude flag 1, frequency 4 and psd 4. This
    // sets the length the file declares; the fixture still writes full records, which are cut by
    // hand below.
    f.pointRecordLength = 2 * 16 + 45;
    // Cut the last four fields off every record.
    std::string bytes = f.bytes();
    // The point records start 8 bytes into part 12, after the points per section and the record
    // length.
    const size_t start = static_cast<size_t>(f.offsets()[12]) + 8;
    const size_t full = 2 * 16 + 58, shortLength = 2 * 16 + 45;
    std::string records;
    // Steps by the full 90 bytes but copies the first 77, so the records end up back to back at
    // the declared length.
    for (size_t r = 0; r < 2; ++r) records += bytes.substr(start + r * full, shortLength);
    bytes = bytes.substr(0, start) + records;
    Loaded l;
    l.read(bytes);
    ASSERT_EQ(l.at(2).GetCount(), 2);
    for (const auto& n : l.at(2).m_nodes) {
        // Each missing field has its substitute: the distance becomes the section's tube spacing,
        // the amplitude counts as taken from the wave, and frequency and psd are 0.
        EXPECT_FLOAT_EQ(n->m_fDistance, l.at(2).m_fSpacing);
        EXPECT_TRUE(n->m_bAmpFromWave);
        EXPECT_FLOAT_EQ(n->m_fReadFreq, 0.0f);
        EXPECT_FLOAT_EQ(n->m_fReadPsd, 0.0f);
    }
}

TEST(BinaryReader, SecondPickRepair) {
    // No positive second pick in the first section with points: every
    // second pick becomes the first arrival.
    BinaryFixture none = SamplePile({1, 3}, 2, 16);
    // A pick at the point's delay becomes index 0, which does not count as positive.
    for (PointRecord& p : none.points) p.pick2Time = p.delay;
    const Loaded a = load(none);
    for (int slot : {1, 3})
        for (const auto& n : a.at(slot).m_nodes) {
            EXPECT_EQ(n->m_nPick2, n->m_nArrival);
            // The copy kept as read is repaired together with the working pick.
            EXPECT_EQ(n->m_nReadPick2, n->m_nArrival);
        }

    // One positive second pick there: nothing changes.
    BinaryFixture one = none;
    // The points lie section by section, so this is the second point of slot 1. At 0.5 us per
    // sample, 5 us after the delay is index 10.
    one.points[1].pick2Time = one.points[1].delay + 5.0f;
    const Loaded b = load(one);
    EXPECT_EQ(b.at(1).m_nodes[1]->m_nPick2, 10);
    EXPECT_EQ(b.at(1).m_nodes[0]->m_nPick2, 0);
    // Slot 3 has no positive pick of its own but stays at 0: slot 1, the first section with
    // points, decides for the whole file.
    EXPECT_EQ(b.at(3).m_nodes[0]->m_nPick2, 0);
}

// The values the header keeps per slot (curve entries with their typed
// critical values, zero time, instrument word) move with their section.
TEST(BinaryReader, ChzMovesTubePairTwoThreeToSlotTwo) {
    BinaryFixture f = SamplePile({2, 3}, 1, 16);
    // Tubes are counted from 0 here, so slot 2 starts with the pair (0, 3) and slot 3 with (1, 2);
    // the swap puts (1, 2) into slot 2.
    f.sections[2].m_nTube1 = 0;
    f.sections[2].m_nTube2 = 3;
    f.sections[3].m_nTube1 = 1;
    f.sections[3].m_nTube2 = 2;
    for (const char* path : {"x.CHZ", "x.chz"}) {
        SCOPED_TRACE(path);
        const Loaded l = load(f, path);
        EXPECT_EQ(l.at(2).m_nTube1, 1);
        EXPECT_EQ(l.at(2).m_nTube2, 2);
        EXPECT_EQ(l.at(3).m_nTube2, 3);
        EXPECT_FLOAT_EQ(l.at(2).m_fGain, 11.0f) << "the whole section moved";
        for (int slot : {2, 3}) {
            // 5 - slot maps 2 to 3 and 3 to 2. Comparing with the fixture's other slot catches a
            // header array that stayed behind while its section moved.
            const size_t from = static_cast<size_t>(5 - slot);  // the file's slot
            EXPECT_EQ(l.header.m_velRange[static_cast<size_t>(slot)], f.header.m_velRange[from]);
            EXPECT_EQ(l.header.m_ampRange[static_cast<size_t>(slot)], f.header.m_ampRange[from]);
            EXPECT_EQ(l.header.m_fSecZeroTime[static_cast<size_t>(slot)],
                      f.header.m_fSecZeroTime[from]);
            // The section has its own copy of the zero time, which must agree with the header's
            // entry after the move.
            EXPECT_EQ(l.at(slot).m_fZeroTime, f.header.m_fSecZeroTime[from]);
            EXPECT_EQ(l.header.m_secParamA[static_cast<size_t>(slot)], f.header.m_secParamA[from]);
        }
    }
    // Other endings keep the file's order, so slot 2 still holds tube 0. The swap accepts CHZ and
    // chz but not the mixed "Chz".
    for (const char* path : {"x.CHP", "x.Chz", "x.CT"}) EXPECT_EQ(load(f, path).at(2).m_nTube1, 0);
}
