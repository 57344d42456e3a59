#include "platform/numbers.h"

#include <locale.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <span>

namespace platform {

namespace {

// A C locale created once; uselocale() switches only the calling thread.
locale_t cLocale() {
    static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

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
    return text;
}

}  // namespace

std::string formatC(const char* format, ...) {
    ScopedCLocale scoped;
    va_list args;
    va_start(args, format);
    char small[256];
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    std::string out;
    if (needed < 0) {
        va_end(args);
        return out;
    }
    if (static_cast<size_t>(needed) < sizeof small) {
        out.assign(small, static_cast<size_t>(needed));
    } else {
        out.resize(static_cast<size_t>(needed) + 1);
        std::vsnprintf(out.data(), out.size(), format, args);
        out.resize(static_cast<size_t>(needed));
    }
    va_end(args);
    return out;
}

double leadingDouble(std::string_view text) {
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
    if (end != copy.c_str() + copy.size()) return std::nullopt;
    return value;
}

std::optional<long long> parseInteger(std::string_view text) {
    const std::string copy(trim(text));
    if (copy.empty()) return std::nullopt;
    char* end = nullptr;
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
    for (const std::string_view mark : std::span(kDecimalMarks).subspan(1))
        if (const size_t found = text.find(mark); found < at) {
            at = found;
            length = mark.size();
        }
    if (at != std::string::npos) text.replace(at, length, ".");
    return text;
}

std::optional<double> parseTypedNumber(std::string_view typed) {
    const std::string_view text = trim(typed);
    int marks = 0;
    for (const std::string_view mark : kDecimalMarks)
        for (size_t at = text.find(mark); at != std::string_view::npos;
             at = text.find(mark, at + mark.size()))
            ++marks;
    if (marks > 1) return std::nullopt;
    const std::string read = withDecimalPoint(text);
    // strtod would also take "inf", "nan" and hexadecimal numbers.
    for (const char c : read)
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.' &&
            c != 'e' && c != 'E')
            return std::nullopt;
    const std::optional<double> number = parseDouble(read);
    if (!number || !std::isfinite(*number)) return std::nullopt;
    return number;
}

}  // namespace platform
