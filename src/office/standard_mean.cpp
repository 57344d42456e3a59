/*
 * Rebuilds a section's velocity curve, cuts the analysed range to the points the curve holds and
 * lets the standard work out the mean of that stretch.
 */
#include "office/standard_mean.h"

#include <algorithm>

namespace office {

float standardMeanVelocity(CSamList& section, int index,
                           const std::array<CSamList*, kSectionCount>& all, CAlgorithm& standard,
                           float startMean) {
    section.BuildVelocityCurve();
    int length = 0;
    const float* curve = section.GetVelocityCurve(length);
    const int first = std::max(section.m_nFirstPoint, 0);
    const int last = std::min(section.m_nLastPoint, length - 1);
    // Both ends count: points 5 to 104 are 100 points, or 85 when the curve has 90.
    const int count = curve && section.m_nLastPoint >= 0 && last >= first ? last - first + 1 : 0;
    float mean = startMean, stdDev = 0, cv = 0;
    standard.CalcSpeedCriticalEx(count > 0 ? curve + first : nullptr, count, all.data(), index,
                                 mean, stdDev, cv, 0);
    return mean;
}

}  // namespace office
