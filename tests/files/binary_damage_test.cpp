// Damaged binary instrument files: slot numbers, counts, lengths and offsets
// the reader must not trust, every truncation of a small file, and every
// byte of it corrupted. The sanitizer build runs these too; besides "no
// crash" each case checks that nothing was read from outside the file.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <random>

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

struct DamagedRead : testpile::LoadedPile {
    // False when the reader refused the file (with its own text).
    bool read(const std::string& bytes, std::string_view path = "p.CHZ") {
        try {
            CCrsHlFile::ReadBinaryData(bytes, path, header, pointers());
            return true;
        } catch (const FileError& e) {
            EXPECT_EQ(e.text(), msg::kBinaryWrongType);
            return false;
        }
    }
    int points() const {
        int n = 0;
        for (const CSamList& s : sections) n += s.GetCount();
        return n;
    }
};

// What must hold after any file was read: counts within their limits and
// every wave built from bytes of the file (only the last record, cut off by
// the end of the file, may hold fewer bytes than a whole record).
void checkSound(const DamagedRead& l, size_t fileSize) {
    EXPECT_GE(l.header.m_nTubeCount, 0);
    EXPECT_LE(l.header.m_nTubeCount, 5);
    EXPECT_GE(l.header.m_nSamples, 1);
    EXPECT_LE(l.header.m_nSamples, binary_layout::kMaxSamplesPerWave);
    const long long recordBytes = 2LL * l.header.m_nSamples + 45;
    EXPECT_LE(std::max(l.points() - 1, 0) * recordBytes, static_cast<long long>(fileSize));
    for (const CSamList& s : l.sections)
        for (const auto& n : s.m_nodes)
            if (n->HasWave()) {
                EXPECT_EQ(n->m_pWave.size(), l.header.m_nSamples);
            }
}

// A small file with two sections, a few points of eight samples.
BinaryFixture smallPile() { return SamplePile({0, 3}, 3, 8); }

}  // namespace

TEST(BinaryDamage, SlotNumbersOutsideTheSectionsAreSkipped) {
    for (int bad : {18, 0x7F, -1, -128}) {
        SCOPED_TRACE(bad);
        BinaryFixture f = SamplePile({1, 2}, 2, 8);
        f.slotByte[1] = bad;  // both its part 4 and part 6 records
        f.points[0].slot = bad;
        DamagedRead l;
        ASSERT_TRUE(l.read(f.bytes()));
        EXPECT_FALSE(l.sections[1].m_bShown);
        EXPECT_EQ(l.sections[1].GetCount(), 1) << "only the record with a good slot";
        EXPECT_TRUE(l.sections[2].m_bShown) << "the record after it is read in place";
        EXPECT_FLOAT_EQ(l.sections[2].m_fVc, f.sections[2].m_fVc);
        EXPECT_EQ(l.sections[2].GetCount(), 2);
    }
}

TEST(BinaryDamage, TubeCountIsClamped) {
    for (auto [written, read] : {std::pair{9, 5}, std::pair{-3, 0}, std::pair{5, 5}}) {
        BinaryFixture f = smallPile();
        f.header.m_nTubeCount = written;
        DamagedRead l;
        ASSERT_TRUE(l.read(f.bytes()));
        EXPECT_EQ(l.header.m_nTubeCount, read) << written;
    }
}

TEST(BinaryDamage, SamplesPerWaveOutsideRangeIsNotTaken) {
    for (int32_t samples : {0, -5, 65537, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(samples);
        BinaryFixture f = smallPile();
        std::string bytes = f.bytes();
        binfix::PutInt32(bytes, static_cast<size_t>(f.offsets()[2]) + 4, samples);
        DamagedRead l;
        ASSERT_TRUE(l.read(bytes));
        EXPECT_EQ(l.header.m_nSamples, 1024) << "the caller's value stays";
        checkSound(l, bytes.size());
    }
}

TEST(BinaryDamage, RecordLengthAndPointCountCannotRunAway) {
    struct Case {
        int32_t pointsPerSection;
        int32_t recordLength;
    };
    for (const Case c : {Case{INT_MAX, 0}, Case{INT_MAX, -7}, Case{INT_MAX, 1}, Case{-4, 74},
                         Case{INT_MAX, INT_MAX}, Case{INT_MIN, INT_MIN}}) {
        SCOPED_TRACE(testing::Message() << c.pointsPerSection << " " << c.recordLength);
        BinaryFixture f = smallPile();
        f.pointsPerSection = c.pointsPerSection;
        f.pointRecordLength = c.recordLength;
        DamagedRead l;
        ASSERT_TRUE(l.read(f.bytes()));
        checkSound(l, f.bytes().size());
        if (c.recordLength <= 1 || c.pointsPerSection < 0) {
            EXPECT_EQ(l.points(), 0);
        }
    }
    // A record length too short for the wave: no point without its own wave.
    BinaryFixture shortRecords = smallPile();
    shortRecords.pointRecordLength = 45;
    DamagedRead l;
    ASSERT_TRUE(l.read(shortRecords.bytes()));
    EXPECT_EQ(l.points(), 0);
}

TEST(BinaryDamage, OffsetsOutsideTheFileReadNothing) {
    for (int32_t offset : {INT_MAX, 5000, -5, INT_MIN, 41}) {
        SCOPED_TRACE(offset);
        const BinaryFixture f = smallPile();
        std::string bytes = f.bytes();
        for (int k : {1, 4, 12}) binfix::PutInt32(bytes, 40 + 4 * k, offset);
        DamagedRead l;
        l.header.m_fPileLength = 77.0f;
        ASSERT_TRUE(l.read(bytes));
        if (offset != 41) {
            EXPECT_FLOAT_EQ(l.header.m_fPileLength, 77.0f);
            EXPECT_EQ(l.points(), 0);
        }
        checkSound(l, bytes.size());
    }
}

TEST(BinaryDamage, OffsetTableWithoutEnd) {
    // Entry 0 of -1 gives no table at all; a large entry 0 stops at 50 entries.
    for (int32_t first : {-1, 240, INT_MAX, 44, 0}) {
        SCOPED_TRACE(first);
        const BinaryFixture f = smallPile();
        std::string bytes = f.bytes();
        binfix::PutInt32(bytes, 40, first);
        DamagedRead l;
        ASSERT_TRUE(l.read(bytes));
        if (first != 240) {
            EXPECT_EQ(l.header.m_strSite, "***") << "part 0 not read";
        }
        checkSound(l, bytes.size());
    }
}

TEST(BinaryDamage, EveryTruncationReadsWhatIsThere) {
    const BinaryFixture f = smallPile();
    const std::string full = f.bytes();
    DamagedRead whole;
    ASSERT_TRUE(whole.read(full));
    ASSERT_EQ(whole.points(), 6);
    int previousPoints = 0;
    for (size_t length = 0; length <= full.size(); ++length) {
        SCOPED_TRACE(length);
        DamagedRead l;
        const bool accepted = l.read(full.substr(0, length));
        EXPECT_EQ(accepted, length >= 4) << "only the model prefix decides";
        checkSound(l, length);
        // Points appear one whole record at a time, never more than the file holds.
        EXPECT_GE(l.points(), previousPoints);
        EXPECT_LE(l.points(), whole.points());
        previousPoints = l.points();
    }
}

TEST(BinaryDamage, EveryByteCorrupted) {
    const std::string full = smallPile().bytes();
    for (size_t at = 0; at < full.size(); ++at) {
        for (unsigned char value : {0x00, 0xFF, 0x7F, 0x80, 0x12}) {
            std::string bytes = full;
            bytes[at] = static_cast<char>(value);
            DamagedRead l;
            l.read(bytes);
            checkSound(l, bytes.size());
            if (HasFailure()) FAIL() << "byte " << at << " set to " << int(value);
        }
    }
}

TEST(BinaryDamage, SeededRandomCorruption) {
    const std::string full = smallPile().bytes();
    std::mt19937 random(20261214);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes = full;
        const int changes = 1 + static_cast<int>(random() % 16);
        for (int i = 0; i < changes; ++i)
            bytes[random() % bytes.size()] = static_cast<char>(random() & 0xFF);
        if (random() % 4 == 0) bytes.resize(random() % bytes.size());
        DamagedRead l;
        l.read(bytes);
        checkSound(l, bytes.size());
        if (HasFailure()) FAIL() << "round " << round;
    }
}
