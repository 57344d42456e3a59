#pragma once
// The packets of the result upload, byte by byte. A file travels as two
// file-head packets, one data-table packet per depth row with two criteria
// and two defect packets, one wave packet per row, section and 128-sample
// chunk, the parts of each section's wave-train picture and an end packet.
//
// Every packet: little-endian numbers at fixed (unaligned) offsets, a
// common head ("TKZ", the total length twice, version "002", the type, the
// tester, serial and pile numbers, and the section list in all but the
// picture packet), the body, then 'F' and an 8-bit sum of every byte before
// it. Text fields are GBK, blank-filled, with one NUL after a text shorter
// than its field. Only section slots 0..9 are ever sent.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "model/pile_header_record.h"
#include "model/sam_list.h"

inline constexpr int kMaxPacketLength = 484;  // the section head, the largest packet
inline constexpr int kPicturePartBytes = 388;
inline constexpr int kUploadSlots = 10;

// Packet types (byte 14 of the head).
enum UploadPacketType : std::uint8_t {
    kFileHeadPacket = 11,
    kDataPacket = 12,
    kEndPacket = 14,
    kPicturePacket = 175,
};

// Fixed lengths of the packets (the picture packet is 94 + its part's bytes).
inline constexpr int kPileHeadLength = 285;
inline constexpr int kSectionHeadLength = 484;
inline constexpr int kDataTableLength = 410;
inline constexpr int kCriteriaLength = 306;
inline constexpr int kDefectLength = 336;
inline constexpr int kWaveLength = 427;
inline constexpr int kEndLength = 161;

using PacketBuffer = std::array<std::uint8_t, kMaxPacketLength>;

// Writes a text field of `width` bytes at `destination`: blanks, then the
// text in GBK from the start, whole characters only, up to the first
// character GBK cannot hold; one NUL follows a text shorter than the field.
// Returns the width.
int ToGbkField(int width, std::uint8_t* destination, std::string_view text);

// The OLE automation date (days since 1899-12-30) of a pile record's date
// text as ParseDateString reads it; today for a text that names no valid date.
double OleDateOf(std::string_view text);

// The file being sent, as the builders read it: the upload identity, the
// file's path and what the loader read from it.
struct UploadPacketSource {
    std::string testerNo;
    std::string serialNo;
    std::string path;
    const PileHeaderRecord* header = nullptr;               // never null when building
    std::array<const CSamList*, kSectionCount> sections{};  // null: an absent slot
};

class UploadPackets {
public:
    explicit UploadPackets(UploadPacketSource source);

    // Each builder writes one packet from offset 0 and returns its length.
    int BuildPacketHead(std::uint8_t* buffer, int length, int type, bool withSectionList) const;
    int BuildPileHeadPacket(PacketBuffer& buffer) const;
    int BuildSectionHeadPacket(PacketBuffer& buffer) const;
    int BuildDataTablePacket(PacketBuffer& buffer, int row) const;
    int BuildCriteriaPacket(PacketBuffer& buffer, int group) const;
    int BuildDefectPacket(PacketBuffer& buffer, int group) const;
    int BuildWavePacket(PacketBuffer& buffer, int row, int slot, int chunk) const;
    // `n` (1..388) bytes of the picture at `part`, the `partIndex`-th part.
    int BuildPicturePacket(PacketBuffer& buffer, int slot, const std::uint8_t* part, int n,
                           int partIndex) const;
    int BuildEndPacket(PacketBuffer& buffer) const;

    // --- what the packets and the worker derive from the file ---
    const UploadPacketSource& Source() const { return m_source; }
    // A slot whose section's presence flag is set.
    bool Present(int slot) const;
    // Tube numbers (1-based) of a slot's section.
    std::pair<int, int> TubeNumbers(int slot) const;
    // "%d-%d" of the tube numbers of a present slot, else its placeholder.
    std::string SectionName(int slot) const;
    // Points of the first present slot (0 when none is present).
    int Rows() const;
    // Transmitter depth of point `row` (clamped) of the first present slot.
    float RowDepth(int row) const;
    // 0 level only, 1 oblique, 2 several receiver depths per transmitter depth.
    int TestMode() const;
    // Wave chunks per point of a slot: 4 for 512 samples per wave, else 8.
    int ChunksPerPoint(int slot) const;
    // A raw file (*.CHT, *.CHZ, *.CT, any case): kind bytes count from 0, else 10.
    bool RawFile() const;
    // The file name without folder and without its extension.
    std::string FileStem() const;
    int PresentCount() const;
    // Parts of a picture of `bytes` bytes.
    static int PictureParts(int bytes) {
        return (bytes + kPicturePartBytes - 1) / kPicturePartBytes;
    }

private:
    const CSamList* Section(int slot) const;
    int Kind(int addend) const { return (RawFile() ? 0 : 10) + addend; }
    int FirstPresent() const;

    UploadPacketSource m_source;
};
