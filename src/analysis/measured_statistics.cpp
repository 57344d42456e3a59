/*
 * Computes the maximum, minimum, mean and spread of travel time, PSD or main frequency over a
 * section's analysed range. The three public functions differ only in the value they fetch for a
 * point; one template does the collecting, reducing and measuring.
 */
#include "analysis/measured_statistics.h"

#include <cmath>
#include <limits>
#include <vector>

#include "analysis/algorithm.h"
#include "model/point_readings.h"
#include "model/sam_list.h"

namespace {

// The statistics of the values Samlistpro keeps over the analysed range,
// leaving out the points `valueAt` has none for (marked NaN through the
// reduction, so that the kept points are exactly Samlistpro's).
template <typename ValueAt>
std::optional<MeasuredStatistics> statisticsOfMeasured(const CSamList& section, int step,
                                                       ValueAt valueAt) {
    const int first = section.m_nFirstPoint, last = section.m_nLastPoint;
    // A range that runs past the list yields no statistics at all; it is not shortened to fit.
    if (first < 0 || last < first || last >= section.GetCount()) return std::nullopt;
    std::vector<float> values;
    values.reserve(static_cast<std::size_t>(last - first + 1));
    for (int i = first; i <= last; ++i)
        values.push_back(valueAt(i).value_or(std::numeric_limits<float>::quiet_NaN()));
    int kept = static_cast<int>(values.size());
    CAlgorithm::Samlistpro(kept, values.data(), &section, step);
    values.resize(static_cast<std::size_t>(kept));
    // The gaps may go only after the reduction. Removed earlier, they would shift the later
    // points, and the step would pick different ones.
    std::erase_if(values, [](float v) { return std::isnan(v); });
    if (values.empty()) return std::nullopt;
    const int n = static_cast<int>(values.size());
    MeasuredStatistics out;
    out.maximum = CAlgorithm::MaxValue(values.data(), n);
    out.minimum = CAlgorithm::MinValue(values.data(), n);
    out.mean = CAlgorithm::MeanValue(values.data(), n);
    // A single value leaves the spread unset, which differs from a spread of 0 for two or more
    // equal values.
    if (n >= 2) {
        const float deviation = CAlgorithm::StdDevValue(values.data(), n);
        // With a deviation of 0 the mean is not used as divisor, so values that are all 0 give a
        // Cv of 0 instead of 0 / 0.
        out.spread = MeasuredSpread{deviation, deviation > 0.0f ? deviation / out.mean : 0.0f};
    }
    return out;
}

}  // namespace

std::optional<MeasuredStatistics> TimeStatistics(const CSamList& section, int step) {
    return statisticsOfMeasured(section, step, [&](int i) { return ReadingsOf(section, i).time; });
}

std::optional<MeasuredStatistics> PsdStatistics(const CSamList& section, int step) {
    return statisticsOfMeasured(section, step, [&](int i) { return PsdOf(section, i); });
}

std::optional<MeasuredStatistics> FrequencyStatistics(const CSamList& section, int step) {
    return statisticsOfMeasured(section, step,
                                [&](int i) { return ReadingsOf(section, i).frequency; });
}
