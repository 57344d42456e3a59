#pragma once
// Writes small binary instrument files byte by byte for the reader's tests.
// It walks the layout table (files/binary_layout.h) for offsets, sizes and
// member conversions and encodes every value itself, so the bytes do not come
// from the reader's own decoding. Each part is built on its own and may be
// cut short, and the record lengths and counts may be set to anything, to
// give the older, shorter and damaged files the reader must survive.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "files/binary_layout.h"
#include "model/pile_header_record.h"
#include "model/sam_list.h"

namespace binfix {

struct BinaryFixture {
    std::string model = "TKZ-MW-1.0.0-";
    PileHeaderRecord header;
    // Shown sections get a record in parts 4 and 6, in slot order.
    std::array<CSamList, kSectionCount> sections;
    // Point records of file part 12, written in this order.
    std::vector<binary_layout::PointRecord> points;

    // Overrides of what the builder would write.
    std::optional<int> sectionCount;            // count byte of part 4 (else shown sections)
    std::optional<int> sectionRecordLength;     // part 4 (else 36)
    std::optional<int> statisticsRecordLength;  // part 6 (else 168)
    std::optional<int> pointsPerSection;        // P (else most records of one slot)
    std::optional<int> pointRecordLength;       // part 12 (else 2n + 58)
    // Part k is cut to this many bytes when set; later offsets move up.
    std::array<std::optional<int>, binary_layout::kWrittenPartCount> partLength{};
    // Slot bytes written in place of the section's own, by slot (damaged files).
    std::array<std::optional<int>, kSectionCount> slotByte{};

    // Offsets of the file bytes() gives.
    std::array<int, binary_layout::kWrittenPartCount> offsets() const;
    std::string bytes() const;
    // Writes bytes() to `path`.
    void writeTo(const std::string& path) const;
};

// A pile with distinctive values in every header field and section field,
// points in the shown slots (deepest first), waves of `samples` samples.
BinaryFixture SamplePile(const std::vector<int>& slots, int pointsEach, int samples);

// Writes `value` little-endian over the four bytes at `at`.
inline void PutInt32(std::string& bytes, size_t at, int32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// One point record of `slot` at `depth` with a recognisable wave.
binary_layout::PointRecord SamplePoint(int slot, float depth, int samples, int seed);

}  // namespace binfix
