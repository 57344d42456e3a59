#pragma once
// The rows of a Word page table that the curve pages and user-defined heads
// lay out as cells of their own. A word processor reaches these layouts by
// merging cells, splitting the merged ones evenly and collapsing rows whose
// cells are all merged vertically; here the final rows are written at once:
// each new row is one list of cell widths (the page table's width shared as
// the splits share it) and vertical merges are marked directly.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/docx_document.h"

namespace office {

// What a page body leaves to the page picture: the rows its cells use from
// the top of the table (header included) and the last row the picture cell
// covers.
struct WordBodyRows {
    int rowsUsed = 0;
    int pictureLastRow = 0;
};

// One section column of a curve page.
struct WordCurveSlot {
    std::vector<std::string> info;            // name, span, PSD maximum, system delay
    std::optional<docx::PictureRef> tubeMap;  // its tube-position map
    std::array<std::array<std::string, 4>, 5> statistics;  // rows of the statistics cells
};

struct WordCurveRows {
    int sectionsPerPage = 1;  // n (0 counts as 1)
    int infoRows = 2;         // r: 2 + the PSD maximum + the system delay rows
    bool tubeMapCells = false;
    bool defectColumn = true;  // 30 picture rows and 5 statistics rows, else 32 and 3
    int statisticsCells = 3;   // per section
    bool ct = false;           // 35 picture rows, no statistics rows
    // Only the caption block and the statistics captions: the picture holds
    // everything else.
    bool obliquePair = false;
    std::vector<WordCurveSlot> columns;  // the filled slots, at most n
};

// Picture rows of a plain curve page.
int WordCurvePictureRows(bool defectColumn);

// The body of a curve page below the `headRows` header rows: the caption
// block (one row, or the information rows of the sections), the picture
// rows and the statistics rows, each with its captions "", "声速", "声幅",
// "缺陷始", "缺陷终".
WordBodyRows WriteWordCurveRows(docx::Table& table, int headRows, const WordCurveRows& rows);

// One section column of the print mode 2 statistics block.
struct WordHighwayColumn {
    std::string name;
    std::array<std::string, 6> velocity;
    std::array<std::string, 6> amplitude;
};

struct WordHighwayRows {
    int sectionsPerPage = 1;
    // Row captions and values; an oblique pair keeps only the velocity and
    // amplitude captions.
    bool filled = true;
    std::vector<WordHighwayColumn> columns;  // at most n
};

// The eight-row statistics block of print mode 2 under the header: names,
// the velocity and amplitude captions, six value rows; the picture takes
// the 31 rows after it. Every paragraph of the page table is centred.
WordBodyRows WriteWordHighwayRows(docx::Table& table, int headRows, const WordHighwayRows& rows);

// A user-defined head: the captions and values in reading order and per
// layout row its cell count (0..3).
struct WordCustomHead {
    std::vector<std::string> captions;
    std::vector<std::string> values;
    std::array<int, 4> rowCells{};
    bool tubeMap = false;
};

// Writes the head over rows 1..4 of a fresh page table: a text block of one
// row per shown layout row (one empty row when none is shown), split into
// its cells "caption：value", and with `tubeMap` the picture cell over the
// last five columns. Returns the header rows.
int WriteWordCustomHead(docx::Table& table, const WordCustomHead& head,
                        const docx::PictureRef* tubeMapPicture, int sectionsPerPage);

}  // namespace office
