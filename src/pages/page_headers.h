#pragma once
// The built-in page headers of the printed reports, one layout per print
// mode: 0 "通版格式", 1 "高铁格式", 2 "四川公路格式", 3 "甘肃岳衡格式",
// 4 "岚汐交通格式". Each draws the header box at the top of the page rectangle
// with its grid, texts and (modes 0, 1, 4) the tube map with its direction
// arrow. The layout takes the page rectangle and the output kind (2 printer
// and preview, 1 Word page pictures, 0 picture report), so the page
// pictures share it.
#include <array>
#include <string>
#include <vector>

#include "drawing/gdi_adapter.h"
#include "model/self_define_head.h"

class CVeltorDoc;

namespace pages {

class PageSurface;

// The pile's values as the headers print them. Texts the header prints in
// upper case are upper-cased here, in this copy only.
struct HeaderTexts {
    std::string project;  // project name
    std::string unit;     // testing unit
    std::string date;     // test date, whole
    std::string pileNo;
    std::string standard;     // code of the standard index, empty outside 1..10
    std::string ownStandard;  // the pile record's own code (mode 3)
    std::string instrument;   // upper case
    std::string strength;     // upper case
    std::string integrity;    // upper case
    std::string pourDate;
    std::string label1, label2;  // direction labels of the tube map
    float diameter = 0.0f;
    float pileLength = 0.0f;
    float topElevation = 0.0f;
    float bottomElevation = 0.0f;
};
// While a continuous print runs (`continuousPrint`) every file's header
// prints the tested length as its pile length and, with the output form's
// lock on, the locked project name and testing unit.
HeaderTexts CollectHeaderTexts(const CVeltorDoc& doc, bool continuousPrint = false);

// What the tube map in a header shows.
struct TubeMapSpec {
    bool shown = false;           // the "tubeMap" option
    int shape = 0;                // 0..4; another shape draws no map
    int tubes = 0;                // tube count of the pile plus the extra count
    int first = -1, second = -1;  // the marked section's tubes
    int azimuth = 0;
    int numbering = 0;
    int symbols = 0;
};

// The header box of a mode: the page's top tenth (modes 0, 1, 4) or a band
// of a quarter of that (modes 2, 3); `extra` is added to its right edge.
gdi::Rect HeaderBox(int mode, const gdi::Rect& page, int extra);

// The tube map's box in the head of mode 0, 1 or 4 whose box is `box`:
// in mode 0 a little narrower where direction labels stand beside it.
gdi::Rect HeadMapRect(int mode, const gdi::Rect& box, bool directionLabels);

// The left edges of the six cells of the mode-2 band and its right end:
// 4, 6, 4, 6, 4, 6 units of u/30.
std::array<int, 7> HighwayCellEdges(const gdi::Rect& box);

// Draws the header of `mode` (0..4) on the page and returns its box; the
// header box is `extraWidth` wider when six sections share a curve page and
// the output kind is 2 (never in mode 1). `badNumbering` is set when the
// tube map's numbering direction was invalid.
gdi::Rect DrawPageHeader(const PageSurface& surface, int mode, int kind, const gdi::Rect& page,
                         int extraWidth, const HeaderTexts& texts, const TubeMapSpec& map,
                         bool& badNumbering);

// A user-defined head as a page prints it.
struct CustomHead {
    std::vector<std::string> captions;
    std::vector<std::string> values;  // one per caption
    HeadLayout layout{};              // per row: three cell flags and the cell count
};

// The head's values from the pile: each caption of the fifteen the program
// knows gets its value, any other caption an empty one; values past the
// last caption stay. The pile is not changed; one that names no instrument
// model takes `settingsModel`.
std::vector<std::string> CustomHeadValues(const PileHeaderRecord& pile,
                                          const std::vector<std::string>& captions,
                                          std::vector<std::string> values,
                                          std::string_view settingsModel);

// The cell counts of the shown rows (those with a count above 0), in order.
std::vector<int> CustomHeadRows(const HeadLayout& layout);

struct CustomHeadProblems {
    bool countsDiffer = false;  // captions and values of different counts: no grid
    bool badRow = false;        // a row's cell count outside 0..3
};

// Draws a user-defined head in the page's top tenth: row lines, the cells'
// column lines, "caption:  value" texts and (with the tube map) the map,
// direction labels and arrow.
CustomHeadProblems DrawCustomHead(const PageSurface& surface, int kind, const gdi::Rect& page,
                                  const CustomHead& head, const HeaderTexts& texts,
                                  const TubeMapSpec& map, gdi::Rect& box);

}  // namespace pages
