/*
 * Draws a scrollable schematic of the oblique sections at a chosen zoom and lets a click add a
 * filled area to the document. PlotRect is the base geometry, worked out from the fixed output
 * size and the zoom; LabelMargins wraps it into PictureSize, which OnInitialUpdate turns into
 * scroll ranges. paintEvent shifts the painter by scroll position and margins before OnDraw, and
 * PlotPoint applies the reverse shift to mouse positions, so the two must change together. SetZoom
 * alone leaves the scroll ranges as they were; OnInitialUpdate has to follow it.
 */
#include "print/xiece_extend.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <tuple>

#include "document/veltor_doc.h"
#include "print/oblique_areas.h"

namespace {

// Pixels between the depth labels and the picture's frame.
constexpr int kLabelGap = 2;

}  // namespace

CXieceextend::CXieceextend(CVeltorDoc& doc, QSize outputClient, QWidget* parent)
    : CPrintView(doc, parent), m_outputClient(outputClient) {
    setObjectName(QStringLiteral("xieceView"));
    // Depth labels as tall as the window's texts, as on the output page.
    FitAxesToScreenFont(font());
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The output view's own horizontal bar repaints already.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(),
            qOverload<>(&QWidget::update));
}

// W / 25 is an integer division, so widths 1000 and 1010 both give 280 for the first term. For
// 1000 by 600 at zoom 2 the result is left 40, top 0, right (280 + 15) * 2 = 590, bottom 1200.
gdi::Rect CXieceextend::PlotRect(QSize outputClient, int zoom) {
    const int W = outputClient.width(), H = outputClient.height();
    return {20 * zoom, 0, curves::Trunc((W / 25 * 7 + W * 0.015) * zoom), zoom * H};
}

// On false, span and start keep the caller's values. The section number is checked before it
// indexes the array. The start depth is read from the node at the end of the analysed range.
bool CXieceextend::CurrentDepths(float& span, float& start) const {
    const CVeltorDoc& doc = Doc();
    if (doc.m_nCurSection < 0 || doc.m_nCurSection >= kSectionCount) return false;
    const CSamList* current = WorkingSections(doc)[static_cast<size_t>(doc.m_nCurSection)];
    if (!IsSectionDrawable(current)) return false;
    span = curves::DepthSpan(*current);
    start = current->NodeAt(curves::RangeOf(*current).end)->m_fSourDepth;
    return true;
}

// Takes the largest listed step that does not exceed the wanted one. If DepthLabelStep gives 5,
// zoom 2 wants 5 and gets 5, while zoom 4 wants 2.5 and gets 2; a wanted step under 1 gives 0.4.
float CXieceextend::LabelStep(float span) const {
    // The steps that land on the axis' ticks (every metre, every 0.2 m
    // below 5 m).
    const float wanted =
        curves::DepthLabelStep(span) * 2.0f / static_cast<float>(std::max(2, m_nZoom));
    for (const float step : {5.0f, 2.0f, 1.0f})
        if (step <= wanted) return step;
    return 0.4f;
}

// Lays the labels out with the same depths, axis strip and step that OnDraw passes to
// DrawDepthAxis, so the measured width belongs to the labels being drawn. With no drawable section
// only the gap is left of the strip.
QMargins CXieceextend::LabelMargins() const {
    const QFontMetrics metrics(m_font);
    const int half = metrics.height() / 2 + kLabelGap;
    int widest = 0;
    float span = 0.0f, start = 0.0f;
    if (CurrentDepths(span, start)) {
        const gdi::Rect plot = Plot();
        const curves::DepthLabelMetrics labels{
            metrics.height(),
            [&metrics](const QString& text) { return metrics.horizontalAdvance(text); }, 0,
            LabelStep(span)};
        for (const curves::AxisLabel& label :
             curves::DepthAxisGeometry(span, start, {0, plot.top, plot.left, plot.bottom}, labels)
                 .labels)
            widest = std::max(widest, metrics.horizontalAdvance(label.text));
    }
    return {widest + kLabelGap, half, 0, half};
}

QSize CXieceextend::PictureSize() const {
    const gdi::Rect plot = Plot();
    const QMargins margins = LabelMargins();
    // Uses plot.right, not the plot's width, because the axis strip from x 0 to plot.left is part
    // of the picture.
    return {margins.left() + plot.right + margins.right(),
            margins.top() + plot.bottom + margins.bottom()};
}

// Undoes both translations of paintEvent: with the bar at 100 and a left margin of 30, viewport x
// 50 is plot x 120.
QPoint CXieceextend::PlotPoint(QPoint pos) const {
    const QMargins margins = LabelMargins();
    return pos + QPoint(horizontalScrollBar()->value() - margins.left(),
                        verticalScrollBar()->value() - margins.top());
}

void CXieceextend::OnInitialUpdate() {
    const QSize picture = PictureSize();
    // The viewport the picture will have: the view less the bars it needs
    // (one bar's room can make the other needed).
    const QSize room = maximumViewportSize();
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    bool across = picture.width() > room.width();
    const bool down = picture.height() > room.height() - (across ? extent : 0);
    // The width is tested again now that the vertical bar is settled. With room 600 by 400, bars
    // of 16 and a picture of 590 by 500, the height needs a bar, which leaves 584 and so makes the
    // horizontal bar needed too. No third pass is required, as this test can only turn across on
    // when down is already true.
    across = across || picture.width() > room.width() - (down ? extent : 0);
    const QSize page(room.width() - (down ? extent : 0), room.height() - (across ? extent : 0));
    for (auto [bar, length, shown] :
         {std::tuple{horizontalScrollBar(), picture.width(), page.width()},
          std::tuple{verticalScrollBar(), picture.height(), page.height()}}) {
        // A picture that fits gets the range 0 to 0, which hides the bar under the as-needed
        // policy. In the example above the ranges end at 6 and 116.
        bar->setRange(0, std::max(0, length - shown));
        bar->setPageStep(std::max(1, shown));
        bar->setSingleStep(std::max(1, shown / 10));
    }
}

void CXieceextend::OnDraw(QPainter& painter) {
    CVeltorDoc& doc = Doc();
    if (doc.m_nCurSection < 0) return;
    const SectionArray sections = WorkingSections(doc);
    LoadAxisRanges(doc.m_header, doc.m_nCurSection, false);
    const gdi::Rect plot = Plot();
    m_nLayout = curves::kLayoutScreen;

    painter.save();
    // Must be the font LabelMargins measures with, or the labels could outgrow their margin.
    painter.setFont(m_font);
    painter.setPen(gdi::SolidPen(Qt::black));
    // The plot's top and bottom edges marked in the axis strip as long as
    // its labelled ticks, clear of the labels "0" and of the bottom depth
    // beside them.
    const int marksFrom = plot.left - plot.left / 3;
    gdi::LineTo(painter, {marksFrom, plot.top}, {plot.left, plot.top});
    gdi::LineTo(painter, {marksFrom, plot.bottom}, {plot.left, plot.bottom});
    float span = 0.0f, start = 0.0f;
    if (CurrentDepths(span, start))
        DrawDepthAxis(span, start, {0, plot.top, plot.left, plot.bottom}, painter,
                      LabelMargins().left() - kLabelGap, LabelStep(span));
    painter.setBrush(Qt::NoBrush);
    // Qt strokes an outline one pixel beyond the given width and height, so one is taken off to
    // keep the frame inside the plot.
    painter.drawRect(plot.left, plot.top, plot.Width() - 1, plot.Height() - 1);
    // Both sections are drawn whichever is current, each with its own depth span; the axis follows
    // the current section only.
    for (int index : {0, 1}) {
        const CSamList* section = sections[static_cast<size_t>(index)];
        if (!IsSectionDrawable(section)) continue;
        DrawRays(sections, curves::DepthSpan(*section), index, doc.m_header.m_fPointSpacing, plot,
                 painter);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::red);
    for (const Polylinenum& area : doc.m_polylines) {
        QPolygon polygon;
        // An area that yields no polygon is passed over here but stays in the document.
        if (!BuildClipPolygon(doc, polygon, area.m_nLeft, area.m_nRight, 1, plot)) continue;
        // The polygon is shifted from the plot's corner into the painter's coordinates, where the
        // axis strip lies left of the plot.
        polygon.translate(plot.left, plot.top);
        painter.drawPolygon(polygon, Qt::WindingFill);
    }
    painter.restore();
}

// The visible part of the picture, drawn through an image of the viewport:
// its frame, then the schematic within the label margins.
void CXieceextend::paintEvent(QPaintEvent* /*event*/) {
    const QSize client = viewport()->size();
    if (client.isEmpty()) return;
    QImage page(client, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        // The inner block ends this painter before the finished image is drawn on the viewport.
        QPainter painter(&page);
        painter.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
        const QSize picture = PictureSize();
        painter.setPen(gdi::SolidPen(Qt::black));
        painter.drawRect(0, 0, picture.width() - 1, picture.height() - 1);
        const QMargins margins = LabelMargins();
        painter.translate(margins.left(), margins.top());
        OnDraw(painter);
    }
    QPainter target(viewport());
    target.drawImage(0, 0, page);
}

void CXieceextend::resizeEvent(QResizeEvent* event) {
    CPrintView::resizeEvent(event);
    OnInitialUpdate();
}

void CXieceextend::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(event->position().toPoint());
    else if (event->button() == Qt::RightButton)
        OnRButtonDown();
}

// A quick second click is another click.
void CXieceextend::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void CXieceextend::OnLButtonDown(QPoint pos) {
    const gdi::Rect plot = Plot();
    const QPoint at = PlotPoint(pos);
    // The right and bottom edges are excluded, so clicks on the axis strip or in the margins
    // record nothing.
    if (at.x() < plot.left || at.x() >= plot.right || at.y() < plot.top || at.y() >= plot.bottom)
        return;
    CVeltorDoc& doc = Doc();
    int a = 0, b = 0;
    QPolygon polygon;
    // The order matters: the hit test fills a and b, which the next two calls use. The polygon is
    // built only to prove that the area can be drawn, and an area already listed is not added
    // twice.
    if (HitTestObliqueArea(doc, a, b, at.x(), at.y(), plot) &&
        BuildClipPolygon(doc, polygon, a, b, 1, plot) &&
        !HasPolylinenum(doc.m_polylines, a, b, 0)) {
        doc.m_polylines.push_back({a, b, 0});
        doc.SetModifiedFlag();  // no undo step, but a save prompt keeps the area
    }
    OnInitialUpdate();
    viewport()->update();
}

void CXieceextend::OnRButtonDown() {
    // A zoom of 4 or more returns to 2, and a zoom of 1 set through SetZoom goes to 2 first.
    m_nZoom = m_nZoom < 4 ? m_nZoom * 2 : 2;
    OnInitialUpdate();
    viewport()->update();
    // Emitted last, so a directly connected slot finds the scroll ranges already matching the new
    // zoom.
    emit zoomChanged(m_nZoom);
}
