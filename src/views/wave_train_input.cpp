// What the user does in the wave train: the cross-hair and its readouts,
// choosing the current point by click and keys, picking the first arrival
// and the first peak by hand, dragging the analysed range's markers, and
// copying one point over another. The data changes themselves are the
// document's (document/point_edit.h, document/analysed_range.h).
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "document/analysed_range.h"
#include "document/document_port.h"
#include "document/point_edit.h"
#include "document/veltor_doc.h"
#include "drawing/gdi_adapter.h"
#include "model/sam_list.h"
#include "platform/messages.h"
#include "views/wave_train_view.h"

using namespace wavetrain;

namespace {

const QColor kTrainCrossColour(255, 155, 0);
const QColor kDragColour(255, 0, 255);
const QColor kDragStartColour(255, 0, 0);

// Converting a double outside the range of int is undefined in C++, so the value is limited first;
// both limits fit a 32-bit int.
int ClampedInt(double value) { return static_cast<int>(std::clamp(value, -1.0e9, 1.0e9)); }

}  // namespace

// --- state the handlers share ---

QRect CMainView::GetBandRect() const {
    // A QRect made from two corner points contains both of them, so rows.bottom is itself a row of
    // the band, as the closed comparison in InBand expects.
    const TrainLayout::Rows rows = m_layout.BandRows();
    return QRect(QPoint(0, rows.top), QPoint(m_layout.trainWidth, rows.bottom));
}

bool CMainView::InBand(int clientY, bool strictly) const {
    const QRect band = GetBandRect();
    if (band.isEmpty()) return false;
    // The strict form leaves out the band's two edge rows. Presses use it, so a click on an edge
    // picks nothing in the band; the readouts use the closed form.
    return strictly ? clientY > band.top() && clientY < band.bottom()
                    : clientY >= band.top() && clientY <= band.bottom();
}

bool CMainView::AcceptsMouse() const {
    const CSamList* section = Section();
    // The common gate of the mouse handlers: positions can be turned into points only once the
    // section has been drawn and while no drawing is pending, since m_layout describes the drawn
    // picture.
    return section && section->m_bShown && m_bDrawn && !m_doc.m_bTrainPending;
}

int CMainView::OrdinalUnder(int clientY) const {
    // The band shows the current point, so every row of it answers with that point's ordinal. The
    // result is 0-based, and callers take a negative one as no trace.
    if (InBand(clientY, false)) return m_layout.CurrentOrdinal0();
    return m_layout.OrdinalAtClientY(clientY);
}

float CMainView::YToDepth(int clientY) const {
    const CSamList* section = Section();
    const int ordinal = OrdinalUnder(clientY);
    const CSamNode* node =
        section && ordinal >= 0 ? section->NodeAt(m_layout.ListIndexOf(ordinal)) : nullptr;
    // -1 stands for no trace. Callers test for values below 0, so depths of points must not be
    // negative.
    return node ? node->m_fSourDepth : -1.0f;
}

void CMainView::KeepCurrentDepth() {
    const CSamList* section = Section();
    const CSamNode* current = section ? section->NodeAt(m_doc.m_nCurPoint) : nullptr;
    // Without a current point the depth and section remembered earlier stay valid together; they
    // are only ever replaced as a pair here.
    if (!current) return;
    m_fCurDepth = current->m_fSourDepth;
    m_nDepthSection = m_doc.m_nCurSection;
}

void CMainView::SyncCurrentPointFromDepth() {
    const CSamList* section = Section();
    if (!section || section->GetCount() == 0) return;
    const int count = section->GetCount();
    // The depth counts only when this view last showed this section of the
    // pile that is open now.
    int ordinal = count - m_doc.m_nCurPoint;
    // Ordinals count from the end of the list and start at 1: index 30 of 100 points is ordinal
    // 70. The remembered depth takes precedence over the document's index when it belongs to this
    // section.
    if (m_nDepthSection == m_doc.m_nCurSection && !m_doc.m_bTrainPending)
        ordinal = wavetrain::DepthToPointIndex(*section, m_fCurDepth) + 1;
    if (section->m_nFirstPoint >= 0 && section->m_nLastPoint >= section->m_nFirstPoint) {
        const int end = std::min(section->m_nLastPoint, count - 1);
        // The range's limits swap when counted from the end. With 100 points and a range of 10 to
        // 80 the ordinal is held between 20 and 90.
        ordinal = std::clamp(ordinal, count - end, count - section->m_nFirstPoint);
    }
    ordinal = std::clamp(ordinal, 1, count);
    // The ordinal and the list index are two forms of one position and must be set together: their
    // sum is the point count.
    m_doc.m_nPointFromEnd = ordinal;
    m_doc.m_nCurPoint = count - ordinal;
    KeepCurrentDepth();
}

void CMainView::SetVerticalPosition(int position) {
    QScrollBar* bar = verticalScrollBar();
    const int maximum = std::max(0, m_layout.pictureHeight - viewport()->height());
    // The flag is up while the bar is changed, because setRange and setValue can both emit the
    // bar's signals.
    m_bSettingScroll = true;
    // setValue cuts a position beyond the maximum, so the range is widened first. It is never
    // narrowed here.
    if (bar->maximum() < maximum || bar->maximum() < position)
        bar->setRange(0, std::max(maximum, position));
    bar->setValue(position);
    m_bSettingScroll = false;
}

// --- cursor records ---

void CMainView::ComputeReadouts(QPoint position) {
    const CSamList* section = Section();
    // Leaves the earlier readouts untouched when there is nothing to read, as for a position
    // without a trace below.
    if (!section || m_layout.pointCount == 0) return;
    const bool inBand = InBand(position.y(), false);
    const int ordinal = OrdinalUnder(position.y());
    const int index = ordinal >= 0 ? m_layout.ListIndexOf(ordinal) : -1;
    const CSamNode* node = section->NodeAt(index);
    if (!node) return;  // no trace there: the readouts stay as they were

    const bool bandShown = m_layout.bandHeight > 0;
    const int samples =
        std::max(1, node->HasWave() ? std::min(m_doc.m_header.m_nSamples, node->m_pWave.size())
                                    : m_doc.m_header.m_nSamples);
    // The sample count is at least 1, so the upper limit is never below 0, and at most the wave's
    // own size, so the index stays inside the wave.
    const int sample = std::clamp(m_layout.SampleAtClientX(position.x()), 0, samples - 1);
    CursorInfo& r = m_readouts;
    r.gain = node->m_fGain;
    r.delay = node->m_fDelay;
    // With the band shown the time follows the cursor, even past the last sample; without it, it
    // is the point's arrival. At 0.5 us per sample, sample 200 and a delay of 10 give 110 us.
    r.time = bandShown ? m_doc.m_header.m_fSampleInterval * m_layout.SampleAtClientX(position.x()) +
                             r.delay
                       : section->GetArrivalTime(node);
    // Metres per microsecond times 1000 are km/s: 0.44 m in 110 us is 4 km/s. A time of 0 gives 0
    // instead of a division by zero.
    r.velocity = r.time != 0.0f ? section->m_fSpacing / r.time * 1000.0f : 0.0f;
    if (bandShown)
        r.amplitudeDb = inBand ? section->GetAmplitudeDbAt(node, sample) : -1.0f;
    else
        r.amplitudeDb = section->GetAmplitudeDb(node);
    r.depth = node->m_fSourDepth;
    r.sampleValue = node->HasWave() ? section->GetSampleValue(index, sample) : kNoWaveValue;
    // These three are the point's own values, independent of where along the trace the mouse
    // stands.
    r.spare[0] = section->GetArrivalTime(node);
    r.spare[1] = section->GetAmplitudeDb(node);
    r.spare[2] = section->GetVelocity(node);
    r.mouseX = position.x();
    r.mouseY = position.y();
    m_bReadoutsKnown = true;
}

void CMainView::ForgetReadouts() {
    // The mouse position has to be forgotten too, and before the notice: NotifyCursor would
    // otherwise measure again at the old place and bring the readouts back.
    m_readouts = CursorInfo{};
    m_bReadoutsKnown = false;
    m_bMouseKnown = false;
    NotifyCursor(CursorInfo::kReadouts);
}

void CMainView::NotifyCursor(int kind) {
    if (!cursorSink) return;
    // After a scroll or a drawing the mouse may stand over another trace.
    if (m_bMouseKnown && viewport()->rect().contains(m_lastMouse)) ComputeReadouts(m_lastMouse);
    // Works on a copy, so the scroll position, kind and substitute delay of this one notice do not
    // enter the kept readouts.
    CursorInfo info = m_readouts;
    info.overTrace = m_bReadoutsKnown;
    if (!m_bReadoutsKnown) {
        // Nothing measured yet: the current point's delay.
        const CSamList* section = Section();
        const CSamNode* current = section ? section->NodeAt(m_doc.m_nCurPoint) : nullptr;
        info.delay = current ? current->m_fDelay : 0.0f;
    }
    info.kind = kind;
    info.scrollX = horizontalScrollBar()->value();
    info.scrollY = verticalScrollBar()->value();
    // The list index is sent only with kCurrentPoint; mouse readouts carry 0 and the scroll kinds
    // -1, so receivers must look at the kind first.
    info.pointIndex = kind == CursorInfo::kCurrentPoint ? m_doc.m_nCurPoint
                      : kind == CursorInfo::kReadouts   ? 0
                                                        : -1;
    info.pictureWidth = m_layout.trainWidth;
    info.pictureHeight = m_layout.pictureHeight;
    cursorSink(info);
}

// --- overlays: the cross-hair and the dragged marker ---

void CMainView::RepaintOverlay(const QRegion& region) {
    // Collected with +=, because Qt may merge several update() calls into one paint event.
    m_overlayDirty += region;
    viewport()->update(region);
}

void CMainView::PaintOverlay(QPainter& painter) const {
    const int width = viewport()->width();
    const int height = viewport()->height();
    // Drawn so that they stand out on white and on the traces alike.
    painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    if (Dragging() && m_nDragY >= 0) {
        painter.setPen(gdi::SolidPen(kDragColour));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(0, m_nDragY - kMarkerHeight / 2, kMarkerWidth - 1, kMarkerHeight - 1);
        // trainWidth is measured in the picture; taking off the scroll offset gives the picture's
        // right edge in the viewport.
        gdi::LineTo(painter, {kMarkerWidth, m_nDragY},
                    {m_layout.trainWidth - m_layout.scrollX, m_nDragY});
    }
    if (m_bCrossDrawn) {
        painter.setPen(gdi::SolidPen(kTrainCrossColour));
        gdi::LineTo(painter, {0, m_crossPos.y()}, {width, m_crossPos.y()});
        gdi::LineTo(painter, {m_crossPos.x(), 0}, {m_crossPos.x(), height});
    }
    // Set back to normal for whatever is painted next with the same painter.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

namespace {

QRegion CrossRegion(QPoint at, int width, int height) {
    // Two strips one pixel thick, just the lines that PaintOverlay draws, so moving the mouse does
    // not repaint the whole viewport.
    return QRegion(0, at.y(), width, 1) + QRegion(at.x(), 0, 1, height);
}

QRegion MarkerRegion(int y, int width) {
    // One row more than the marker's height, over the full width, so the dragged line is covered
    // along with the marker's box.
    return QRegion(0, y - kMarkerHeight / 2, width, kMarkerHeight + 1);
}

}  // namespace

// --- mouse ---

void CMainView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint position = event->position().toPoint();
    // Noted before the gate below, so that NotifyCursor can measure at this place once a drawing
    // has finished.
    m_lastMouse = position;
    m_bMouseKnown = true;
    if (!AcceptsMouse()) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    const int width = viewport()->width();
    QRegion dirty;
    if (Dragging()) {
        // The old place joins the region before m_nDragY is overwritten; otherwise the marker
        // would stay visible there. The same holds for the cross-hair below.
        if (m_nDragY >= 0) dirty += MarkerRegion(m_nDragY, width);
        m_nDragY = position.y();
        dirty += MarkerRegion(m_nDragY, width);
    }
    if (m_bCrossDrawn) dirty += CrossRegion(m_crossPos, width, viewport()->height());
    m_crossPos = position;
    m_bCrossDrawn = true;
    dirty += CrossRegion(m_crossPos, width, viewport()->height());
    RepaintOverlay(dirty);

    // Over a place without a trace no notice goes out, and the receivers keep the last values.
    if (YToDepth(position.y()) >= 0.0f) NotifyCursor(CursorInfo::kReadouts);
}

void CMainView::mousePressEvent(QMouseEvent* event) {
    const QPoint position = event->position().toPoint();
    m_lastMouse = position;
    m_bMouseKnown = true;
    if (!AcceptsMouse()) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const int sample = m_layout.SampleAtClientX(position.x());
    const bool inBand = InBand(position.y(), true);
    // The order of the tests decides what a press means: the right button sets a peak, then the
    // left one grabs a range marker, picks inside the band, or selects another trace.
    if (event->button() == Qt::RightButton) {
        // The first peak, in the band of a waveform only.
        if (m_doc.m_bShowWaveform && inBand && PickPeakByHand(m_doc, m_doc.m_nCurPoint, sample)) {
            m_nStatisticsPoint = -1;  // the panel's statistics follow the pick
            Redraw(false);
            if (curvesChanged) curvesChanged();
        }
        NotifyCursor(CursorInfo::kReadouts);
        return;
    }
    if (event->button() != Qt::LeftButton) return;

    // The top marker is tested first and wins where the two overlap.
    for (const bool top : {true, false}) {
        const MarkerPlace& marker = top ? m_layout.topMarker : m_layout.bottomMarker;
        if (!m_layout.HitsMarker(marker, position.x(), position.y())) continue;
        (top ? m_bDragTop : m_bDragBottom) = true;
        // The drag starts at the marker's own line, changed from picture to viewport coordinates,
        // while m_nGrabY keeps the mouse's row for the comparison on release.
        m_nDragY = marker.y - m_layout.scrollY;
        m_nGrabY = position.y();
        // The grabbed marker shows in red until the mouse moves.
        QPainter painter(&m_lastImage);
        painter.setPen(gdi::SolidPen(kDragStartColour));
        painter.drawRect(0, m_nDragY - kMarkerHeight / 2, kMarkerWidth - 1, kMarkerHeight - 1);
        gdi::LineTo(painter, {kMarkerWidth, m_nDragY}, {viewport()->width(), m_nDragY});
        // The red marker is painted into the cached picture itself and not as an overlay, so it
        // stays there until the picture is drawn again.
        painter.end();
        RepaintOverlay(MarkerRegion(m_nDragY, viewport()->width()));
        return;
    }
    // A press beside the markers ends a drag that is still marked as running.
    m_bDragTop = m_bDragBottom = false;
    m_nDragY = -1;
    if (m_layout.bandHeight == 0) return;

    if (inBand) {
        const int point = m_doc.m_nCurPoint;
        // In the band a left click sets the first arrival of a waveform, or the peak when a
        // spectrum is shown.
        const bool picked =
            m_doc.m_bShowWaveform
                ? PickArrivalByHand(m_doc, point, sample, ArrivalClick::Band)
                : PickSpectrumPeakByHand(m_doc, point, SpectrumLineAt(position.x()));
        if (picked) {
            m_nStatisticsPoint = -1;  // the panel's statistics follow the pick
            Redraw(false);
            if (curvesChanged) curvesChanged();
        }
    } else {
        const int ordinal = m_layout.OrdinalAtClientY(position.y());
        // Holding Ctrl makes the click pick on the trace as well as select it.
        if (ordinal >= 0)
            SelectOrdinal(ordinal, position.x(), (event->modifiers() & Qt::ControlModifier) != 0);
    }
    NotifyCursor(CursorInfo::kReadouts);
}

int CMainView::SpectrumLineAt(int clientX) const {
    const double pitch =
        std::max(1, m_doc.m_nSpectrumRefine) * static_cast<double>(m_layout.pxPerSample);
    return pitch > 0.0 ? ClampedInt(std::ceil((clientX + m_layout.scrollX) / pitch)) : 0;
}

void CMainView::SelectOrdinal(int ordinal, int clientX, bool pick) {
    const CSamList* section = Section();
    if (!section) return;
    const int count = section->GetCount();
    const float s = m_layout.pxPerPoint;
    // The scroll correction below must come before the current point changes, since
    // CurrentOrdinal0 has to name the old one.
    const int scrollBefore = verticalScrollBar()->value();
    // With the band in the middle above the scroll position the traces
    // below it move up by the band once the current point changes.
    if (m_layout.MiddleBand() &&
        m_layout.CurrentOrdinal0() * s + m_layout.bandHeight < scrollBefore)
        SetVerticalPosition(ClampedInt(scrollBefore - m_layout.bandHeight + s));
    // The parameter is 0-based, the document's ordinal starts at 1: ordinal 29 of 100 points
    // becomes 30 and list index 70.
    const int i = ordinal + 1;
    m_doc.m_nPointFromEnd = i;
    m_doc.m_nCurPointY = ClampedInt(i * s);
    m_doc.m_nCurPoint = count - i;
    KeepCurrentDepth();
    // Picks before Redraw, because clientX refers to the layout that was on screen when the user
    // clicked.
    if (pick && m_doc.m_bShowWaveform)
        PickArrivalByHand(m_doc, m_doc.m_nCurPoint, m_layout.SampleAtClientX(clientX),
                          ArrivalClick::Trace);
    else if (pick)
        PickSpectrumPeakByHand(m_doc, m_doc.m_nCurPoint, SpectrumLineAt(clientX));
    if (pick) m_nStatisticsPoint = -1;  // the panel's statistics follow the pick
    if (pagesChanged) pagesChanged();
    NotifyCursor(CursorInfo::kVerticalScroll);
    NotifyCursor(CursorInfo::kCurrentPoint);
    Redraw(false);
    if (curvesChanged) curvesChanged();
}

void CMainView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !Dragging() || !AcceptsMouse()) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    // Read before the flags are cleared, as it is the only record of which marker was dragged.
    const bool top = m_bDragTop;
    m_bDragTop = m_bDragBottom = false;
    m_nDragY = -1;
    const int releaseY = event->position().toPoint().y();
    // Released where it was grabbed: a click (the first of a double click),
    // not a drag. The grab may lie in the next point's slot, so the depth
    // under the cursor would move the range.
    if (releaseY == m_nGrabY) {
        Redraw(false);
        return;
    }
    const float depth = YToDepth(releaseY);
    if (depth < 0.0f) {
        // Above the first trace the top marker just stays; below the last
        // one the bottom marker says why it stays.
        if (!top) m_doc.Port().showMessage(msg::kMarkerBeyondPile);
        Redraw(true);
        return;
    }
    const CSamList* section = Section();
    // The list starts with the deepest point, so the top marker stands for the range's last index
    // and the bottom marker for its first.
    const int index = ListIndexNear(*section, depth);
    // Dropped where it was: nothing changes, no undo step.
    if (index != (top ? section->m_nLastPoint : section->m_nFirstPoint)) {
        DropRangeMarker(m_doc, top, depth);
        if (curvesChanged) curvesChanged();
    }
    Redraw(false);
}

void CMainView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint position = event->position().toPoint();
    if (event->button() != Qt::LeftButton || !AcceptsMouse()) return;
    for (const bool top : {true, false}) {
        const MarkerPlace& marker = top ? m_layout.topMarker : m_layout.bottomMarker;
        if (!m_layout.HitsMarker(marker, position.x(), position.y())) continue;
        // Qt sends the double click in place of the second press; with the drag flags cleared the
        // release that follows moves no marker.
        m_bDragTop = m_bDragBottom = false;
        m_nDragY = -1;
        emit rangeMarkerDoubleClicked(top);
        return;
    }
}

void CMainView::leaveEvent(QEvent* event) {
    // Leaving the view gives up a drag: the range keeps its limits, and the redraw takes the
    // dragged marker away.
    if (Dragging()) {
        m_bDragTop = m_bDragBottom = false;
        m_nDragY = -1;
        Redraw(true);
    }
    // This place lies outside the viewport, so NotifyCursor does not measure again although
    // m_bMouseKnown stays set.
    m_lastMouse = QPoint(-1, -1);  // readouts stay as they were
    QAbstractScrollArea::leaveEvent(event);
}

// --- keys ---

void CMainView::MoveCurrentBy(int step) {
    const CSamList* section = Section();
    if (!section || section->GetCount() == 0 || m_layout.bandHeight == 0) return;
    const int count = section->GetCount();
    // curOrdinal starts at 1 for the shallowest point, so +1 goes one point deeper.
    int ordinal = m_layout.curOrdinal + step;
    // A set range holds the selection inside it: with 100 points and a range of 10 to 80, Down
    // stops at ordinal 90.
    if (section->m_nFirstPoint >= 0 && section->m_nLastPoint >= section->m_nFirstPoint)
        ordinal = std::clamp(ordinal, count - std::min(section->m_nLastPoint, count - 1),
                             count - section->m_nFirstPoint);
    if (ordinal <= 0 || ordinal > count) return;
    m_doc.m_nCurPointY += step * ClampedInt(m_layout.pxPerPoint);
    m_doc.m_nPointFromEnd = ordinal;
    m_doc.m_nCurPoint = count - ordinal;
    KeepCurrentDepth();
    // Scrolls before the notice, so the record already carries the new scroll position.
    EnsureCurrentPointVisible();
    NotifyCursor(CursorInfo::kCurrentPoint);
    Redraw(false);
    if (curvesChanged) curvesChanged();
}

void CMainView::keyPressEvent(QKeyEvent* event) {
    if (!Section()) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    QScrollBar* vertical = verticalScrollBar();
    QScrollBar* horizontal = horizontalScrollBar();
    // The lower limits keep the scroll steps from becoming zero while the layout has no scale yet.
    const float s = std::max(1.0f, m_layout.pxPerPoint);
    const float pxs = std::max(0.01f, m_layout.pxPerSample);
    switch (event->key()) {
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // At zoom level 1 the page keys do nothing, yet the event is still accepted below.
            if (m_doc.m_nZoomLevel > 1)
                vertical->setValue(
                    VerticalPage(vertical->value(), s, event->key() == Qt::Key_PageUp ? -1 : 1));
            break;
        case Qt::Key_Home:
            vertical->setValue(vertical->minimum());
            horizontal->setValue(horizontal->minimum());
            break;
        case Qt::Key_End:
            vertical->setValue(vertical->maximum());
            horizontal->setValue(horizontal->maximum());
            break;
        case Qt::Key_Left:
            if (!m_layout.fitsWidth)
                horizontal->setValue(HorizontalStep(horizontal->value(), pxs, -10));
            break;
        case Qt::Key_Right:
            if (!m_layout.fitsWidth)
                horizontal->setValue(HorizontalStep(horizontal->value(), pxs, 10));
            break;
        case Qt::Key_Up:
            MoveCurrentBy(-1);
            break;
        case Qt::Key_Down:
            MoveCurrentBy(1);
            break;
        default:
            QAbstractScrollArea::keyPressEvent(event);
            return;
    }
    // Reached by every key handled above, even if nothing moved, so neither the scroll area nor a
    // parent acts on it again.
    event->accept();
}

// --- copy and paste ---

void CMainView::OnEditCopy() {
    if (m_doc.m_nCurSection < 0) return;
    CopyCurrentPoint(m_doc);
}

void CMainView::OnEditPaste() {
    // The test of the section comes first, so without one no paste is tried; a refused paste
    // leaves the picture and the curves alone.
    if (m_doc.m_nCurSection < 0 || !PasteOverCurrentPoint(m_doc)) return;
    // The pasted wave replaces a trace of the cached picture.
    Redraw(true);
    if (curvesChanged) curvesChanged();
}
