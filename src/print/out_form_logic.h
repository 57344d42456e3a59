#pragma once
// What the output form decides without its widgets: the standard list, the
// recent-entry lists, the header dates, the sections each display choice of
// a CT pile shows, the tested length of a section, and what its number
// fields refuse.
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "model/helpers.h"

class CVeltorDoc;

namespace outform {

// The standard list's entries in list order, and the standard each selects.
inline constexpr std::array<std::string_view, 10> kStandardItems = {
    "CECS 21:2000",      "DGJ08-218-2003",
    "JGJ106-2014",       "JGJ106-2003",
    "JTG/T F81-01-2004", "SJG09-2015",
    "TB 10218-2008",     "DBJ 15-60-2008",
    "DGJ32/TJ142-2012",  "DBJ 15-60-2008-地下连续墙"};
inline constexpr std::array<int, 10> kStandardOfItem = {6, 1, 2, 9, 3, 4, 5, 7, 8, 10};
// The standard of list item `item`, 0 for no item.
int StandardOfItem(int item);
// The list item of `standard` 1..10, -1 for any other value.
int ItemOfStandard(int standard);

// Puts `text` at the top of a recent list: a copy further down goes, the
// last entry drops out, the list keeps ten texts.
void PushRecent(std::array<std::string, 10>& list, const std::string& text);

// Year, month and day without leading zeros joined by "-"; an invalid date
// gives "-1--1--1".
std::string FormatDateText(const CalendarDate& date);
// The date a header text names ("2009-01-01 10:00", "2009.1.1",
// "2009年3月5日"), or nothing when no form of it gives a valid date. The text
// is cut to its first ten characters first.
std::optional<CalendarDate> ParseHeaderDate(std::string_view text);

// The display modes and the display choices of a CT pile.
inline constexpr std::array<std::string_view, 3> kDisplayModes = {"声速声幅曲线", "投影图-全画图",
                                                                  "投影图-疑似缺陷区"};
inline constexpr std::array<std::string_view, 9> kDisplayChoices = {
    "全平测", "1-2全", "1-3全", "2-3全", "1-4全", "2-4全", "3-4全", "全斜1", "全斜2"};
// The sections a CT pile shows in `mode` (0 curves, 1 and 2 projections)
// with display choice `choice`; empty for an unknown mode or choice.
std::span<const int> DisplaySections(int mode, int choice);

// Why a number field's text gives the pile no number: none, no number, a
// fraction where the field holds whole millimetres, a figure under 20 there
// (data files hold such a diameter as metres, so it would come back a
// thousand times larger; 0 stays, for a diameter not known), or too long or
// too large.
enum class FieldRefusal { None, NotANumber, NotWhole, UnderMetreRange, OutOfRange };
FieldRefusal RefusalOfField(std::string_view text, bool wholeMillimetres);
// The refusal naming the field by `caption`: "设计桩径：请输入一个整数。".
std::string RefusalMessage(std::string_view caption, FieldRefusal why);
// The question before the pile goes while the field holds `text`:
// "“设计桩径”中的“abc”不是数字。" and whether to drop it and go on. A long
// text is cut, so that the box stays readable.
std::string DropTextQuestion(std::string_view caption, std::string_view text, FieldRefusal why);

}  // namespace outform
