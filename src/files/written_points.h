#pragma once
// Which points a save writes of a section: those holding a wave among its
// analysed range or, for a whole wave train, among every point. Every
// writer and every check of what a save will hold takes them from here.
#include "model/sam_list.h"

// The indices a save looks at, inclusive; empty (last < first) for a
// section without points or, for a range save, without an analysed range.
struct WrittenPointSpan {
    int first = 0;
    int last = -1;
};
WrittenPointSpan WrittenSpanOf(const CSamList& section, bool rangeOnly);

// The index of the point a save writes at the top of the section's grid,
// or -1 when it writes no point of the section. A reader fills the grid
// up to its top with placeholders, so this point, with a wave or not, is
// the section's last point once the file is reopened: the range's top
// point, or the section's own last point when every point is written.
int FileTopPoint(const CSamList& section, bool rangeOnly);
