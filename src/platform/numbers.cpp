/*
 * Turns numbers into text and text into numbers under a fixed "C" locale, either by switching the
 * calling thread for the length of a call or by handing the locale to strtod_l and strtoll_l.
 * Typed text goes through a longer path: full-width characters become ASCII, blanks are trimmed,
 * decimal marks are counted, the one mark becomes a point, and a character filter runs before the
 * strict parse. That order matters, since each step relies on the form the previous one left. The
 * only shared state is the locale object, made on first use and kept for the life of the process.
 */
#include "platform/numbers.h"

#include <locale.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <span>

namespace platform {

namespace {

// A C locale created once; uselocale() switches only the calling thread.
locale_t cLocale() {
    static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

// Holds the thread in the C locale for a scope. The destructor puts back what uselocale returned,
// so formatC restores the caller's locale on its early return too.
class ScopedCLocale {
public:
    ScopedCLocale() : m_previous(uselocale(cLocale())) {}
    ~ScopedCLocale() { uselocale(m_previous); }

private:
    locale_t m_previous;
};

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r' ||
                             text.front() == '\n'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                             text.back() == '\n'))
        text.remove_suffix(1);
    // The result still points into the caller's characters, so they must outlive it.
    return text;
}

}  // namespace

std::string formatC(const char* format, ...) {
    ScopedCLocale scoped;
    va_list args;
    va_start(args, format);
    char small[256];
    // vsnprintf uses up the list it is given, so the measuring pass works on a copy and `args`
    // stays fresh for a second pass.
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    std::string out;
    if (needed < 0) {
        va_end(args);
        return out;
    }
    // `needed` leaves out the terminating zero: 255 characters still fit in `small`, while 256
    // take the second pass.
    if (static_cast<size_t>(needed) < sizeof small) {
        out.assign(small, static_cast<size_t>(needed));
    } else {
        // One extra byte gives vsnprintf room for its terminator; the later resize drops it again.
        out.resize(static_cast<size_t>(needed) + 1);
        std::vsnprintf(out.data(), out.size(), format, args);
        out.resize(static_cast<size_t>(needed));
    }
    va_end(args);
    return out;
}

double leadingDouble(std::string_view text) {
    // A view need not end in a zero byte, which strtod_l requires.
    const std::string copy(text);
    return strtod_l(copy.c_str(), nullptr, cLocale());
}

long long leadingInteger(std::string_view text) {
    const std::string copy(text);
    return strtoll_l(copy.c_str(), nullptr, 10, cLocale());
}

std::optional<double> parseDouble(std::string_view text) {
    const std::string copy(trim(text));
    if (copy.empty()) return std::nullopt;
    char* end = nullptr;
    const double value = strtod_l(copy.c_str(), &end, cLocale());
    // The parse must consume the whole copy: "12abc" stops after 2 of 5 characters and is refused.
    // Overflow is not refused here: "1e999" comes back as infinity, which readTypedNumber relies
    // on.
    if (end != copy.c_str() + copy.size()) return std::nullopt;
    return value;
}

std::optional<long long> parseInteger(std::string_view text) {
    const std::string copy(trim(text));
    if (copy.empty()) return std::nullopt;
    char* end = nullptr;
    // strtoll_l sets errno only on failure, so an ERANGE left by an earlier call would otherwise
    // reject a good number.
    errno = 0;
    const long long value = strtoll_l(copy.c_str(), &end, 10, cLocale());
    if (end != copy.c_str() + copy.size() || errno == ERANGE) return std::nullopt;
    return value;
}

namespace {

// The marks a decimal point is typed as: the point, the comma, and the full
// stops and comma of an input method's Chinese punctuation ("12。5").
constexpr std::string_view kDecimalMarks[] = {".", ",", "\u3002", "\uFF0E", "\uFF0C"};

}  // namespace

std::string withDecimalPoint(std::string_view typed) {
    std::string text(typed);
    if (text.find('.') != std::string::npos) return text;
    size_t at = std::string::npos, length = 0;
    // The point is skipped, being known absent. A mark not found gives npos, which is never below
    // `at`, so the earliest mark wins: "1,2。3" becomes "1.2。3".
    for (const std::string_view mark : std::span(kDecimalMarks).subspan(1))
        if (const size_t found = text.find(mark); found < at) {
            at = found;
            length = mark.size();
        }
    if (at != std::string::npos) text.replace(at, length, ".");
    return text;
}

namespace {

// UTF-8 forms of the full-width characters a number may be typed with, and
// what they stand for.
struct FullWidth {
    std::string_view form;
    char ascii;
};
constexpr FullWidth kFullWidth[] = {
    {"\uFF10", '0'}, {"\uFF11", '1'}, {"\uFF12", '2'}, {"\uFF13", '3'}, {"\uFF14", '4'},
    {"\uFF15", '5'}, {"\uFF16", '6'}, {"\uFF17", '7'}, {"\uFF18", '8'}, {"\uFF19", '9'},
    {"\uFF0B", '+'}, {"\uFF0D", '-'}, {"\uFF0E", '.'}, {"\uFF0C", ','}, {"\uFF45", 'e'},
    {"\uFF25", 'E'}, {"\u3000", ' '},
};

bool hasNonZeroDigit(std::string_view mantissa) {
    return mantissa.find_first_of("123456789") != std::string_view::npos;
}

}  // namespace

std::string withAsciiDigits(std::string_view typed) {
    std::string text;
    // Each replacement shrinks three bytes to one, so the result never outgrows the input.
    text.reserve(typed.size());
    while (!typed.empty()) {
        const auto match =
            std::find_if(std::begin(kFullWidth), std::end(kFullWidth),
                         [&](const FullWidth& f) { return typed.starts_with(f.form); });
        // Copying single bytes cannot cause a false match later, because every form starts with a
        // UTF-8 lead byte, which never occurs inside another character.
        if (match == std::end(kFullWidth)) {
            text += typed.front();
            typed.remove_prefix(1);
        } else {
            text += match->ascii;
            typed.remove_prefix(match->form.size());
        }
    }
    return text;
}

TypedNumberReading readTypedNumber(std::string_view typed) {
    constexpr TypedNumberReading kNoNumber{TypedReading::NoNumber};
    const std::string ascii = withAsciiDigits(typed);
    const std::string_view text = trim(ascii);
    int marks = 0;
    for (const std::string_view mark : kDecimalMarks)
        for (size_t at = text.find(mark); at != std::string_view::npos;
             at = text.find(mark, at + mark.size()))
            ++marks;
    if (marks > 1) return kNoNumber;
    const std::string read = withDecimalPoint(text);
    // strtod would also take "inf", "nan" and hexadecimal numbers.
    for (const char c : read)
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.' &&
            c != 'e' && c != 'E')
            return kNoNumber;
    const std::optional<double> number = parseDouble(read);
    if (!number) return kNoNumber;
    if (!std::isfinite(*number)) return {TypedReading::OutOfRange};
    // Only the part before the exponent is examined: "0e5" is a true zero, whereas "1e-400" has
    // the digit 1 there and is out of range.
    if (*number == 0.0) {
        // Digits other than 0 that read as 0 went below the smallest double.
        if (hasNonZeroDigit(std::string_view(read).substr(0, read.find_first_of("eE"))))
            return {TypedReading::OutOfRange};
        return {TypedReading::Number, 0.0};  // "-0" is 0
    }
    return {TypedReading::Number, *number};
}

std::optional<double> parseTypedNumber(std::string_view typed) {
    const TypedNumberReading number = readTypedNumber(typed);
    if (number.reading != TypedReading::Number) return std::nullopt;
    return number.value;
}

}  // namespace platform
