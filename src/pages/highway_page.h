#pragma once
// The curve page of print mode 2 ("四川公路格式"): under the header band a
// statistics block with six values of velocity and amplitude per section,
// then the section columns (curves, defect column, depth axis) and the
// closing part of the standard curve page with a legend row of its own.
#include <array>
#include <string>

#include "pages/curve_page.h"
#include "pages/statistics_table.h"

namespace pages {

// The six rows of the block: maximum, minimum, mean, standard deviation,
// coefficient of variation, critical value; velocity "%.3f" / "%.4f",
// amplitude "%.2f" / "%.3f". An unjudged section's velocity says so in its
// first row, the rest stay empty.
std::array<std::string, 6> HighwayValueTexts(const SectionStatistics& values, bool velocity);

// The name cell of a section column: the tube letters (or the view's
// section name; a CT pile's alias) and the tube spacing, "1-2：850mm".
std::string HighwaySectionName(const CVeltorDoc& doc, const CSamList& section, int index,
                               const std::string& sectionName);

// The statistics block under the header band `box`: its caption column
// ("内定" and the six row captions), and the column of section j in slot k
// of n (its name, "声速"/"幅度" and the six values of each); `ownFont` sets
// the column's font by output kind and sections per page, else the current
// font stays (the CT page).
void DrawHighwayBlockCaptions(const PageSurface& surface, const gdi::Rect& box);
void DrawHighwayStatisticsColumn(const PageSurface& surface, CVeltorDoc& doc, const CurvePens& pens,
                                 const SectionArray& sections, int j, int k, int n, int kind,
                                 const gdi::Rect& box, const std::string& sectionName,
                                 bool ownFont);

// Draws the page under the header band `headerBox`. An oblique pair gets
// no statistics block: its two sections frame the ray schematic with the
// tables and information blocks of the standard curve page, and the page
// closes with the highway class column and legend row.
CurvePageResult DrawCurvePageHighway(const PageSurface& surface, CDrawAnaCurve& base,
                                     const CurvePens& pens, const CurvePageSpec& spec,
                                     const gdi::Rect& headerBox);

}  // namespace pages
