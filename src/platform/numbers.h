#pragma once
// Locale-free number text: every number the program writes or parses passes
// through here, so a user locale with a decimal comma changes nothing.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// printf-style formatting in the C locale.
std::string formatC(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Parses the longest leading number of `text` after leading blanks, as the C
// runtime's atof/atoi do (an empty or non-numeric text gives 0).
double leadingDouble(std::string_view text);
long long leadingInteger(std::string_view text);

// Parses the whole text (surrounding blanks allowed); nullopt when anything
// else is left over or nothing is a number.
std::optional<double> parseDouble(std::string_view text);
std::optional<long long> parseInteger(std::string_view text);

// A number as a user typed it into a field: a decimal comma, typed from the
// habit of a desktop whose locale writes one, becomes the point, so that
// "48,50" reads 48.5 and not 48; so does the full stop or comma of Chinese
// punctuation ("48。50"), typed with the input method's punctuation on. Only
// the first such mark counts. A text that holds a point is left as it is (a
// comma there ends the number, as before). The text is UTF-8.
std::string withDecimalPoint(std::string_view typed);

// The full-width digits, signs, points, commas, exponent letters and blank
// that a Chinese input method types ("\uFF11\uFF12" for "12") as their ASCII
// counterparts; everything else as it is. The text is UTF-8.
std::string withAsciiDigits(std::string_view typed);

// What a text typed into a number field reads as.
enum class TypedReading {
    Number,      // `value` holds it
    NoNumber,    // nothing to read as one number
    OutOfRange,  // a number, but beyond the double range ("1e999") or so
                 // small that it would read as 0 ("1e-400")
};
struct TypedNumberReading {
    TypedReading reading;
    double value = 0.0;
};
// A number typed into a field, read as the user means it: blanks around it,
// a sign, digits (full-width ones too), at most one decimal mark (the point,
// or a mark withDecimalPoint reads as one), an exponent. No number for
// anything else: an empty text, letters, a thousands separator ("1.234,5",
// "1,234.5"), two marks ("1,2,3"). A zero is read without its sign ("-0" is
// 0).
TypedNumberReading readTypedNumber(std::string_view typed);
// The number of readTypedNumber; none for no number and one out of range.
std::optional<double> parseTypedNumber(std::string_view typed);

}  // namespace platform
