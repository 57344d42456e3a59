#pragma once
// The wave-train view: every point of the current section as one trace,
// stacked shallowest first, with the band, the time and amplitude lines, the
// range markers and the time-scale strip. Each drawing computes a layout
// from the document and the window, chooses the cached or the direct pass,
// paints into an image and shows it; the document gets back the scales,
// the zoom and the picture size the rulers and the magnifier read.
#include <QAbstractScrollArea>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <functional>

#include "drawing/trace_render.h"
#include "views/wave_train_cursor.h"
#include "views/wave_train_layout.h"
#include "views/wave_train_painter.h"

class CVeltorDoc;
class CSamList;

class CMainView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit CMainView(CVeltorDoc& doc, QWidget* parent = nullptr);

    // Fits the scales to the window (doubling the spacing of a dense
    // section) and sets the scroll ranges.
    void OnInitialUpdate();
    // Draws at once; `changed` marks the data changed (the cached picture is
    // rebuilt and the scales set again).
    void Redraw(bool changed);
    // OnInitialUpdate, then a drawing with the data marked changed.
    void Refresh();
    // Scrolls so that the current point is in sight (zoomed trains only);
    // the caller redraws.
    void EnsureCurrentPointVisible();
    int DepthToPointIndex(float depth) const;
    int DepthToPointIndexNear(float depth) const;
    int GetPageScrollHeight() const;
    // The depth scale (px per point) the last initial update fitted; zooming
    // out stops there.
    float FittedDepthScale() const { return m_fFittedDepthScale; }
    // Moves the train one page up (-1) or down (+1) and redraws.
    void PageBy(int direction);

    // --- editing (wave_train_input.cpp) ---

    // Command 57634 "复制": the current point becomes the copied point.
    void OnEditCopy();
    // Command 57637 "粘贴": the copied point replaces the current point.
    void OnEditPaste();
    // Entering the wave-train mode: the current point becomes the point at
    // the depth this view showed last (when it showed this section of this
    // pile), then is kept inside the analysed range.
    void SyncCurrentPointFromDepth();
    // Another pile came: the readouts of the last one go, and the rulers
    // show none until the mouse measures this one.
    void ForgetReadouts();
    // Depth (m) of the current point as this view showed it last.
    float CurrentDepth() const { return m_fCurDepth; }
    // Depth of the point under client y: the current point inside the band,
    // -1 where no drawn trace is.
    float YToDepth(int clientY) const;
    // The 0-based ordinal of the drawn trace under client y, or of the
    // current point inside the band; -1 where there is none.
    int OrdinalUnder(int clientY) const;
    // The band in client coordinates, its top and bottom rows included;
    // empty while the band is hidden.
    QRect GetBandRect() const;
    bool Dragging() const { return m_bDragTop || m_bDragBottom; }
    bool CrossDrawn() const { return m_bCrossDrawn; }

    // The whole drawing as an image of the viewport's size.
    QImage Render();
    const wavetrain::TrainLayout& Layout() const { return m_layout; }
    // What the painter reads from the document for the next drawing.
    wavetrain::TrainScene Scene() const;
    const wavetrain::TraceMarks& Marks() const { return m_marks; }
    wavetrain::DrawPass LastPass() const { return m_lastPass; }
    int CacheBuilds() const { return m_nCacheBuilds; }
    int BusyStarts() const { return m_nBusyStarts; }
    bool Drawn() const { return m_bDrawn; }

    // Where cursor records go (the main window's relay), what starts and
    // ends the busy box, what refreshes the section statistics and the
    // magnifier's page buttons, and whether delays are normalised.
    std::function<void(const CursorInfo&)> cursorSink;
    std::function<void(bool)> busy;
    std::function<void()> sectionStatistics;
    std::function<void()> pagesChanged;
    std::function<bool()> timeScaleShown;
    std::function<bool()> delayNormalized;
    // The depth-curve view repaints (after a pick, a new range or point).
    std::function<void()> curvesChanged;

signals:
    // A range marker was double-clicked: the shell opens its range dialog.
    void rangeMarkerDoubleClicked(bool topMarker);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    const CSamList* Section() const;
    wavetrain::TrainInput Input() const;
    void SetScrollRanges();
    // Hands a cursor record to the main window; every record carries the
    // readouts at the last mouse position inside the view (kept while the
    // mouse is elsewhere).
    void NotifyCursor(int kind);
    void ComputeReadouts(QPoint position);
    bool AcceptsMouse() const;
    // Client y inside the band (its edge rows excluded when `strictly`).
    bool InBand(int clientY, bool strictly) const;
    // Makes the drawn trace current; with `pick` also picks it at client x.
    void SelectOrdinal(int ordinal, int clientX, bool pick);
    // The spectrum line under client x (spectrum mode).
    int SpectrumLineAt(int clientX) const;
    void MoveCurrentBy(int step);
    void KeepCurrentDepth();
    void RepaintOverlay(const QRegion& region);
    void PaintOverlay(class QPainter& painter) const;
    // A vertical scroll position set by the view itself: no scroll redraw.
    void SetVerticalPosition(int position);
    bool CacheValid() const;
    // The zoom is still the one the last fit chose (the user has not zoomed
    // since), or the train is not zoomed.
    bool AtFittedScale() const;
    void OnScrollAction(Qt::Orientation orientation, int action);

    CVeltorDoc& m_doc;
    wavetrain::TrainLayout m_layout;
    wavetrain::TraceMarks m_marks;
    wavetrain::DrawPass m_lastPass = wavetrain::DrawPass::Direct;
    int m_nLastBandPosition = wavetrain::kBandTop;
    int m_nLastBandHeight = 0;
    float m_fBandBottomY = 0;
    QImage m_cache;
    struct CacheKey {
        int width = 0, height = 0, clientWidth = 0, clientHeight = 0, points = 0;
        float pxPerPoint = 0.0f;
        int section = -1;
        bool fitsWidth = true;
    } m_cacheKey;
    int m_nCacheBuilds = 0;
    int m_nBusyStarts = 0;
    bool m_bDrawn = false;
    bool m_bPainting = false;
    int m_nDrawnSection = -1;  // section of the last drawing
    float m_fFittedDepthScale = 0.0f;
    int m_nFittedZoomLevel = 1;
    QSize m_fittedSize;           // viewport size of the last fit
    int m_nStatisticsPoint = -1;  // current point of the last statistics
    QImage m_lastImage;

    // Editing state: a range marker under drag and where its copy follows
    // the mouse, the cross-hair, the readouts of the last mouse position.
    bool m_bDragTop = false;
    bool m_bDragBottom = false;
    int m_nDragY = -1;  // client y of the dragged marker's copy; -1 none
    int m_nGrabY = -1;  // client y where the marker was grabbed
    bool m_bCrossDrawn = false;
    QPoint m_crossPos;
    QRegion m_overlayDirty;  // what overlay repaints asked for since the last paint
    bool m_bMouseKnown = false;
    QPoint m_lastMouse;
    CursorInfo m_readouts;  // the readout words of the last computation
    bool m_bReadoutsKnown = false;
    float m_fCurDepth = 0.0f;
    int m_nDepthSection = -1;  // section m_fCurDepth belongs to; -1 none
    bool m_bSettingScroll = false;
    // The scroll position is the open's (OpeningScrollY) until the user
    // scrolls or zooms.
    bool m_bShowCurrentAfterOpen = false;
};
