/*
 * Turns a section's measured points into traces placed on a column's depth axis. Points are
 * thinned to every (decimation + 1)-th index, counted down from the index TraceStart gives, and a
 * trace's depth is measured from the point at that index, so list, depths and page counts must use
 * the same decimation. ColumnDepthScaleOf fixes the scale of a page, and PlaceTraces then applies
 * it to one section.
 */
#include "pages/trace_depths.h"

#include <algorithm>
#include <cmath>

#include "document/veltor_doc.h"

namespace pages {

namespace {

// Depths are differences of single-precision readings near 100 m: a trace
// within a millimetre of a window's edge belongs to it.
constexpr float kDepthSlack = 1e-3f;

// Index of the shallowest trace: count % step points past the last analysed one, as far as the
// section has points. First 0, last 9 and decimation 2 give count 10, step 3 and start 10, hence
// traces 10, 7, 4 and 1. A last point of -1 gives -1.
int TraceStart(const CSamList& section, int decimation) {
    const int step = decimation + 1;
    const int first = section.m_nFirstPoint, last = section.m_nLastPoint;
    const int count = last == -1 ? 0 : std::max(0, last - first + 1);
    return std::min(last + count % step, section.GetCount() - 1);
}

// The pile's longest trace span: the whole-pile page's scale.
float LongestTraceSpan(const SectionArray& sections, int decimation) {
    float longest = 0.0f;
    for (const CSamList* section : sections)
        if (HasPageData(section)) longest = std::max(longest, TraceSpan(*section, decimation));
    return longest;
}

}  // namespace

std::vector<int> SectionTraces(const CSamList& section, int decimation) {
    std::vector<int> out;
    const int points = section.GetCount();
    if (points == 0 || section.m_nLastPoint < 0) return out;
    const int step = decimation + 1;
    const int first = std::max(0, section.m_nFirstPoint);
    // Counting the index down lists the shallowest trace first; TraceSpan takes the last entry as
    // the deepest.
    for (int i = TraceStart(section, decimation); i >= first && i >= 0; i -= step) out.push_back(i);
    return out;
}

float TraceDepth(const CSamList& section, int index, int decimation) {
    const CSamNode* reference = section.NodeAt(TraceStart(section, decimation));
    const CSamNode* node = section.NodeAt(index);
    if (!reference || !node) return 0.0f;
    return node->m_fSourDepth - reference->m_fSourDepth;
}

float TraceSpan(const CSamList& section, int decimation) {
    const std::vector<int> traces = SectionTraces(section, decimation);
    return traces.empty() ? 0.0f : TraceDepth(section, traces.back(), decimation);
}

float DepthWindow(int depthMode, float pointSpacing) {
    // The negated test also sends a NaN spacing to the whole-pile page.
    if (!(pointSpacing > 0.0f)) return 0.0f;
    return depthMode == 1 ? 20.0f : depthMode == 2 ? 30.0f : 0.0f;
}

int DepthPageCount(const CSamList& section, int depthMode, int decimation, float pointSpacing) {
    if (depthMode != 0 && depthMode != 1 && depthMode != 2) return 0;
    const float window = DepthWindow(depthMode, pointSpacing);
    if (window <= 0.0f) return 1;
    const float span = TraceSpan(section, decimation);
    // A span of 45 m in 20 m windows is 2.25, so three pages; the slack keeps a span that rounding
    // left a hair over 40 m at two. A section without traces has span 0 and still gets one page.
    return std::max(1, static_cast<int>(std::ceil(span / window - kDepthSlack)));
}

int ColumnDepthScale::AxisBottom() const { return static_cast<int>(top + span * perMetre); }

ColumnDepthScale ColumnDepthScaleOf(const PageContext& context, int depthPage,
                                    const gdi::Rect& column) {
    const PrintSettings& settings = context.doc.m_printSetup;
    const int step = settings.decimation + 1;
    const float spacing = context.pointSpacing;
    const float window = DepthWindow(settings.waveDepthMode, spacing);
    ColumnDepthScale scale;
    scale.top = static_cast<float>(column.top);
    scale.start = window * static_cast<float>(depthPage);
    scale.span = window > 0.0f ? window : LongestTraceSpan(context.sections, settings.decimation);
    // Trace slotCount of the page at the pile's nominal spacing; without one,
    // the longest section's traces.
    float slotCount = 1.0f;
    if (window > 0.0f) {
        // n intervals hold n + 1 traces: 20 m at 0.25 m spacing without decimation gives 81 slots.
        slotCount = std::ceil(1.0f + window / (step * spacing));
    } else if (spacing > 0.0f) {
        slotCount = 1.0f + std::round(scale.span / (step * spacing));
    } else {
        for (const CSamList* section : context.sections)
            if (HasPageData(section))
                slotCount = std::max(
                    slotCount,
                    static_cast<float>(SectionTraces(*section, settings.decimation).size()));
    }
    const float height = static_cast<float>(column.bottom - column.top);
    scale.pitch = height / slotCount;
    // One slot is held back so that the deepest trace has room above the column's bottom: height
    // 810 with 81 slots gives pitch 10 and 800 / 20 = 40 units a metre. Both values turn negative
    // when the column's bottom is numerically below its top.
    scale.perMetre = scale.span > 0.0f ? (height - scale.pitch) / scale.span : 0.0f;
    return scale;
}

ColumnTraces PlaceTraces(const CSamList& section, int decimation, const ColumnDepthScale& scale) {
    ColumnTraces out;
    out.pitch = scale.pitch;
    const std::vector<int> all = SectionTraces(section, decimation);
    const float end = scale.start + scale.span;
    for (const int i : all) {
        const float depth = TraceDepth(section, i, decimation);
        if (depth < scale.start - kDepthSlack) continue;
        // Stopping here relies on the depths growing along the list.
        if (depth > end + kDepthSlack) break;
        out.traces.push_back({i, scale.Y(depth)});
    }
    out.step = std::fabs(scale.pitch);
    // A finer step than the nominal one: each trace keeps to its own slot.
    if (all.size() > 1) {
        // Mean over the whole section, not just this page's traces, so the step is the same on all
        // its depth pages.
        const float own = TraceSpan(section, decimation) / static_cast<float>(all.size() - 1) *
                          std::fabs(scale.perMetre);
        if (own > 0.0f) out.step = own;
        // Only a step more than a tenth finer narrows the slot: at pitch 10, a step of 9.5 keeps
        // 10 and a step of 5 gives 5. The sign of the pitch is kept.
        if (own > 0.0f && own < 0.9f * std::fabs(scale.pitch))
            out.pitch = scale.pitch < 0.0f ? -own : own;
    }
    return out;
}

}  // namespace pages
