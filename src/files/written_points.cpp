/*
 * Picks the index span a save covers and the point that will top the file's grid.
 */
#include "files/written_points.h"

#include <algorithm>

WrittenPointSpan WrittenSpanOf(const CSamList& section, bool rangeOnly) {
    const int count = section.GetCount();
    if (!rangeOnly) return {0, count - 1};
    // No analysed range: nothing to write.
    if (section.m_nFirstPoint < 0) return {};
    return {section.m_nFirstPoint, std::min(section.m_nLastPoint, count - 1)};
}

int FileTopPoint(const CSamList& section, bool rangeOnly) {
    const WrittenPointSpan span = WrittenSpanOf(section, rangeOnly);
    // One wave anywhere is enough: a span 3..9 with its only wave at 5 gives 9.
    for (int i = span.first; i <= span.last; ++i)
        if (section.GetNode(i)->HasWave()) return span.last;
    return -1;
}
