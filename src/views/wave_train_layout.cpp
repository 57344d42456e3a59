/*
 * Turns window size, pile data, zoom and scroll position into the pixel geometry used for drawing
 * and mouse hits. ComputeLayout fits the horizontal scale first, because the free height depends
 * on it, then derives the slot height, picture size, limited scroll position, drawn ordinals and
 * finally the range markers. The const methods of TrainLayout map between ordinals, picture y and
 * client y from those fields, so they need a filled layout. The scroll and depth functions return
 * plain numbers and keep no state between calls.
 */
#include "views/wave_train_layout.h"

#include <algorithm>
#include <cmath>

#include "drawing/pixel_trunc.h"
#include "model/helpers.h"
#include "model/sam_list.h"

namespace wavetrain {

float FitPxPerSample(int clientWidth, int samples, bool& fitsWidth) {
    // Integer division is the test: 800 px for 1024 samples gives 0, so the wave does not fit,
    // while 800 px for 300 samples gives 2 and a scale of 2.67.
    fitsWidth = samples > 0 && clientWidth / samples > 0;
    if (!fitsWidth) return 1.0f;
    return static_cast<float>(clientWidth) / static_cast<float>(samples);
}

int GridPointCount(float pileLength, float spacing, int pointCount) {
    // A NaN fails both comparisons and takes the fallback too.
    if (spacing > 0.0f && pileLength >= 0.0f) {
        const float quotient = pileLength / spacing + 1.0f;
        // The upper limit keeps the quotient within int range before rounding. A length of 20 with
        // spacing 0.25 gives 81 points.
        if (std::isfinite(quotient) && quotient < 1.0e7f) return std::max(1, RoundToInt(quotient));
    }
    return std::max(1, pointCount);
}

float FitPxPerPoint(int usableHeight, int bandHeight, int gridPoints) {
    // With 800 px free, a 200 px band and 81 grid points, 574 / 81 gives about 7.09 px per slot.
    const float s = static_cast<float>(usableHeight - bandHeight - kScaleStripHeight) /
                    static_cast<float>(std::max(1, gridPoints));
    return std::max(1.0f, s);
}

int DenseDoublings(int pointCount, int usableHeight) {
    // Integer arithmetic: 800 px give 150 points per screen, and heights under 6 px give 0, which
    // must not reach the division below. 600 points on 800 px give sqrt(4) = 2, hence one
    // doubling.
    const int perScreen = usableHeight * 150 / 800;
    if (perScreen <= 0 || pointCount <= 0) return 0;
    const int n = Trunc(std::ceil(std::sqrt(static_cast<double>(pointCount) / perScreen)));
    return std::max(0, n - 1);
}

DrawPass ChoosePass(int lastBandPosition, bool fastDraw, int clientHeight, int lastBandHeight,
                    int top, float pxPerPoint, int mode) {
    if (lastBandPosition == kBandMiddle || !fastDraw) return DrawPass::Direct;
    // 800 px less a 200 px band at 6 px per slot is exactly 100 slots and already counts as dense.
    const bool dense = static_cast<float>(clientHeight - lastBandHeight - top) / pxPerPoint >= 100.0f;
    return dense || mode == 4 || mode == 5 ? DrawPass::Cached : DrawPass::Direct;
}

bool NeedsBusyBox(int traces, int mode) {
    return traces > (mode == 4 || mode == 5 ? kBusyTracesImage : kBusyTracesCurve);
}

float TrainLayout::SlotTop(int k) const {
    const float s = pxPerPoint;
    if (bandHeight == 0) return k * s;
    switch (bandPosition) {
        case kBandTop: return k * s + bandHeight;
        // The band takes the place of the current slot, so only deeper traces move, by the band
        // height less one slot. With s = 10, a 200 px band and current ordinal 5, slot 5 starts at
        // 50 and slot 6 at 250 instead of 60.
        case kBandMiddle: return k > CurrentOrdinal0() ? k * s + bandHeight - s : k * s;
        default: return k * s;
    }
}

// The band starts half a slot into the current slot, at 55 for ordinal 5 and s = 10. RangeMarkerY
// computes the same edge itself, so the two must change together.
float TrainLayout::MiddleBandTop() const { return CurrentOrdinal0() * pxPerPoint + pxPerPoint / 2; }

int TrainLayout::RangeMarkerY(int listIndex, bool shallowEnd) const {
    const int k = OrdinalOf(listIndex);
    const float s = pxPerPoint;
    if (!MiddleBand()) return Trunc(Baseline(k));
    const int cur = CurrentOrdinal0();
    if (k < cur) return Trunc((k + 1) * s);
    if (k > cur) return Trunc((k + 1) * s + bandHeight - s);
    // The current point stands for the band: the shallow end marks its top
    // edge, the deep end its bottom edge.
    if (shallowEnd) return Trunc(k * s + s / 2);
    return Trunc((k + 1) * s + s / 2 + bandHeight - s);
}

TrainLayout::Rows TrainLayout::BandRows() const {
    Rows rows;
    if (bandHeight <= 0) return rows;
    switch (bandPosition) {
        case kBandTop:
            rows = {0, bandHeight};
            break;
        case kBandBottom:
            rows = {Trunc(bandBottomY), Trunc(bandBottomY + bandHeight)};
            break;
        default: {
            // Only the middle band moves with the picture and needs the scroll position taken off;
            // the other two positions are already client y.
            const float top = MiddleBandTop() - static_cast<float>(scrollY);
            rows = {Trunc(top), Trunc(top + bandHeight)};
        }
    }
    return rows;
}

int TrainLayout::OrdinalAtClientY(int clientY) const {
    const float s = pxPerPoint;
    if (s <= 0.0f || pointCount <= 0) return -1;
    const Rows band = BandRows();
    if (band.Contains(clientY)) return -1;
    // From here y is a picture coordinate. The switch then removes the band's shift, the reverse
    // of SlotTop, so that dividing by s gives a slot.
    double y = static_cast<double>(scrollY) + clientY;
    if (bandHeight > 0) {
        switch (bandPosition) {
            case kBandTop:
                y -= bandHeight;
                break;
            case kBandBottom:
                if (clientY >= band.top) return -1;
                break;
            default:
                if (clientY > band.bottom) y -= bandHeight - s;
        }
    }
    if (y <= 0.0) return -1;
    // Ceil less one puts a boundary in the upper slot: with s = 10, y = 20 gives ordinal 1 and y =
    // 21 gives ordinal 2. Ordinals outside the drawn range count as no hit.
    const int k = Trunc(std::ceil(y / s)) - 1;
    return k >= firstOrdinal && k < std::min(endOrdinal, pointCount) ? k : -1;
}

int TrainLayout::SampleAtClientX(int clientX) const {
    if (pxPerSample <= 0.0f) return 0;
    return Trunc(std::ceil((static_cast<double>(clientX) + scrollX) / pxPerSample));
}

bool TrainLayout::HitsMarker(const MarkerPlace& marker, int clientX, int clientY) const {
    if (!marker.shown) return false;
    // Marker positions are picture y. The half-open test covers 8 rows, from y - 4 to y + 3.
    const int y = marker.y - scrollY;
    return clientX >= 0 && clientX < kMarkerWidth && clientY >= y - kMarkerHeight / 2 &&
           clientY < y + kMarkerHeight / 2;
}

// Both layouts must describe the same current point, since its ordinal is read from `before` and
// used in both.
int AnchoredScrollY(const TrainLayout& before, const TrainLayout& after, int clientHeight) {
    const int maximum = std::max(0, after.pictureHeight - clientHeight);
    const int current = before.CurrentOrdinal0();
    const float top = before.SlotTop(current) - static_cast<float>(before.scrollY);
    const float bottom = before.Baseline(current) - static_cast<float>(before.scrollY);
    int position = 0;
    if (before.pointCount > 0 && bottom > 0.0f && top < static_cast<float>(clientHeight)) {
        // Solves for the scroll that puts the slot top back at its old client y. Ordinal 50
        // without a band, s = 10 and scroll 300 sits at 200; at s = 20 its top is 1000, so the
        // scroll becomes 800.
        position = Trunc(after.SlotTop(current) - top);
    } else {
        // The depth at the centre, counted in slots below the first trace.
        const float centre = static_cast<float>(before.scrollY + clientHeight / 2);
        const float slotsBelow = (centre - before.SlotTop(0)) / std::max(before.pxPerPoint, 1.0f);
        position = Trunc(after.SlotTop(0) + slotsBelow * after.pxPerPoint - clientHeight / 2);
    }
    return std::clamp(position, 0, maximum);
}

int FirstOrdinal(int scrollY, float s, bool middleBand, int bandHeight, int curOrdinal,
                 int pointCount, int endOrdinal, int clientHeight) {
    // Starts one slot early so that a partly visible trace is drawn. This gives -1 at scroll 0,
    // which ComputeLayout raises to 0.
    int first = Trunc(scrollY / s) - 1;
    if (middleBand) {
        // Three cases: the view starts below the band, above the current slot, or in between,
        // where drawing starts at the current trace. With s = 10, a 200 px band and curOrdinal 6,
        // scroll 300 gives 10, scroll 30 gives 2 and scroll 100 gives 5.
        if ((curOrdinal - 1) * s + bandHeight < scrollY)
            first = Trunc((scrollY - bandHeight) / s);
        else if (scrollY < (curOrdinal - 1) * s)
            first = Trunc(scrollY / s) - 1;
        else
            first = curOrdinal - 1;
        if (first >= pointCount) first = Trunc(endOrdinal - clientHeight / s);
    }
    return first;
}

int EndOrdinal(int first, int pointCount, int scrollY, float s, int middleBandHeight,
               int pictureHeight) {
    if (pictureHeight <= kDirectPassCap) return pointCount;
    // m is the number of slots that fit under the cap. With s = 10, no middle band, 1000 points
    // and scroll 1000, m is 200 and first is 99, so the end is 300.
    const int m = Trunc((kDirectPassCap - middleBandHeight) / s);
    if (pointCount < m + Trunc(scrollY / s)) return pointCount;
    return std::min(pointCount, first + 1 + m);
}

TrainLayout ComputeLayout(const TrainInput& in) {
    TrainLayout L;
    L.pointCount = std::max(0, in.pointCount);
    L.pxPerSample = FitPxPerSample(in.clientWidth, in.samples, L.fitsWidth);
    const int usable = in.clientHeight - in.top + (L.fitsWidth ? 0 : 17);
    // A hidden band becomes height 0, so later code tests the height alone.
    L.bandHeight = in.bandShown ? std::max(0, in.bandHeightSetting) : 0;
    L.bandPosition = in.bandPosition >= kBandTop && in.bandPosition <= kBandBottom ? in.bandPosition
                                                                                   : kBandTop;
    L.zoomLevel = std::max(1, in.zoomLevel);
    // A train that does not fit even at 1 px per slot scrolls like a zoomed one.
    bool scrolls = L.zoomLevel >= 2;
    if (L.zoomLevel < 2) {
        L.zoomLevel = 1;
        const int grid = GridPointCount(in.pileLength, in.pointSpacing, L.pointCount);
        L.pxPerPoint = FitPxPerPoint(usable, L.bandHeight, grid);
        // More points than the grid expects also force scrolling: at 7.09 px per slot, 120 points
        // need about 850 px where 574 are free.
        scrolls =
            L.pxPerPoint * std::max(grid, L.pointCount) > usable - L.bandHeight - kScaleStripHeight;
    } else {
        // Both branches leave the slot height at 1 px or more, which the divisions by s below rely
        // on.
        L.pxPerPoint = std::isfinite(in.pxPerPoint) && in.pxPerPoint >= 1.0f ? in.pxPerPoint : 1.0f;
    }
    const float s = L.pxPerPoint;
    const int cur = L.pointCount > 0 ? std::clamp(in.curPoint, 0, L.pointCount - 1) : 0;
    // List index 0 is the deepest point and gets the highest ordinal, equal to the count. An empty
    // section gives 0, so CurrentOrdinal0 is then -1.
    L.curOrdinal = L.pointCount - cur;
    L.trainWidth = Trunc(std::max(0, in.samples) * L.pxPerSample);

    if (scrolls) {
        L.scaleStripHeight = L.fitsWidth ? kScaleStripHeight : 0;
        // A middle band replaces one slot, so one fewer is counted. 100 points at s = 10 with a
        // 200 px middle band need 990 + 5 + 200 = 1195 px plus the strip.
        const int m = L.MiddleBand() ? L.pointCount - 1 : L.pointCount;
        L.pictureHeight = L.bandHeight > 0
                              ? Trunc(m * s + s / 2) + L.scaleStripHeight + L.bandHeight
                              : Trunc(L.pointCount * s + s / 2) + L.scaleStripHeight;
    } else {
        L.pictureHeight = in.clientHeight - in.top;
    }
    L.scrollX = std::clamp(in.scrollX, 0, std::max(0, L.trainWidth - in.clientWidth));
    // The scroll must be limited before the drawn ordinals are derived from it.
    L.scrollY = scrolls
                    ? std::clamp(in.scrollY, 0, std::max(0, L.pictureHeight - in.clientHeight))
                    : 0;

    if (scrolls) {
        L.firstOrdinal = std::max(0, FirstOrdinal(L.scrollY, s, L.MiddleBand(), L.bandHeight,
                                                  L.curOrdinal, L.pointCount, L.pointCount,
                                                  in.clientHeight));
        L.endOrdinal = EndOrdinal(L.firstOrdinal, L.pointCount, L.scrollY, s,
                                  L.MiddleBand() ? L.bandHeight : 0, L.pictureHeight);
    } else {
        L.firstOrdinal = 0;
        L.endOrdinal = L.pointCount;
    }
    L.bandBottomY = L.zoomLevel <= 1 ? (L.pointCount + 0.5f) * s : in.bandBottomY;

    const auto inList = [&](int index) { return index >= 0 && index < L.pointCount; };
    // Markers come last because RangeMarkerY reads the scale, band and current ordinal. The
    // shallow end is checked only against the first drawn trace and the deep end only against the
    // end; an index outside the list leaves its marker hidden.
    if (inList(in.rangeEnd) && L.OrdinalOf(in.rangeEnd) + 1 >= L.firstOrdinal) {
        L.topMarker.shown = true;
        L.topMarker.y = L.RangeMarkerY(in.rangeEnd, true);
        L.topMarker.listIndex = in.rangeEnd;
    }
    if (inList(in.rangeStart) && L.endOrdinal >= L.OrdinalOf(in.rangeStart) + 1) {
        L.bottomMarker.shown = true;
        L.bottomMarker.y = L.RangeMarkerY(in.rangeStart, false);
        L.bottomMarker.listIndex = in.rangeStart;
    }
    return L;
}

// The result is not limited to the picture and can be negative, as can those of the next three
// functions.
int VerticalLineUp(int position, int clientHeight, int bandHeight, float s) {
    return Trunc(position - clientHeight - bandHeight - s);
}

int VerticalLineDown(int position, int clientHeight, int bandHeight, float s) {
    return Trunc(position + clientHeight - bandHeight - s);
}

int VerticalPage(int position, float s, int direction) {
    // Snaps to the nearest slot before moving ten slots, so repeated steps do not drift: position
    // 104 at s = 10 goes down to 200.
    return Trunc((Trunc(position / s + 0.5) + direction * 10) * s);
}

int HorizontalStep(int position, float pxPerSample, int samples) {
    // Works in whole samples: position 101 at 2.5 px per sample rounds to sample 40, and a step of
    // 20 gives 150.
    return Trunc((Trunc(position / pxPerSample + 0.5) + samples) * pxPerSample);
}

int PageScrollHeight(int clientHeight, int bandHeight, float s) {
    return std::max(0, Trunc(clientHeight - bandHeight - 2 * s));
}

int EnsureVisible(int position, int maximum, int clientHeight, int bandHeight, int top, float s,
                  int curOrdinal) {
    // b and c are the first and last 1-based ordinals taken as in sight. Position 200, s = 10, 600
    // px client and a 200 px band give 21 and 59.
    const int b = Trunc(position / s + 1);
    const int c = Trunc((clientHeight - bandHeight - top) / s + b - 2);
    // The extra slot leaves a margin beyond the current trace. In that example ordinal 10 scrolls
    // to 80 and ordinal 70 to 320.
    if (curOrdinal < b) return std::max(0, Trunc(position - (b - curOrdinal + 1) * s));
    if (curOrdinal > c) return std::min(maximum, Trunc((curOrdinal - c + 1) * s + position));
    return position;
}

int OpeningScrollY(const TrainLayout& layout, int clientHeight) {
    const int maximum = std::max(0, layout.pictureHeight - clientHeight);
    // True when the deepest point is current, and also for an empty section.
    if (layout.curOrdinal >= layout.pointCount) return maximum;
    return EnsureVisible(0, maximum, clientHeight, layout.bandHeight, 0,
                         std::max(1.0f, layout.pxPerPoint), layout.curOrdinal);
}

namespace {

template <typename Stops>
int SearchDepth(const CSamList& section, Stops stops) {
    const int count = section.GetCount();
    // The last point is not tested because its position is 0, the same as the result for no match.
    // Callers therefore cannot tell a miss from the shallowest point. With 5 points, a match at i
    // = 1 returns 3.
    for (int i = 0; i < count - 1; ++i)
        if (stops(section.m_nodes[static_cast<size_t>(i)]->m_fSourDepth)) return count - i - 1;
    return 0;
}

}  // namespace

int DepthToPointIndex(const CSamList& section, float depth) {
    // Exact float equality: a depth that was rounded or recalculated can miss and yield 0.
    return SearchDepth(section, [depth](float d) { return d == depth; });
}

int DepthToPointIndexNear(const CSamList& section, float depth) {
    // Relies on the list running from deep to shallow: for depth 2.9 between points at 3.0 and
    // 2.75, it stops at 2.75.
    return SearchDepth(section, [depth](float d) { return d <= depth + 0.000005f; });
}

}  // namespace wavetrain
