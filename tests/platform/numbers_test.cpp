// Number text in the C library's locale of the test run (scripts/test runs
// every test a second time under a German locale, with a decimal comma), and
// numbers as users type them.
#include "platform/numbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <optional>

using namespace platform;

class LocaleNumbers : public testing::Test {
protected:
    void SetUp() override { std::setlocale(LC_ALL, ""); }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(LocaleNumbers, FormattingUsesADecimalPoint) {
    EXPECT_EQ(formatC("%8.2f|%d|%.3f", 12.5, 7, -0.0005), "   12.50|7|-0.001");
}

TEST_F(LocaleNumbers, ParsingUsesADecimalPoint) {
    EXPECT_DOUBLE_EQ(leadingDouble("  12.5abc"), 12.5);
    EXPECT_DOUBLE_EQ(leadingDouble("abc"), 0.0);
    EXPECT_EQ(leadingInteger(" 42x"), 42);
    EXPECT_EQ(parseDouble(" 3.25 "), 3.25);
    EXPECT_FALSE(parseDouble("3,25").has_value());
    EXPECT_FALSE(parseDouble("").has_value());
    EXPECT_EQ(parseInteger("-17"), -17);
    EXPECT_FALSE(parseInteger("1.5").has_value());
}

TEST(TypedNumbers, ADecimalCommaIsReadAsThePoint) {
    struct Case {
        const char* typed;
        const char* read;
    };
    const Case cases[] = {
        {"48,50", "48.50"},            // the comma of a German desktop's habit
        {" -0,5", " -0.5"},            // blanks and sign stay for the reader
        {"48.50", "48.50"},            // a point stays
        {"12", "12"},                  // a whole number stays
        {"1,2,3", "1.2,3"},            // only the first comma can be the decimal one
        {"1.5,2", "1.5,2"},            // with a point typed, a comma ends the number
        {"48\u300250", "48.50"},       // Chinese punctuation's full stop
        {"48\uFF0E50", "48.50"},       // the full-width full stop
        {"-0\uFF0C5", "-0.5"},         // the full-width comma
        {"1\u30022,3", "1.2,3"},       // the first mark counts
        {"1.5\u30022", "1.5\u30022"},  // with a point typed, nothing changes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(withDecimalPoint(c.typed), c.read);
    }
    EXPECT_EQ(parseDouble(withDecimalPoint("48,50")), 48.5);
}

TEST(TypedNumbers, ANumberIsReadAsMeantOrNotAtAll) {
    struct Case {
        const char* typed;
        std::optional<double> read;
    };
    const Case cases[] = {
        {"48.5", 48.5},
        {" 48,5 ", 48.5},
        {"-0,25", -0.25},
        {"1200", 1200.0},
        {"1e3", 1000.0},
        {"12\u30025", 12.5},
        {".5", 0.5},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"-", std::nullopt},
        {"12abc", std::nullopt},
        {"1.234,5", std::nullopt},  // a thousands separator, German style
        {"1,234.5", std::nullopt},  // and English style
        {"1,2,3", std::nullopt},    // two marks
        {"1.2.3", std::nullopt},
        {"12\u30025,0", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"0x10", std::nullopt},
        {"1e999", std::nullopt},   // beyond any double
        {"1e-400", std::nullopt},  // below the smallest, not 0
        // what a Chinese input method types: full-width digits, signs,
        // point, comma, exponent and blank
        {"\uFF11\uFF12", 12.0},
        {"\uFF0D\uFF10\uFF0E\uFF15", -0.5},
        {"\uFF0B\uFF14\uFF18\uFF0C\uFF15", 48.5},
        {"\uFF11\uFF45\uFF13", 1000.0},
        {"\uFF11\uFF25\uFF0D\uFF13", 0.001},
        {"\u3000\uFF17\u3000", 7.0},
        {"\uFF11\uFF0C\uFF12\uFF0C\uFF13", std::nullopt},  // two marks still
        {"\uFF41\uFF42\uFF43", std::nullopt},              // full-width letters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(parseTypedNumber(c.typed), c.read);
    }
}

TEST(TypedNumbers, ANumberBeyondWhatADoubleHoldsIsOutOfRangeNotNoNumber) {
    const struct {
        const char* typed;
        TypedReading reading;
    } cases[] = {
        {"1e999", TypedReading::OutOfRange},  {"-1e999", TypedReading::OutOfRange},
        {"1e-400", TypedReading::OutOfRange}, {"-0.5e-400", TypedReading::OutOfRange},
        {"0e-400", TypedReading::Number},     {"0.000", TypedReading::Number},
        {"abc", TypedReading::NoNumber},      {"1,2,3", TypedReading::NoNumber},
        {"", TypedReading::NoNumber},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(readTypedNumber(c.typed).reading, c.reading);
    }
}

TEST(TypedNumbers, ZeroIsReadWithoutItsSign) {
    for (const char* typed : {"-0", "-0.00", "-0,0", "-0e5", "\uFF0D\uFF10"}) {
        SCOPED_TRACE(typed);
        const std::optional<double> read = parseTypedNumber(typed);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, 0.0);
        EXPECT_FALSE(std::signbit(*read));  // would be written "-0.00"
    }
}
