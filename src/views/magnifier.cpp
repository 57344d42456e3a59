/*
 * Ties a slider and two page buttons to the document's wave magnification and the main view's
 * scroll bar. A slider move becomes a magnification, is stored in the document and leads to a
 * redraw, while OnInitialUpdate goes the other way, from document to slider, with the slider's
 * signals blocked. Placement is worked out again when this column or the followed ruler is
 * resized. An unset waveSetActive counts as active.
 */
#include "views/magnifier.h"

#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>

#include "document/veltor_doc.h"
#include "views/wave_train_scales.h"
#include "views/wave_train_view.h"

using namespace wavetrain;

CmagnifyView::CmagnifyView(CVeltorDoc& doc, CMainView* view, QWidget* parent)
    : QWidget(parent), m_doc(doc), m_view(view) {
    setObjectName(QStringLiteral("CmagnifyView"));
    setAutoFillBackground(true);
    m_slider = new QSlider(Qt::Vertical, this);
    m_slider->setObjectName(QStringLiteral("slider_1336"));
    m_slider->setRange(0, 100);
    m_slider->setPageStep(10);
    // Position 0 (the strongest magnification) at the top.
    m_slider->setInvertedAppearance(true);
    m_slider->setInvertedControls(true);
    m_btnPageUp = new QPushButton(QStringLiteral("上\n翻"), this);
    m_btnPageUp->setObjectName(QStringLiteral("button_1383"));
    m_btnPageDown = new QPushButton(QStringLiteral("下\n翻"), this);
    m_btnPageDown->setObjectName(QStringLiteral("button_1384"));
    m_btnPageUp->hide();
    m_btnPageDown->hide();
    // Only a move by the user sets the magnification: showing a value the
    // slider cannot hold (15, 20) must not change the document.
    connect(m_slider, &QSlider::valueChanged, this, &CmagnifyView::OnSliderMoved);
    // Shared by both buttons: the buttons are refreshed after PageBy because their enabled state
    // depends on where the scroll bar now stands.
    const auto page = [this](int direction) {
        if (!m_view || m_doc.m_nCurSection < 0) return;
        if (waveSetActive && !waveSetActive()) return;
        m_view->PageBy(direction);
        UpdatePageButtons();
    };
    connect(m_btnPageUp, &QPushButton::clicked, this, [page] { page(-1); });
    connect(m_btnPageDown, &QPushButton::clicked, this, [page] { page(+1); });
    // Runs last because it places and updates the slider and buttons, which must exist by then.
    OnInitialUpdate();
}

void CmagnifyView::OnInitialUpdate() {
    m_fMagnification = m_doc.m_fWaveZoom;
    const QSignalBlocker quiet(m_slider);
    m_slider->setValue(SliderFromMagnification(m_fMagnification));
    PlaceControls();
    UpdatePageButtons();
}

void CmagnifyView::OnSliderMoved(int position) {
    m_fMagnification = MagnificationFromSlider(position);
    m_doc.m_fWaveZoom = m_fMagnification;
    // The magnification is stored even when the wave set is not active; only the redraw is
    // skipped.
    if (m_view && (!waveSetActive || waveSetActive())) m_view->Redraw(false);
}

void CmagnifyView::PlaceControls() {
    // A hidden current-wave band takes no height in the layout.
    const int band = m_doc.m_bShowCurWave ? m_doc.m_nHighlightSpan : 0;
    // Without a followed ruler its height is taken as 6% of the column, so 500 px gives 30.
    const float r0 = m_timeRuler ? static_cast<float>(m_timeRuler->height()) : 0.06f * height();
    const MagnifierPlaces places =
        MagnifierLayout(height(), band, m_doc.m_nCurvePos, r0, m_doc.m_nCurSection >= 0);
    // The geometry is kept at least 1 px in size; a slider with no height is hidden by the next
    // call instead.
    m_slider->setGeometry(1, places.sliderY, std::max(1, width() - 1), std::max(1, places.sliderHeight));
    m_slider->setVisible(places.sliderHeight > 0);
    if (places.movesButtons) {
        m_btnPageUp->setGeometry(0, places.pageUpY, width(), kPageButtonHeight);
        m_btnPageDown->setGeometry(0, places.pageDownY, width(), kPageButtonHeight);
    }
}

void CmagnifyView::UpdatePageButtons() {
    bool shown = false;
    if (m_view && m_doc.m_nCurSection >= 0 && (!waveSetActive || waveSetActive())) {
        const QScrollBar* bar = m_view->verticalScrollBar();
        shown = m_doc.m_nCurvePos != kBandMiddle && m_doc.m_nZoomLevel > 1;
        m_btnPageUp->setEnabled(bar->value() != bar->minimum());
        m_btnPageDown->setEnabled(bar->value() < bar->maximum());
    }
    m_btnPageUp->setVisible(shown);
    m_btnPageDown->setVisible(shown);
}

void CmagnifyView::FollowTimeRuler(QWidget* ruler) {
    // The old ruler must lose the filter first, or its resizes would keep arriving here.
    // m_timeRuler is a QPointer, so a destroyed ruler reads as null and the 6% height applies
    // again.
    if (m_timeRuler) m_timeRuler->removeEventFilter(this);
    m_timeRuler = ruler;
    if (ruler) ruler->installEventFilter(this);
    PlaceControls();
}

void CmagnifyView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceControls();
}

bool CmagnifyView::eventFilter(QObject* watched, QEvent* event) {
    // The ruler already has its new height when the resize event arrives. The event is passed on,
    // so the ruler still handles it.
    if (watched == m_timeRuler && event->type() == QEvent::Resize) PlaceControls();
    return QWidget::eventFilter(watched, event);
}
