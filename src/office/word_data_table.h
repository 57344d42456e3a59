#pragma once
// A data-table page of the editable Word report as a real table, so that the
// report's reader can edit the numbers: below the page header rows of the
// page table come a caption row (one cell per section), the column heads,
// on the first page of a section group the statistics head, and the data
// rows, five columns per section. Print mode 2 ("四川公路格式") draws its
// statistics head as a label, a velocity and an amplitude column with the
// critical values. The rows the table does not need are removed, so the page
// ends with the data table, or with its notes.
#include <array>
#include <string>
#include <vector>

#include "platform/docx_document.h"

namespace office {

// One section's band of five columns.
struct WordDataBand {
    std::string caption;
    // The statistics head: [column][row]. Four columns (velocity, amplitude,
    // travel time, PSD) of five rows (maximum, minimum, mean, deviation, Cv);
    // in print mode 2 two columns (velocity, amplitude) of six rows (the
    // critical value last).
    std::vector<std::vector<std::string>> statistics;
    // The page's data rows: depth, velocity, amplitude, travel time, PSD or
    // main frequency (texts left empty where the curve is not shown).
    std::vector<std::array<std::string, 5>> rows;
};

struct WordDataPage {
    int groups = 10;                  // g
    int rowsPerGroup = 5;             // b
    int sectionsPerPage = 1;          // c: 1 … 4 or 6
    bool statistics = false;          // the statistics head (first page of a section group)
    bool highway = false;             // print mode 2
    bool frequency = false;           // the fifth column holds the main frequency, not the PSD
    std::vector<WordDataBand> bands;  // at most c
    // The data rows the page holds, when fewer than g·b: the page has the
    // rows, heights and text sizes of g·b rows, cut short after these (a
    // page under a template's header and footer; see WordDataRowsWithin).
    int rowsShown = 0;
    // Under the data rows, in a row across the table: why a section is not
    // judged and how many of its points have no pick, a line each; empty
    // for none. Its height comes out of the body rows', so that the table
    // stays as high as without it.
    std::string notes;
    // The page's table runs onto a second Word page (no page holds its
    // statistics head and a data row): its page head and captions are
    // repeated there, and the heads over the data go with the first row.
    bool runsOver = false;
};

// Rows of the table before its head rows are joined (w): g·b + 3, or with
// the statistics head g·b + 10 (g·b + 11 in print mode 2).
int WordDataSplitRows(const WordDataPage& page);
// The largest text size of captions and heads (t): 11 pt for one to three
// sections per page, 10 for four, 6 for six (the column heads 4). A caption
// or head whose lines would not fit its column's width is set smaller, so
// that none wraps and loses a line to its row's exact height.
double WordDataHeadPoints(int sectionsPerPage);
// The text size of the table body (m): 11 pt, for more than 38 rows
// 25 − 0.32·w limited to 4 … 11; never more than t (10 in print mode 2); in
// whole half points. The body is set smaller only where its rows' height or
// its columns' width would cut a text, to at least 4 pt.
double WordDataBlockPoints(const WordDataPage& page);

// The data rows a page of this shape holds (its statistics head or none,
// as `shape.statistics` says) when its table has `roomTwips` of height: g·b less as many of its
// rows as the full table's height beyond that room takes, at least 1. The rows and their texts keep
// the height and size of a full page's, whatever its captions.
int WordDataRowsWithin(const WordDataPage& shape, int roomTwips);
// Whether a page of this shape holds its heads, one data row and its notes
// (`shape.notes`, wrapped in a table `tableWidthTwips` wide) within
// `roomTwips`, counted as WordDataRowsWithin counts.
bool WordDataRowFits(const WordDataPage& shape, int roomTwips, int tableWidthTwips);

// The data rows of a page of this shape whose table runs onto a second
// Word page: the first holds the captions, the statistics' heads and as
// many statistics as fit `firstRoomTwips`, the second under the repeated
// page head and captions the statistics left, the heads over the data, the
// rows and the notes within `roomTwips` (both rooms under the page head;
// counted as WordDataRowsWithin counts). 0 when the first page holds no
// statistics row.
int WordDataRowsRunningOver(const WordDataPage& shape, int firstRoomTwips, int roomTwips,
                            int tableWidthTwips);

// Writes the data table into the page table below its first `headRows`
// rows, replacing every row below them: the table then has headRows +
// g·b + 2 rows, with the statistics head headRows + g·b + 8 (print mode 2:
// headRows + g·b + 9), less the data rows not shown. The table is 640 pt
// high in rows of exact height (shorter by the rows not shown): w equal
// rows, but the caption and the head rows (two rows joined) as high as
// their lines of text need, the other rows sharing what is left.
void WriteWordDataTable(docx::Table& table, int headRows, const WordDataPage& page);

}  // namespace office
