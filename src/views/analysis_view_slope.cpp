// The curve view's tube-inclination correction: the chord chosen with a
// right-button drag over the velocity curve, the linear correction along it
// and the template correction the parameter dialog asks for. Each is one
// undo step; a manual velocity critical value is kept.
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "analysis/algorithm.h"
#include "document/document_port.h"
#include "document/section_judgement.h"
#include "document/veltor_doc.h"
#include "drawing/qt_text.h"
#include "model/index.h"
#include "platform/messages.h"
#include "views/analysis_view.h"

namespace {

// Borrowed pointers in section order, in the form the algorithm calls take; an entry is null where
// the document holds no section. Use the array at once and don't keep it, since the document still
// owns the sections.
std::array<const CSamList*, kSectionCount> ConstSections(const CVeltorDoc& doc) {
    std::array<const CSamList*, kSectionCount> sections{};
    for (int i = 0; i < kSectionCount; ++i) sections[at(i)] = doc.m_pSections[at(i)].get();
    return sections;
}

}  // namespace

// Rows count down from the shallow end while point indices count up, hence last point minus row:
// with last point 40, row 3 is point 37. A position outside the curve area, or without a row,
// stands for the last point itself.
void CAnalysisView::ExtendSlopeSelection(int x, int y) {
    const CSamList* section = Section();
    if (!section) return;
    int point = section->m_nLastPoint;
    if (curveview::CurveArea(width(), height(), Margins()).Contains(x, y)) {
        const int row =
            curveview::RowAt(*section, y, height(), Doc().m_header.m_fPointSpacing, Margins());
        if (row >= 0) point = section->m_nLastPoint - row;
    }
    // Both flags are set before the early return below, so a drag that never gets deeper than the
    // upper end still counts as moved and shown, with the lower end left as it was.
    m_bDragMoved = 1;
    m_bSelShown = 1;
    // The selection only grows downward (to deeper points, lower indices).
    if (point >= m_nSelUpper) return;
    // The lower end follows the pointer, also back up, as long as it stays deeper than the upper
    // end. It stops at the first point of the analysed range.
    m_nSelLower = std::max(point, section->m_nFirstPoint);
}

void CAnalysisView::DrawSlopeSelectionLine(QPainter& painter, int upper, int lower) {
    const CSamList* section = Section();
    if (!section || section->GetCount() == 0 || section->m_pDepthCurve.empty()) return;
    // The smaller of the two sizes bounds the index, so the clamp in the lambda below gives an
    // index that fits both the nodes and the speed curve.
    const int count =
        std::min(section->GetCount(), static_cast<int>(section->m_pSpeedCurve.size()));
    if (count == 0) return;
    const curves::AnalysedRange range = curves::RangeOf(*section);
    const float span = curves::DepthSpan(*section);
    const auto end = [&](int index) {
        const int i = std::clamp(index, 0, count - 1);
        return MapValueToPixel(m_nSpeedMax, m_nSpeedMin, section->m_pSpeedCurve[at(i)],
                               curves::DepthOffset(*section, i), span, m_nLayout, m_rcPlot);
    };
    if (range.Empty()) return;
    painter.save();
    // With a black pen this mode inverts what lies beneath, white becoming black and black white,
    // so the chord shows on any background. The save and restore around it keep the mode from
    // leaking into later drawing.
    painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    painter.setPen(gdi::SolidPen(Qt::black));
    gdi::LineTo(painter, end(upper), end(lower));
    painter.restore();
}

// Call this before changing the section, because it records the values as they stand. All that is
// pushed between the two MarkStep calls forms one undo step.
void CAnalysisView::RecordSlopeUndoStep(bool withSelection) {
    CUndoStack& undo = Doc().m_undo;
    undo.MarkStep(true);
    undo.PushSamList(*Section(), Doc().m_nCurSection);
    if (withSelection)
        for (int* member : {&m_bSelShown, &m_nSelUpper, &m_nSelLower, &m_bDragMoved, &m_bRightDown,
                            &m_bPressValid, &m_nPressIndex})
            undo.PushInt(member);
    undo.MarkStep(false);
}

void CAnalysisView::ConfirmTubeSlopeCorrection() {
    CSamList* section = Section();
    if (!m_bSelShown || !FileOpen()) return;
    // Both ends at one depth give no slope: nothing to spread.
    const auto& depths = section->m_pDepthCurve;
    // The order of the tests matters: the index checks come before the depths are read. A refused
    // selection stays as it is, so the user can drag its end further.
    const bool sameDepth = m_nSelUpper == m_nSelLower || m_nSelLower < 0 ||
                           at(m_nSelUpper) >= depths.size() ||
                           depths[at(m_nSelUpper)] == depths[at(m_nSelLower)];
    if (sameDepth) {
        Doc().Port().showMessage(msg::kSlopeEndsSameDepth);
        return;
    }
    // Recording comes first so that undo brings back both the uncorrected section and the
    // selection; the selection may be cleared only after the correction has used its two ends.
    RecordSlopeUndoStep(true);
    CAlgorithm::CorrectTubeSlopeLinear(section, m_nSelUpper, m_nSelLower);
    FinishSlopeCorrection();
    ClearTubeSlopeSelection();
    RedrawViaGetDC(this);
    emit sectionDataChanged();
}

void CAnalysisView::ApplyTubeSlopeTemplate() {
    CSamList* section = Section();
    if (!FileOpen()) return;
    RecordSlopeUndoStep(false);
    CAlgorithm::CorrectTubeSlopeByTemplate(section, Doc().m_nSlopeTemplateSpan,
                                           Doc().m_fSlopeTemplateValue,
                                           Doc().m_fSlopeTemplateLower);
    // Computed after the correction, so the statistics are read from the speed curve as it then
    // stands.
    ComputeSlopeStatistics();
    FinishSlopeCorrection();
    RedrawViaGetDC(this);
    emit sectionDataChanged();
}

void CAnalysisView::ComputeSlopeStatistics() {
    CSamList* section = Section();
    if (!section) return;
    CVeltorDoc& doc = Doc();
    // The values of the analysed range (none when the range or the curve
    // is missing).
    const int first = section->m_nFirstPoint;
    const int last = section->m_nLastPoint;
    // A range that doesn't fit the curve counts as empty: points 5 to 24 of a curve of 30 give 20
    // values, but a last point of 30 gives 0 values and a null pointer.
    const int count = first >= 0 && last >= first && at(last) < section->m_pSpeedCurve.size()
                          ? last - first + 1
                          : 0;
    const float* values = count > 0 ? section->m_pSpeedCurve.data() + first : nullptr;
    const auto sections = ConstSections(doc);
    try {
        doc.m_fSlopeStatMax = CAlgorithm::MaxSelected(values, count, section, 0);
    } catch (const std::runtime_error& error) {
        // A failure to find the maximum is reported and leaves 0, and the minimum and critical
        // value are still computed.
        doc.Port().showMessage(error.what());
        doc.m_fSlopeStatMax = 0.0f;
    }
    doc.m_fSlopeStatMin = CAlgorithm::MinSelected(values, count, section, 0);
    float mean = 0, stdDev = 0, cv = 0;
    doc.m_pAlgorithm->CalcSpeedCriticalEx(values, count, sections.data(), doc.m_nCurSection, mean,
                                          stdDev, cv, 0);
    doc.m_fSlopeStatCritical =
        doc.m_pAlgorithm->CalcSpeedCritical(values, count, sections.data(), doc.m_nCurSection, 0);
}

// Judges the section anew and then reports the distance at the cursor. It doesn't repaint; both
// callers redraw after it.
void CAnalysisView::FinishSlopeCorrection() {
    CSamList* section = Section();
    CVeltorDoc& doc = Doc();
    JudgeSection(doc, doc.m_nCurSection);
    const int count = section->GetCount();
    if (count > 0) {
        // The cursor is clamped to the nodes that exist. The distance is scaled by 1000 for
        // display, so 0.65 reads "650mm".
        const CSamNode& node = *section->GetNode(std::clamp(m_nCursor, 0, count - 1));
        char text[32];
        std::snprintf(text, sizeof text, "%.0fmm", node.m_fDistance * 1000.0f);
        emit tubeDistanceChanged(QString::fromLatin1(text));
    }
}
