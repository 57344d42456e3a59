#include "print/xiece_extend.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "document/veltor_doc.h"
#include "print/oblique_areas.h"

CXieceextend::CXieceextend(CVeltorDoc& doc, QSize outputClient, QWidget* parent)
    : CPrintView(doc, parent), m_outputClient(outputClient) {
    setObjectName(QStringLiteral("xieceView"));
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(),
            qOverload<>(&QWidget::update));
}

gdi::Rect CXieceextend::PlotRect(QSize outputClient, int zoom) {
    const int W = outputClient.width(), H = outputClient.height();
    return {20 * zoom, 0, curves::Trunc((W / 25 * 7 + W * 0.015) * zoom), zoom * H};
}

void CXieceextend::OnInitialUpdate() {
    const gdi::Rect plot = Plot();
    QScrollBar* bar = verticalScrollBar();
    const int page = viewport()->height();
    bar->setRange(0, std::max(0, plot.bottom - page));
    bar->setPageStep(std::max(1, page));
    bar->setSingleStep(std::max(1, page / 10));
}

void CXieceextend::OnDraw(QPainter& painter) {
    CVeltorDoc& doc = Doc();
    if (doc.m_nCurSection < 0) return;
    const SectionArray sections = WorkingSections(doc);
    const CSamList* current = sections[static_cast<size_t>(doc.m_nCurSection)];
    LoadAxisRanges(doc.m_header, doc.m_nCurSection, false);
    const gdi::Rect plot = Plot();
    m_nLayout = curves::kLayoutScreen;

    painter.save();
    painter.setFont(m_font);
    painter.setPen(gdi::SolidPen(Qt::black));
    gdi::LineTo(painter, {0, plot.top}, {plot.left, plot.top});
    gdi::LineTo(painter, {0, plot.bottom}, {plot.left, plot.bottom});
    if (IsSectionDrawable(current)) {
        const auto range = curves::RangeOf(*current);
        DrawDepthAxis(curves::DepthSpan(*current), current->NodeAt(range.end)->m_fSourDepth,
                      {0, plot.top, plot.left, plot.bottom}, painter);
    }
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot.left, plot.top, plot.Width() - 1, plot.Height() - 1);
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
        if (!BuildClipPolygon(doc, polygon, area.m_nLeft, area.m_nRight, 1, plot)) continue;
        polygon.translate(plot.left, plot.top);
        painter.drawPolygon(polygon, Qt::WindingFill);
    }
    painter.restore();
}

// The visible part of the plot, drawn through a picture of the viewport.
void CXieceextend::paintEvent(QPaintEvent* /*event*/) {
    const QSize client = viewport()->size();
    if (client.isEmpty()) return;
    QImage page(client, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        painter.translate(0, -verticalScrollBar()->value());
        const gdi::Rect plot = Plot();
        painter.setPen(gdi::SolidPen(Qt::black));
        painter.drawRect(0, 0, plot.right - 1, plot.bottom - 1);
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
    if (pos.x() < plot.left || pos.x() >= plot.right || pos.y() < plot.top ||
        pos.y() >= plot.bottom)
        return;
    CVeltorDoc& doc = Doc();
    const int y = pos.y() + verticalScrollBar()->value();
    int a = 0, b = 0;
    QPolygon polygon;
    if (HitTestObliqueArea(doc, a, b, pos.x(), y, plot) &&
        BuildClipPolygon(doc, polygon, a, b, 1, plot) &&
        !HasPolylinenum(doc.m_polylines, a, b, 0)) {
        doc.m_polylines.push_back({a, b, 0});
        doc.SetModifiedFlag();  // no undo step, but a save prompt keeps the area
    }
    OnInitialUpdate();
    viewport()->update();
}

void CXieceextend::OnRButtonDown() {
    m_nZoom = m_nZoom < 4 ? m_nZoom * 2 : 2;
    OnInitialUpdate();
    viewport()->update();
    emit zoomChanged(m_nZoom);
}
