#pragma once
// Which sections a report page shows.
#include "model/sam_list.h"

// True when the section is in use (shown) and has an analysed range: its
// points at both ends exist. A section taken out of the output, or one
// without analysed points, gets no column.
bool IsSectionDrawable(const CSamList* section);
