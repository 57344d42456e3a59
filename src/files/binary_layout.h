#pragma once
// Layout of the binary instrument file (*.CHZ, *.CT, and *.CHT/*.CHP files
// that begin with "TKZ-"): one pile per file, little-endian throughout.
//
//   bytes 0..39   model text: family and version ("TKZ-MW-1.0.0-"), then
//                 the instrument's own model where one was written
//                 ("TKZ-MW-1.0.0-TKZ-MW5"), NUL-padded; files written
//                 here end it with at least one NUL
//   bytes 40..    offset table: one int32 per part, running up to part 0;
//                 -1 marks an absent part; files written here carry 13
//   byte 92       padding 0 (with 13 entries)
//   93..end       parts 0..12, each at its table entry; a part ends where
//                 the next begins, part 12 at the end of the file
//
// Every record of the parts is described once, here, as a table of fields
// (offset, size, wire type, accessor). The reader walks a table to store what
// it finds; the writer walks the same table to emit. An accessor converts
// between the record member and the value on the wire (whole numbers,
// thousandths of a metre, km/s), so the table is the one place where a
// field's unit and rounding are stated.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class CSamList;
class PileHeaderRecord;

namespace binary_layout {

// --- file frame ---
inline constexpr int kModelTextSize = 40;
inline constexpr std::string_view kModelPrefix = "TKZ-";
inline constexpr std::string_view kModelSuffix = "-1.0.0-";  // follows the family
inline constexpr int kOffsetTableStart = 40;
inline constexpr int kWrittenPartCount = 13;   // parts 0..12
inline constexpr int kMaxOffsetEntries = 50;   // most entries a table can hold
inline constexpr int kFirstPartOffset = 93;    // after 13 entries and the pad byte
inline constexpr int kPointsPart = 12;

// --- part sizes in bytes (S = shown sections) ---
inline constexpr int kIdentificationSize = 338;  // part 0
inline constexpr int kGeometrySize = 129;        // part 1
inline constexpr int kSamplingSize = 26;         // part 2
inline constexpr int kTubesSize = 24;            // part 3
inline constexpr int kTableHeadSize = 5;         // part 4: int8 count, int32 record length
inline constexpr int kSectionRecordSize = 36;    // part 4, one per shown section
inline constexpr int kLocationSize = 113;        // part 5
inline constexpr int kPileDataSize = 266;        // part 6 head before its record length
inline constexpr int kStatisticsHeadSize = 270;  // part 6 head with the int32 record length
inline constexpr int kStatisticsRecordSize = 168;  // part 6, one per shown section
inline constexpr int kCurveEntrySize = 17;
inline constexpr int kPointsHeadSize = 8;        // part 12: int32 P, int32 record length
inline constexpr int kPointFixedSize = 58;       // a point record is 2n + 58 bytes
inline constexpr int kMaxSamplesPerWave = 65536;  // larger values in a file are not taken

// Part 7, reserved and empty in the instruments' files, holds this one byte
// in a *.CHZ this program wrote with tube pair 2-3 in slot 3: its slots are
// the pile's own, not the instruments' order (files/chz_slot_order.h).
// Readers that do not know it skip the part, as every reserved part.
inline constexpr int kSlotOrderPart = 7;
inline constexpr int kSlotOrderSize = 1;
inline constexpr unsigned char kSlotsAsWritten = 1;

// Offsets of parts 0..12 in a file with `shownSections` sections and no
// shortened part: 93, 431, 560, 586, 610, 615 + 36S, 728 + 36S, then
// 998 + 204S for parts 7..12 (7..11 are empty), or with the slot-order
// byte as part 7, 998 + 204S and 999 + 204S for parts 8..12.
std::array<std::int32_t, kWrittenPartCount> partOffsets(int shownSections,
                                                        bool slotOrder = false);

// --- the value a field carries on the wire ---
enum class Wire : std::uint8_t {
    Text,     // fixed width, GBK, NUL-padded; readers stop at the first NUL and trim
    Float32,  // IEEE single
    Int32,    // two's complement
    Int8,     // one byte; readers sign-extend, writers keep the low 8 bits
    UInt8,    // one byte; readers zero-extend, writers keep the low 8 bits
    Raw32,    // four bytes carried unchanged
    Samples,  // n int16 values, each a sample minus 2048 (point records only)
};

// Text: UTF-8; Float32: float; Int32, Int8, UInt8: int32; Raw32: the four
// bytes as a little-endian uint32; Samples: the stored int16 values.
using WireValue =
    std::variant<std::int32_t, float, std::uint32_t, std::string, std::vector<std::int16_t>>;

template <class Target>
struct Field {
    std::string_view name;
    int offset;  // from the record's start; fields after the wave add 2n (followsWave)
    int size;    // bytes; for Samples the bytes of one sample
    Wire wire;
    WireValue (*get)(const Target&);  // writing: record member -> wire value
    void (*set)(Target&, WireValue);  // reading: wire value -> record member
    bool followsWave = false;
};

template <class Target>
using Table = std::span<const Field<Target>>;

// Byte offset of a field in a record whose waves hold `samples` samples.
template <class Target>
constexpr long long fieldOffset(const Field<Target>& field, long long samples) {
    return field.offset + (field.followsWave ? 2 * samples : 0);
}

// Bytes a field occupies in a record whose waves hold `samples` samples.
template <class Target>
constexpr long long fieldSize(const Field<Target>& field, long long samples) {
    return field.wire == Wire::Samples ? field.size * samples : field.size;
}

// --- targets of the tables ---

// Head of a table of records (part 4 head, part 6 record length, part 12 head).
struct RecordTableHead {
    std::int32_t count = 0;         // records (part 4) or points per section (part 12)
    std::int32_t recordLength = 0;  // bytes per record
};

// One section's record: the section and the header's per-slot values.
struct SectionSlot {
    PileHeaderRecord& header;
    CSamList& section;
    int slot;  // 0..17
    // Raw files (paths ending ".CT", ".CHZ", ".CHT") also take the output
    // states from the shown flag of the section table.
    bool flagSetsOutputState = false;
};

// One point record of part 12 as it stands in the file: times in µs from
// the section's zero, depths in m relative to the writer's base depth.
struct PointRecord {
    std::int32_t slot = 0;
    float sourDepth = 0;
    float destDepth = 0;
    float arrivalTime = 0;
    float peakTime = 0;
    float amplitude = 0;  // stored amplitude, dB
    float pick2Time = 0;
    float reserved1 = 0;
    float largestSample = 0;  // largest |sample - 2048| of the written wave; not read back
    float reserved2 = 0;
    float gain = 0;
    float delay = 0;  // µs
    std::vector<std::int16_t> samples;  // each sample - 2048
    float distance = 0;  // transducer distance, m
    std::int32_t ampFromWave = 1;
    float mainFrequency = 0;  // kHz
    float psd = 0;
};

// --- the tables, in file order ---
Table<PileHeaderRecord> identificationPart();  // part 0
// part 1: its tube depth is written from m_fTubeDepth[0]; the writer puts
// the depth it chooses there in its copy of the header; readers give the
// value to all five tubes.
Table<PileHeaderRecord> geometryPart();
// The row of the pile diameter in part 1: read as the whole number the file
// holds; the reader decides its unit (raw files may hold metres).
inline constexpr std::size_t kDiameterRow = 1;
Table<PileHeaderRecord> samplingPart();    // part 2
Table<PileHeaderRecord> tubesPart();       // part 3
Table<RecordTableHead> sectionTableHead();  // part 4 head
Table<SectionSlot> sectionRecord();         // part 4 record; row 0 is the slot
Table<PileHeaderRecord> locationPart();     // part 5
Table<PileHeaderRecord> pileDataPart();     // part 6 head, before the record length
Table<RecordTableHead> statisticsHead();    // part 6 record length (count unused)
Table<SectionSlot> statisticsRecord();      // part 6 record; row 0 is the slot
Table<RecordTableHead> pointsHead();        // part 12 head: P and the record length
Table<PointRecord> pointRecord();           // part 12 record; row 0 is the slot

// Row 0 of the section, statistics and point records is the slot byte,
// which the reader treats on its own (it decides where the rest goes).
inline constexpr int kSlotRow = 0;

}  // namespace binary_layout
