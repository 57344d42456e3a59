#pragma once
// Geometry of the wave-train view, without Qt: the scales fitted to the
// window, the slots of the traces (shallowest point on top), the band, the
// drawn ordinals, the range markers, the choice of drawing pass and the
// scroll steps. The view computes one TrainLayout per drawing and paints
// only from it; every number here is in pixels unless noted.
//
// Ordinals: the trace with ordinal k (0 at the top) shows the point with list
// index count - k - 1. Picture coordinates cover the whole section from its
// top; the client shows them shifted by the scroll position.
#include <vector>

class CSamList;

namespace wavetrain {

enum BandPosition { kBandTop = 1, kBandMiddle = 2, kBandBottom = 3 };
enum class DrawPass { Cached, Direct };

// Above these trace counts a rebuild of the picture shows the busy box.
inline constexpr int kBusyTracesCurve = 1500;  // modes 1..3
inline constexpr int kBusyTracesImage = 1000;  // modes 4 and 5
// The direct pass draws at most this much picture height when zoomed.
inline constexpr int kDirectPassCap = 2000;
// The time-scale strip under the traces: a 10 px tick with its label (a
// 12 px font) under it, and a pixel to spare below.
inline constexpr int kTimeTickLength = 10;
inline constexpr int kScaleStripHeight = 26;
inline constexpr int kMarkerWidth = 16;
inline constexpr int kMarkerHeight = 8;

// --- fitting ---

// Horizontal scale: client width / samples when the width holds every
// sample, else 1 px per sample; `fitsWidth` tells which.
float FitPxPerSample(int clientWidth, int samples, bool& fitsWidth);
// Grid points of the pile: RoundToInt(length / spacing + 1). A spacing or
// length that gives no finite positive count (spacing 0 from a damaged
// file) falls back to `pointCount`, at least 1.
int GridPointCount(float pileLength, float spacing, int pointCount);
// Slot height fitting the grid into the free height (less the time-scale
// strip and the band when shown); never below 1 px however short the window.
float FitPxPerPoint(int usableHeight, int bandHeight, int gridPoints);
// How many times a fitted train of `pointCount` points is doubled so that a
// dense section stays readable: n - 1 with n = ceil(sqrt(c / (H' * 150 / 800))).
int DenseDoublings(int pointCount, int usableHeight);

// --- passes ---

// The cached pass serves when the band of the last pass was not in the
// middle, fast drawing is on, and the train shows 100 slots or more or an
// image mode is drawn.
DrawPass ChoosePass(int lastBandPosition, bool fastDraw, int clientHeight, int lastBandHeight,
                    int top, float pxPerPoint, int mode);
// A rebuild of `traces` traces in `mode` shows the busy box.
bool NeedsBusyBox(int traces, int mode);

// --- the layout of one drawing ---

struct TrainInput {
    int clientWidth = 0;
    int clientHeight = 0;
    int top = 0;            // client top (0 in this program's panes)
    int samples = 0;        // samples per wave of the pile header
    float pileLength = 0;   // m
    float pointSpacing = 0; // m
    int pointCount = 0;     // points of the current section
    int curPoint = 0;       // list index of the current point
    int rangeStart = -1;    // analysed range, list indices (start deepest)
    int rangeEnd = -1;
    bool bandShown = true;
    int bandPosition = kBandTop;
    int bandHeightSetting = 200;
    int zoomLevel = 1;
    float pxPerPoint = 10.0f;  // the document's depth scale, used when zoomed
    int scrollX = 0;
    int scrollY = 0;
    float bandBottomY = 0;  // bottom band's client y remembered from the last fitted pass
};

struct MarkerPlace {
    bool shown = false;
    int y = 0;           // picture y
    int listIndex = -1;  // the point it stands for
};

struct TrainLayout {
    float pxPerSample = 1.0f;
    bool fitsWidth = true;
    float pxPerPoint = 1.0f;   // s
    int zoomLevel = 1;
    int bandHeight = 0;        // B, 0 when hidden
    int bandPosition = kBandTop;
    int pointCount = 0;
    int curOrdinal = 0;        // 1-based from the end of the list: count - curPoint
    int trainWidth = 0;        // picture width
    int pictureHeight = 0;     // scroll height of the whole picture
    int scaleStripHeight = 0;  // extra picture height for the strip when zoomed
    int firstOrdinal = 0;      // first drawn trace
    int endOrdinal = 0;        // one past the last drawn trace
    int scrollX = 0;
    int scrollY = 0;
    float bandBottomY = 0;     // client y of the bottom band
    MarkerPlace topMarker;     // shallow end of the analysed range
    MarkerPlace bottomMarker;  // deep end

    // Ordinal of a list index and back.
    int OrdinalOf(int listIndex) const { return pointCount - listIndex - 1; }
    int ListIndexOf(int ordinal) const { return pointCount - ordinal - 1; }
    int CurrentOrdinal0() const { return curOrdinal - 1; }  // 0-based ordinal of the current point
    bool MiddleBand() const { return bandHeight > 0 && bandPosition == kBandMiddle; }
    // Slot of ordinal k in picture y: top and baseline (its zero line).
    float SlotTop(int k) const;
    float Baseline(int k) const { return SlotTop(k) + pxPerPoint; }
    // The band inside the picture (middle position): y0..y1.
    float MiddleBandTop() const;
    // Picture y of a range marker's line: the bottom of its point's slot;
    // with the band in the middle the current point's marker sits on the
    // band's top edge (shallow end) or bottom edge (deep end).
    int RangeMarkerY(int listIndex, bool shallowEnd) const;

    // --- what lies under a client position (the mouse) ---

    // The band's rows in client y, both inclusive; empty (top > bottom)
    // while the band is hidden.
    struct Rows {
        int top = 0;
        int bottom = -1;
        bool Contains(int y) const { return y >= top && y <= bottom; }
    };
    Rows BandRows() const;
    // The drawn trace (0-based ordinal) whose slot holds client y, outside
    // the band; a y on a slot boundary belongs to the upper slot. -1 where no
    // drawn trace is (and inside the band).
    int OrdinalAtClientY(int clientY) const;
    // The sample under client x: trunc(ceil((x + scroll x) / px per sample)),
    // not limited to the wave.
    int SampleAtClientX(int clientX) const;
    // The range marker (16 x 8 px at the left edge of the client area,
    // centred on its line) that holds the client point.
    bool HitsMarker(const MarkerPlace& marker, int clientX, int clientY) const;
};

// Fits the scales when the zoom level is below 2, then lays the train out.
TrainLayout ComputeLayout(const TrainInput& in);
// First drawn ordinal when zoomed (before clamping to 0).
int FirstOrdinal(int scrollY, float pxPerPoint, bool middleBand, int bandHeight, int curOrdinal,
                 int pointCount, int endOrdinal, int clientHeight);
// End ordinal of the direct pass for a zoomed train.
int EndOrdinal(int first, int pointCount, int scrollY, float pxPerPoint, int middleBandHeight,
               int pictureHeight);

// --- scrolling ---

// The vertical scroll position after the slot height changed from `before`
// to `after` (a zoom step): the current point stays where it was in the
// client area when it was in sight, else the depth at the centre of the
// client area stays at the centre. Limited to the new picture.
int AnchoredScrollY(const TrainLayout& before, const TrainLayout& after, int clientHeight);

int VerticalLineUp(int position, int clientHeight, int bandHeight, float pxPerPoint);
int VerticalLineDown(int position, int clientHeight, int bandHeight, float pxPerPoint);
int VerticalPage(int position, float pxPerPoint, int direction);  // -1 up, +1 down
int HorizontalStep(int position, float pxPerSample, int samples);  // samples < 0: to the left
// The page step of the magnifier's buttons; 0 when not positive.
int PageScrollHeight(int clientHeight, int bandHeight, float pxPerPoint);
// The vertical position that shows the current ordinal (1-based), or the
// position unchanged when it is already in sight.
int EnsureVisible(int position, int maximum, int clientHeight, int bandHeight, int top,
                  float pxPerPoint, int curOrdinal);
// The vertical position of a train just opened, from its layout alone: the
// current point in sight as seen from the top; the deepest point (the one an
// open makes current) at the end of the train, its time scale under it, so
// that no trace is cut at the bottom.
int OpeningScrollY(const TrainLayout& layout, int clientHeight);

// --- depth lookups ---

// Position counted from the end of the list (count - i - 1) of the first
// point, searched from the deepest while i < count - 1, whose transmitter
// depth equals `depth`; 0 when none does.
int DepthToPointIndex(const CSamList& section, float depth);
// The same, stopping at the first point at most 5e-6 m below `depth`.
int DepthToPointIndexNear(const CSamList& section, float depth);

}  // namespace wavetrain
