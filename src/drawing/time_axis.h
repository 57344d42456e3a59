#pragma once
// The time axis of a wave column (the wave-train, grey-scale and
// point-table pages): a tick every fifth of the largest power of ten within
// the wave's time, taller on its multiples, figures with their middles on
// their ticks and the unit "us" at the axis' right end, after the last
// figure. One decision says which figures a column shows and how large; it
// is made for the column's own width in the font the axis is drawn in, and
// serves the axis over the column and the one under it alike.
#include <QString>
#include <vector>

#include "drawing/curve_geometry.h"
#include "drawing/gdi_adapter.h"

namespace curves {

// The figures of a time axis: the values of their ticks, the time between
// two of them, the scale of the font they and the unit are drawn in, and
// whether the unit stands on a row of its own, at the axis' right end on
// the figures' far side from the ticks, where beside them it would leave
// room for fewer than two.
struct TimeAxisFigures {
    std::vector<double> values;
    double step = 0.0;
    double scale = 1.0;
    bool unitOnItsOwnRow = false;
};

// The figures of an axis from `min` to `max` us across `band` in labels
// measured by `metrics`, in a font small enough that their ink leaves a
// quarter of the band's height to the ticks: the ticks of a step (the major ticks, or
// the minor ones where fewer than two major ones stand inside the axis),
// from the left each one whose figure stands whole half a character (no
// more than half a "0") inside the axis' ends, as far clear of the figure
// before it and of the unit. Where fewer than two stand so, a coarser step
// (twice, five times the major one), in a font smaller in tenths down to
// half its size; then also a finer step on the minor ticks, down to a
// quarter of the size.
// Where fewer than two major ticks stand inside, the minor steps come
// first. The font never shrinks below `smallestScale` (a picture's
// smallest legible text): where no two figures stand beside the unit in a
// font that large, the unit takes a row of its own, if the band holds two
// rows, and the figures the whole axis. A column too narrow even then
// shows what its largest font holds.
TimeAxisFigures DecideTimeAxisFigures(float min, float max, const gdi::Rect& band,
                                      const ValueLabelMetrics& metrics, double smallestScale = 0.0);

// The text of the figure of `value` on an axis labelled every `step` us.
QString TimeFigure(double value, double step);

// Where an axis stands: over its column (the band's bottom edge on the
// column, ticks rising from it, figures under the band's top edge) or under
// it (the band's top edge on the column, ticks hanging from it, figures in
// the band's lower half).
enum class TimeAxisSide { Head, Foot };

// The ticks and labels of a time axis in `band` (its y signed as the
// page's), with the figures DecideTimeAxisFigures gives for the band. No
// tick rises or hangs into the rows of the labels. Nothing for an
// empty range.
AxisDrawing TimeAxisGeometry(float min, float max, TimeAxisSide side, const gdi::Rect& band,
                             const ValueLabelMetrics& metrics, double smallestScale = 0.0);

}  // namespace curves
