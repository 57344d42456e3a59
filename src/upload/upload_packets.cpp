/*
 * Builds the binary packets that describe one pile to the collection server. A builder clears its
 * packet in the caller's buffer, writes the common head with BuildPacketHead, fills fields at
 * fixed little-endian offsets and finishes with Seal, whose result is the length to send. The
 * builders share nothing but m_source, which they leave unchanged, so they can be called in any
 * order. Small queries such as Present, SectionName and FirstPresent decide which slots carry data
 * and which go out as placeholders. Callers count rows, groups, chunks and picture parts from 0;
 * the packets carry them from 1.
 */
#include "upload/upload_packets.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "model/helpers.h"
#include "platform/text_codec.h"

namespace {

// Offsets of the common head.
constexpr int kMagicAt = 0;
constexpr int kLengthAt = 3;
constexpr int kSecondLengthAt = 7;
constexpr int kVersionAt = 11;
constexpr int kTypeAt = 14;
constexpr int kTesterAt = 15;    // 24-byte text
constexpr int kSerialAt = 39;    // 24-byte text
constexpr int kPileAt = 63;      // 16-byte text
constexpr int kSectionsAt = 79;  // 40-byte text
// The body starts here after a head with the section list: 79 + 40 = 119. Without the list it
// starts where the list would have stood.
constexpr int kHeadWithList = 119;
constexpr int kHeadWithoutList = 79;

// Slot placeholders of absent sections, slots 0..9.
constexpr std::string_view kPlaceholders[kUploadSlots] = {"1*2", "1*3", "2*3", "1*4", "2*4",
                                                          "3*4", "1*5", "2*5", "3*5", "4*5"};

// Little-endian stores at unaligned offsets.
void PutU8(std::uint8_t* at, int value) { *at = static_cast<std::uint8_t>(value); }
void PutU32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}
void PutI32(std::uint8_t* at, std::int32_t value) { PutU32(at, static_cast<std::uint32_t>(value)); }
void PutU16(std::uint8_t* at, std::uint16_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}
void PutF32(std::uint8_t* at, float value) { PutU32(at, std::bit_cast<std::uint32_t>(value)); }
void PutF64(std::uint8_t* at, double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i) at[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}
void PutAscii(std::uint8_t* at, std::string_view text) {
    std::memcpy(at, text.data(), text.size());
}

// 'F' at L-2 and the sum of every byte before the checksum at L-1.
int Seal(std::uint8_t* buffer, int length) {
    // Must be in place before the loop, because the sum covers it. Any byte changed after sealing
    // makes the checksum wrong. The low 8 bits are kept, so a sum of 300 is stored as 44.
    buffer[length - 2] = 'F';
    unsigned sum = 0;
    for (int i = 0; i < length - 1; ++i) sum += buffer[i];
    buffer[length - 1] = static_cast<std::uint8_t>(sum & 0xFF);
    return length;
}

// Days from 1970-01-01 of a proleptic Gregorian date.
long long DaysFromCivil(int year, int month, int day) {
    // Years are counted from March, so January and February become months 10 and 11 of the year
    // before and a leap day falls at the very end.
    year -= month <= 2;
    // Subtracting 399 first makes the division round down for negative years, which keeps yoe
    // within 0..399.
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const long long yoe = year - era * 400;
    const long long doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 is the number of days in 400 years, and 719468 those from 0000-03-01 to 1970-01-01.
    // For 1970-01-01 itself: era 4 gives 584388, doe is 135080, and the result is 0.
    return era * 146097 + doe - 719468;
}

// The extension with its dot, in lower case for ASCII letters. Looking at the last path part alone
// keeps a dot in a folder name from counting: "a.b/file" gives an empty text.
std::string LowerExtension(std::string_view path) {
    const size_t slash = path.find_last_of("/\\");
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos) return {};
    std::string extension(name.substr(dot));
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return extension;
}

}  // namespace

// Fills exactly `width` bytes and returns that width. "P12" in a 16-byte field becomes its three
// characters, one NUL and twelve blanks; a text that fills the field exactly has no NUL.
int ToGbkField(int width, std::uint8_t* destination, std::string_view text) {
    std::memset(destination, ' ', static_cast<size_t>(width));
    const std::vector<std::string> characters = platform::utf8ToGbkCharacters(text);
    int converted = 0;
    for (const std::string& character : characters) converted += static_cast<int>(character.size());
    int used = 0;
    for (const std::string& character : characters) {
        const int size = static_cast<int>(character.size());
        // Stops at the first character that does not fit whole, so a two-byte character is not
        // split: with 23 of 24 bytes used, the last byte stays blank.
        if (used + size > width) break;
        std::memcpy(destination + used, character.data(), character.size());
        used += size;
    }
    // Only a converted text shorter than the field gets its NUL; a text cut
    // to fit leaves the rest blank.
    if (converted < width) destination[used] = 0;
    return width;
}

// Whole days since 1899-12-30, the zero day of OLE dates, without a time of day; 1970-01-01 gives
// 25569. A text that does not parse as a date is sent as today's date.
double OleDateOf(std::string_view text) {
    CalendarDate date = ParseDateString(text);
    if (!date.valid) date = TodayDate();
    return static_cast<double>(DaysFromCivil(date.year, date.month, date.day) -
                               DaysFromCivil(1899, 12, 30));
}

// The header must point to a record for as long as packets are built, while entries of the section
// array may be null.
UploadPackets::UploadPackets(UploadPacketSource source) : m_source(std::move(source)) {}

// Null both for a slot out of range and for an empty one, so callers test one result for the two
// cases.
const CSamList* UploadPackets::Section(int slot) const {
    if (slot < 0 || slot >= kUploadSlots) return nullptr;
    return m_source.sections[static_cast<size_t>(slot)];
}

// A loaded section that is not shown counts as absent. Builders check this before they dereference
// Section(slot).
bool UploadPackets::Present(int slot) const {
    const CSamList* section = Section(slot);
    return section && section->m_bShown;
}

// Stored tube indices start at 0 and the sent ones at 1. This asks for a loaded section, not a
// shown one; without one the pair is 0, 0.
std::pair<int, int> UploadPackets::TubeNumbers(int slot) const {
    const CSamList* section = Section(slot);
    if (!section) return {0, 0};
    return {section->m_nTube1 + 1, section->m_nTube2 + 1};
}

// With stored tubes 1 and 2 a present section is "2-3", and an absent slot 2 is "2*3": the sign in
// the middle tells them apart. The slot must be in range, since it indexes the placeholder table
// directly.
std::string UploadPackets::SectionName(int slot) const {
    if (!Present(slot)) return std::string(kPlaceholders[slot]);
    const auto [first, second] = TubeNumbers(slot);
    return std::to_string(first) + "-" + std::to_string(second);
}

int UploadPackets::FirstPresent() const {
    for (int slot = 0; slot < kUploadSlots; ++slot)
        if (Present(slot)) return slot;
    return -1;
}

int UploadPackets::PresentCount() const {
    int count = 0;
    for (int slot = 0; slot < kUploadSlots; ++slot) count += Present(slot) ? 1 : 0;
    return count;
}

// The first present section sets the number of rows for all slots. With no section present there
// are 0 rows.
int UploadPackets::Rows() const {
    const int first = FirstPresent();
    return first < 0 ? 0 : std::max(0, Section(first)->GetCount());
}

// One depth stands for the whole row, taken from the same section that Rows counts.
float UploadPackets::RowDepth(int row) const {
    const int first = FirstPresent();
    if (first < 0) return 0.0f;
    const CSamNode* node = Section(first)->GetNode(row);
    return node ? node->m_fSourDepth : 0.0f;
}

// Finds in a present section the first point with a wave whose two depths differ, then looks at
// the next point. A point from 10.0 to 10.5 followed by one with source depth 10.0 gives 2;
// followed by 10.25 it gives 1. The result is 0 when no such point exists.
int UploadPackets::TestMode() const {
    int mode = 0;
    for (int slot = 0; slot < kUploadSlots; ++slot) {
        if (!Present(slot)) continue;
        const auto& nodes = Section(slot)->m_nodes;
        // The last point is left out because the test below reads its successor; writing i + 1 <
        // size() also avoids an unsigned wrap on an empty list.
        for (size_t i = 0; i + 1 < nodes.size(); ++i) {
            const CSamNode& node = *nodes[i];
            if (!node.HasWave() || node.m_fSourDepth == node.m_fDestDepth) continue;
            mode = nodes[i + 1]->m_fSourDepth == node.m_fSourDepth ? 2 : 1;
            // Leaves the inner loop only, so a later present section with such a point overrides
            // the mode found so far.
            break;
        }
    }
    return mode;
}

// A chunk carries 128 samples, so 512 samples need 4. Any other length, and a missing section, is
// sent as 8 chunks, room for 1024 samples.
int UploadPackets::ChunksPerPoint(int slot) const {
    const CSamList* section = Section(slot);
    return section && section->m_nSamples == 512 ? 4 : 8;
}

// These are the extensions the loader reads as raw data, so the two lists have to stay in step.
bool UploadPackets::RawFile() const {
    const std::string extension = LowerExtension(m_source.path);
    return extension == ".cht" || extension == ".chz" || extension == ".ct";
}

// Drops the folder and the last extension: "a.b.chs" gives "a.b".
std::string UploadPackets::FileStem() const {
    const std::string& path = m_source.path;
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

// Returns the offset of the first body byte. It must run after the caller's memset, which would
// otherwise wipe the head, and before Seal, which sums it.
int UploadPackets::BuildPacketHead(std::uint8_t* buffer, int length, int type,
                                   bool withSectionList) const {
    PutAscii(buffer + kMagicAt, "TKZ");
    PutU32(buffer + kLengthAt, static_cast<std::uint32_t>(length));
    PutU32(buffer + kSecondLengthAt, static_cast<std::uint32_t>(length));
    PutAscii(buffer + kVersionAt, "002");
    PutU8(buffer + kTypeAt, type);
    ToGbkField(24, buffer + kTesterAt, m_source.testerNo);
    ToGbkField(24, buffer + kSerialAt, m_source.serialNo);
    ToGbkField(16, buffer + kPileAt, m_source.header->m_strPileNo);
    if (!withSectionList) return kHeadWithoutList;
    std::string list;
    // Ten names of three characters with their commas make 40 bytes, which fills the list field to
    // its end without a NUL.
    for (int slot = 0; slot < kUploadSlots; ++slot) list += SectionName(slot) + ",";
    ToGbkField(40, buffer + kSectionsAt, list);
    return kHeadWithList;
}

int UploadPackets::BuildPileHeadPacket(PacketBuffer& buffer) const {
    std::uint8_t* b = buffer.data();
    const PileHeaderRecord& h = *m_source.header;
    // The caller may pass a buffer that held another packet. Clearing it makes bytes no field
    // covers go out as 0 instead of old data, which the checksum would include.
    std::memset(b, 0, kPileHeadLength);
    BuildPacketHead(b, kPileHeadLength, kFileHeadPacket, true);
    PutU8(b + 119, Kind(0));
    PutU8(b + 120, TestMode() + 1);
    // The section head packet has the same packet type and puts 2 here, so this byte tells the two
    // apart.
    PutU8(b + 121, 1);
    PutU8(b + 122, h.m_nStandard);
    const double testDate = OleDateOf(h.m_strDate);
    PutF64(b + 123, testDate);
    PutF64(b + 131, testDate);  // the second date carries the test date again
    PutF64(b + 139, OleDateOf(h.m_strPourDate));
    ToGbkField(60, b + 147, FileStem());
    PutF32(b + 207, h.m_fDiameter / 1000.0f);  // m: the record holds mm
    PutF32(b + 211, h.m_fPileLength);
    PutF32(b + 215, h.m_fPointSpacing * 1000.0f);  // mm
    PutI32(b + 219, h.m_nTubeCount);
    PutI32(b + 223, PresentCount());
    PutF32(b + 227, h.m_fSampleInterval);
    PutI32(b + 231, h.m_nSamples);
    PutF32(b + 235, h.m_fLongitude);
    PutF32(b + 239, h.m_fLatitude);
    PutU8(b + 243, h.m_bWaveEnhance);
    PutU8(b + 244, h.m_bSoftFilter);
    PutF32(b + 245, h.m_fTubeVelocity / 1000.0f);  // km/s
    PutF32(b + 249, h.m_fTubeOuterDia);
    PutF32(b + 253, h.m_fTubeInnerDia);
    PutF32(b + 257, h.m_fSensorDia);
    PutI32(b + 261, h.m_nAzimuth);
    PutF32(b + 265, h.m_fWheelDia);
    PutF32(b + 269, h.m_fCableDia);
    return Seal(b, kPileHeadLength);
}

int UploadPackets::BuildSectionHeadPacket(PacketBuffer& buffer) const {
    std::uint8_t* b = buffer.data();
    std::memset(b, 0, kSectionHeadLength);
    BuildPacketHead(b, kSectionHeadLength, kFileHeadPacket, true);
    PutU8(b + 119, Kind(0));
    PutU8(b + 120, TestMode() + 1);
    PutU8(b + 121, 2);
    for (int slot = 0; slot < kUploadSlots; ++slot) {
        // A slot takes 35 bytes, a 3-byte name and eight floats; slot 9 starts at 437 and ends
        // before 472.
        std::uint8_t* at = b + 122 + 35 * slot;
        ToGbkField(3, at, SectionName(slot));
        // An absent slot keeps its placeholder name and 32 zero bytes, so later slots stay at
        // their fixed offsets.
        if (!Present(slot)) continue;
        const CSamList& s = *Section(slot);
        PutF32(at + 3, m_source.header->m_fPileLength);
        PutF32(at + 7, s.m_fHeightDiff);
        PutF32(at + 11, s.m_fSpacing * 1000.0f);  // mm
        PutF32(at + 15, s.m_fGain);
        PutF32(at + 19, s.m_fZeroTime);
        PutF32(at + 23, s.m_fDelay);
        PutF32(at + 27, s.m_fHighPass);
        PutF32(at + 31, s.m_fLowPass);
    }
    return Seal(b, kSectionHeadLength);
}

int UploadPackets::BuildDataTablePacket(PacketBuffer& buffer, int row) const {
    std::uint8_t* b = buffer.data();
    std::memset(b, 0, kDataTableLength);
    BuildPacketHead(b, kDataTableLength, kDataPacket, true);
    PutU8(b + 119, Kind(1));
    PutI32(b + 120, row + 1);
    PutF32(b + 124, RowDepth(row));
    for (int slot = 0; slot < kUploadSlots; ++slot) {
        // Slots are 27 bytes apart but 15 are filled, the name and three floats; the other 12 stay
        // 0.
        std::uint8_t* at = b + 128 + 27 * slot;
        const CSamList* section = Section(slot);
        const CSamNode* node = Present(slot) ? section->NodeAt(row) : nullptr;
        // A present section that has no point in this row is written like an absent one, with the
        // placeholder and zeros.
        ToGbkField(3, at, node ? SectionName(slot) : std::string(kPlaceholders[slot]));
        if (!node) continue;
        PutF32(at + 3, node->m_fDistance);
        // A delay of exactly -1 marks a point whose arrival is sent as 0. Otherwise the sample
        // index becomes a time: index 100 at an interval of 0.5 with a delay of 20 gives 70.
        const float arrival = node->m_fDelay == -1.0f ? 0.0f
                                                      : static_cast<float>(node->m_nArrival) *
                                                                section->m_fSampleInterval +
                                                            node->m_fDelay;
        PutF32(at + 7, arrival);
        PutF32(at + 11, node->m_fAmplitude);
    }
    return Seal(b, kDataTableLength);
}

int UploadPackets::BuildCriteriaPacket(PacketBuffer& buffer, int group) const {
    std::uint8_t* b = buffer.data();
    std::memset(b, 0, kCriteriaLength);
    BuildPacketHead(b, kCriteriaLength, kDataPacket, true);
    PutU8(b + 119, Kind(7));
    PutI32(b + 120, group + 1);
    for (int j = 0; j < 5; ++j) {
        // Group 0 holds slots 0 to 4 and group 1 slots 5 to 9. The entries carry no name, so an
        // absent slot's zeros must keep their place.
        const int slot = 5 * group + j;
        if (!Present(slot)) continue;
        const CSamList& s = *Section(slot);
        // An entry is 34 bytes: four floats, two single bytes, four floats.
        std::uint8_t* at = b + 124 + 34 * j;
        PutF32(at + 0, s.m_fVavg);
        PutF32(at + 4, s.m_fVc);
        PutF32(at + 8, s.m_fVsd);
        PutF32(at + 12, s.m_fVdis);
        // The low byte alone is sent, so a value of -1 arrives as 255.
        PutU8(at + 16, s.m_nLevel & 0xFF);
        PutU8(at + 17, s.m_nType & 0xFF);
        PutF32(at + 18, s.m_fVmin);
        PutF32(at + 22, s.m_fAavg);
        PutF32(at + 26, s.m_fAc);
        PutF32(at + 30, s.m_fAmin);
    }
    return Seal(b, kCriteriaLength);
}

int UploadPackets::BuildDefectPacket(PacketBuffer& buffer, int group) const {
    std::uint8_t* b = buffer.data();
    std::memset(b, 0, kDefectLength);
    BuildPacketHead(b, kDefectLength, kDataPacket, true);
    PutU8(b + 119, Kind(8));
    PutI32(b + 120, group + 1);
    for (int j = 0; j < 5; ++j) {
        const int slot = 5 * group + j;
        if (!Present(slot)) continue;
        const CSamList& s = *Section(slot);
        // Ten floats make 40 bytes a slot, and the fifth slot ends before offset 324.
        for (int k = 0; k < 10; ++k) PutF32(b + 124 + 40 * j + 4 * k, s.m_fDefect[k]);
    }
    return Seal(b, kDefectLength);
}

int UploadPackets::BuildWavePacket(PacketBuffer& buffer, int row, int slot, int chunk) const {
    std::uint8_t* b = buffer.data();
    std::memset(b, 0, kWaveLength);
    BuildPacketHead(b, kWaveLength, kDataPacket, true);
    const int q = ChunksPerPoint(slot);
    PutU8(b + 119, Kind(2));
    PutI32(b + 120, chunk + 1);
    // A running number over the file in which a row takes ten slots of q chunks, absent slots
    // included. With q = 8, row 2, slot 3 and chunk 1 it is 8 * 23 + 2 = 186.
    PutI32(b + 124, q * (10 * row + slot) + chunk + 1);
    PutF32(b + 128, RowDepth(row));
    const CSamList* section = Section(slot);
    const CSamNode* node = Present(slot) ? section->NodeAt(row) : nullptr;
    ToGbkField(3, b + 132, node ? SectionName(slot) : std::string(kPlaceholders[slot]));
    // Without a point the packet still goes out at full length, with the placeholder and zero
    // samples.
    if (!node) return Seal(b, kWaveLength);
    PutF32(b + 135, node->m_fDistance);
    PutF32(b + 139, node->m_fDestDepth);
    PutF32(b + 143, node->m_fGain);
    PutF32(b + 147, node->m_fDelay);
    PutI32(b + 151, node->m_nArrival);
    PutI32(b + 155, node->m_nPeak);
    // Samples past the section's wave length or the point's own stay 0.
    const int limit = std::min(section->m_nSamples, node->m_pWave.size());
    for (int i = 0; i < 128; ++i) {
        // Chunk 3 covers samples 384 to 511.
        const int index = 128 * chunk + i;
        if (index < limit) PutU16(b + 159 + 2 * i, node->m_pWave[index]);
    }
    return Seal(b, kWaveLength);
}

int UploadPackets::BuildPicturePacket(PacketBuffer& buffer, int slot, const std::uint8_t* part,
                                      int n, int partIndex) const {
    std::uint8_t* b = buffer.data();
    // 92 bytes stand before the picture data, and the end mark and checksum follow it. The buffer
    // must hold n + 94 bytes, and `part` at least n.
    const int length = 94 + n;
    std::memset(b, 0, static_cast<size_t>(length));
    BuildPacketHead(b, length, kPicturePacket, false);
    // Replaces the total length that BuildPacketHead has just written here with the size of the
    // picture data, so it has to come after that call and before Seal.
    PutU32(b + kSecondLengthAt, static_cast<std::uint32_t>(n));
    PutU8(b + 79, Kind(0));
    ToGbkField(3, b + 80, SectionName(slot));
    PutI32(b + 88, partIndex + 1);
    std::memcpy(b + 92, part, static_cast<size_t>(n));
    return Seal(b, length);
}

int UploadPackets::BuildEndPacket(PacketBuffer& buffer) const {
    std::uint8_t* b = buffer.data();
    std::memset(b, 0, kEndLength);
    BuildPacketHead(b, kEndLength, kEndPacket, true);
    PutU8(b + 119, Kind(0));
    PutI32(b + 120, 1);
    const int first = FirstPresent();
    // The end packet carries the source depth of the first present section's first point, or 0
    // when there is no section or no point.
    const CSamNode* node = first < 0 ? nullptr : Section(first)->NodeAt(0);
    PutF32(b + 132, node ? node->m_fSourDepth : 0.0f);
    PutAscii(b + 136, "***");
    return Seal(b, kEndLength);
}
