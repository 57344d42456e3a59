// The suite name starts with "Locale" so that the test script runs it a
// second time under a German locale (decimal comma).
#include "platform/numbers.h"

#include <gtest/gtest.h>

#include <clocale>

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
