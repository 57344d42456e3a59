#pragma once
// Defect intervals as a data file holds them. The output measures them from
// the top point of the analysed range, and an opened file's range is all
// its points, from 0 m down. A range saved alone is written from its top
// point at 0 m and keeps them as they are; the whole wave train keeps its
// points at their own depths, so its intervals are measured from the
// train's top point instead: they move down by the depth of the range's top
// below it.
#include <array>

class CSamList;

// The section's ten defect depths (five starts, then five ends; -1 none) as
// a save writes them; rangeOnly: the save writes the analysed range alone.
std::array<float, 10> writtenDefectDepths(const CSamList& section, bool rangeOnly);
