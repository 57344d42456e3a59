/*
 * Shifts defect depths from the analysed range's origin to the whole train's.
 */
#include "files/written_defects.h"

#include <algorithm>

#include "model/sam_list.h"

std::array<float, 10> writtenDefectDepths(const CSamList& section, bool rangeOnly) {
    std::array<float, 10> depths;
    std::copy(std::begin(section.m_fDefect), std::end(section.m_fDefect), depths.begin());
    const CSamNode* rangeTop =
        section.m_nFirstPoint >= 0 ? section.NodeAt(section.m_nLastPoint) : nullptr;
    if (rangeOnly || !rangeTop) return depths;
    // Points are listed deepest first.
    const float below =
        rangeTop->m_fSourDepth - section.NodeAt(section.GetCount() - 1)->m_fSourDepth;
    // With the range's top at 2 m and the train's at 0.5 m, a start at 1 m becomes 2.5 m.
    for (float& depth : depths)
        if (depth != -1.0f) depth += below;
    return depths;
}
