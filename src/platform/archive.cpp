/*
 * Turns values into little-endian bytes and back. The writer's numbers go through putLittleEndian,
 * which appends to m_bytes; the reader's come through takeLittleEndian, which checks what is left
 * and advances m_pos. No type tags are stored, so items must be read with the same types and in
 * the same order as they were written. Text is UTF-8 in memory and is converted here on its way in
 * or out.
 */
#include "platform/archive.h"

#include <bit>
#include <cstring>

#include "platform/messages.h"
#include "platform/text_codec.h"

namespace platform {

namespace {

// Length prefixes of the text form.
constexpr std::uint8_t kLongerLength = 0xFF;         // a 16-bit length follows
constexpr std::uint16_t kWideMarker = 0xFFFE;        // after 0xFF: UTF-16 text
constexpr std::uint16_t kLongLength16 = 0xFFFF;      // after 0xFF: a 32-bit length follows
constexpr std::uint32_t kLongLength32 = 0xFFFFFFFF;  // a 64-bit length follows
// 0xFF announces a longer form, so one byte can state at most 0xFE.
constexpr std::uint64_t kLargest8BitLength = 0xFE;
// 0xFFFE and 0xFFFF are taken by the marker and the 32-bit form.
constexpr std::uint64_t kLargest16BitLength = 0xFFFD;

[[noreturn]] void throwTruncated() { throw ArchiveError(std::string(msg::kArchiveTruncated)); }

}  // namespace

// Shifts make the result independent of the host's byte order: 0x1234 in 2 bytes gives 34 12.
// byteCount must not exceed 8, the size of the buffer.
void ArchiveWriter::putLittleEndian(std::uint64_t value, int byteCount) {
    char bytes[8];
    for (int i = 0; i < byteCount; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    m_bytes.append(bytes, static_cast<std::size_t>(byteCount));
}

void ArchiveWriter::io(std::int32_t value) {
    putLittleEndian(static_cast<std::uint32_t>(value), 4);
}
void ArchiveWriter::io(std::uint32_t value) { putLittleEndian(value, 4); }
void ArchiveWriter::io(std::uint16_t value) { putLittleEndian(value, 2); }
void ArchiveWriter::io(std::uint8_t value) { putLittleEndian(value, 1); }
void ArchiveWriter::io(bool value) { putLittleEndian(value ? 1 : 0, 1); }
// The bit pattern is stored, not a converted number, so no precision is lost.
void ArchiveWriter::io(float value) { putLittleEndian(std::bit_cast<std::uint32_t>(value), 4); }

void ArchiveWriter::io(const std::string& utf8) {
    const std::u16string units = utf8ToUtf16(utf8);
    const std::uint64_t length = units.size();
    putLittleEndian(kLongerLength, 1);
    // Written even for empty text, which becomes FF FE FF 00.
    putLittleEndian(kWideMarker, 2);
    // The shortest form that fits is used: 254 units give FE, 300 give FF 2C 01.
    if (length <= kLargest8BitLength) {
        putLittleEndian(length, 1);
    } else if (length <= kLargest16BitLength) {
        putLittleEndian(kLongerLength, 1);
        putLittleEndian(length, 2);
    } else {
        putLittleEndian(kLongerLength, 1);
        putLittleEndian(kLongLength16, 2);
        // Strictly less, because 0xFFFFFFFF itself announces the 64-bit form.
        if (length < kLongLength32) {
            putLittleEndian(length, 4);
        } else {
            putLittleEndian(kLongLength32, 4);
            putLittleEndian(length, 8);
        }
    }
    for (char16_t unit : units) putLittleEndian(unit, 2);
}

std::uint64_t ArchiveReader::takeLittleEndian(int byteCount) {
    // Checked before m_pos moves, so a failed number consumes nothing.
    if (remaining() < static_cast<std::size_t>(byteCount)) throwTruncated();
    std::uint64_t value = 0;
    for (int i = 0; i < byteCount; ++i) {
        value |= std::uint64_t{static_cast<unsigned char>(m_bytes[m_pos + i])} << (8 * i);
    }
    m_pos += byteCount;
    return value;
}

void ArchiveReader::io(std::int32_t& value) {
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(takeLittleEndian(4)));
}
void ArchiveReader::io(std::uint32_t& value) {
    value = static_cast<std::uint32_t>(takeLittleEndian(4));
}
void ArchiveReader::io(std::uint16_t& value) {
    value = static_cast<std::uint16_t>(takeLittleEndian(2));
}
void ArchiveReader::io(std::uint8_t& value) {
    value = static_cast<std::uint8_t>(takeLittleEndian(1));
}
void ArchiveReader::io(bool& value) { value = takeLittleEndian(1) != 0; }
void ArchiveReader::io(float& value) {
    value = std::bit_cast<float>(static_cast<std::uint32_t>(takeLittleEndian(4)));
}

// The length prefix of a text; `wide` tells whether the wide marker came
// first. A second marker is not part of the form.
std::uint64_t ArchiveReader::readTextLength(bool& wide) {
    wide = false;
    // Runs at most twice, since only the marker loops back: FF FE FF FF 2C 01 sets wide, then
    // returns 300. Lengths in a longer form than needed are accepted too.
    for (;;) {
        const std::uint64_t shortLength = takeLittleEndian(1);
        if (shortLength != kLongerLength) return shortLength;
        const std::uint64_t midLength = takeLittleEndian(2);
        if (midLength == kWideMarker) {
            if (wide) throw ArchiveError(std::string(msg::kArchiveBadText));
            wide = true;
            continue;
        }
        if (midLength != kLongLength16) return midLength;
        const std::uint64_t longLength = takeLittleEndian(4);
        if (longLength != kLongLength32) return longLength;
        return takeLittleEndian(8);
    }
}

void ArchiveReader::io(std::string& utf8) {
    bool wide = false;
    const std::uint64_t length = readTextLength(wide);
    const std::uint64_t unitSize = wide ? 2 : 1;
    // Checked before anything is sized by the length.
    if (length > remaining() / unitSize) throwTruncated();
    const std::string_view raw = m_bytes.substr(m_pos, static_cast<std::size_t>(length * unitSize));
    m_pos += raw.size();
    if (!wide) {
        utf8 = gbkToUtf8(raw);
        return;
    }
    std::u16string units(static_cast<std::size_t>(length), u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        // Low byte first; unsigned char keeps bytes from 0x80 up from turning negative and
        // spoiling the other half.
        units[i] = static_cast<char16_t>(static_cast<unsigned char>(raw[2 * i]) |
                                         (static_cast<unsigned char>(raw[2 * i + 1]) << 8));
    }
    utf8 = utf16ToUtf8(units);
}

}  // namespace platform
