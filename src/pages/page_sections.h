#pragma once
// Which sections a report page shows.
#include "drawing/draw_ana_curve.h"
#include "model/sam_list.h"

// True when the section is in use (shown) and has an analysed range: its
// points at both ends exist. A section taken out of the output, or one
// without analysed points, gets no column.
bool IsSectionDrawable(const CSamList* section);

// The first drawable section in panel order; null when there is none.
const CSamList* FirstDrawableSection(const SectionArray& sections);
