#pragma once
// What the point table's editing keeps in the document and the rules its
// edits share: the points its last paste or delete replaced (for its own
// undo), one row's correction request, and the first-peak search for a typed
// amplitude.
#include <memory>
#include <span>
#include <vector>

#include "model/sam_node.h"

// The points the last paste or delete of the point table replaced, in the
// order they were replaced. They belong to one section and analysed range:
// once either changed (or another pile was opened) they are dropped, so the
// table's undo can never write them into other points.
struct TableSavedPoints {
    int section = -1;
    int firstPoint = -1;
    int lastPoint = -1;
    int pointCount = 0;
    std::vector<int> points;                       // point indices in the section
    std::vector<std::unique_ptr<CSamNode>> nodes;  // the replaced point objects
};

// One row of an abnormal-point correction: the point and which of its two
// cells the table marked.
struct TableCorrection {
    int point = 0;
    bool velocity = false;   // the velocity cell is marked
    bool amplitude = false;  // the amplitude cell is marked
};

// The sample a typed amplitude `wanted` (dB) puts the first peak at, over the
// amplitudes of the point's samples: at or above their largest value the
// first sample of that value, at or below their smallest the first sample of
// that one, otherwise the first sample i >= 1 for which `wanted` lies between
// the amplitude of sample 0 and that of sample i. 0 for no samples.
int PeakIndexForAmplitude(std::span<const float> amplitudes, float wanted);
