/*
 * Converts text to int, float to int, int to Roman numerals and UTF-8 to GBK, and defines the two
 * program-wide title texts. The conversions share no state; StrToInt passes its text through
 * WideToAnsi before reading the number.
 */
#include "model/helpers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/messages.h"
#include "platform/numbers.h"
#include "platform/text_codec.h"

const std::string g_strAppTitle(msg::kProductTitle);
std::string g_strUntitled(msg::kUntitled);

int StrToInt(std::string_view text, int& value) {
    const long long number = platform::leadingInteger(WideToAnsi(text));
    value = static_cast<int>(std::clamp<long long>(number, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
    return 1;
}

int RoundToInt(float x) {
    // Values beyond the int range cannot be rounded to an int; they saturate.
    constexpr float kLimit = 2147483520.0f;  // largest float below 2^31
    // The negated comparison also catches NaN, for which every comparison is false; casting it to
    // int further down would be undefined.
    if (!(x < kLimit)) return std::isnan(x) ? 0 : std::numeric_limits<int>::max();
    if (!(x > -kLimit)) return std::numeric_limits<int>::min();
    const float whole = std::trunc(x);
    const float fraction = x - whole;
    // Adding 1 cannot overflow: floats of 2^23 and more have no fraction.
    return static_cast<int>(whole) + (fraction >= 0.5f ? 1 : 0);
}

std::string WideToAnsi(std::string_view text) { return platform::utf8ToGbk(text); }

bool IntToRoman(int n, std::string& out) {
    if (n < 0 || n > 1000) return false;
    static constexpr std::array<std::pair<int, const char*>, 13> kNumerals = {{
        {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"},
        {50, "L"}, {40, "XL"}, {10, "X"}, {9, "IX"}, {5, "V"}, {4, "IV"}, {1, "I"},
    }};
    std::string roman;
    for (const auto& [value, letters] : kNumerals) {
        // Subtractive pairs are entries of their own, so taking the largest value that fits is
        // enough: 944 gives CM, XL, IV.
        while (n >= value) {
            roman += letters;
            n -= value;
        }
    }
    out = std::move(roman);
    return true;
}
