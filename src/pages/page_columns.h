#pragma once
// Where the section columns of a page stand across it: every page kind that
// sets its sections side by side (curves, waves, grey scale, point tables,
// the CT plots) places them here, so that on every output, at every number
// of sections a page, the last column ends inside the page's frame.
#include "drawing/gdi_adapter.h"

namespace pages {

// A column's left and right edge, page units, before truncation.
struct ColumnReach {
    double left = 0.0;
    double right = 0.0;
};

// Column k of n spread over `width` from x = `from`, with `gap` between
// neighbours: the gaps come out of the width, so that column n - 1 ends at
// from + width however many share it (exactly: each column with the gap
// after it takes (width + gap) / n).
inline ColumnReach SpreadColumn(double from, double width, double gap, int k, int n) {
    if (n < 1) n = 1;
    const double pitch = width + gap;
    return {from + k * pitch / n, from + (k + 1) * pitch / n - gap};
}

// Column k of n on a page of width W: the columns share 18/20 of W after a
// left margin of W/18 (the depth axis' room), W/100 apart, and leave
// W/10 - W/18 free at the right edge, as a single column does.
inline ColumnReach PageColumn(const gdi::Rect& page, int k, int n) {
    const int W = page.right - page.left;
    return SpreadColumn(page.left + W / 18, W * 18 / 20, W / 100, k, n);
}

}  // namespace pages
