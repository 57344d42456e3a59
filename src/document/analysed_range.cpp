/*
 * Sets which stretch of each section's point list is analysed, from a dropped marker or from given
 * depths, and has the pile judged again. The lists run from the deepest point at index 0 to the
 * shallowest, so m_nFirstPoint is the deep end and m_nLastPoint the shallow one. DropRangeMarker
 * finds indices by the depths stored in the points, ApplyRangeDepths by the point spacing; both
 * write through setRange to a section and its m_pOutSections partner and finish with takeNewRange.
 * ApplyRangeDepths itself neither checks the length nor records an undo step.
 */
#include "document/analysed_range.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

#include "document/current_section.h"
#include "document/defect_marks.h"
#include "document/document_port.h"
#include "document/section_judgement.h"
#include "document/veltor_doc.h"
#include "model/index.h"
#include "platform/messages.h"

namespace {

void moveCurrentPointIntoRange(CVeltorDoc& doc) {
    const CSamList* section = currentSection(doc);
    if (!section || section->GetCount() == 0 || section->m_nFirstPoint < 0) return;
    // A range end past the list is cut to the last point. The max below keeps the clamp's bounds
    // in order if that leaves the end before the start, since std::clamp is undefined with crossed
    // bounds.
    const int last = std::min(section->m_nLastPoint, section->GetCount() - 1);
    doc.m_nCurPoint =
        std::clamp(doc.m_nCurPoint, section->m_nFirstPoint, std::max(section->m_nFirstPoint, last));
}

// The undo step of a range change: every section and the length words.
void recordRangeStep(CVeltorDoc& doc) {
    // Must run before the range and the length words change, as these are the values to go back
    // to. The two MarkStep calls enclose the pushes as one step.
    doc.m_undo.MarkStep(true);
    for (int i = 0; i < kSectionCount; ++i) doc.m_undo.PushSamList(*doc.m_pSections[at(i)], i);
    doc.m_undo.PushFloat(&doc.m_header.m_fBottomElevation);
    doc.m_undo.PushFloat(&doc.m_header.m_fTestedLength);
    doc.m_undo.PushFloat(&doc.m_header.m_fPileLent);
    doc.m_undo.MarkStep(false);
}

// What follows a new range, whichever road set it: every shown section
// judged over it, and the length words.
void takeNewRange(CVeltorDoc& doc) {
    JudgePile(doc);
    ShowIntervalLength(doc);
}

// Sets a section's range ends (list indices), its defect intervals moving
// with the points they were put on (KeepDefectsOnPoints).
void setRange(CSamList& section, std::optional<int> first, std::optional<int> last) {
    // The top depth has to be read both before and after the ends move, because the defect
    // intervals are shifted by comparing the two. An end given as nullopt stays where it is, and
    // if either depth is missing the intervals are left alone.
    const std::optional<float> before = RangeTopDepth(section);
    if (first) section.m_nFirstPoint = *first;
    if (last) section.m_nLastPoint = *last;
    const std::optional<float> after = RangeTopDepth(section);
    if (before && after) KeepDefectsOnPoints(section, *before, *after);
}

}  // namespace

// Counts from the shallow end, where the last list point is 0. The walk starts at the deep end and
// takes the first point not deeper than `depth`, with a small margin for float rounding. With
// points at 3, 2, 1 and 0 m, a depth of 2.5 stops at i = 1 (2 m) and gives 4 - 1 - 1 = 2. If the
// loop finds none, the shallowest point is the answer.
int ShallowIndexNear(const CSamList& section, float depth) {
    const int count = section.GetCount();
    for (int i = 0; i < count - 1; ++i)
        if (section.m_nodes[at(i)]->m_fSourDepth <= depth + 0.000005f) return count - i - 1;
    return 0;
}

// Turns that count back into a list index: 4 - 2 - 1 = 1 in the example above. An empty list gives
// -1, so test the count first.
int ListIndexNear(const CSamList& section, float depth) {
    return section.GetCount() - ShallowIndexNear(section, depth) - 1;
}

// Takes the points as evenly spaced with the shallowest at depth 0. For 41 points at 0.25 m, a
// depth of 2 m gives 41 - 8 - 1 = 32, and 2.1 m gives 31.6, cut to 31, the next deeper point. An
// empty list gives -1, a spacing that is not positive gives 0.
int RangeIndexForDepth(int count, float depth, float spacing) {
    if (count <= 0) return -1;
    const float index = spacing > 0.0f ? static_cast<float>(count) - depth / spacing - 1.0f : 0.0f;
    if (!std::isfinite(index)) return 0;
    // The inner clamp comes before the cast because converting a float too large for an int is
    // undefined. The outer one puts depths beyond either end of the list on its end point.
    return std::clamp(static_cast<int>(std::clamp(index, -1.0e9f, 1.0e9f)), 0, count - 1);
}

float AnalysedLength(const CSamList& section) {
    const CSamNode* deep = section.GetNode(section.m_nFirstPoint);
    const CSamNode* shallow = section.GetNode(section.m_nLastPoint);
    return deep && shallow ? DepthsApart(deep->m_fSourDepth, shallow->m_fSourDepth) : 0.0f;
}

void ShowIntervalLength(CVeltorDoc& doc) {
    const CSamList* section = currentSection(doc);
    if (!section) return;
    const float length = AnalysedLength(*section);
    // The same three words are pushed by recordRangeStep; a word added here needs a push there for
    // undo to bring it back.
    doc.m_header.m_fBottomElevation = length;
    doc.m_header.m_fTestedLength = length;
    doc.m_header.m_fPileLent = length;
    doc.UpdateSectionPanel();
}

bool DropRangeMarker(CVeltorDoc& doc, bool topMarker, float depth) {
    CSamList* current = currentSection(doc);
    if (!current || current->GetCount() == 0) return false;
    const int index = ListIndexNear(*current, depth);
    // The top marker is the shallow end and so moves the last index; the other marker moves the
    // first.
    const int start = topMarker ? current->m_nFirstPoint : index;
    const int end = topMarker ? index : current->m_nLastPoint;
    // Markers dragged past each other give a negative difference and are refused here too. No
    // range has changed yet, so a refusal only brings the current point back into the old one.
    if (end - start < kMinRangeSteps) {
        doc.Port().showMessage(msg::kRangeTooShort);
        moveCurrentPointIntoRange(doc);
        return false;
    }
    // Each section takes the range of the same two depths in its own points,
    // so a section with fewer points never gets indices past its list.
    const float deepDepth = current->GetNode(start)->m_fSourDepth;
    const float shallowDepth = current->GetNode(end)->m_fSourDepth;
    // Placed after the last refusal and before the first change, so a refused drop leaves no undo
    // step.
    recordRangeStep(doc);
    // Goes through hidden sections as well, unlike ApplyRangeDepths, which leaves their ranges
    // alone.
    for (int i = 0; i < kSectionCount; ++i) {
        for (CSamList* section : {doc.m_pSections[at(i)].get(), doc.m_pOutSections[at(i)].get()}) {
            if (section->GetCount() == 0) continue;
            setRange(*section, ListIndexNear(*section, deepDepth),
                     ListIndexNear(*section, shallowDepth));
        }
    }
    takeNewRange(doc);
    moveCurrentPointIntoRange(doc);
    return true;
}

void ApplyRangeDepths(CVeltorDoc& doc, std::optional<float> deepDepth,
                      std::optional<float> shallowDepth) {
    const float spacing = doc.m_header.m_fPointSpacing;
    for (int i = 0; i < kSectionCount; ++i) {
        // The shown flag of the m_pSections entry decides for its m_pOutSections partner too.
        if (!doc.m_pSections[at(i)]->m_bShown) continue;
        for (CSamList* section : {doc.m_pSections[at(i)].get(), doc.m_pOutSections[at(i)].get()}) {
            const int count = section->GetCount();
            if (count == 0) continue;
            // Each list may have its own count, so the index is worked out per list. A missing
            // depth stays missing, and setRange then keeps that end.
            const auto indexOf = [&](std::optional<float> depth) -> std::optional<int> {
                if (!depth) return std::nullopt;
                return RangeIndexForDepth(count, *depth, spacing);
            };
            setRange(*section, indexOf(deepDepth), indexOf(shallowDepth));
        }
    }
    takeNewRange(doc);
}
