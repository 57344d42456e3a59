#include "views/analysis_view.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "document/veltor_doc.h"

namespace {

constexpr int kMinimumClient = 20;  // a client narrower or lower than this stays white
const QColor kMarkerColour(255, 0, 0);
const QColor kTextColour(255, 0, 255);
const QColor kCrossColour(0, 255, 0);

// Lines that appear on the first drawing and vanish on the second, as the
// overlays were drawn: not (pen xor picture).
void UseInvertingPen(QPainter& painter, const QColor& colour) {
    painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    painter.setPen(gdi::SolidPen(colour));
}

// `text` on a transparent ground, drawn upright and turned a quarter
// clockwise (its top edge to the right).
QImage UprightTextTurned(const QFont& font, const QColor& colour, const QString& text) {
    const QFontMetrics metrics(font);
    QImage upright(std::max(1, metrics.horizontalAdvance(text)), std::max(1, metrics.height()),
                   QImage::Format_ARGB32_Premultiplied);
    upright.fill(Qt::transparent);
    QPainter painter(&upright);
    painter.setFont(font);
    painter.setPen(colour);
    gdi::TextOut(painter, 0, 0, text);
    painter.end();
    return upright.transformed(QTransform().rotate(90));
}

// Text written downward, its top edge toward the right of `at`. Drawn
// turned, the small font's glyphs lost their hinted spacing and ran into
// each other ("4.364km/s"); drawn upright and the pixels turned, they keep it.
void TextDownward(QPainter& painter, QPoint at, const QString& text) {
    const QImage turned = UprightTextTurned(painter.font(), painter.pen().color(), text);
    painter.drawImage(at.x() - turned.width(), at.y(), turned);
}

}  // namespace

CAnalysisView::CAnalysisView(CVeltorDoc& doc, QWidget* parent)
    : QWidget(parent), CDrawAnaCurve(doc) {
    setObjectName(QStringLiteral("CAnalysisView"));
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    FitAxesToScreenFont(font());
}

CAnalysisView::~CAnalysisView() = default;

CSamList* CAnalysisView::Section() const {
    const int index = Doc().m_nCurSection;
    if (index < 0 || index >= kSectionCount) return nullptr;
    return Doc().m_pSections[static_cast<size_t>(index)].get();
}

bool CAnalysisView::FileOpen() const { return Doc().m_nCurSection != -1 && Section() != nullptr; }

void CAnalysisView::UpdateCurveLayout() {
    const CSamList* section = Section();
    if (!FileOpen()) return;
    LoadAxisRanges(Doc().m_header, Doc().m_nCurSection, true);
    m_nPointCount = section->GetCount();
    m_nCursor = Doc().m_nCurPoint;
    if (InTableMode() && !InAnalysisOutput() && tableRow) {
        int row = tableRow();
        if (row > section->m_nLastPoint) row = 0;
        m_nCursor = section->m_nLastPoint - row;
    }
}

int CAnalysisView::CurrentRow() const {
    const CSamList* section = Section();
    if (!section) return -1;
    if (InTableMode() && tableRow) return tableRow();
    return section->m_nLastPoint - Doc().m_nCurPoint;
}

// --- Painting ---

QImage CAnalysisView::ComposeFrame() {
    QImage frame(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    QPainter painter(&frame);
    PaintFrame(painter);
    return frame;
}

QImage CAnalysisView::ShownFrame() {
    m_bStale = false;
    QImage frame = ComposeFrame();
    m_bStale = true;
    return frame;
}

void CAnalysisView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    PaintFrame(painter);
}

void CAnalysisView::PaintFrame(QPainter& painter) {
    const bool tiny = width() < kMinimumClient || height() < kMinimumClient;
    if (tiny || InAnalysisOutput() || !FileOpen()) {
        painter.fillRect(rect(), Qt::white);
        return;
    }
    DrawCurvesBuffered(painter);
}

void CAnalysisView::DrawCurvesBuffered(QPainter& painter) {
    if (m_cache.isNull() || m_bStale || m_cache.size() != size()) RenderPage();
    painter.drawImage(0, 0, m_cache);
    DrawReadoutBox(painter, CurrentRow());
    if (m_bSelShown) DrawSlopeSelectionLine(painter, m_nSelUpper, m_nSelLower);
    m_bStale = true;
    if (m_bCrossDrawn) DrawCrossHair(painter);
}

void CAnalysisView::RenderPage() {
    const int w = width();
    const int h = height();
    if (m_cache.size() != QSize(w, h)) m_cache = QImage(w, h, QImage::Format_RGB32);
    m_cache.fill(Qt::white);
    m_bCrossDrawn = 0;
    UpdateCurveLayout();
    m_fRightInset = 0.0f;
    m_fOffset = 0.0f;
    m_nLayout = curves::kLayoutScreen;
    FitAxesToScreenFont(font());

    // Standards 7 and 10 grade every point: their class strip takes the
    // tenth of the width left of the margin.
    const int standard = Doc().m_header.m_nStandard;
    const bool classStrip = standard == 7 || standard == 10;
    const int stripLeft = 9 * w / 10 - w / 30;
    const int right = w - w / 30;
    m_rcClient = {0, 0, classStrip ? stripLeft : right, h};

    CSamList* section = Section();
    RenderToMemory(curves::kLayoutScreen, WorkingSections(Doc()), Doc().m_nCurSection,
                   Doc().m_nShowCurves);
    QPainter painter(&m_cache);
    painter.drawImage(m_rcClient.left, m_rcClient.top, *m_pMemBitmap);
    if (classStrip && section) {
        gdi::FillRect(painter, stripLeft, 0, right, h, Qt::white);
        DrawCurvePanel(curves::DepthSpan(*section), {stripLeft, m_nTopBand, right, h - 1}, painter,
                       *section);
    }
    ++m_nRenders;
}

void CAnalysisView::DrawReadoutBox(QPainter& painter, int row) {
    const CSamList* section = Section();
    if (!section) return;
    m_marker =
        curveview::ComputeMarker(*section, row, width(), height(), Doc().m_header.m_fPointSpacing,
                                 m_nSpeedCriticalX, m_nAmpCriticalX, Margins());
    if (!m_marker.shown) return;
    const gdi::Rect& area = m_marker.area;
    painter.save();
    painter.setPen(gdi::SolidPen(Qt::black));
    gdi::LineTo(painter, {area.left, area.top}, {area.right, area.top});
    UseInvertingPen(painter, kMarkerColour);
    gdi::LineTo(painter, {area.left, m_marker.y}, {area.right, m_marker.y});
    painter.restore();

    painter.save();
    painter.setPen(kTextColour);
    painter.setFont(gdi::Font(QStringLiteral("Times New Roman"), 15));
    KeepMarkerTextsClear(QFontMetrics(painter.font()));
    TextDownward(painter, m_marker.psdAt, m_marker.psd);
    TextDownward(painter, m_marker.velocityAt, m_marker.velocity);
    TextDownward(painter, m_marker.amplitudeAt, m_marker.amplitude);
    gdi::TextOut(painter, m_marker.depthAt.x(), m_marker.depthAt.y(), m_marker.depth);
    painter.restore();
    m_nMarkerY = m_marker.y;
}

// The marker's texts stand beside their axes and critical lines; where a
// curve or line of the page passes there (the marked point's value lies
// just beyond a critical line, as in a defect, or a PSD spike reaches
// across) they move until nothing runs through them.
void CAnalysisView::KeepMarkerTextsClear(const QFontMetrics& metrics) {
    curveview::KeepTextsClear(
        m_marker, m_cache, m_rcPlot.right,
        {metrics.ascent() + metrics.descent(),
         [&metrics](const QString& text) { return metrics.horizontalAdvance(text); }});
}

void CAnalysisView::DrawCrossHair(QPainter& painter) {
    painter.save();
    UseInvertingPen(painter, kCrossColour);
    gdi::LineTo(painter, {0, m_ptCross.y()}, {width(), m_ptCross.y()});
    gdi::LineTo(painter, {m_ptCross.x(), 0}, {m_ptCross.x(), height()});
    painter.restore();
}

void CAnalysisView::RepaintOverlays() {
    m_bStale = false;
    repaint();
    m_bStale = true;  // a view not on screen paints nothing: the next paint renders
}

// --- What the main window tells the view ---

void CAnalysisView::OnCurrentPointMessage(int point) {
    const int before = m_nCursor;
    m_nCursor = point;
    if (point != before) RepaintOverlays();
}

void CAnalysisView::ResetCursor() {
    m_ptCross = QPoint();
    m_bCrossDrawn = 0;
    m_nMarkerY = 0;
    m_bRightDown = 0;
    m_bPressValid = 0;
    m_nPressIndex = 0;
}

void CAnalysisView::ClearTubeSlopeSelection() {
    m_bSelShown = 0;
    m_nSelUpper = 0;
    m_nSelLower = 0;
}

// --- Mouse and keys ---

void CAnalysisView::mouseMoveEvent(QMouseEvent* event) {
    const CSamList* section = Section();
    if (!FileOpen()) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    if (m_bRightDown && m_pPressPoint && at.y() != m_pPressPoint->y()) {
        // A right-button drag chooses the chord of the tube-inclination
        // correction; it restarts from the press on every move.
        if (m_bPressValid)
            m_nSelUpper = m_nSelLower = std::min(m_nPressIndex, section->m_nLastPoint);
        ExtendSlopeSelection(at.x(), at.y());
        RepaintOverlays();
        QWidget::mouseMoveEvent(event);
        return;
    }
    const bool inside = curveview::CurveArea(width(), height(), Margins()).Contains(at.x(), at.y());
    if (inside) {
        m_ptCross = at;
        m_bCrossDrawn = 1;
        if (section->GetCount() > 0)
            curveview::PointReadouts(*section, at.y(), height(), Doc().m_header.m_fPointSpacing,
                                     m_readouts, Margins());
    }
    curveview::SpacingReadouts(Doc().m_header.m_fPointSpacing, section->m_fHeightDiff, m_readouts);
    emit readoutsChanged(m_readouts);
    if (inside) RepaintOverlays();
    QWidget::mouseMoveEvent(event);
}

void CAnalysisView::mousePressEvent(QMouseEvent* event) {
    const CSamList* section = Section();
    if (!FileOpen()) return;
    const QPoint at = event->position().toPoint();
    const bool inside = curveview::CurveArea(width(), height(), Margins()).Contains(at.x(), at.y());
    const float spacing = Doc().m_header.m_fPointSpacing;
    if (event->button() == Qt::LeftButton) {
        m_ptCross = at;
        m_bCrossDrawn = 0;
        const int row =
            inside ? curveview::RowAt(*section, at.y(), height(), spacing, Margins()) : -1;
        if (row >= 0) SelectRow(row, CurrentRow());
        RepaintOverlays();
    } else if (event->button() == Qt::RightButton) {
        m_bRightDown = 1;
        m_pPressPoint = at;
        const int row =
            inside ? curveview::RowAt(*section, at.y(), height(), spacing, Margins()) : -1;
        if (row >= 0) {
            m_nPressIndex = section->m_nLastPoint - row;
            m_bPressValid = 1;
        }
    }
}

void CAnalysisView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::RightButton) return;
    const QPoint at = event->position().toPoint();
    if (FileOpen() && m_bDragMoved) {
        ExtendSlopeSelection(at.x(), at.y());
        m_bDragMoved = 0;
        RepaintOverlays();
    }
    // A press and release at one pixel opens the menu; a drag does not.
    if (m_pPressPoint && *m_pPressPoint == at) ShowContextMenu(mapToGlobal(at));
    m_bRightDown = 0;
}

void CAnalysisView::leaveEvent(QEvent* event) {
    m_bDragMoved = 0;
    QWidget::leaveEvent(event);
}

void CAnalysisView::SelectRow(int row, int oldRow) {
    if (InTableMode() && selectTableRow) {
        selectTableRow(row, oldRow < row);
        return;
    }
    CSamList* section = Section();
    if (!section || !section->m_bHasData || section->GetCount() == 0) return;
    const int count = section->GetCount();
    const int end = curves::RangeOf(*section).end;
    Doc().m_nPointFromEnd = count + row - end;
    Doc().m_nCurPoint = count - Doc().m_nPointFromEnd;
    emit currentPointPicked(Doc().m_nCurPoint);
}

void CAnalysisView::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const CSamList* section = Section();
    if (FileOpen() && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        const curves::AnalysedRange range = curves::RangeOf(*section);
        const int point = Doc().m_nCurPoint;
        const int row = CurrentRow();
        // Up goes to the shallower neighbour (the next index), Down to the
        // deeper one, both within the analysed range.
        if (key == Qt::Key_Up && !range.Empty() && point >= range.start && point < range.end)
            SelectRow(row - 1, row);
        if (key == Qt::Key_Down && !range.Empty() && point > range.start && point <= range.end)
            SelectRow(row + 1, row);
        RepaintOverlays();
    }
    QWidget::keyPressEvent(event);
}

// --- Redrawing any view at once ---

void RedrawViaGetDC(QWidget* view) {
    if (view) view->repaint();
}

void InitialUpdateAndDraw(QWidget* view) {
    if (!view) return;
    if (view->metaObject()->indexOfMethod("OnInitialUpdate()") >= 0)
        QMetaObject::invokeMethod(view, "OnInitialUpdate", Qt::DirectConnection);
    view->repaint();
}
