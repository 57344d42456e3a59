#pragma once
// The binary archive stream of the settings file: little-endian items and
// the wide-text form (0xFF 0xFFFE marker, a 1-, 2- or 4-byte length in UTF-16
// units, then UTF-16LE units). The reader also takes the narrow text form
// (same length form without the marker, GBK bytes).
//
// One description of the fields for store and load: a record lists its items once in
// `template <class Self, class Archive> static void fields(Self& s, Archive& ar) { ar.io(s.a, s.b); }`
// and both `Serialize(ArchiveWriter&) const` and `Serialize(ArchiveReader&)` call it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

// A stream that ends early or holds an impossible length. The message is a
// fixed text of the message table.
class ArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Appends items to an in-memory byte string; the caller writes the bytes to
// a file (temporary file, then rename).
class ArchiveWriter {
public:
    static constexpr bool kStoring = true;

    void io(std::int32_t value);
    void io(std::uint32_t value);
    void io(std::uint16_t value);
    void io(std::uint8_t value);
    // One byte, 0 or 1.
    void io(bool value);
    void io(float value);
    // Wide-text form; the length counts UTF-16 units.
    void io(const std::string& utf8);
    // A literal would otherwise be written as a bool.
    void io(const char*) = delete;

    template <class T, std::size_t N>
    void io(const std::array<T, N>& values) {
        for (const T& value : values) io(value);
    }
    template <class First, class Second, class... Rest>
    void io(const First& first, const Second& second, const Rest&... rest) {
        io(first);
        io(second, rest...);
    }

    const std::string& bytes() const { return m_bytes; }

private:
    void putLittleEndian(std::uint64_t value, int byteCount);

    std::string m_bytes;
};

// Reads items from bytes it does not own. Every read checks the bytes left
// first and throws ArchiveError when they do not suffice, so a damaged
// length never sizes an allocation beyond the stream.
class ArchiveReader {
public:
    static constexpr bool kStoring = false;

    explicit ArchiveReader(std::string_view bytes) : m_bytes(bytes) {}
    // The reader keeps a view: the bytes must outlive it.
    explicit ArchiveReader(std::string&&) = delete;

    void io(std::int32_t& value);
    void io(std::uint32_t& value);
    void io(std::uint16_t& value);
    void io(std::uint8_t& value);
    // Any nonzero byte reads as true.
    void io(bool& value);
    void io(float& value);
    // Wide or narrow text form, returned as UTF-8.
    void io(std::string& utf8);

    template <class T, std::size_t N>
    void io(std::array<T, N>& values) {
        for (T& value : values) io(value);
    }
    template <class First, class Second, class... Rest>
    void io(First& first, Second& second, Rest&... rest) {
        io(first);
        io(second, rest...);
    }

    std::size_t position() const { return m_pos; }
    std::size_t remaining() const { return m_bytes.size() - m_pos; }
    bool atEnd() const { return m_pos == m_bytes.size(); }

private:
    std::uint64_t takeLittleEndian(int byteCount);
    std::uint64_t readTextLength(bool& wide);

    std::string_view m_bytes;
    std::size_t m_pos = 0;
};

}  // namespace platform
