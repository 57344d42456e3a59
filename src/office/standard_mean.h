#pragma once
// A section's mean velocity as the judgement standard finds it over the
// section's analysed points, for the report tables that show the standard's
// mean rather than the stored one.
#include <array>

#include "analysis/algorithm.h"
#include "model/sam_list.h"

namespace office {

// Rebuilds the section's velocity curve and lets `standard` evaluate the
// analysed range of section `index` of `all`. `mean` starts as `startMean`;
// a standard that finds no data may leave it so.
float standardMeanVelocity(CSamList& section, int index,
                           const std::array<CSamList*, kSectionCount>& all, CAlgorithm& standard,
                           float startMean);

}  // namespace office
