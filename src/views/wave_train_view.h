#pragma once
// The wave-train view: every point of the current section as one trace,
// stacked shallowest first, with the band, the time and amplitude lines, the
// range markers and the time-scale strip. Each drawing computes a layout
// from the document and the window, chooses the cached or the direct pass,
// paints into an image and shows it; the document gets back the scales,
// the zoom and the picture size the rulers and the magnifier read.
#include <functional>

#include <QAbstractScrollArea>
#include <QImage>

#include "views/trace_render.h"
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

    // The whole drawing as an image of the viewport's size.
    QImage Render();
    const wavetrain::TrainLayout& Layout() const { return m_layout; }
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

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    const CSamList* Section() const;
    wavetrain::TrainInput Input() const;
    wavetrain::TrainScene Scene() const;
    void SetScrollRanges();
    void NotifyCursor(int kind, int mouseX = 0, int mouseY = 0);
    bool CacheValid() const;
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
        int section = -1;
        bool fitsWidth = true;
    } m_cacheKey;
    int m_nCacheBuilds = 0;
    int m_nBusyStarts = 0;
    bool m_bDrawn = false;
    bool m_bPainting = false;
    int m_nDrawnSection = -1;     // section of the last drawing
    float m_fFittedDepthScale = 0.0f;
    int m_nStatisticsPoint = -1;  // current point of the last statistics
    QImage m_lastImage;
};
