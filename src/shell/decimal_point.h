#pragma once
// Numbers with a decimal point in the whole process, whatever the desktop's
// locale. The data files, reports, workbooks and printed pages are Chinese
// engineering documents; but QApplication takes the desktop's locale into the
// C library as it starts, after which every printf and strtod of the process
// (the program's own and its libraries': libxlsxwriter writes its cell values
// with "%.16G") would follow a locale with a decimal comma, and Qt's default
// locale (number widgets, validators, "%L" arguments) follows the desktop too.

// Sets the C library's numbers (LC_NUMERIC) to the C locale, leaving its
// other categories to the desktop, and Qt's default locale to Chinese (China),
// the language of every text the user sees, without group separators, so that
// 4238 is never written "4,238" nor "4,238" read as 4238. The C++ global
// locale is the classic one unless a program sets it, and this one never
// does. Call right after the QApplication is built, before other threads start.
void pinDecimalPoint();
