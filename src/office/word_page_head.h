#pragma once
// The header rows of a page of the editable Word report. Every page of that
// report is one page table of 41 rows by 30 columns; the built-in print
// modes 0..4 write their page header as text into its top rows (merging the
// cells of each header field), and modes 0, 1 and 4 may put the tube-position
// map into a picture cell at the right. The rows below belong to the page
// body.
#include <string>
#include <string_view>

#include "platform/docx_document.h"

class PileHeaderRecord;

namespace office {

// The page table's texts keep 1.5 pt off their cells' side borders; a text
// fits its cell when its width and this room do (the padding on both sides
// and a point the word processor keeps beside a line).
inline constexpr int kPageTextPaddingTwips = 30;
inline constexpr int kPageTextRoomTwips = 2 * kPageTextPaddingTwips + docx::kTwipsPerPoint;

inline constexpr int kPageTableRows = 41;
// A row of one line of the head's texts over their size: the tallest line
// of the Chinese fonts a word processor sets them in (1.45) with the row's
// border.
inline constexpr double kHeadLineSpacing = 1.5;
inline constexpr int kPageTableColumns = 30;

// The values a page header shows, taken from the pile record when the page
// is written.
struct WordHeadValues {
    std::string project;
    std::string unit;
    std::string pile;
    std::string testDate;
    std::string standardCode;        // by the standard index; empty outside 1..10
    std::string recordStandardCode;  // the record's own code text (never empty)
    std::string instrument;          // upper case
    std::string pourDate;
    std::string strength;
    std::string integrity;
    float pileLength = 0.0f;
    float diameter = 0.0f;
    float topElevation = 0.0f;
    float bottomElevation = 0.0f;
};

// The instrument is the pile's own model as every page prints it, or the
// print settings' `settingsModel` for a pile that names none.
WordHeadValues WordHeadValuesOf(const PileHeaderRecord& header, std::string_view settingsModel);

// Header rows of print mode 0..4 (4, 4, 1, 3, 3); 0 for any other mode.
int WordHeadRows(int printMode);

struct WordHeadResult {
    int rows = 0;               // header rows written
    bool wantsTubeMap = false;  // the head has a picture cell for the tube map
};

// Writes the header of `printMode` into rows 1.. of the fresh page table.
// With `tubeMap` modes 0, 1 and 4 leave the picture cell at the right and
// put `tubeMapPicture` into it when it is given. With 4 or more sections
// per curve page the header text of modes 0, 1 and 4 is set in 11-point
// regular type. Other modes write nothing.
WordHeadResult WriteWordPageHead(docx::Table& table, int printMode, const WordHeadValues& values,
                                 bool tubeMap, int sectionsPerPage,
                                 const docx::PictureRef* tubeMapPicture);

// The text of header rows 1..rows in 11-point regular type.
void UseRegularElevenPoints(docx::Table& table, int rows);

// Each text of header rows 1..rows that is wider than its cell's line is
// set smaller (down to 8 pt) until it fits: a date or number wrapped there
// would be cut, and a taller head row would push the page table's last
// rows onto a page of their own.
void KeepHeadTextsOnOneLine(docx::Table& table, int rows);

// The height (twips) header rows 1..rows of a page table take in a word
// processor, at the most: each row as high as its tallest cell's lines
// (and a cell merged over rows as high as those rows together), a line of
// text kHeadLineSpacing times its largest text size, a picture its shown
// height at its cell's width.
int WordHeadTwips(const docx::Table& table, int rows);

}  // namespace office
