#pragma once
// Rules shared by every reader and writer of the keyword text format: the
// text is GBK with CR LF line ends, keys and column headers are found in the
// lower-cased text, values lose every blank, numbers are read as the C
// runtime's atoi/atof read them and written in the C locale.
#include <string>
#include <string_view>

class CCrsHlFile;

// Placeholder of a key line that carries nothing, and of an unset cell.
inline constexpr std::string_view kPlaceholderLine = "TEMP     :********";
inline constexpr std::string_view kUnsetCell = "********";
// Cell of a reserved (unused) column.
inline constexpr std::string_view kTempCell = "    TEMP";

// A DatLen of 5121 stands for 512.
inline int normalizedDatLen(int samples) { return samples == 5121 ? 512 : samples; }
inline bool isStandardSampleCount(int samples) { return samples == 512 || samples == 1024; }

// The bytes of a keyword text as UTF-16: NUL bytes become blanks, GBK (read
// as GB18030) is decoded; bytes that do not decode become U+FFFD.
std::u16string decodeKeywordText(std::string_view bytes);

// A table cell of `width` characters: `value` in the printf `format` (as
// "%8.2f"); a value too long for the cell is written in the shortest
// exponent form that fits, which the readers take back as a number, so a
// row never outgrows its fixed width.
std::string realCell(const char* format, double value, int width);
// The same for an integer ("%8d"): a value too long is clamped to the
// widest one that fits.
std::string intCell(const char* format, long long value, int width);

// atoi of a value text (out-of-range values are clamped to int).
int keywordInt(std::string_view value);
// atof of a value text, rounded to float.
float keywordFloat(std::string_view value);

// Cell text: `width` characters from `position` of the lower-cased text
// (fewer at its end, none beyond), blanks removed. Characters outside ASCII
// become 0x7F, which ends any number.
std::string cellText(std::u16string_view lowerText, long long position, int width);

// One cell found by the column lookup: its text position (-1 when the
// header text does not occur) and its text.
struct ColumnCell {
    int position = -1;
    std::string value;
};
ColumnCell columnCell(const CCrsHlFile& file, int stride, int row, int width,
                      std::string_view header);
