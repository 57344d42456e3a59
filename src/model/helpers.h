#pragma once
// Small helpers shared across the program: number text, rounding, Roman numerals, GBK text, date
// parsing, file-name ordering, the appending text log, and the program-wide texts.
#include <string>
#include <string_view>
#include <vector>

// --- program-wide texts ---

// Line end of the keyword text files.
inline constexpr std::string_view CRLF = "\r\n";
// The product title of the main window and the reports.
extern const std::string g_strAppTitle;
// The name part shown while no file is open; the document reassigns it to
// the current file's name.
extern std::string g_strUntitled;

// --- conversions ---

// Reads a whole number like the C runtime's atoi (saturating at the int
// range); always returns 1.
int StrToInt(std::string_view text, int& value);
// trunc(x) + 1 when the fraction x - trunc(x) (in float) is at least 0.5,
// else trunc(x): 2.5 -> 3, -2.5 -> -2, -2.7 -> -2.
int RoundToInt(float x);
// Text in the data files' code page (GBK); characters GBK lacks become '?'.
std::string WideToAnsi(std::string_view text);
// n in Roman numerals for 0..1000 (0 gives an empty text); false and `out`
// untouched outside that range.
bool IntToRoman(int n, std::string& out);

// --- dates ---

// A calendar date as parsed; `valid` is false for a date that does not exist.
struct CalendarDate {
    int year = 0;
    int month = 0;
    int day = 0;
    bool valid = false;
    bool operator==(const CalendarDate&) const = default;
};
// Today's local date.
CalendarDate TodayDate();
// Parses "2017-10-10", "2017.10.10" or "2017年10月10日" (日 optional);
// starts from `today` and each form that applies overrides it, the last one
// winning. A form that lacks its month part sets nothing.
CalendarDate ParseDateString(std::string_view text, const CalendarDate& today);
CalendarDate ParseDateString(std::string_view text);
// The date of a date-and-time text as page heads show it: the text before its
// first blank ("2009-01-01 10:00" gives "2009-01-01"; "2024年09月11日" stays
// whole), leading blanks dropped.
std::string DateWithoutTime(std::string_view text);

// --- ordering of file-name lists ---

// Ascending, by UTF-16 code units ("a1", "a10", "a2").
void SortStrings(std::vector<std::string>& texts);
// Ascending natural order ("a1", "a2", "a10"; for equal numbers the one with
// more leading zeros first).
void SortStringsNatural(std::vector<std::string>& texts);
// True when a comes before b in descending natural order.
bool CompareNatural(std::string_view a, std::string_view b);
// True when file name a precedes b in the continuous-print list: a name that
// begins with a digit precedes one that does not; then the names are compared
// run by run (digit runs and runs of other characters), text runs by UTF-16
// code units (so "B" before "a"), digit runs by value however long they are,
// and a name that ends while all runs were equal precedes the longer one.
// Names equal apart from leading zeros ("a01", "a1") are equivalent.
bool CompareFileNames(std::string_view a, std::string_view b);
// Stable sort by CompareFileNames: equivalent names keep their order.
void SortFileNames(std::vector<std::string>& names);

// --- log ---

// Appends "(<local time>):<text>[<number>]\r\n" in GBK to `fileName` in the
// program's data folder when `enable` is set; the number is added when it is
// below 9999.9995. With `deleteWhenLarge` a file past 10 MB is removed first.
// Throws FileError("创建TXT日志文件失败!") when the file cannot be opened.
void WriteTxtLog(std::string_view text, std::string_view fileName, double number,
                 bool deleteWhenLarge, bool enable);
