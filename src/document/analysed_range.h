#pragma once
// The analysed range of the sections (list indices, deep end first) set from
// depths: by dragging a range marker in the wave train, or by typing the
// depths into the range dialogs. Also the analysed length the header keeps
// in its three length words.
#include <optional>

class CSamList;
class CVeltorDoc;

// Fewest points an analysed range holds: its ends lie at least this many
// steps apart plus one.
inline constexpr int kMinRangeSteps = 9;

// Position, counted from the shallow end, of the first point from the deep
// end whose depth is at most `depth` + 5e-6 m (the search stops before the
// shallowest point); 0 when none is.
int ShallowIndexNear(const CSamList& section, float depth);
// The list index of that point (count - ShallowIndexNear - 1).
int ListIndexNear(const CSamList& section, float depth);
// The range index the dialogs write for a depth: trunc(count - depth /
// spacing - 1), kept inside the section's own list.
int RangeIndexForDepth(int count, float depth, float spacing);
// How far the range's deep end lies below its shallow end (DepthsApart;
// indices limited to the list); 0 for a section without points.
float AnalysedLength(const CSamList& section);
// Header words 38, 39 and 40 take the analysed length of the current
// section, and the section panel shows it.
void ShowIntervalLength(CVeltorDoc& doc);

// A range marker dropped at the depth of a drawn point. The top marker sets
// the shallow end, the bottom marker the deep end. A range of fewer than ten
// points is refused with a message. Otherwise one undo step (every section
// and the header's length words), every section gets the range of those
// depths in its own points, each shown section is judged over the new range
// (JudgeSection); the length words follow. Either way the current point is
// moved into the current section's range. False when refused.
bool DropRangeMarker(CVeltorDoc& doc, bool topMarker, float depth);

// What the range dialogs write: with `deepDepth` the deep end, with
// `shallowDepth` the shallow end of every shown section, each from its own
// point count; the analysis copies take the same; each shown section is
// judged over the new range as after a marker; the length words follow and
// the range counts as edited. No undo step, no checks (the dialogs check
// first).
void ApplyRangeDepths(CVeltorDoc& doc, std::optional<float> deepDepth,
                      std::optional<float> shallowDepth);
