// The pile header's items in the settings archive.
#include <gtest/gtest.h>

#include "model/pile_header_record.h"
#include "platform/archive.h"
#include "platform/messages.h"
#include "support/hex_fixture.h"

using platform::ArchiveError;
using platform::ArchiveReader;
using platform::ArchiveWriter;

namespace {

// Item 17, the curve entries, follows 240 bytes of items 1..16 in a default record.
constexpr std::size_t kCurveItemOffset = 240;
// Eighteen sections of five curves, each entry five 4-byte values: 1800 bytes after the first 240,
// 2040 in all.
constexpr std::size_t kStoredSize = kCurveItemOffset + 18 * 5 * 20;

// Storing and loading go through the same Serialize name; the archive type passed in selects the
// direction.
std::string stored(const PileHeaderRecord& h) {
    ArchiveWriter writer;
    h.Serialize(writer);
    return writer.bytes();
}

std::string hex(std::string_view bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    // Reading each byte as unsigned matters: a signed char such as 0xC0 would be negative, and the
    // shift would index in front of the digit table.
    for (unsigned char b : bytes) {
        if (!out.empty()) out += ' ';
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// Every archived field changed from its default.
PileHeaderRecord withStoredFieldsChanged() {
    PileHeaderRecord h;
    h.m_strInstrument = "TKZ-MW7";
    h.m_strSite = "长江大桥 3# 墩";
    h.m_strDate = "2024-05-06";
    h.m_strUnit = "unit";
    h.m_strPerson = "张三";
    h.m_strPileNo = "P-17";
    h.m_fPileLength = 31.5f;
    h.m_fDiameter = 1250.0f;
    h.m_fPointSpacing = 0.1f;
    h.m_nTubeCount = 4;
    h.m_fTubeDepth = {30.0f, 30.5f, 31.0f, 31.5f, 0.0f};
    h.m_nAzimuth = 45;
    h.m_fPileL = 29.0f;
    h.m_fTubeOuterDia = 60.0f;
    h.m_fTubeInnerDia = 54.0f;
    h.m_fTubeVelocity = 5000.0f;
    h.m_fWaterVelocity = 1480.0f;
    h.m_fSensorDia = 30.0f;
    h.m_fWheelDia = 60.0f;
    h.m_fCableDia = 8.0f;
    h.m_fSampleInterval = 0.4f;
    h.m_nSamples = 512;
    h.m_strStrength = "C40";
    h.m_strPourDate = "2024-1-2";
    h.m_strIntegrity = "Ⅲ";
    h.m_nStandard = 7;
    h.m_fTopElevation = 12.25f;
    h.m_fBottomElevation = -19.25f;
    h.m_strPileType = "人工挖孔";
    h.m_strClient = "client";
    // At 300 characters this text is longer than a single byte can count, so the round trip also
    // covers a string with a larger length.
    h.m_strSupervisor = std::string(300, 's');
    h.m_fPileLent = 30.0f;
    h.m_nReserved1 = 1;
    h.m_nReserved2 = 1;
    h.m_bSoftFilter = 1;
    h.m_bWaveEnhance = 1;
    h.m_strSerialNo = "SN1";
    h.m_strDeviceNo = "DN2";
    h.m_nExpectedFreq = 60;
    for (int s = 0; s < kSectionCount; ++s) {
        const float f = static_cast<float>(s);
        // The values are maximum, minimum, manual flag, critical value and spare, in archive
        // order. Adding the section number makes sections differ, so entries stored under the
        // wrong section would show up.
        h.m_velRange[s] = {7.0f + f, 0.5f, s % 2, 3.0f + f, 4.0f};
        h.m_freqRange[s] = {90.0f, 1.0f + f, 1, 40.0f, 41.0f};
        h.m_timeRange[s] = {400.0f, 2.0f, 0, 10.0f + f, 11.0f};
        h.m_ampRange[s] = {140.0f, 3.0f, 1, 60.0f, 61.0f + f};
        h.m_psdRange[s] = {40000.0f + f, 4.0f, 1, 5.0f, 6.0f};
    }
    return h;
}

// Every field the archive leaves alone, changed from its default.
void changeUnstoredFields(PileHeaderRecord& h) {
    // These values differ from the defaults so that a load that reset them could be noticed; the
    // round-trip test looks at the model again after loading.
    h.m_strModel = "TKZ-MWCT";
    h.m_strFormatTag = "old";
    h.m_fLongitude = 120.5f;
    h.m_fLatitude = 30.5f;
    h.m_fTestedLength = 20.0f;
    h.m_fTestDepth = 21.0f;
    h.m_strTestTime = "11:12:13";
    h.m_nInstrParam1 = 1;
    h.m_nInstrParam5 = 5;
    h.m_fInstrParam6 = 6.0f;
    h.m_fInstrParam8 = 8.0f;
    h.m_nInstrParam9 = 9;
    h.m_nInstrParam10 = 10;
    h.m_fInstrParam11 = 11.0f;
    h.m_nInstrParam12 = 12;
    h.m_fInstrParam13 = 13.0f;
    h.m_secParamA[3] = 0xDEADBEEF;
    h.m_fSecZeroTime[4] = 2.5f;
    h.m_strServer = "10.0.0.1";
    h.m_nServerPort = 7000;
    h.m_nCurveSmooth = 1;
    h.m_strSecAlias[1][1] = "Q";
    h.m_nCtDisplayMode = 2;
    h.m_bAmpDivisor = 1;
    h.m_fAmpDivisor = 4.0f;
    h.m_vParallelSections = {1};
    h.m_vObliqueSections.clear();
    h.m_vObliqueForward = {2};
    h.m_vObliqueReverse = {3};
    h.m_vPairSections[2] = {9};
    h.m_strVersion = "V0";
}

// Lets two records be compared whole although the archive carries just part of them. A field given
// a value in changeUnstoredFields has to be copied here as well, or the comparison in the
// round-trip test fails.
void copyUnstoredFields(const PileHeaderRecord& from, PileHeaderRecord& to) {
    to.m_strModel = from.m_strModel;
    to.m_strFormatTag = from.m_strFormatTag;
    to.m_fLongitude = from.m_fLongitude;
    to.m_fLatitude = from.m_fLatitude;
    to.m_fTestedLength = from.m_fTestedLength;
    to.m_fTestDepth = from.m_fTestDepth;
    to.m_strTestTime = from.m_strTestTime;
    to.m_nInstrParam1 = from.m_nInstrParam1;
    to.m_nInstrParam2 = from.m_nInstrParam2;
    to.m_nInstrParam3 = from.m_nInstrParam3;
    to.m_nInstrParam4 = from.m_nInstrParam4;
    to.m_nInstrParam5 = from.m_nInstrParam5;
    to.m_fInstrParam6 = from.m_fInstrParam6;
    to.m_fInstrParam7 = from.m_fInstrParam7;
    to.m_fInstrParam8 = from.m_fInstrParam8;
    to.m_nInstrParam9 = from.m_nInstrParam9;
    to.m_nInstrParam10 = from.m_nInstrParam10;
    to.m_fInstrParam11 = from.m_fInstrParam11;
    to.m_nInstrParam12 = from.m_nInstrParam12;
    to.m_fInstrParam13 = from.m_fInstrParam13;
    to.m_secParamA = from.m_secParamA;
    to.m_fSecZeroTime = from.m_fSecZeroTime;
    to.m_strServer = from.m_strServer;
    to.m_nServerPort = from.m_nServerPort;
    to.m_nCurveSmooth = from.m_nCurveSmooth;
    to.m_strSecAlias = from.m_strSecAlias;
    to.m_nCtDisplayMode = from.m_nCtDisplayMode;
    to.m_bAmpDivisor = from.m_bAmpDivisor;
    to.m_fAmpDivisor = from.m_fAmpDivisor;
    to.m_vParallelSections = from.m_vParallelSections;
    to.m_vObliqueSections = from.m_vObliqueSections;
    to.m_vObliqueForward = from.m_vObliqueForward;
    to.m_vObliqueReverse = from.m_vObliqueReverse;
    to.m_vPairSections = from.m_vPairSections;
    to.m_strVersion = from.m_strVersion;
}

}  // namespace

TEST(PileHeaderArchive, DefaultRecordMatchesTheHandWrittenBytes) {
    const std::string bytes = stored(PileHeaderRecord());
    // The size is checked first and is fatal, so a stream of the wrong length stops here and not
    // in a long byte comparison.
    ASSERT_EQ(bytes.size(), kStoredSize);
    EXPECT_EQ(hex(bytes.substr(0, kCurveItemOffset)),
              hex(hexFixture("archive/default_header_items_1_to_16.hex")));
}

TEST(PileHeaderArchive, CurveEntriesAreStoredSectionBySection) {
    PileHeaderRecord h;
    // The changes touch sections 0, 1 and 17, so the rows below fix both the order of values
    // inside an entry and the distance between sections.
    h.m_velRange[0].m_fMin = 0.5f;
    h.m_velRange[0].m_bManual = 1;
    h.m_velRange[1].m_fCritical = 3.5f;
    h.m_psdRange[17].m_fSpare = -1.0f;
    const std::string bytes = stored(h);
    ASSERT_EQ(bytes.size(), kStoredSize);

    struct Row {
        std::size_t offset;  // within item 17
        const char* hexBytes;
        const char* what;
    };
    // Offsets are section * 100 + curve * 20, with the curves in the order velocity, frequency,
    // time, amplitude, psd. Section 17 psd is therefore at 17 * 100 + 4 * 20 = 1780. Floats are
    // little-endian: 00 00 c0 40 is 0x40C00000, or 6.0, and 00 00 00 3f is the changed minimum
    // 0.5.
    const Row rows[] = {
        {0, "00 00 c0 40 00 00 00 3f 01 00 00 00 00 00 00 40 00 00 00 40", "section 0 velocity"},
        {20, "00 00 c8 42 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00", "section 0 frequency"},
        {40, "00 00 fa 43 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00", "section 0 time"},
        {60, "00 00 16 43 00 00 00 00 00 00 00 00 00 00 48 42 00 00 48 42", "section 0 amplitude"},
        {80, "00 50 43 47 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00", "section 0 psd"},
        {100, "00 00 c0 40 00 00 00 00 00 00 00 00 00 00 60 40 00 00 00 40", "section 1 velocity"},
        {1780, "00 50 43 47 00 00 00 00 00 00 00 00 00 00 00 00 00 00 80 bf", "section 17 psd"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(hex(bytes.substr(kCurveItemOffset + row.offset, 20)), row.hexBytes);
    }
}

TEST(PileHeaderArchive, StoreThenLoadGivesEveryStoredFieldAndKeepsTheRest) {
    const PileHeaderRecord source = withStoredFieldsChanged();
    PileHeaderRecord target;
    changeUnstoredFields(target);

    const std::string bytes = stored(source);
    ArchiveReader reader(bytes);
    target.Serialize(reader);
    // Loading must use up exactly what storing wrote; leftover bytes would mean that the two
    // directions disagree about an item.
    EXPECT_TRUE(reader.atEnd());

    PileHeaderRecord expected = source;
    // The unstored fields come from the loaded target itself, so the whole-record comparison
    // weighs the stored ones. That a load leaves an unstored field alone is shown by the model
    // check that follows.
    copyUnstoredFields(target, expected);
    EXPECT_TRUE(target == expected);
    EXPECT_EQ(target.m_strModel, "TKZ-MWCT");
    EXPECT_EQ(target.m_strSupervisor, std::string(300, 's'));
    // Section 17 was given 7 + 17 = 24 as its velocity maximum.
    EXPECT_EQ(target.m_velRange[17].m_fMax, 24.0f);
}

// The settings hold mm: a diameter typed as 1.2 mm stores and loads as 1.2
// mm again, and stores to the same bytes (no metre guess as in data files).
TEST(PileHeaderArchive, ADiameterLoadsAsStoredInMillimetres) {
    for (const float mm : {1.2f, 0.8f, 19.9f, 1500.0f}) {
        PileHeaderRecord source;
        source.m_fDiameter = mm;
        const std::string bytes = stored(source);
        ArchiveReader reader(bytes);
        PileHeaderRecord target;
        target.Serialize(reader);
        // Exact equality is right here, because the float's bits are stored and read back without
        // any conversion.
        EXPECT_EQ(target.m_fDiameter, mm);
        EXPECT_EQ(stored(target), bytes) << mm;
    }
}

TEST(PileHeaderArchive, EveryTruncationFailsCleanly) {
    const std::string bytes = stored(withStoredFieldsChanged());
    // The loop covers each proper prefix, from the empty stream to one byte short of the whole.
    // The full length is left out because it loads without an error.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        PileHeaderRecord target;
        ArchiveReader reader(std::string_view(bytes).substr(0, cut));
        try {
            target.Serialize(reader);
            FAIL() << "no error";
        } catch (const ArchiveError& e) {
            // Building a std::string makes this a comparison of texts and not of pointers.
            EXPECT_EQ(e.what(), std::string(msg::kArchiveTruncated));
        }
    }
}

// Run under the sanitizers: no damaged byte may read out of bounds or size
// memory from a length that the stream cannot hold.
TEST(PileHeaderArchive, AnyDamagedByteLoadsOrFailsCleanly) {
    const std::string bytes = stored(withStoredFieldsChanged());
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        // In a length byte, 0xFF and 0xFE claim far more text than was written, and 0x00 claims
        // none, which shifts everything read after it.
        for (char damage : {'\xff', '\xfe', '\x00'}) {
            std::string damaged = bytes;
            damaged[at] = damage;
            PileHeaderRecord target;
            ArchiveReader reader(damaged);
            try {
                // A load that succeeds is accepted too, since a damaged number is still a number.
                // If it fails, it must be with an ArchiveError carrying one of the two known
                // messages; another exception type would escape and fail the test.
                target.Serialize(reader);
            } catch (const ArchiveError& e) {
                const std::string what = e.what();
                EXPECT_TRUE(what == msg::kArchiveTruncated || what == msg::kArchiveBadText) << what;
            }
        }
    }
}

TEST(PileHeaderArchive, FieldsReadBeforeAFailureKeepTheirValues) {
    const PileHeaderRecord source = withStoredFieldsChanged();
    const std::string bytes = stored(source);
    // Items 1 and 2 whole, then the stream ends inside the pile length.
    const std::size_t firstFloat = bytes.find(std::string("\x00\x00\xfc\x41", 4));  // 31.5f
    ASSERT_NE(firstFloat, std::string::npos);
    PileHeaderRecord target;
    // Two more bytes leave the float half present, so the failure falls in the middle of a value.
    ArchiveReader reader(std::string_view(bytes).substr(0, firstFloat + 2));
    // A failed load is not rolled back: whoever catches the error holds a record that is partly
    // new and partly old.
    EXPECT_THROW(target.Serialize(reader), ArchiveError);
    EXPECT_EQ(target.m_strInstrument, source.m_strInstrument);
    EXPECT_EQ(target.m_strPileNo, source.m_strPileNo);
    // The half-read length is not stored, so the record keeps its default of 22.0.
    EXPECT_EQ(target.m_fPileLength, 22.0f);
}
