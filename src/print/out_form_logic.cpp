/*
 * Turns form input into standards, section lists, dates and refusal texts with free functions that
 * keep no state of their own; PushRecent alone changes an argument. A number field's text goes
 * through RefusalOfField first, and the reason it returns selects the wording in RefusalMessage or
 * DropTextQuestion. Header dates and quoted field texts are both shortened by FirstCharacters,
 * which counts characters, not bytes.
 */
#include "print/out_form_logic.h"

#include <algorithm>
#include <cmath>

#include "document/number_input.h"
#include "platform/messages.h"

namespace outform {

namespace {

// Rows are indexed by display choice. Unused places hold -1 and must stay at the end of a row,
// because DisplaySections returns the leading part.
constexpr int kChoiceSections[9][6] = {
    {0, 2, 4, 7, 9, 13},      {0, 1, 6, -1, -1, -1},  {2, 3, 11, -1, -1, -1},
    {7, 8, 12, -1, -1, -1},   {4, 5, 15, -1, -1, -1}, {9, 10, 16, -1, -1, -1},
    {13, 14, 17, -1, -1, -1}, {1, 3, 5, 8, 10, 14},   {6, 11, 12, 15, 16, 17}};
// Rows 7 and 8 of kChoiceSections joined in that order; a change to one table has to be made in
// the other.
constexpr int kObliqueSections[12] = {1, 3, 5, 8, 10, 14, 6, 11, 12, 15, 16, 17};

// Cuts a UTF-8 text after `count` characters.
std::string_view FirstCharacters(std::string_view text, size_t count) {
    size_t at = 0;
    for (size_t seen = 0; at < text.size() && seen < count; ++seen) {
        // Steps over the lead byte, then over its continuation bytes (10xxxxxx), so a character is
        // never split: the 9 characters of "2009年3月5日" take 15 bytes and all stay.
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    }
    return text.substr(0, at);
}

// Characters of a refused text the question shows.
constexpr size_t kShownTextLength = 20;

}  // namespace

int StandardOfItem(int item) {
    return item >= 0 && item < 10 ? kStandardOfItem[static_cast<size_t>(item)] : 0;
}

int ItemOfStandard(int standard) {
    // 0 is not in the table, so the "no item" answer of StandardOfItem comes back as -1.
    const auto found = std::find(kStandardOfItem.begin(), kStandardOfItem.end(), standard);
    return found == kStandardOfItem.end() ? -1 : static_cast<int>(found - kStandardOfItem.begin());
}

void PushRecent(std::array<std::string, 10>& list, const std::string& text) {
    int found = -1;
    for (int k = 0; k < 10; ++k)
        if (list[static_cast<size_t>(k)] == text) found = k;
    // Dropping the copy first keeps the entry that the shift would lose.
    if (found >= 0 && found <= 8)
        std::move(list.begin() + found + 1, list.end(), list.begin() + found);
    // Runs from the back because the ranges overlap. With the text found at 3, entries 4..9 first
    // moved to 3..8; this shift returns them to 4..9 and moves 0..2 to 1..3.
    std::move_backward(list.begin(), list.end() - 1, list.end());
    list[0] = text;
}

std::string FormatDateText(const CalendarDate& date) {
    if (!date.valid) return "-1--1--1";
    return std::to_string(date.year) + "-" + std::to_string(date.month) + "-" +
           std::to_string(date.day);
}

std::optional<CalendarDate> ParseHeaderDate(std::string_view text) {
    // Parsed against an impossible "today": only a form found in the text
    // can make the result valid.
    const CalendarDate date = ParseDateString(FirstCharacters(text, 10), CalendarDate{});
    if (!date.valid) return std::nullopt;
    return date;
}

std::span<const int> DisplaySections(int mode, int choice) {
    if (mode == 1 || mode == 2) return kObliqueSections;
    if (mode != 0 || choice < 0 || choice > 8) return {};
    const int* row = kChoiceSections[choice];
    // Choice 1 holds {0, 1, 6, -1, -1, -1}, so three sections are returned. The span points into
    // the constant table and stays valid after the call.
    const size_t count =
        static_cast<size_t>(std::count_if(row, row + 6, [](int s) { return s >= 0; }));
    return {row, count};
}

FieldRefusal RefusalOfField(std::string_view text, bool wholeMillimetres) {
    switch (RefusalOf(text)) {
        case NumberRefusal::NotANumber: return FieldRefusal::NotANumber;
        case NumberRefusal::OutOfRange: return FieldRefusal::OutOfRange;
        case NumberRefusal::None: break;
    }
    if (!wholeMillimetres) return FieldRefusal::None;
    const float number = TypedNumber(text).value_or(0.0f);
    // Tested before the range, so 0.8 is refused as not whole rather than as under 20.
    if (std::trunc(number) != number) return FieldRefusal::NotWhole;
    // What the data files' diameter rule reads as metres.
    constexpr float kSmallestMillimetres = 20.0f;
    // 19 is refused, 20 passes, and so does 0.
    return number != 0.0f && number < kSmallestMillimetres ? FieldRefusal::UnderMetreRange
                                                           : FieldRefusal::None;
}

std::string RefusalMessage(std::string_view caption, FieldRefusal why) {
    // None has no wording of its own and would give the "enter a number" text, so callers test for
    // it first.
    const std::string_view refusal = why == FieldRefusal::NotWhole ? msg::kEnterInteger
                                     : why == FieldRefusal::UnderMetreRange
                                         ? msg::kEnterDiameterMillimetres
                                     : why == FieldRefusal::OutOfRange ? msg::kTypedNumberOutOfRange
                                                                       : msg::kEnterNumber;
    return std::string(caption) + std::string(msg::kFieldRefusalSeparator) + std::string(refusal);
}

std::string DropTextQuestion(std::string_view caption, std::string_view text, FieldRefusal why) {
    const std::string_view shown = FirstCharacters(text, kShownTextLength);
    const std::string_view reason = why == FieldRefusal::NotWhole ? msg::kFieldTextNotInteger
                                    : why == FieldRefusal::UnderMetreRange
                                        ? msg::kFieldTextUnderMetreRange
                                    : why == FieldRefusal::OutOfRange ? msg::kFieldTextOutOfRange
                                                                      : msg::kFieldTextNotNumber;
    // The shown text is a prefix, so it has fewer bytes exactly when something was cut: 21
    // characters give 20 and the ellipsis, 20 give none.
    return std::string(msg::kFieldTextBefore) + std::string(caption) +
           std::string(msg::kFieldTextMiddle) + std::string(shown) +
           (shown.size() < text.size() ? "…" : "") + std::string(reason) +
           std::string(msg::kAskDropFieldText);
}

}  // namespace outform
