#pragma once
// Sections whose velocities tie, as velocities measured in whole samples
// over one spacing do: the shapes on which a standard's iteration fails
// although many values take part.
#include <vector>

#include "model/sam_list.h"

namespace testpile {

// Narrows `section` at its head to its first points, one per velocity of
// `speeds`: every point takes one arrival, and the distance gives the
// velocity, so equal speeds are equal floats.
void NarrowWithSpeeds(CSamList& section, const std::vector<float>& speeds);

// Fourteen equal velocities under two higher ones: a two-sided iteration
// drops its two highest and then shrinks the equal rest to nothing (an even
// count of values without spread never passes its strict limits).
std::vector<float> TiedSpeeds();

}  // namespace testpile
