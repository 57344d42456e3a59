/*
 * Decodes raw keyword bytes to UTF-16, formats numbers into fixed-width cells and takes cells back
 * out by position. On the way in, columnCell finds a header in the lower-cased text, steps down by
 * a fixed stride and lets cellText cut the cell, whose text keywordInt or keywordFloat can then
 * convert. The functions share no state; what ties them together is that cells and rows keep their
 * exact widths.
 */
#include "files/keyword_text.h"

#include <algorithm>
#include <limits>

#include "files/crs_hl_file.h"
#include "platform/numbers.h"
#include "platform/text_codec.h"

namespace {

// The ray table finds its Delay column through the Gain header before it.
constexpr std::string_view kShiftedHeader = "   gain   dela";
constexpr int kShiftedHeaderOffset = 8;

}  // namespace

std::u16string decodeKeywordText(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    // CR and LF never occur inside a GBK or GB18030 character, so lines can
    // be decoded one by one; pure ASCII lines (the tables) are widened as is.
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        end = end == std::string_view::npos ? bytes.size() : end + 1;
        const std::string_view line = bytes.substr(start, end - start);
        const bool ascii = std::all_of(line.begin(), line.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (ascii) {
            for (char c : line) out.push_back(c == '\0' ? u' ' : static_cast<char16_t>(c));
        } else {
            std::string copy(line);
            // A blank in place of each NUL, rather than its removal, keeps the characters after it
            // in their columns.
            std::replace(copy.begin(), copy.end(), '\0', ' ');
            out += platform::utf8ToUtf16(platform::gbkToUtf8(copy));
        }
        start = end;
    }
    return out;
}

std::string realCell(const char* format, double value, int width) {
    std::string cell = platform::formatC(format, value);
    // Precision falls until the cell fits: 123456.789 as "%8.2f" takes 9 characters, and 7
    // significant digits then give "123456.8", which takes 8.
    for (int digits = width - 1; static_cast<int>(cell.size()) > width && digits > 0; --digits)
        cell = platform::formatC("%*.*g", width, digits, value);
    return cell;
}

std::string intCell(const char* format, long long value, int width) {
    // For width 8 this reaches 10000000, so the range is -9999999 to 99999999: the minus sign
    // costs one digit. The cast to int needs a width of 9 or less.
    long long widest = 1;
    for (int i = 0; i < width - 1; ++i) widest *= 10;
    const long long clamped = std::clamp(value, -(widest - 1), widest * 10 - 1);
    return platform::formatC(format, static_cast<int>(clamped));
}

int keywordInt(std::string_view value) {
    const long long number = platform::leadingInteger(value);
    return static_cast<int>(std::clamp<long long>(number, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

float keywordFloat(std::string_view value) {
    return static_cast<float>(platform::leadingDouble(value));
}

std::string cellText(std::u16string_view lowerText, long long position, int width) {
    std::string out;
    if (position < 0 || width <= 0 || position >= static_cast<long long>(lowerText.size()))
        return out;
    const std::u16string_view cell =
        lowerText.substr(static_cast<size_t>(position), static_cast<size_t>(width));
    for (char16_t c : cell) {
        // Blanks inside the cell go too, so "1 2" becomes "12".
        if (c == u' ') continue;
        out.push_back(c < 0x80 ? static_cast<char>(c) : '\x7f');
    }
    return out;
}

ColumnCell columnCell(const CCrsHlFile& file, int stride, int row, int width,
                      std::string_view header) {
    ColumnCell cell;
    const int headerPosition = file.FindLower(header);
    if (headerPosition < 0) return cell;
    // Row 0 is the line after the header, hence the + 1; the stride has to count the line end as
    // well.
    long long position = headerPosition + (static_cast<long long>(row) + 1) * stride;
    if (platform::asciiLower(header) == kShiftedHeader) position += kShiftedHeaderOffset;
    cell.value = cellText(file.m_strTextLower, position, width);
    cell.position = static_cast<int>(std::clamp<long long>(position, 0, std::numeric_limits<int>::max()));
    return cell;
}
