#include "platform/text_codec.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(TextCodec, GbkRoundTripOfChineseAndRomanClasses) {
    const std::string text = "桩号 Ⅰ类 Ⅱ Ⅲ Ⅳ 声波透射";
    const std::string gbk = utf8ToGbk(text);
    EXPECT_NE(gbk, text);
    EXPECT_EQ(gbkToUtf8(gbk), text);
}

TEST(TextCodec, CutOffLeadByteBecomesReplacement) {
    std::string gbk = utf8ToGbk("桩");
    ASSERT_EQ(gbk.size(), 2u);
    EXPECT_EQ(gbkToUtf8(gbk.substr(0, 1)), "\xEF\xBF\xBD");
    EXPECT_EQ(gbkToUtf8("ab" + gbk.substr(0, 1)), "ab\xEF\xBF\xBD");
}

TEST(TextCodec, UnmappableCharacterBecomesOneQuestionMark) { EXPECT_EQ(utf8ToGbk("a😀b"), "a?b"); }

TEST(TextCodec, LowerCasingTouchesOnlyAsciiLetters) {
    // "乙" is 0xD2 0xD2 in GBK; a GBK character whose trail byte is in A-Z
    // must survive a lower-casing of the decoded text.
    EXPECT_EQ(asciiLower("ABC桩Z"), "abc桩z");
    EXPECT_EQ(asciiUpper("abc桩z"), "ABC桩Z");
}

TEST(TextCodec, Utf16RoundTripAndCharacterCounts) {
    const std::string text = "a桩😀";
    EXPECT_EQ(utf8ToUtf16(text).size(), 4u);
    EXPECT_EQ(utf16ToUtf8(utf8ToUtf16(text)), text);
    EXPECT_EQ(utf8Length(text), 3u);
    EXPECT_EQ(utf8Left(text, 2), "a桩");
    EXPECT_EQ(utf8Left(text, 9), text);
}

// Zip member names are told apart by this: the GBK bytes of most Chinese
// names are no well-formed UTF-8.
TEST(TextCodec, Utf8IsToldFromGbk) {
    for (const char* valid : {"", "P1.CHS", "桩1.CHS", "\xF0\x9F\x98\x80"})
        EXPECT_TRUE(platform::isValidUtf8(valid)) << valid;
    const std::string gbk = platform::utf8ToGbk("声波1.CHS");
    for (const std::string& invalid :
         {gbk, std::string("\xE6\xA1"), std::string("\xC0\xAF"), std::string("\xED\xA0\x80"),
          std::string("\xF4\x90\x80\x80"), std::string("\x80")})
        EXPECT_FALSE(platform::isValidUtf8(invalid));
}
