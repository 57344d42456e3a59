#pragma once
// CXieceextend: the view of the oblique-measurement schematic ("斜测示意图"):
// the depth axis, the measuring rays of the oblique sections 0 and 1 and, in
// red, the oblique defect areas of the open pile. A left click between the
// rays records the area under it; a right click switches the zoom between 2
// and 4 and tells the hosting dialog. The plot follows the size of the
// output view it was opened from; the picture, the plot with a margin
// that holds the depth labels whole, scrolls both ways in a view smaller
// than it.
#include <QMargins>

#include "print/print_view.h"

class CXieceextend : public CPrintView {
    Q_OBJECT
public:
    // `outputClient` is the client size of the output view the schematic
    // belongs to.
    CXieceextend(CVeltorDoc& doc, QSize outputClient, QWidget* parent = nullptr);

    // The plot for an output view of `outputClient` at `zoom`: left 20·z,
    // top 0, right (7·(W/25) + 0.015·W)·z, bottom z·H.
    static gdi::Rect PlotRect(QSize outputClient, int zoom);
    gdi::Rect Plot() const { return PlotRect(m_outputClient, m_nZoom); }
    int Zoom() const { return m_nZoom; }
    void SetZoom(int zoom) { m_nZoom = zoom; }

    // The metres between depth labels for a span of `span`: at zoom 4 no
    // more than half those of zoom 2, so that the labels stand no further
    // apart on the screen and every scroll position shows a depth.
    float LabelStep(float span) const;
    // The room the depth labels take round the plot (pixels): left of the
    // axis strip for the widest label, above and below it for half a line.
    QMargins LabelMargins() const;
    // The whole picture: the plot and its axis strip within the margins.
    QSize PictureSize() const;
    // The plot point under viewport pixel `pos` at the present scroll.
    QPoint PlotPoint(QPoint pos) const;

    // The scroll ranges: the picture against the viewport.
    void OnInitialUpdate();
    // The schematic in plot coordinates (y from the plot's top).
    void OnDraw(QPainter& painter);
    // Records the oblique defect area under `pos` (viewport pixels).
    void OnLButtonDown(QPoint pos);
    // The zoom 2 → 4 → 2; announced by zoomChanged.
    void OnRButtonDown();

signals:
    void zoomChanged(int zoom);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // The depth span and start of the current section's analysed points;
    // false without a section to draw.
    bool CurrentDepths(float& span, float& start) const;

    QSize m_outputClient;
    int m_nZoom = 2;
};
