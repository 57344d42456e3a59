#pragma once
// The wave-train picture of one section that the upload sends with each
// file: 562 x 1090 pixels, white, the traces of the section's analysed
// points stacked deepest at the bottom in the plot (45, 90)-(557, 1050), a
// time ruler above and below it, a depth ruler at its left and the section
// name as the title; a section with points whose first arrival is not
// picked says how many at the top of the plot (the packets carry no text),
// the traces in the room under it.
// Saved as a PNG file.
#include <span>
#include <string>

#include "model/pile_header_record.h"
#include "model/sam_list.h"

class QPainter;

namespace sectionpicture {

inline constexpr int kWidth = 562;
inline constexpr int kHeight = 1090;
inline constexpr int kPlotLeft = 45, kPlotTop = 90, kPlotRight = 557, kPlotBottom = 1050;

// Row pitch u = 960 / n of n analysed points and trace height A = 2u, at
// most 50 (px); with the note on unpicked points the traces share the plot
// under it: u = (1050 - top) / n.
struct TraceRows {
    int first = -1;
    int count = 0;
    double pitch = 0;
    double height = 0;
    int top = kPlotTop;  // of the traces' room
};
// False when the section's analysed range is not set or has one point only.
bool RowsOf(const CSamList& section, TraceRows& rows);

// Ruler steps of a time span (us): the major step, a power of ten with at
// most ten majors over the span, and the minor step, a fifth of it.
struct TimeSteps {
    double major = 1;
    double minor = 0.2;
};
TimeSteps StepsOf(double span);

// One trace's polyline: x = 45 + 512 j / S for every sample (every second
// one above 512 samples per wave), y about the baseline y0 scaled by A and
// limited to the row and the traces' room from `top` down; empty for a
// point without wave or gain.
std::vector<std::pair<int, int>> TracePoints(const CSamNode& node, const CSamList& section,
                                             const PileHeaderRecord& header, int baseline,
                                             double height, int top = kPlotTop);

// Draws the picture of `section` (tube numbers from it) on `painter`.
void Draw(QPainter& painter, const CSamList& section, const PileHeaderRecord& header,
          const TraceRows& rows);

}  // namespace sectionpicture

// Draws the picture of section `slot` and saves it at `path` (which must
// name a ".png" or ".PNG" file) in one step; false when the section is not
// present or its range cannot be drawn. Throws FileError (the file and the
// reason, without a text before them) when the file cannot be written.
bool RenderSectionPng(int slot, const PileHeaderRecord& header,
                      std::span<const CSamList* const, kSectionCount> sections,
                      const std::string& path);
