/*
 * Shows the wave train in a scroll area and keeps the document's zoom, scale and current point in
 * step with what is drawn. A paint event calls Render, which fits the scales if needed, picks a
 * pass, computes the layout, writes it back to the document and then paints into an image; that
 * image stays in m_lastImage for repaints where just the overlay moved. The layout depends on the
 * scroll bars and sets their ranges in turn, so Render computes it again after moving a bar. The
 * document's m_bTrainDirty helps decide whether the cached picture may be used again.
 */
#include "views/wave_train_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "document/veltor_doc.h"
#include "drawing/gdi_adapter.h"
#include "model/sam_list.h"
#include "views/wave_train_painter.h"
#include "views/wave_train_scales.h"

using namespace wavetrain;

CMainView::CMainView(CVeltorDoc& doc, QWidget* parent) : QAbstractScrollArea(parent), m_doc(doc) {
    setObjectName(QStringLiteral("CMainView"));
    setFrameShape(QFrame::NoFrame);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // actionTriggered comes before the bar takes its new value, which is what lets OnScrollAction
    // put its own step in place of Qt's.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { OnScrollAction(Qt::Vertical, action); });
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { OnScrollAction(Qt::Horizontal, action); });
}

const CSamList* CMainView::Section() const {
    const int index = m_doc.m_nCurSection;
    if (index < 0 || index >= kSectionCount) return nullptr;
    return m_doc.m_pSections[static_cast<size_t>(index)].get();
}

// A snapshot: it reads the scroll bars and the document as they are now, so it has to be taken
// again after either changes.
TrainInput CMainView::Input() const {
    TrainInput in;
    const QSize client = viewport()->size();
    in.clientWidth = client.width();
    in.clientHeight = client.height();
    in.samples = m_doc.m_header.m_nSamples;
    in.pileLength = m_doc.m_header.m_fPileLength;
    in.pointSpacing = m_doc.m_header.m_fPointSpacing;
    if (const CSamList* section = Section()) {
        in.pointCount = section->GetCount();
        in.rangeStart = section->m_nFirstPoint;
        in.rangeEnd = section->m_nLastPoint;
    }
    in.curPoint = m_doc.m_nCurPoint;
    in.bandShown = m_doc.m_bShowCurWave != 0;
    in.bandPosition = m_doc.m_nCurvePos;
    in.bandHeightSetting = m_doc.m_nHighlightSpan;
    in.zoomLevel = m_doc.m_nZoomLevel;
    in.pxPerPoint = m_doc.m_fDepthScale;
    in.scrollX = horizontalScrollBar()->value();
    in.scrollY = verticalScrollBar()->value();
    // This goes round in a circle: Render stores the value from its layout and the next layout
    // gets it as input.
    in.bandBottomY = m_fBandBottomY;
    return in;
}

// pxPerSample comes from m_layout, so this has to be called after the layout of the current
// drawing is final.
TrainScene CMainView::Scene() const {
    TrainScene scene;
    scene.section = Section();
    scene.samples = m_doc.m_header.m_nSamples;
    scene.sampleInterval = m_doc.m_header.m_fSampleInterval;
    scene.waveGraph = m_doc.m_bShowWaveform != 0;
    scene.showTimeLine = m_doc.m_bShowTimeLine != 0;
    scene.showAmpLine = m_doc.m_bShowAmpLine != 0;
    scene.timeScale = timeScaleShown ? timeScaleShown() : true;
    scene.clientWidth = viewport()->width();
    scene.clientHeight = viewport()->height();
    TraceStyle& style = scene.style;
    style.mode = std::clamp(m_doc.m_nTrainMode, 1, 5);
    style.valueMag = m_doc.m_nValueZoom;
    style.intervalMag = m_doc.m_nSpanZoom;
    style.phaseSign = m_doc.m_nCurveSign < 0 ? -1 : 1;
    style.threshold = m_doc.m_nPosThreshold;
    style.greyLow = m_doc.m_nGreyLow[0];
    style.greyHigh = m_doc.m_nGreyHigh[0];
    style.levels = m_doc.m_nTraceLimit;
    style.meanGain = scene.section ? scene.section->m_fMeanGain : 0.0f;
    style.pxPerSample = m_layout.pxPerSample;
    style.spectrumRefine = std::max(1, m_doc.m_nSpectrumRefine);
    style.enhance = m_doc.m_header.m_bWaveEnhance != 0;
    style.softFilter = m_doc.m_header.m_bSoftFilter != 0;
    style.filterInterval = scene.section ? scene.section->m_fSampleInterval : 0.0f;
    style.bandMag = m_doc.m_fWaveZoom;
    style.timeLine = gdi::FromColourRef(m_doc.m_clrTimeCurve);
    style.ampLine = gdi::FromColourRef(m_doc.m_clrAmpCurve);
    style.spectrumLine = gdi::FromColourRef(m_doc.m_clrFreqCurve);
    return scene;
}

// Fits the scales to the viewport. The first layout is computed at zoom level 1 whatever the
// document says, its scales go into the document, and a second layout then picks up the doublings
// from there.
void CMainView::OnInitialUpdate() {
    const CSamList* section = Section();
    TrainInput in = Input();
    in.zoomLevel = 1;
    const TrainLayout fitted = ComputeLayout(in);
    m_doc.m_fTrainPitch = fitted.pxPerSample;
    m_doc.m_fDepthScale = fitted.pxPerPoint;
    m_doc.m_nZoomLevel = 1;
    if (section && section->GetCount() > 0) {
        // A dense section is zoomed in so that its traces stay apart.
        const int usable = in.clientHeight + (fitted.fitsWidth ? 0 : 17);
        // Decided by this pile's own fitted spacing, so that a pile opens
        // alike whatever was shown before it.
        const int doublings =
            fitted.pxPerPoint <= 50.0f ? DenseDoublings(section->GetCount(), usable) : 0;
        // Each round doubles the scale and adds a level: 5 px per point and two doublings end at
        // 20 px and zoom level 3.
        for (int i = 0; i < doublings; ++i) {
            m_doc.m_fDepthScale *= 2.0f;
            m_doc.m_nCurPointY *= 2;
            ++m_doc.m_nZoomLevel;
            m_doc.m_bZoomedByFit = 1;
        }
    }
    m_doc.m_nCurPointY = static_cast<int>(m_doc.m_fDepthScale);
    // What the fit settled on, kept so that AtFittedScale can tell it from a later zoom and Render
    // can see that the viewport has another size.
    m_fFittedDepthScale = m_doc.m_fDepthScale;
    m_nFittedZoomLevel = m_doc.m_nZoomLevel;
    m_fittedSize = viewport()->size();
    m_layout = ComputeLayout(Input());
    SetScrollRanges();
}

// Above level 1 the scale is compared exactly, not within a tolerance: a value that differs at all
// from the stored fit counts as a zoom and stops the refitting on resize.
bool CMainView::AtFittedScale() const {
    return m_doc.m_nZoomLevel <= 1 ||
           (m_doc.m_nZoomLevel == m_nFittedZoomLevel && m_doc.m_fDepthScale == m_fFittedDepthScale);
}

void CMainView::SetScrollRanges() {
    // A range that cuts the position moves it: not a scroll of the user's.
    const QScopedValueRollback setting(m_bSettingScroll, true);
    const QSize client = viewport()->size();
    QScrollBar* vertical = verticalScrollBar();
    QScrollBar* horizontal = horizontalScrollBar();
    const int verticalMax = std::max(0, m_layout.pictureHeight - client.height());
    // setRange clamps the bar's value to the new range, which can reach scrollContentsBy; the flag
    // set above makes that call return at once.
    if (vertical->maximum() != verticalMax) vertical->setRange(0, verticalMax);
    vertical->setPageStep(std::max(1, client.height()));
    vertical->setSingleStep(std::max(1, static_cast<int>(m_layout.pxPerPoint)));
    const int horizontalMax = std::max(0, m_layout.trainWidth - client.width());
    if (horizontal->maximum() != horizontalMax) horizontal->setRange(0, horizontalMax);
    horizontal->setPageStep(std::max(1, client.width()));
    horizontal->setSingleStep(std::max(1, m_layout.trainWidth / 100));
}

// True makes CacheValid refuse the cached picture, false lets it serve again. repaint draws before
// this returns, unlike update.
void CMainView::Redraw(bool changed) {
    m_doc.m_bTrainDirty = changed ? 1 : 0;
    viewport()->repaint();
}

void CMainView::Refresh() {
    OnInitialUpdate();
    m_doc.m_bTrainDirty = 1;
    viewport()->repaint();
}

// Scroll position and current point are left out of the comparison because PaintTrain applies both
// over the copy. Anything new that changes the look of the traces must enter the key or set
// m_bTrainDirty.
bool CMainView::CacheValid() const {
    return !m_cache.isNull() && !m_doc.m_bTrainDirty && m_cacheKey.points == m_layout.pointCount &&
           m_cacheKey.clientHeight == viewport()->height() &&
           m_cacheKey.fitsWidth == m_layout.fitsWidth &&
           m_cacheKey.section == m_doc.m_nCurSection && m_cacheKey.width == m_layout.trainWidth &&
           m_cacheKey.pxPerPoint == m_layout.pxPerPoint;
}

QImage CMainView::Render() {
    const QSize client = viewport()->size();
    QImage image(client.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    const CSamList* section = Section();
    // Nothing has been changed yet at this point, so a pile that is still pending waits with its
    // fit until there is a usable size and a section with points.
    if (client.width() < 20 || client.height() < 20 || !section || section->GetCount() == 0)
        return image;

    // A file just opened or another section: the scales are fitted anew. A
    // train at its fitted scale is fitted again to every new size (the window
    // maximised, the docks and scroll bars settled), so that its scale and
    // zoom follow from the size it is drawn at, not from the size it had
    // when the pile came.
    const TrainLayout before = m_layout;
    // Held in a local because the conditions are reset below, while the zoom anchoring further
    // down still has to know. `before` is copied first since OnInitialUpdate replaces m_layout.
    const bool refitted = m_doc.m_bTrainPending || m_doc.m_nCurSection != m_nDrawnSection;
    if (refitted) {
        m_nDrawnSection = m_doc.m_nCurSection;
        OnInitialUpdate();
        // Until the user scrolls or zooms, the train stays where the open
        // placed it, at whatever size it is drawn.
        if (m_doc.m_bTrainPending) m_bShowCurrentAfterOpen = true;
    } else if (client != m_fittedSize && AtFittedScale()) {
        OnInitialUpdate();
    }
    if (!AtFittedScale()) m_bShowCurrentAfterOpen = false;
    // Read before the passes below change the flag, for the statistics at the end.
    const bool dataChanged = m_doc.m_bTrainDirty != 0;
    const int mode = std::clamp(m_doc.m_nTrainMode, 1, 5);
    if (!m_bDrawn) {
        // The first pass has no earlier one: it goes by the settings.
        m_nLastBandPosition = m_doc.m_nCurvePos;
        m_nLastBandHeight = m_doc.m_bShowCurWave ? m_doc.m_nHighlightSpan : 0;
    }
    // Chosen by the band as it was last drawn, not as it is set now; the end of Render stores
    // those two values.
    const DrawPass pass = ChoosePass(m_nLastBandPosition, m_doc.m_bFastDraw != 0, client.height(),
                                     m_nLastBandHeight, 0, std::max(1.0f, m_doc.m_fDepthScale), mode);
    if (pass == DrawPass::Direct) {
        const int band = m_doc.m_bShowCurWave ? m_doc.m_nHighlightSpan : 0;
        // Example: 20 points at 10 px take 200, less than 600 - 100 - 17 = 483, so the zoom goes
        // back to 1. It has to happen before the layout below, which reads the level through
        // Input.
        if (section->GetCount() * m_doc.m_fDepthScale < client.height() - band - 17) {
            m_doc.m_nZoomLevel = 1;  // the whole section fits again
            m_doc.m_bTrainDirty = 1;
        }
    }
    // With the band shown the current point stays inside the analysed range.
    if (m_doc.m_bShowCurWave && section->m_nFirstPoint >= 0 && section->m_nLastPoint >= section->m_nFirstPoint)
        m_doc.m_nCurPoint = std::clamp(m_doc.m_nCurPoint, section->m_nFirstPoint,
                                       std::min(section->m_nLastPoint, section->GetCount() - 1));
    m_layout = ComputeLayout(Input());
    if (!refitted && m_bDrawn && before.pointCount == m_layout.pointCount &&
        before.pxPerPoint != m_layout.pxPerPoint) {
        // A zoom step: the current point (or the depth at the centre) stays
        // in sight instead of the scroll position in pixels.
        const int position = AnchoredScrollY(before, m_layout, client.height());
        SetVerticalPosition(position);
        m_layout = ComputeLayout(Input());
    }
    // The layout may settle on other values than the document asked for; writing them back makes
    // the next drawing start from what is shown.
    m_doc.m_fTrainPitch = m_layout.pxPerSample;
    m_doc.m_fDepthScale = m_layout.pxPerPoint;
    m_doc.m_nZoomLevel = m_layout.zoomLevel;
    m_doc.m_nPointFromEnd = m_layout.curOrdinal;
    m_doc.m_nCurPointY = static_cast<int>(m_layout.Baseline(m_layout.CurrentOrdinal0()));
    m_doc.m_nTrainHeight = m_layout.pictureHeight;
    m_doc.m_nTrainOffset = m_layout.scrollY;
    m_doc.m_bTrainPending = false;
    m_doc.m_nPreviewMark = 0;
    m_fBandBottomY = m_layout.bandBottomY;
    SetScrollRanges();
    // Repeated on each drawing until a scroll or zoom clears the flag; the position is compared
    // first to spare a second layout when the train is already there.
    if (m_bShowCurrentAfterOpen && m_layout.zoomLevel >= 2) {
        const int position = OpeningScrollY(m_layout, client.height());
        if (position != verticalScrollBar()->value()) {
            SetVerticalPosition(position);
            m_layout = ComputeLayout(Input());
            m_doc.m_nTrainOffset = m_layout.scrollY;
        }
    }
    // The page buttons go by this drawing's zoom and position.
    if (pagesChanged) pagesChanged();
    KeepCurrentDepth();
    m_bCrossDrawn = false;  // every drawing forgets the cross-hair

    const TrainScene scene = Scene();
    const QImage* cached = nullptr;
    if (pass == DrawPass::Cached) {
        if (!CacheValid()) {
            const bool longWork = NeedsBusyBox(m_layout.pointCount, mode);
            if (longWork) {
                ++m_nBusyStarts;
                if (busy) busy(true);
            }
            m_cache = BuildCachedPicture(m_layout, scene);
            if (longWork && busy) busy(false);
            m_cacheKey = {m_layout.trainWidth, m_cache.height(),    client.width(),
                          client.height(),     m_layout.pointCount, m_layout.pxPerPoint,
                          m_doc.m_nCurSection, m_layout.fitsWidth};
            ++m_nCacheBuilds;
            m_doc.m_bTrainDirty = 0;
        }
        cached = &m_cache;
    } else {
        // A direct pass has no use for the picture; a null image also makes CacheValid false, so
        // the next cached pass builds a new one.
        m_cache = QImage();
    }

    // The direct pass draws its traces now; a long one shows the busy box.
    const bool longDirect =
        pass == DrawPass::Direct && NeedsBusyBox(m_layout.endOrdinal - m_layout.firstOrdinal, mode);
    if (longDirect) {
        ++m_nBusyStarts;
        if (busy) busy(true);
    }
    QPainter painter(&image);
    m_marks = PaintTrain(painter, m_layout, scene, cached);
    if (longDirect && busy) busy(false);
    m_lastPass = pass;

    // The band picture at the top or the bottom of the client area.
    const int B = m_layout.bandHeight;
    const CSamNode* current = section->NodeAt(m_doc.m_nCurPoint);
    const float depth = current ? current->m_fSourDepth : 0.0f;
    // The middle band is part of the scrolled picture and belongs to PaintTrain. These two stay
    // fixed to the client area: they follow scrollX only and cover the traces already painted
    // there.
    if (B > 0 && m_layout.bandPosition != kBandMiddle) {
        const int top = m_layout.bandPosition == kBandTop ? 0 : static_cast<int>(m_fBandBottomY);
        gdi::FillRect(painter, 0, top, client.width(), top + B, Qt::white);
        painter.save();
        painter.translate(-m_layout.scrollX, top);
        painter.setPen(gdi::SolidPen(Qt::black));
        const int width = static_cast<int>(scene.samples * m_layout.pxPerSample);
        gdi::LineTo(painter, {0, B - 1}, {width, B - 1});
        if (m_layout.bandPosition == kBandBottom && scene.waveGraph) gdi::LineTo(painter, {0, 0}, {width, 0});
        DrawBand(painter, current, scene.style, scene.samples, scene.sampleInterval, 0, B, depth,
                 scene.waveGraph);
        painter.restore();
    }
    // The time-scale strip along the bottom.
    const bool atEnd = verticalScrollBar()->value() >= verticalScrollBar()->maximum();
    // A train that does not fit the width gets no strip. A zoomed one gets it at the end of the
    // scroll or with the bottom band; elsewhere the strip would cover traces that continue below.
    if (m_layout.fitsWidth &&
        (m_layout.zoomLevel <= 1 || atEnd || m_layout.bandPosition == kBandBottom)) {
        const int delay = current ? DelaySamples(current->m_fDelay, scene.sampleInterval) : 0;
        PaintTimeStrip(painter, client.height() - kScaleStripHeight, client.width(), m_layout,
                       scene, delay);
    }
    painter.end();

    m_nLastBandPosition = m_layout.bandPosition;
    m_nLastBandHeight = B;
    // The flag stays set until something clears it, as a scroll or Redraw(false) does. While it is
    // set, CacheValid refuses the cache and the next Render counts the data as changed, which runs
    // the statistics again.
    if (pass == DrawPass::Direct) m_doc.m_bTrainDirty = 1;
    m_bDrawn = true;
    // The statistics rebuild the section's curves (a spectrum per point):
    // only after a change of the data or of the current point, not on
    // every scroll.
    if (sectionStatistics && (dataChanged || m_doc.m_nCurPoint != m_nStatisticsPoint)) {
        m_nStatisticsPoint = m_doc.m_nCurPoint;
        sectionStatistics();
    }
    NotifyCursor(CursorInfo::kVerticalScroll);
    return image;
}

void CMainView::paintEvent(QPaintEvent* event) {
    // Only the cross-hair or the dragged marker moved: the last picture
    // serves. Anything else asked for draws again.
    const bool overlayOnly = !m_lastImage.isNull() && m_lastImage.size() == viewport()->size() &&
                             !m_overlayDirty.isEmpty() &&
                             event->region().subtracted(m_overlayDirty).isEmpty();
    m_overlayDirty = QRegion();
    // A busy box shown from inside a drawing may let this view paint again.
    if (!overlayOnly && !m_bPainting) {
        // While this is set, a nested paint shows the previous m_lastImage with the overlay
        // instead of starting a second Render over the same members.
        m_bPainting = true;
        m_lastImage = Render();
        m_bPainting = false;
    }
    QPainter painter(viewport());
    painter.drawImage(0, 0, m_lastImage);
    PaintOverlay(painter);
}

void CMainView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    bool fits = true;
    m_doc.m_fTrainPitch = FitPxPerSample(viewport()->width(), m_doc.m_header.m_nSamples, fits);
}

void CMainView::scrollContentsBy(int dx, int /*dy*/) {
    if (m_bSettingScroll) return;     // the drawing under way moved it itself
    m_bShowCurrentAfterOpen = false;  // the user took over
    if (pagesChanged) pagesChanged();
    NotifyCursor(dx != 0 ? CursorInfo::kHorizontalScroll : CursorInfo::kVerticalScroll);
    // A scroll changes no data, so the flag is cleared and a cached picture can serve the new
    // position.
    m_doc.m_bTrainDirty = 0;
    viewport()->update();
}

// At this moment sliderPosition holds Qt's target and value the old position. Steps start from the
// old position and overwrite the target, which Qt then takes as the new value; drags and jumps
// return early and keep Qt's.
void CMainView::OnScrollAction(Qt::Orientation orientation, int action) {
    const int H = viewport()->height();
    const float s = std::max(1.0f, m_layout.pxPerPoint);
    if (orientation == Qt::Vertical) {
        QScrollBar* bar = verticalScrollBar();
        const int position = bar->value();
        int target = bar->sliderPosition();
        switch (action) {
            case QAbstractSlider::SliderSingleStepSub: target = VerticalLineUp(position, H, m_layout.bandHeight, s); break;
            case QAbstractSlider::SliderSingleStepAdd: target = VerticalLineDown(position, H, m_layout.bandHeight, s); break;
            case QAbstractSlider::SliderPageStepSub: target = VerticalPage(position, s, -1); break;
            case QAbstractSlider::SliderPageStepAdd: target = VerticalPage(position, s, +1); break;
            default: return;
        }
        bar->setSliderPosition(std::clamp(target, bar->minimum(), bar->maximum()));
        return;
    }
    QScrollBar* bar = horizontalScrollBar();
    const float pxs = std::max(0.01f, m_layout.pxPerSample);
    int target = bar->sliderPosition();
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub: target = HorizontalStep(bar->value(), pxs, -10); break;
        case QAbstractSlider::SliderSingleStepAdd: target = HorizontalStep(bar->value(), pxs, 10); break;
        case QAbstractSlider::SliderPageStepSub: target = HorizontalStep(bar->value(), pxs, -50); break;
        case QAbstractSlider::SliderPageStepAdd: target = HorizontalStep(bar->value(), pxs, 50); break;
        default: return;
    }
    bar->setSliderPosition(std::clamp(target, bar->minimum(), bar->maximum()));
}

// One event moves one line up or down whatever the size of its delta. At zoom level 1 it does
// nothing but is still accepted, so no parent widget scrolls instead.
void CMainView::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    if (m_doc.m_nZoomLevel > 1 && delta != 0) {
        QScrollBar* bar = verticalScrollBar();
        const float s = std::max(1.0f, m_layout.pxPerPoint);
        const int H = viewport()->height();
        const int target = delta > 0 ? VerticalLineUp(bar->value(), H, m_layout.bandHeight, s)
                                     : VerticalLineDown(bar->value(), H, m_layout.bandHeight, s);
        bar->setValue(std::clamp(target, bar->minimum(), bar->maximum()));
    }
    event->accept();
}

void CMainView::EnsureCurrentPointVisible() {
    if (!Section() || m_doc.m_nZoomLevel < 2) return;
    QScrollBar* bar = verticalScrollBar();
    // The last argument turns the list index into a 1-based ordinal from the end: with 100 points
    // index 99 becomes 1 and index 0 becomes 100.
    const int position = EnsureVisible(bar->value(), bar->maximum(), viewport()->height(),
                                       m_layout.bandHeight, 0, std::max(1.0f, m_layout.pxPerPoint),
                                       m_layout.pointCount - m_doc.m_nCurPoint);
    // If this changes the value, scrollContentsBy treats it as a scroll of the user's and ends the
    // placing after open.
    bar->setValue(position);
}

int CMainView::DepthToPointIndex(float depth) const {
    const CSamList* section = Section();
    // The qualified name is needed: inside the class the bare one finds this member and not the
    // free function.
    return section ? wavetrain::DepthToPointIndex(*section, depth) : 0;
}

int CMainView::DepthToPointIndexNear(float depth) const {
    const CSamList* section = Section();
    return section ? wavetrain::DepthToPointIndexNear(*section, depth) : 0;
}

int CMainView::GetPageScrollHeight() const {
    return PageScrollHeight(viewport()->height(), m_layout.bandHeight, m_layout.pxPerPoint);
}

// setValue alone would only schedule a paint; Redraw(false) shows the page at once and keeps the
// cached picture usable.
void CMainView::PageBy(int direction) {
    QScrollBar* bar = verticalScrollBar();
    const int target = bar->value() + direction * GetPageScrollHeight();
    bar->setValue(std::clamp(target, bar->minimum(), bar->maximum()));
    Redraw(false);
}
