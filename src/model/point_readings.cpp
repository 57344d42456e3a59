/*
 * Reads one point's values from its section's curves, checking for a picked arrival before any
 * curve is used. A value the point lacks stays an empty optional, which ReadingText turns into
 * empty text rather than a zero.
 */
#include "model/point_readings.h"

#include <cstddef>
#include <vector>

#include "model/sam_list.h"
#include "platform/numbers.h"

namespace {

// The size is cast to int so that a negative index is compared as signed; index 100 in a curve of
// 100 values gives 0.
float curveAt(const std::vector<float>& curve, int index) {
    return index >= 0 && index < static_cast<int>(curve.size())
               ? curve[static_cast<std::size_t>(index)]
               : 0.0f;
}

}  // namespace

PointReadings ReadingsOf(const CSamList& section, int index) {
    PointReadings readings;
    const CSamNode* node = section.NodeAt(index);
    if (!CSamList::HasPickedArrival(node)) return readings;
    readings.time = curveAt(section.m_pTimeCurve, index);
    if (section.HasVelocity(node)) readings.velocity = curveAt(section.m_pSpeedCurve, index);
    readings.amplitude = curveAt(section.m_pAmpCurve, index);
    readings.frequency = curveAt(section.m_pFreqCurve, index);
    return readings;
}

bool FormsPsd(const CSamList& section, int below, int above) {
    return CSamList::HasPickedArrival(section.NodeAt(below)) &&
           CSamList::HasPickedArrival(section.NodeAt(above));
}

std::optional<float> PsdOf(const CSamList& section, int index) {
    // The interval needs index + 1 as well, so an unpicked point above leaves this one without a
    // PSD.
    if (index == section.m_nLastPoint || !FormsPsd(section, index, index + 1))
        return std::nullopt;
    return curveAt(section.m_pPsdCurve, index);
}

std::string ReadingText(const std::optional<float>& value, const char* format) {
    return value ? platform::formatC(format, static_cast<double>(*value)) : std::string();
}
