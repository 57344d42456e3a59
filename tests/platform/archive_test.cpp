/*
 * Checks the archive's byte format from both sides: values written through ArchiveWriter are
 * compared with literal hex, and ArchiveReader is fed written, hand-made or damaged bytes. The
 * global operator new is replaced for the whole program, so that a test can learn the largest
 * single request made while an AllocationWatch is alive. Failing reads go through one helper,
 * which compares the exact message of the ArchiveError. Code to be measured must run on the
 * watching thread, after the watch is constructed and before its result is read.
 */
#include "platform/archive.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "platform/messages.h"
#include "support/hex_fixture.h"

using platform::ArchiveError;
using platform::ArchiveReader;
using platform::ArchiveWriter;

// The largest single allocation made while a watch is active, so a test can
// show that a damaged length never sizes memory beyond the stream.
namespace {
// Per thread, so allocations made on other threads neither disturb the record nor race on it.
thread_local bool g_watching = false;
thread_local std::size_t g_largestAllocation = 0;

// Watches share one flag and one record rather than stacking: constructing a watch clears the
// record, and destroying it stops the recording even if another is still alive.
struct AllocationWatch {
    AllocationWatch() {
        g_largestAllocation = 0;
        g_watching = true;
    }
    ~AllocationWatch() { g_watching = false; }
    std::size_t largest() const { return g_largestAllocation; }
};
}  // namespace

void* operator new(std::size_t size) {
    // Noted before malloc runs, so a huge request counts even when it fails. This is the largest
    // single request, not a sum: 600 and then 500 bytes leave 600.
    if (g_watching && size > g_largestAllocation) g_largestAllocation = size;
    // malloc(0) may return null, which would look like exhaustion here; asking for one byte keeps
    // null meaning failure.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
// The nothrow forms too, so that every allocation meets the frees below.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    // An exception leaving a noexcept function would end the program, so the failure becomes the
    // null that nothrow callers test for.
    try {
        return operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
// Kept out of line: inlined into a caller, their free() would meet the
// caller's new expression and gcc would take the pair for a mismatch.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

std::string stored(const std::string& text) {
    ArchiveWriter writer;
    writer.io(text);
    return writer.bytes();
}

std::string hex(std::string_view bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        if (!out.empty()) out += ' ';
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// Both outcomes are failures of the calling test: no exception at all, or an ArchiveError with
// another text. The SCOPED_TRACE of the caller tells which input it was.
void expectFailure(std::string_view bytes, std::string_view message) {
    ArchiveReader reader(bytes);
    std::string text;
    try {
        reader.io(text);
        FAIL() << "no error for " << hex(bytes);
    } catch (const ArchiveError& e) {
        EXPECT_EQ(e.what(), std::string(message));
    }
}

}  // namespace

TEST(Archive, NumbersAreLittleEndian) {
    ArchiveWriter writer;
    writer.io(std::int32_t{-2}, 1.0f, std::uint16_t{0x1234}, std::uint8_t{0xAB}, true, false,
              std::uint32_t{0x89ABCDEF});
    EXPECT_EQ(hex(writer.bytes()), "fe ff ff ff 00 00 80 3f 34 12 ab 01 00 ef cd ab 89");

    ArchiveReader reader(writer.bytes());
    std::int32_t i = 0;
    float f = 0;
    std::uint16_t w = 0;
    std::uint8_t b = 0;
    // Each starts as the opposite of what is expected, so a read that left it untouched would
    // show.
    bool yes = false, no = true;
    std::uint32_t u = 0;
    reader.io(i, f, w, b, yes, no, u);
    EXPECT_EQ(i, -2);
    EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(w, 0x1234);
    EXPECT_EQ(b, 0xAB);
    EXPECT_TRUE(yes);
    EXPECT_FALSE(no);
    EXPECT_EQ(u, 0x89ABCDEFu);
    EXPECT_TRUE(reader.atEnd());
}

TEST(Archive, AnyNonzeroByteReadsAsTrue) {
    ArchiveReader reader(std::string_view("\x02", 1));
    bool value = false;
    reader.io(value);
    EXPECT_TRUE(value);
}

TEST(Archive, TextLengthTakesTheShortestForm) {
    struct Case {
        std::size_t units;
        std::string prefix;
    };
    // 254 is the last length that fits the single byte, as ff there announces a 16-bit length. In
    // 16 bits ffff announces the 32-bit form and fffe is the wide marker's value, so 0xFFFD is the
    // last length stored that way.
    const Case cases[] = {
        {0, "ff fe ff 00"},
        {254, "ff fe ff fe"},
        {255, "ff fe ff ff ff 00"},
        {300, "ff fe ff ff 2c 01"},
        {0xFFFD, "ff fe ff ff fd ff"},
        {0xFFFE, "ff fe ff ff ff ff fe ff 00 00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        const std::string text(c.units, 'x');
        const std::string bytes = stored(text);
        // Each byte takes two digits and a space, except the last: "ff fe ff 00" has 11
        // characters, and (11 + 1) / 3 = 4 bytes.
        const std::size_t prefixLength = (c.prefix.size() + 1) / 3;
        EXPECT_EQ(hex(bytes.substr(0, prefixLength)), c.prefix);
        EXPECT_EQ(bytes.size(), prefixLength + 2 * c.units);

        ArchiveReader reader(bytes);
        // Filled beforehand, so the case of length 0 proves that reading replaces the old text.
        std::string back = "old";
        reader.io(back);
        EXPECT_EQ(back, text);
        EXPECT_TRUE(reader.atEnd());
    }
}

TEST(Archive, TextLengthCountsUtf16Units) {
    // Four characters of the basic plane, then one outside it (a surrogate pair).
    EXPECT_EQ(hex(stored("钻孔灌注")), "ff fe ff 04 bb 94 54 5b 4c 70 e8 6c");
    // One character outside the basic plane counts as two units, d83d and de00, each stored low
    // byte first.
    EXPECT_EQ(hex(stored("\U0001F600")), "ff fe ff 02 3d d8 00 de");

    for (const std::string text : {"钻孔灌注", "Ⅰ", "\U0001F600"}) {
        const std::string bytes = stored(text);
        ArchiveReader reader(bytes);
        std::string back;
        reader.io(back);
        EXPECT_EQ(back, text);
    }
}

TEST(Archive, NarrowTextIsReadAsGbk) {
    struct Case {
        std::string hexBytes;
        std::string text;
    };
    // Without the wide marker the length counts bytes, not characters: 04 covers two characters of
    // two bytes each.
    const Case cases[] = {
        {"03 61 62 63", "abc"},
        {"04 b9 ab c2 b7", "公路"},
        {"00", ""},
        {"ff 03 00 61 62 63", "abc"},  // 16-bit length form without the marker
        {"ff ff ff 02 00 00 00 61 62", "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hexBytes);
        const std::string bytes = bytesFromHex(c.hexBytes);
        ArchiveReader reader(bytes);
        std::string back;
        reader.io(back);
        EXPECT_EQ(back, c.text);
        EXPECT_TRUE(reader.atEnd());
    }
}

TEST(Archive, ItemsPastTheEndThrow) {
    const std::string three = bytesFromHex("01 02 03");
    ArchiveReader reader(three);
    std::int32_t value = 7;
    try {
        reader.io(value);
        FAIL();
    } catch (const ArchiveError& e) {
        EXPECT_EQ(e.what(), std::string(msg::kArchiveTruncated));
    }
    // Four bytes were wanted and three were there: a failed read takes none of them and leaves the
    // target as it was.
    EXPECT_EQ(value, 7);
    EXPECT_EQ(reader.position(), 0u);
}

TEST(Archive, TextCutAtEveryByteThrows) {
    const std::string whole = stored("钻孔 and a longer tail past the length byte");
    // Stops short of the whole size, since the uncut text is valid. Cut 0 is the empty stream,
    // which must fail too.
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        expectFailure(std::string_view(whole).substr(0, cut), msg::kArchiveTruncated);
    }
}

TEST(Archive, DamagedLengthAllocatesNoMoreThanTheStream) {
    const std::string fixture = hexFixture("archive/text_length_past_end.hex");
    ASSERT_EQ(fixture.size(), 16u);
    AllocationWatch watch;
    expectFailure(fixture, msg::kArchiveTruncated);
    // The bound is above the 16 bytes of the stream because the watch also sees the helper's own
    // small strings.
    EXPECT_LE(watch.largest(), 1024u);

    // The 64-bit length form, and lengths just one unit beyond the bytes.
    for (const std::string hexBytes :
         {"ff fe ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff 7f 41 00", "ff fe ff 02 41 00",
          "05 61 62 63 64", "ff fe ff ff 00 01 41 00"}) {
        SCOPED_TRACE(hexBytes);
        const std::string bytes = bytesFromHex(hexBytes);
        // Opened after the bytes are decoded, to leave that out of the measure. It clears the
        // record shared with the outer watch, whose result therefore has to be read before this
        // loop.
        AllocationWatch inner;
        expectFailure(bytes, msg::kArchiveTruncated);
        EXPECT_LE(inner.largest(), 1024u);
    }
}

TEST(Archive, SecondWideMarkerIsRefused) {
    // Reported as bad text, not as a truncated stream, so the two kinds of damage stay
    // distinguishable by message.
    expectFailure(hexFixture("archive/text_second_wide_marker.hex"), msg::kArchiveBadText);
}
