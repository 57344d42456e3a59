// The upload packets byte by byte: the worked dumps of the end and picture
// packets, the fixed lengths, trailers and kind bytes of all eight packets,
// text fields, wave chunks, picture parts and the derived values.
#include "upload/upload_packets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/helpers.h"
#include "platform/message_format.h"

namespace {

// The first word of each line is the decimal offset and is read only to be dropped; the rest are
// parsed base 16. A blank line, such as the one right after the raw string opens, has no words and
// adds no bytes.
std::vector<std::uint8_t> FromHex(const std::string& dump) {
    std::vector<std::uint8_t> bytes;
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string offset;
        words >> offset;
        for (std::string word; words >> word;)
            bytes.push_back(static_cast<std::uint8_t>(std::stoi(word, nullptr, 16)));
    }
    return bytes;
}

// Fields sit at odd offsets such as 207, so the bytes are copied out instead of read through a
// cast pointer. The copy keeps the host's byte order, so the expected values hold on a
// little-endian machine.
float F32At(const PacketBuffer& b, int at) {
    float value;
    std::memcpy(&value, b.data() + at, 4);
    return value;
}
std::int32_t I32At(const PacketBuffer& b, int at) {
    std::int32_t value;
    std::memcpy(&value, b.data() + at, 4);
    return value;
}
// Joins the low byte first, whatever the host's own order.
std::uint16_t U16At(const PacketBuffer& b, int at) { return b[at] | (b[at + 1] << 8); }
// Takes exactly the given width, NULs and blanks included, so an expected text with a NUL inside
// needs its own explicit length.
std::string Text(const PacketBuffer& b, int at, int width) {
    return std::string(reinterpret_cast<const char*>(b.data() + at), static_cast<size_t>(width));
}

// A pile of three sections (1-2, 1-3, 2-3 in slots 0..2) with `points` points
// deepest first from `deepest` m, 0.5 m apart, each with a wave counting up.
struct Pile {
    PileHeaderRecord header;
    std::array<std::unique_ptr<CSamList>, kSectionCount> sections;

    explicit Pile(int points = 3, float deepest = 25.0f, int samples = 512) {
        header.m_strPileNo = "P12";
        const int tubes[3][2] = {{0, 1}, {0, 2}, {1, 2}};
        // Each slot gets a section object, so no pointer is null. Only the first three are marked
        // shown below; the others come out as placeholders such as 1*4.
        for (int s = 0; s < kSectionCount; ++s) sections[s] = std::make_unique<CSamList>();
        for (int s = 0; s < 3; ++s) {
            CSamList& section = *sections[s];
            section.m_bShown = true;
            // Tubes are counted from zero here and from one in the packets: {0, 1} is written as
            // 1-2.
            section.m_nTube1 = tubes[s][0];
            section.m_nTube2 = tubes[s][1];
            section.m_nSamples = samples;
            section.m_fSampleInterval = 0.4f;
            for (int i = 0; i < points; ++i) {
                std::vector<std::uint16_t> wave(static_cast<size_t>(samples));
                // Below 4096 a sample's value equals its index, so a test can tell from a value
                // alone which sample was copied.
                for (int j = 0; j < samples; ++j) wave[j] = static_cast<std::uint16_t>(j % 4096);
                // With the defaults, points 0, 1 and 2 lie at 25.0, 24.5 and 24.0 m.
                const float depth = deepest - 0.5f * i;
                // Both depths are equal, which makes the point level. The values with i in them
                // differ from point to point, so a packet shows which point it was filled from:
                // point 2 has 52, 62 and 82.
                section.AppendNode(std::make_unique<CSamNode>(wave.data(), samples, depth, depth,
                                                              0.8f, 2.0f, 10.0f, 50 + i, 0, 0,
                                                              60 + i, 80.0f + i));
            }
        }
    }

    // The source holds the address of this pile's header and plain pointers to its sections, so
    // the pile must outlive any use of the packets. A chained call on a temporary Pile works
    // because the temporary lasts to the end of the full expression. The extension of the path
    // decides between the raw and the result kind byte.
    UploadPackets Packets(const std::string& path = "D:\\data\\P12.CHP") const {
        UploadPacketSource source{"TKZ-MW7L", "201304161817", path, &header, {}};
        for (int s = 0; s < kSectionCount; ++s) source.sections[s] = sections[s].get();
        return UploadPackets(source);
    }
};

}  // namespace

// The length 161 is a1 at bytes 3 and 7, the kind byte at 119 is 0a for a result file, and bytes
// 132 to 135 hold 25.0, the depth of the deepest point, as a little-endian float.
TEST(UploadPackets, EndPacketMatchesTheWorkedDump) {
    const std::vector<std::uint8_t> expected = FromHex(R"(
0000  54 4b 5a a1 00 00 00 a1 00 00 00 30 30 32 0e 54
0016  4b 5a 2d 4d 57 37 4c 00 20 20 20 20 20 20 20 20
0032  20 20 20 20 20 20 20 32 30 31 33 30 34 31 36 31
0048  38 31 37 00 20 20 20 20 20 20 20 20 20 20 20 50
0064  31 32 00 20 20 20 20 20 20 20 20 20 20 20 20 31
0080  2d 32 2c 31 2d 33 2c 32 2d 33 2c 31 2a 34 2c 32
0096  2a 34 2c 33 2a 34 2c 31 2a 35 2c 32 2a 35 2c 33
0112  2a 35 2c 34 2a 35 2c 0a 01 00 00 00 00 00 00 00
0128  00 00 00 00 00 00 c8 41 2a 2a 2a 00 00 00 00 00
0144  00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 46
0160  36
)");
    PacketBuffer buffer{};
    const int length = Pile().Packets().BuildEndPacket(buffer);
    ASSERT_EQ(length, 161);
    EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + length), expected);
}

// Here the two length fields differ: byte 3 holds the whole length, 0x63 or 99, and byte 7 only
// the 5 picture bytes. Those start at byte 92, so the 'F' falls on 97 and the sum on 98.
TEST(UploadPackets, PicturePacketMatchesTheWorkedDump) {
    const std::vector<std::uint8_t> expected = FromHex(R"(
0000  54 4b 5a 63 00 00 00 05 00 00 00 30 30 32 af 54
0016  4b 5a 2d 4d 57 37 4c 00 20 20 20 20 20 20 20 20
0032  20 20 20 20 20 20 20 32 30 31 33 30 34 31 36 31
0048  38 31 37 00 20 20 20 20 20 20 20 20 20 20 20 50
0064  31 32 00 20 20 20 20 20 20 20 20 20 20 20 20 0a
0080  31 2d 32 00 00 00 00 00 01 00 00 00 89 50 4e 47
0096  0d 46 20
)");
    const std::uint8_t part[] = {0x89, 0x50, 0x4E, 0x47, 0x0D};
    PacketBuffer buffer{};
    const int length = Pile().Packets().BuildPicturePacket(buffer, 0, part, 5, 0);
    ASSERT_EQ(length, 99);
    EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + length), expected);
}

// Length, both length fields, type, kind byte (raw / result), 'F' and the
// 8-bit sum of every packet, and the section list of the worked example.
TEST(UploadPackets, EveryPacketHasItsLengthTypeKindAndTrailer) {
    const Pile pile;
    const std::uint8_t part[388] = {};
    struct Case {
        const char* name;
        // The rawKind is what the kind byte holds for a raw file; a result file is expected to
        // hold 10 more, so the wave packet has 2 or 12.
        int length, type, kindAt, rawKind;
        std::function<int(const UploadPackets&, PacketBuffer&)> build;
    };
    const std::vector<Case> cases = {
        {"pile head", 285, 11, 119, 0, [](auto& p, auto& b) { return p.BuildPileHeadPacket(b); }},
        {"section head", 484, 11, 119, 0,
         [](auto& p, auto& b) { return p.BuildSectionHeadPacket(b); }},
        {"data table", 410, 12, 119, 1,
         [](auto& p, auto& b) { return p.BuildDataTablePacket(b, 1); }},
        {"criteria", 306, 12, 119, 7, [](auto& p, auto& b) { return p.BuildCriteriaPacket(b, 0); }},
        {"defects", 336, 12, 119, 8, [](auto& p, auto& b) { return p.BuildDefectPacket(b, 1); }},
        {"wave", 427, 12, 119, 2, [](auto& p, auto& b) { return p.BuildWavePacket(b, 0, 1, 2); }},
        {"picture", 94 + 388, 175, 79, 0,
         [&](auto& p, auto& b) { return p.BuildPicturePacket(b, 2, part, 388, 3); }},
        {"end", 161, 14, 119, 0, [](auto& p, auto& b) { return p.BuildEndPacket(b); }},
    };
    for (const Case& c : cases) {
        for (const bool raw : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (raw ? " raw" : " result"));
            // The raw path is in lower case on purpose: the extension must count in any case.
            const UploadPackets packets = pile.Packets(raw ? "/piles/P12.ct" : "/piles/P12.CHP");
            PacketBuffer b{};
            const int length = c.build(packets, b);
            ASSERT_EQ(length, c.length);
            EXPECT_EQ(Text(b, 0, 3), "TKZ");
            EXPECT_EQ(I32At(b, 3), length);
            // A picture packet has 92 bytes before its data and 2 after, hence 94; the other
            // packets repeat their full length here.
            EXPECT_EQ(I32At(b, 7), c.type == 175 ? length - 94 : length);
            EXPECT_EQ(Text(b, 11, 3), "002");
            EXPECT_EQ(b[14], c.type);
            EXPECT_EQ(b[c.kindAt], c.rawKind + (raw ? 0 : 10));
            EXPECT_EQ(b[length - 2], 'F');
            unsigned sum = 0;
            // The sum takes in the 'F' but not itself, and keeps only its low 8 bits.
            for (int i = 0; i < length - 1; ++i) sum += b[i];
            EXPECT_EQ(b[length - 1], sum % 256);
            // The picture packet has its kind byte at 79, where the other packets start their list
            // of sections.
            if (c.type != 175) {
                EXPECT_EQ(Text(b, 79, 40), "1-2,1-3,2-3,1*4,2*4,3*4,1*5,2*5,3*5,4*5,");
            }
        }
    }
}

TEST(UploadPackets, ChecksumMovesWithAnyByteBeforeIt) {
    PacketBuffer b{};
    const Pile pile;
    const int length = pile.Packets().BuildEndPacket(b);
    const std::uint8_t before = b[length - 1];
    // A tester number one letter higher (byte 20: 'W' -> 'X') adds 1.
    UploadPacketSource source{"TKZ-MX7L", "201304161817", "P12.CHP", &pile.header, {}};
    for (int s = 0; s < kSectionCount; ++s) source.sections[s] = pile.sections[s].get();
    PacketBuffer changed{};
    // This path has no folder, unlike the default one, but the same stem and extension, so the
    // tester number is the only difference that reaches the bytes.
    UploadPackets(source).BuildEndPacket(changed);
    // The cast lets the expected value wrap from 255 to 0, as the 8-bit sum does.
    EXPECT_EQ(changed[length - 1], static_cast<std::uint8_t>(before + 1));
}

TEST(UploadPackets, TextFieldsFillBlankAndEndWithOneNulOnlyWhenShort) {
    struct Case {
        int width;
        std::string text;
        std::vector<std::uint8_t> expected;
    };
    const std::vector<Case> cases = {
        {12, "TKZ-MW7L", {'T', 'K', 'Z', '-', 'M', 'W', '7', 'L', 0, ' ', ' ', ' '}},
        {3, "1-2", {'1', '-', '2'}},
        // 测试 is B2 E2 CA D4: the second character does not fit whole and the rest stays blank.
        {3, "测试", {0xB2, 0xE2, ' '}},
        {4, "测试", {0xB2, 0xE2, 0xCA, 0xD4}},
        {6, "测试", {0xB2, 0xE2, 0xCA, 0xD4, 0, ' '}},
        // Conversion stops at the first character GBK cannot hold.
        {6,
         "A\xF0\x9F\x98\x80"
         "B",
         {'A', 0, ' ', ' ', ' ', ' '}},
        {5, "", {0, ' ', ' ', ' ', ' '}},
        {4, "剖面号", {0xC6, 0xCA, 0xC3, 0xE6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The 0xEE filling appears in no expected field, so a byte that ToGbkField left unwritten
        // would show.
        std::vector<std::uint8_t> field(static_cast<size_t>(c.width), 0xEE);
        // The result is the width of the field, not the length of the text, even when the text is
        // cut.
        EXPECT_EQ(ToGbkField(c.width, field.data(), c.text), c.width);
        EXPECT_EQ(field, c.expected);
    }
    // A serial number of exactly 24 bytes fills its field with no NUL.
    const std::string serial(24, '9');
    Pile pile;
    UploadPacketSource source{"TKZ-MW7L", serial, "P12.CHP", &pile.header, {}};
    // The section slots of this source stay null, so the end packet must also build without any
    // section.
    PacketBuffer b{};
    UploadPackets(source).BuildEndPacket(b);
    EXPECT_EQ(Text(b, 39, 24), serial);
    // The serial number's field covers bytes 39 to 62; the next one must start right behind it,
    // not overwritten by a NUL.
    EXPECT_EQ(b[63], 'P');
}

TEST(UploadPackets, DatesAreOleAutomationDays) {
    // Days are counted from 1899-12-30, so 1899-12-31 is day 1. The separators may be dashes, dots
    // or the Chinese date characters, and month and day need no leading zero.
    EXPECT_EQ(OleDateOf("2017-10-09"), 43017.0);
    EXPECT_EQ(OleDateOf("2017.10.09"), 43017.0);
    EXPECT_EQ(OleDateOf("2017年10月9日"), 43017.0);
    EXPECT_EQ(OleDateOf("1899-12-31"), 1.0);
    const CalendarDate today = TodayDate();
    // A text without a date falls back to today instead of to zero or an error.
    EXPECT_EQ(OleDateOf("no date"),
              OleDateOf(std::to_string(today.year) + "-" + std::to_string(today.month) + "-" +
                        std::to_string(today.day)));

    Pile pile;
    pile.header.m_strDate = "2017-10-09";
    pile.header.m_strPourDate = "2017-09-10";
    PacketBuffer b{};
    pile.Packets().BuildPileHeadPacket(b);
    // These are the bytes of the double 43017.0, low byte first. The test date is expected twice,
    // at 123 and at 131, ahead of the pour date at 139.
    const std::uint8_t testDate[8] = {0, 0, 0, 0, 0x20, 0x01, 0xE5, 0x40};
    EXPECT_EQ(std::memcmp(b.data() + 123, testDate, 8), 0);
    EXPECT_EQ(std::memcmp(b.data() + 131, testDate, 8), 0);
    double pour;
    std::memcpy(&pour, b.data() + 139, 8);
    // From 10 September to 9 October is 29 days.
    EXPECT_EQ(pour, 43017.0 - 29);
}

TEST(UploadPackets, PileHeadCarriesTheRecordInItsUnits) {
    Pile pile;
    PileHeaderRecord& h = pile.header;
    h.m_nStandard = 4;
    h.m_fPointSpacing = 0.25f;
    h.m_fTubeVelocity = 5900.0f;
    h.m_nTubeCount = 3;
    h.m_nAzimuth = 45;
    h.m_fDiameter = 1800.0f;  // mm
    PacketBuffer b{};
    // The file is named A1 while the pile number stays P12, which shows that the field at 147
    // takes the file's stem. The backslashes must be split as folders on any platform.
    pile.Packets("C:\\piles\\A1.CHP").BuildPileHeadPacket(b);
    EXPECT_EQ(b[120], 1);  // level measurement only
    EXPECT_EQ(b[121], 1);
    EXPECT_EQ(b[122], 4);
    EXPECT_EQ(Text(b, 147, 3), std::string("A1\0", 3));
    EXPECT_EQ(F32At(b, 207), 1.8f);  // the server takes metres
    // The point spacing goes from 0.25 m to 250 mm, and the tube velocity below from 5900 to 5.9.
    EXPECT_EQ(F32At(b, 215), 250.0f);
    EXPECT_EQ(I32At(b, 219), 3);
    EXPECT_EQ(I32At(b, 223), 3);  // present sections
    EXPECT_FLOAT_EQ(F32At(b, 245), 5.9f);
    EXPECT_EQ(I32At(b, 261), 45);
    for (int i = 273; i < 283; ++i) EXPECT_EQ(b[i], 0);
    EXPECT_EQ(pile.Packets("/x/P12.CT").FileStem(), "P12");
    // Only the last extension is taken off, and a dot in a folder's name does not count.
    EXPECT_EQ(pile.Packets("/x/a.b/P12.tar.CHP").FileStem(), "P12.tar");
}

TEST(UploadPackets, SectionHeadSlotsCarryPresentSectionsAndPlaceholders) {
    Pile pile;
    pile.sections[1]->m_fSpacing = 0.75f;
    pile.sections[1]->m_fHighPass = 20.0f;
    pile.sections[2]->m_bShown = false;
    PacketBuffer b{};
    pile.Packets().BuildSectionHeadPacket(b);
    // Hiding the third section leaves two present, but its slot keeps its place, with a star in
    // the name and zeros behind it.
    EXPECT_EQ(b[121], 2);
    // Slots are 35 bytes wide from byte 122, so slot 1 starts at 157 and the tenth at 437.
    EXPECT_EQ(Text(b, 122 + 35, 3), "1-3");
    EXPECT_EQ(F32At(b, 122 + 35 + 11), 750.0f);
    EXPECT_EQ(F32At(b, 122 + 35 + 27), 20.0f);
    EXPECT_EQ(Text(b, 122 + 70, 3), "2*3");
    for (int i = 122 + 70 + 3; i < 122 + 105; ++i) EXPECT_EQ(b[i], 0);
    EXPECT_EQ(Text(b, 122 + 9 * 35, 3), "4*5");
}

TEST(UploadPackets, DataRowsFillPointsAndLeavePlaceholdersPastASectionsEnd) {
    Pile pile;
    pile.sections[1]->m_nodes.pop_back();  // slot 1 has 2 points, the others 3
    pile.sections[0]->m_nodes[2]->m_fDelay = -1.0f;
    const UploadPackets packets = pile.Packets();
    // The longest section sets the number of rows, so the shorter slot 1 does not cut off the
    // third row.
    EXPECT_EQ(packets.Rows(), 3);
    PacketBuffer b{};
    packets.BuildDataTablePacket(b, 2);
    // The row is passed from zero and sent from one: row 2 goes as 3.
    EXPECT_EQ(I32At(b, 120), 3);
    EXPECT_EQ(F32At(b, 124), 24.0f);
    EXPECT_EQ(Text(b, 128, 3), "1-2");
    EXPECT_EQ(F32At(b, 128 + 7), 0.0f);  // a delay of -1 gives no time
    // Each slot takes 27 bytes from 128: a 3-byte name and 24 bytes of values, all zero where the
    // section has no point in this row.
    EXPECT_EQ(Text(b, 128 + 27, 3), "1*3");
    for (int i = 128 + 30; i < 128 + 54; ++i) EXPECT_EQ(b[i], 0);
    EXPECT_EQ(Text(b, 128 + 54, 3), "2-3");
    // The time is the point's sample number times the sampling interval plus its delay: 52 * 0.4 +
    // 10 = 30.8.
    EXPECT_FLOAT_EQ(F32At(b, 128 + 54 + 7), 52 * 0.4f + 10.0f);
    EXPECT_EQ(F32At(b, 128 + 54 + 11), 82.0f);
}

TEST(UploadPackets, WaveChunksCarry128SamplesWithRunningNumbers) {
    const Pile small(2, 25.0f, 512);
    const Pile large(2, 25.0f, 1024);
    EXPECT_EQ(small.Packets().ChunksPerPoint(0), 4);
    EXPECT_EQ(large.Packets().ChunksPerPoint(0), 8);
    PacketBuffer b{};
    large.Packets().BuildWavePacket(b, 1, 2, 4);
    EXPECT_EQ(I32At(b, 120), 5);
    // The running number counts all ten slots of every row, present or not: 8 chunks * (10 slots *
    // row 1 + slot 2) + chunk 4, plus 1, gives 101.
    EXPECT_EQ(I32At(b, 124), 8 * (10 * 1 + 2) + 4 + 1);
    EXPECT_EQ(F32At(b, 128), 24.5f);
    EXPECT_EQ(Text(b, 132, 3), "2-3");
    EXPECT_EQ(I32At(b, 151), 51);
    EXPECT_EQ(I32At(b, 155), 61);
    EXPECT_EQ(U16At(b, 159), 512);  // chunk 4 carries samples 512..639
    // A chunk's last sample is its 127th after the first, 254 bytes further on.
    EXPECT_EQ(U16At(b, 159 + 254), 639);

    // Samples past the section's length give 0; a row past the points gives
    // the placeholder and zeros.
    Pile cut(2, 25.0f, 512);
    // The stored wave still has 512 samples, so the zero expected below comes from the section's
    // count, not from the end of the data.
    cut.sections[0]->m_nSamples = 200;
    cut.Packets().BuildWavePacket(b, 0, 0, 1);
    // Chunk 1 starts at sample 128, so place 71 holds sample 199, the last within the 200, and
    // place 72 would be sample 200.
    EXPECT_EQ(U16At(b, 159 + 2 * 71), 199);
    EXPECT_EQ(U16At(b, 159 + 2 * 72), 0);
    small.Packets().BuildWavePacket(b, 2, 0, 0);
    EXPECT_EQ(Text(b, 132, 3), "1*2");
    // The buffer still holds the packet built before, so these zeros also show that the builder
    // clears what it does not fill.
    for (int i = 135; i < 415; ++i) EXPECT_EQ(b[i], 0);
}

TEST(UploadPackets, PicturesGoIn388ByteParts) {
    // 776 is exactly two parts of 388; one byte more needs a third, so the count rounds up.
    EXPECT_EQ(UploadPackets::PictureParts(776), 2);
    EXPECT_EQ(UploadPackets::PictureParts(777), 3);
    EXPECT_EQ(UploadPackets::PictureParts(1), 1);
}

TEST(UploadPackets, TestModeFollowsTheLastObliqueSection) {
    Pile pile;
    EXPECT_EQ(pile.Packets().TestMode(), 0);
    // Slot 0: an oblique point, the next at another transmitter depth.
    pile.sections[0]->m_nodes[0]->m_fDestDepth = 24.0f;
    EXPECT_EQ(pile.Packets().TestMode(), 1);
    // Slot 2: a fan, two receiver depths at one transmitter depth.
    pile.sections[2]->m_nodes[0]->m_fDestDepth = 24.0f;
    // Points 0 and 1 now share the transmitter depth 25.0 with receivers at 24.0 and 24.5. Slot 0
    // alone would still give 1; the later slot 2 decides.
    pile.sections[2]->m_nodes[1]->m_fSourDepth = 25.0f;
    EXPECT_EQ(pile.Packets().TestMode(), 2);
    // The last point never counts.
    Pile last;
    // Point 2 is the last of three, so even 24.0 m against 1.0 m leaves the mode level.
    last.sections[1]->m_nodes[2]->m_fDestDepth = 1.0f;
    EXPECT_EQ(last.Packets().TestMode(), 0);
}

TEST(UploadPackets, CriteriaAndDefectSlotsFollowTheirSectionsByPosition) {
    Pile pile;
    pile.sections[1]->m_fVavg = 4.25f;
    pile.sections[1]->m_nLevel = 0x102;
    pile.sections[1]->m_fDefect[5] = 7.5f;
    // Slot 0 must stay empty in its place; slot 1 may not move up into it.
    pile.sections[0]->m_bShown = false;
    PacketBuffer b{};
    pile.Packets().BuildCriteriaPacket(b, 0);
    for (int i = 124; i < 124 + 34; ++i) EXPECT_EQ(b[i], 0);
    EXPECT_EQ(F32At(b, 124 + 34), 4.25f);
    // One byte carries the level, so only the low 8 bits of 0x102 are sent.
    EXPECT_EQ(b[124 + 34 + 16], 0x02);
    pile.Packets().BuildDefectPacket(b, 0);
    // Defect slots are 40 bytes wide. An entry the test leaves alone reads -1, while entry 5, 20
    // bytes in, carries the 7.5 set above.
    EXPECT_EQ(F32At(b, 124 + 40), -1.0f);
    EXPECT_EQ(F32At(b, 124 + 40 + 20), 7.5f);
    pile.Packets().BuildCriteriaPacket(b, 1);
    EXPECT_EQ(I32At(b, 120), 2);
    // None of the pile's three sections belongs to the second criteria packet, so all its slots
    // are zero, even in a buffer that was used before.
    for (int i = 124; i < 304; ++i) EXPECT_EQ(b[i], 0);
}

TEST(UploadMessages, PlacesAreFilledInOrder) {
    // The double percent sign comes out as a single one and takes no argument; 100.0 / 3 is
    // rounded to 33.33.
    EXPECT_EQ(FormatMessage("正在发送%s文件数据表深度为%.2fm的数据包(已完成%.2f%%)",
                            {std::string_view("A1.CHP"), 12.5, 100.0 / 3}),
              "正在发送A1.CHP文件数据表深度为12.50m的数据包(已完成33.33%)");
    EXPECT_EQ(FormatMessage("剖面%d-%d", {1, 3}), "剖面1-3");
    // A place whose argument is of the wrong type, as the double for %d here, stays as written,
    // and so does the %s after it.
    EXPECT_EQ(FormatMessage("%d and %s", {2.0}), "%d and %s");
}
