/*
 * Runs two tables of texts through StrToFloatChecked and ReadTypedNumber. Each row gets a new
 * RecordingPort and a value preset to -99, so a refusal shows in the result, the untouched value
 * and the recorded message together. In these rows the first reader takes a leading number, gives
 * 0 where there is none and refuses by length alone. The second wants the whole text to be one
 * number that a float can hold, and picks its message by which of the two fails.
 */
#include "document/number_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/messages.h"
#include "support/recording_port.h"

TEST(NumberInput, StrToFloatCheckedRefusesTextsOf120Characters) {
    struct Case {
        std::string text;
        int result;
        float value;  // -99 stands for "left unchanged"
    };
    // 4 characters and 115 zeros make 119, the longest text accepted here; one more zero in the
    // second row makes 120, which is refused.
    const std::string digits119 = "12.5" + std::string(115, '0');
    // 120 characters in 358 bytes. The row cut to 301 bytes keeps 101 characters and is read as 1,
    // which a limit on bytes would refuse.
    const std::string chinese120 = "1" + [] {
        std::string s;
        for (int i = 0; i < 119; ++i) s += "数";
        return s;
    }();
    const Case cases[] = {
        {digits119, 1, 12.5f},
        {digits119 + "0", -1, -99.0f},
        {chinese120, -1, -99.0f},  // characters are counted, not bytes
        {chinese120.substr(0, 1 + 3 * 100), 1, 1.0f},
        {"12.5abc", 1, 12.5f},
        {"abc", 1, 0.0f},
        {"  -3.25e2x", 1, -325.0f},
        {"", 1, 0.0f},
        {"1e999", 1, std::numeric_limits<float>::infinity()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20));
        RecordingPort port;
        float value = -99.0f;
        EXPECT_EQ(StrToFloatChecked(value, c.text, port), c.result);
        EXPECT_FLOAT_EQ(value, c.value);
        if (c.result == -1) {
            // ASSERT ends the test here on a mismatch, since messages[0] is read below and must
            // exist.
            ASSERT_EQ(port.messages, std::vector<std::string>{std::string(msg::kNumberOutOfRange)});
            EXPECT_EQ(port.captions, std::vector<std::string>{"ERROR"});
            EXPECT_EQ(port.messages[0], "您所输入的数据严重超出范围！程序将记录上次有效的数据");
        } else {
            EXPECT_TRUE(port.messages.empty());
        }
    }
}

TEST(NumberInput, ATypedNumberIsReadAsMeantOrRefusedWithItsMessage) {
    struct Case {
        std::string text;
        bool read;
        float value;  // -99 stands for "left unchanged"
        std::string_view message;
    };
    // A lone comma is a decimal point, so "48,5" gives 48.5; a second comma, or a point beside it,
    // makes the text no number.
    const Case cases[] = {
        {"48,5", true, 48.5f, {}},
        {" 1200 ", true, 1200.0f, {}},
        {"abc", false, -99.0f, msg::kEnterNumber},
        {"", false, -99.0f, msg::kEnterNumber},
        {"1.234,5", false, -99.0f, msg::kEnterNumber},
        {"1,2,3", false, -99.0f, msg::kEnterNumber},
        {"1e39", false, -99.0f, msg::kTypedNumberOutOfRange},  // a double, beyond any float
        {std::string(40, '9'), false, -99.0f, msg::kTypedNumberOutOfRange},
        {"1e-400", false, -99.0f, msg::kTypedNumberOutOfRange},  // not 0
        {"1e-50", false, -99.0f, msg::kTypedNumberOutOfRange},   // a double, 0 as a float
        {"-1e-40", false, -99.0f, msg::kTypedNumberOutOfRange},  // a float, with fewer digits
        {"1e400", false, -99.0f, msg::kTypedNumberOutOfRange},
        // The ends the range message names.
        {"1.18e-38", true, 1.18e-38f, {}},
        {"-3.40e38", true, -3.40e38f, {}},
        {"-0", true, 0.0f, {}},
        {"\uFF11\uFF12\uFF0E\uFF15", true, 12.5f, {}},  // full-width, as input methods type
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RecordingPort port;
        float value = -99.0f;
        EXPECT_EQ(ReadTypedNumber(value, c.text, port), c.read);
        EXPECT_FLOAT_EQ(value, c.value);
        if (c.read) {
            EXPECT_TRUE(port.messages.empty());
            // EXPECT_FLOAT_EQ takes -0 and 0 as equal, so the sign needs its own check.
            if (value == 0.0f) {
                EXPECT_FALSE(std::signbit(value));  // "-0" is not kept as "-0.00"
            }
        } else {
            EXPECT_EQ(port.messages, std::vector<std::string>{std::string(c.message)});
            EXPECT_TRUE(port.captions.empty());  // under the program's own title
        }
    }
}
