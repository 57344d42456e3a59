#pragma once
// Sizes of the pane sets' columns and rows from the frame's client size
// (integer pixels, fractions truncated).

struct WaveSetSizes {
    bool outerColumnsSet;  // false when the client is no wider than the magnifier
    int leftColumn;        // ruler grid with the wave train
    int magnifier;         // always the magnifier's width
    int curveColumn;
    int rulerColumn;  // the depth ruler's width
    int rulerRow;     // the time ruler's height
};

// The wave-train set while it is the shown set: three fifths and two fifths
// of the width beside the magnifier; the rulers take 2.5% of the width and
// 6% of the height.
inline WaveSetSizes waveSetSizes(int cx, int cy, int magnifierWidth) {
    WaveSetSizes sizes{};
    sizes.outerColumnsSet = cx > magnifierWidth;
    if (sizes.outerColumnsSet) {
        sizes.leftColumn = 3 * (cx - magnifierWidth) / 5;
        sizes.curveColumn = 2 * (cx - magnifierWidth) / 5;
    }
    sizes.magnifier = magnifierWidth;
    sizes.rulerColumn = static_cast<int>(0.025 * cx);
    sizes.rulerRow = static_cast<int>(0.06 * cy);
    return sizes;
}

struct TableSetSizes {
    int tableColumn;
    int curveColumn;
};

inline TableSetSizes tableSetSizes(int cx) { return {3 * cx / 5, 2 * cx / 5}; }
