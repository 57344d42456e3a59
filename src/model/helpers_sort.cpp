// Orders of file-name lists: plain code-unit order and natural order.
#include <algorithm>

#include "model/helpers.h"
#include "platform/text_codec.h"

namespace {

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Compares two runs of decimal digits by value, however long they are:
// negative, zero or positive as a is smaller, equal or greater.
int compareDigitRuns(std::u16string_view a, std::u16string_view b) {
    const auto significant = [](std::u16string_view run) {
        // A run of zeros only becomes empty, so "0" and "000" are equal and smaller than every
        // other number.
        const std::size_t first = run.find_first_not_of(u'0');
        return first == std::u16string_view::npos ? std::u16string_view() : run.substr(first);
    };
    const std::u16string_view x = significant(a), y = significant(b);
    // Without leading zeros the longer run is the larger number, and runs of equal length order
    // the same by character as by value. "0123" against "99" is three digits against two, so
    // greater. Nothing is converted to an integer, so no length overflows.
    if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
    const int order = x.compare(y);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

std::size_t digitRunEnd(std::u16string_view text, std::size_t from) {
    while (from < text.size() && isDigit(text[from])) ++from;
    return from;
}

// End of the run of digits or of other characters that starts at `from`.
std::size_t runEnd(std::u16string_view text, std::size_t from) {
    // `from` must be inside the text. The result is then at least one past it, which keeps the
    // loop in CompareFileNames moving.
    const bool digits = isDigit(text[from]);
    while (from < text.size() && isDigit(text[from]) == digits) ++from;
    return from;
}

}  // namespace

bool CompareNatural(std::string_view a8, std::string_view b8) {
    const std::u16string a = platform::utf8ToUtf16(a8), b = platform::utf8ToUtf16(b8);
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            const std::size_t aEnd = digitRunEnd(a, i), bEnd = digitRunEnd(b, j);
            const std::u16string_view aRun(a.data() + i, aEnd - i), bRun(b.data() + j, bEnd - j);
            const int order = compareDigitRuns(aRun, bRun);
            // The order is descending, so the larger number comes first.
            if (order != 0) return order > 0;
            // Equal values with different zero counts: the shorter run goes first, "a1" before
            // "a01". SortStringsNatural reverses this into "a01", "a1".
            if (aRun.size() != bRun.size()) return aRun.size() < bRun.size();
            i = aEnd;
            j = bEnd;
            continue;
        }
        if (a[i] != b[j]) return a[i] > b[j];
        ++i;
        ++j;
    }
    // One name is now the beginning of the other, and the longer goes first. Identical names give
    // false both ways, as std::stable_sort requires of its comparison.
    return a.size() > b.size();
}

void SortStrings(std::vector<std::string>& texts) {
    std::stable_sort(texts.begin(), texts.end(), [](const std::string& a, const std::string& b) {
        // Code units differ from UTF-8 byte order for characters beyond U+FFFF: their surrogates
        // sort before U+E000 to U+FFFF.
        return platform::utf8ToUtf16(a) < platform::utf8ToUtf16(b);
    });
}

void SortStringsNatural(std::vector<std::string>& texts) {
    std::stable_sort(texts.begin(), texts.end(),
                     [](const std::string& a, const std::string& b) { return CompareNatural(a, b); });
    // CompareNatural sorts descending, so reversing gives ascending order. Names that tie there
    // have the same UTF-16 text, so swapping them does not disturb the order.
    std::reverse(texts.begin(), texts.end());
}

bool CompareFileNames(std::string_view a8, std::string_view b8) {
    const std::u16string a = platform::utf8ToUtf16(a8), b = platform::utf8ToUtf16(b8);
    // An empty name has no first character to classify, so it is settled here: it precedes any
    // other name, and two empty ones tie.
    if (a.empty() || b.empty()) return a.empty() && !b.empty();
    if (isDigit(a[0]) != isDigit(b[0])) return isDigit(a[0]);
    // Both start with the same kind of run, so the runs pair up kind by kind.
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const std::size_t aEnd = runEnd(a, i), bEnd = runEnd(b, j);
        const std::u16string_view aRun(a.data() + i, aEnd - i), bRun(b.data() + j, bEnd - j);
        if (isDigit(a[i])) {
            const int order = compareDigitRuns(aRun, bRun);
            // Equal values do not decide, even with different zero counts; the next runs do:
            // "a01b" precedes "a1c" because of "b" and "c".
            if (order != 0) return order < 0;
        } else if (aRun != bRun) {
            return aRun < bRun;
        }
        i = aEnd;
        j = bEnd;
    }
    // When both names end together the answer is false either way round, which makes them
    // equivalent for the sort.
    return i == a.size() && j < b.size();
}

void SortFileNames(std::vector<std::string>& names) {
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return CompareFileNames(a, b);
    });
}
