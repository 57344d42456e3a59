// Dates typed in the three forms the test records use.
#include <chrono>
#include <ctime>

#include "model/helpers.h"

namespace {

CalendarDate makeDate(int year, int month, int day) {
    // The numbers are kept even when the date is refused, so a caller has to look at `valid`
    // before using them.
    CalendarDate date{year, month, day, false};
    // The calendar type holds years up to 32767; years outside 1..9999 are
    // no test date anyway.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return date;
    const std::chrono::year_month_day ymd{std::chrono::year(year),
                                          std::chrono::month(static_cast<unsigned>(month)),
                                          std::chrono::day(static_cast<unsigned>(day))};
    // The range test above lets 2023-02-29 through; ok() knows month lengths and leap years and
    // turns it down.
    date.valid = ymd.ok();
    return date;
}

// StrToInt reports no failure, so a part without a number goes unnoticed here; the range test in
// makeDate judges whatever value comes back.
int numberIn(std::string_view text) {
    int value = 0;
    StrToInt(text, value);
    return value;
}

// "Y<sep>M<sep>D": sets the date when the text holds the separator twice.
void applySeparatedForm(std::string_view text, std::string_view separator, CalendarDate& date) {
    const std::size_t first = text.find(separator);
    if (first == std::string_view::npos) return;
    const std::string_view rest = text.substr(first + separator.size());
    const std::size_t second = rest.find(separator);
    if (second == std::string_view::npos) return;
    // The day part is all the text after the second separator, and only its leading number counts:
    // "2017-10-10 08:30" still gives day 10. The whole date is replaced, even by one that makeDate
    // marks invalid.
    date = makeDate(numberIn(text.substr(0, first)), numberIn(rest.substr(0, second)),
                    numberIn(rest.substr(second + separator.size())));
}

// "Y年M月D日", the closing 日 optional.
void applyChineseForm(std::string_view text, CalendarDate& date) {
    static constexpr std::string_view kYear = "年", kMonth = "月", kDay = "日";
    const std::size_t yearAt = text.find(kYear);
    if (yearAt == std::string_view::npos) return;
    // Offsets count UTF-8 bytes, so the search moves on by the sign's full length. The month sign
    // is looked for only after the year sign.
    const std::string_view rest = text.substr(yearAt + kYear.size());
    const std::size_t monthAt = rest.find(kMonth);
    if (monthAt == std::string_view::npos) return;
    const std::string_view dayText = rest.substr(monthAt + kMonth.size());
    const std::size_t dayAt = dayText.find(kDay);
    date = makeDate(numberIn(text.substr(0, yearAt)), numberIn(rest.substr(0, monthAt)),
                    numberIn(dayAt == std::string_view::npos ? dayText : dayText.substr(0, dayAt)));
}

}  // namespace

CalendarDate TodayDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // std::tm counts years from 1900 and months from 0.
    return makeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

// The order of the calls is the precedence. "2017-10-10 1.2.3" first gives 10 October; the dot
// form then reads 2017, 2 and 3 and replaces it with 3 February. When no form applies, `today`
// comes back with its own `valid`, so that flag does not tell whether anything was parsed.
CalendarDate ParseDateString(std::string_view text, const CalendarDate& today) {
    CalendarDate date = today;
    applySeparatedForm(text, "-", date);
    applySeparatedForm(text, ".", date);
    applyChineseForm(text, date);
    return date;
}

CalendarDate ParseDateString(std::string_view text) { return ParseDateString(text, TodayDate()); }

std::string DateWithoutTime(std::string_view text) {
    // Blanks: ASCII space and tab, and the full-width space (U+3000).
    constexpr std::string_view kFullWidthSpace = "\xE3\x80\x80";
    // Gives the width in bytes of the blank at `at`, or 0 for none, so the caller can step over it
    // whole. `at` must lie inside the text.
    auto blankAt = [&](size_t at) {
        if (text[at] == ' ' || text[at] == '\t') return size_t{1};
        return text.substr(at, kFullWidthSpace.size()) == kFullWidthSpace ? kFullWidthSpace.size()
                                                                          : size_t{0};
    };
    size_t start = 0;
    while (start < text.size())
        if (const size_t blank = blankAt(start)) {
            start += blank;
        } else {
            break;
        }
    size_t end = start;
    while (end < text.size() && blankAt(end) == 0) ++end;
    // A text that is empty or all blanks leaves start and end at its size, which substr accepts,
    // and gives an empty result.
    return std::string(text.substr(start, end - start));
}
