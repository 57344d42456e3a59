#pragma once
// Where the traces of the wave-train and grey-scale columns stand: each at
// its own measured depth below its section's first trace, so that sections
// measured at different steps line up with one depth axis. Depth modes 1
// and 2 page the pile by 20 m and 30 m windows (a trace on a window's edge
// stands on both pages); mode 0 shows the whole pile on one page.
#include <vector>

#include "drawing/gdi_adapter.h"
#include "model/sam_list.h"
#include "pages/wave_train_page.h"

namespace pages {

// The points a section's columns draw, shallowest first: every
// (decimation + 1)-th point from the trace start down to the first analysed
// one (the rows of PointTableRowCount).
std::vector<int> SectionTraces(const CSamList& section, int decimation);
// Depth (m) of point `index` below the section's first trace.
float TraceDepth(const CSamList& section, int index, int decimation);
// Depth (m) of the section's deepest trace below its first.
float TraceSpan(const CSamList& section, int decimation);

// The depth window of a page in metres: 20 or 30 for depth modes 1 and 2
// (with a known point spacing), 0 for the whole pile.
float DepthWindow(int depthMode, float pointSpacing);
// Depth pages of a section: 1 for the whole pile, enough windows to reach
// its deepest trace otherwise, 0 for an unknown mode.
int DepthPageCount(const CSamList& section, int depthMode, int decimation, float pointSpacing);

// The depth scale of a column on depth page `depthPage`: depth `start` at
// the column's top, `start + span` one trace pitch above its bottom.
struct ColumnDepthScale {
    float start = 0.0f;  // m
    float span = 0.0f;   // m
    float top = 0.0f;    // page units
    float perMetre = 0.0f;
    float pitch = 0.0f;  // height of one nominal trace slot (signed like the column)

    float Y(float depth) const { return top + (depth - start) * perMetre; }
    // The last y of the depth axis: the span's end.
    int AxisBottom() const;
};
ColumnDepthScale ColumnDepthScaleOf(const PageContext& context, int depthPage,
                                    const gdi::Rect& column);

// A trace of a column page: its point and the y of its baseline.
struct PlacedTrace {
    int index = 0;
    float y = 0.0f;
};
struct ColumnTraces {
    std::vector<PlacedTrace> traces;  // shallowest first
    // The height a trace may swing in: the nominal pitch, or less where the
    // section was measured at a finer step.
    float pitch = 0.0f;
    // The section's mean distance between neighbouring traces (page units,
    // positive; |pitch| for a section of one trace).
    float step = 0.0f;
};
ColumnTraces PlaceTraces(const CSamList& section, int decimation, const ColumnDepthScale& scale);

}  // namespace pages
