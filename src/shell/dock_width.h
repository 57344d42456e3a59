#pragma once
// Width of the two docking bars when docked at a side, by the screen's
// horizontal DPI: 96 and 120 have widths of their own, any other DPI 215.

inline int sectionBarWidth(int dpi) {
    if (dpi == 120) return 280;
    return 215;
}

inline int outputBarWidth(int dpi) {
    if (dpi == 96) return 255;
    if (dpi == 120) return 330;
    return 215;
}

// Height of both bars when docked at the top or bottom.
inline constexpr int kDockBarHeight = 200;
