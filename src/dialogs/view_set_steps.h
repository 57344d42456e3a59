#pragma once
// How each scroll bar of the display settings moves its value: line and
// page steps with their own limits, and where a released thumb lands. The
// bar itself then holds the result inside its range.

enum class ViewSetBar { BandHeight, SpectrumRefine, IntervalMag, Threshold, ValueMag };
enum class ScrollCode { LineLeft, LineRight, PageLeft, PageRight, ThumbReleased, Other };

// The value after `code` on a bar at `position`; `thumb` is where a
// released thumb stands. Any other code leaves the position.
int ViewSetStep(ViewSetBar bar, ScrollCode code, int position, int thumb);

// px per trace slot that fits a pile of `pileLength` m at `spacing` m into
// a picture `pictureHeight` px high under a band `bandHeight` px high; at
// least 1. None (0) for a spacing that is not positive.
float FittedDepthScale(int pictureHeight, int bandHeight, float pileLength, float spacing);
