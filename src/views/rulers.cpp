#include "views/rulers.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "document/veltor_doc.h"
#include "drawing/gdi_adapter.h"
#include "drawing/qt_text.h"
#include "model/sam_list.h"
#include "platform/numbers.h"
#include "views/wave_train_scales.h"

using namespace wavetrain;

namespace {

QString Text(const std::string& text) { return toQt(text); }

// Sample values this small stand for a point without wave.
constexpr float kNoWaveValue = 0.025f;

const CSamList* CurrentSection(const CVeltorDoc& doc) {
    if (doc.m_nCurSection < 0 || doc.m_nCurSection >= kSectionCount) return nullptr;
    return doc.m_pSections[static_cast<size_t>(doc.m_nCurSection)].get();
}

}  // namespace

CRulerView::CRulerView(CVeltorDoc& doc, bool horizontal, QWidget* parent)
    : QWidget(parent), m_doc(doc), m_bHorizontal(horizontal) {
    setObjectName(horizontal ? QStringLiteral("timeRuler") : QStringLiteral("depthRuler"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CRulerView::SetCursorInfo(const CursorInfo& info) {
    const float sample = info.sampleValue;
    m_cursor = info;
    // A value this close to zero is the mark of a point without wave.
    if (sample >= 1e-11f && sample <= 1e-9f) m_cursor.sampleValue = kNoWaveValue;
    // Kind 3 only stores; every other kind repaints (Qt paints soon after).
    if (info.kind != 3) update();
}

void CRulerView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(rect(), Qt::white);
    if (m_bHorizontal) {
        PaintReadouts(painter);
        const bool common = (delayNormalized && delayNormalized()) || (uniformDelay && uniformDelay());
        if (common) PaintTimeScale(painter);
    } else {
        PaintDepthScale(painter);
    }
}

void CRulerView::PaintReadouts(QPainter& painter) {
    const int W = width();
    const int y = height() / 5;
    painter.setFont(gdi::Font(QStringLiteral("Times New Roman"), -14));
    painter.setPen(Qt::black);
    const CSamList* section = CurrentSection(m_doc);
    if (section) {
        if (m_doc.m_header.m_strModel == "TKZ-MW") {
            gdi::TextOut(painter, 5, y, QStringLiteral("剖面"));
            gdi::TextOut(painter, 30, y, Text(platform::formatC("%d―", section->m_nTube1 + 1)));
            gdi::TextOut(painter, 47, y, Text(platform::formatC("%d", section->m_nTube2 + 1)));
        } else if (m_doc.m_header.m_strModel == "TKZ-MWCT") {
            const std::string& alias =
                m_doc.m_header.m_strSecAlias[0][static_cast<size_t>(m_doc.m_nCurSection)];
            gdi::TextOut(painter, 5, y, QStringLiteral("剖面") + Text(alias));
        }
    }
    const bool normalized = delayNormalized && delayNormalized();
    if (!normalized)
        gdi::TextOut(painter, 4 * W / 24, y, Text(platform::formatC("Delay: %d", static_cast<int>(m_cursor.delay))));
    gdi::TextOut(painter, 6 * W / 24 + 5, y, Text(platform::formatC("Amp: %d", static_cast<int>(m_cursor.gain))));
    gdi::TextOut(painter, 9 * W / 24, y, Text(platform::formatC("Vp: %.3fkm/s", m_cursor.velocity)));
    gdi::TextOut(painter, 12 * W / 24 + 7, y, Text(platform::formatC("dB: %.1fdB", m_cursor.amplitudeDb)));
    gdi::TextOut(painter, 15 * W / 24, y, Text(platform::formatC("H: %.2fm", m_cursor.depth)));
    gdi::TextOut(painter, 18 * W / 24, y, Text(platform::formatC("T: %.1fus", m_cursor.time)));
    const bool microvolts = m_cursor.sampleValue == kNoWaveValue;
    gdi::TextOut(painter, 21 * W / 24, y,
                 Text(platform::formatC(microvolts ? "A: %.3fuv" : "A: %.3fmv", m_cursor.sampleValue)));
}

void CRulerView::PaintTimeScale(QPainter& painter) {
    const CSamList* section = CurrentSection(m_doc);
    int delay = 0;
    if (section && section->GetCount() > 0)
        delay = DelaySamples(section->GetNode(m_doc.m_nCurPoint)->m_fDelay,
                             m_doc.m_header.m_fSampleInterval);
    const int bottom = height();
    painter.setFont(gdi::Font(QStringLiteral("Times New Roman"), -12));
    struct Scale {
        int unit;
        int length;
        bool labelled;
    };
    for (const Scale scale : {Scale{100, 10, true}, Scale{20, 4, false}}) {
        for (const TimeTick& tick : TimeTicks(scale.unit, m_doc.m_fTrainPitch, delay,
                                              m_doc.m_header.m_nSamples, m_cursor.scrollX,
                                              m_doc.m_header.m_fSampleInterval)) {
            gdi::FillRect(painter, tick.x, bottom - scale.length, tick.x + 1, bottom, Qt::black);
            if (scale.labelled)
                gdi::TextOut(painter, tick.x + TimeLabelOffset(tick.micros), bottom - scale.length - 14,
                             QString::number(tick.micros), true);
        }
    }
}

void CRulerView::PaintDepthScale(QPainter& painter) {
    const CSamList* section = CurrentSection(m_doc);
    if (!section) return;
    DepthScaleInput in;
    in.pxPerPoint = m_doc.m_fDepthScale;
    in.pointSpacing = m_doc.m_header.m_fPointSpacing;
    in.pileLength = m_doc.m_header.m_fPileLength;
    in.scrollY = m_cursor.scrollY;
    in.clientHeight = height();
    in.bandHeight = m_doc.m_bShowCurWave ? m_doc.m_nHighlightSpan : 0;
    in.bandPosition = m_doc.m_nCurvePos;
    in.curOrdinal = section->GetCount() - m_doc.m_nCurPoint;
    const int right = width();
    const bool longPile = in.pileLength > 1.0f;
    painter.setFont(gdi::Font(QStringLiteral("Times New Roman"), -12));
    painter.setPen(Qt::black);
    for (const DepthTick& tick : DepthTicks(in)) {
        const int length = tick.major ? 10 : 4;
        gdi::FillRect(painter, right - length, tick.y, right, tick.y + 1, Qt::black);
        if (tick.major)
            gdi::TextOut(painter, 0, tick.y - 4,
                         Text(platform::formatC(longPile ? "%3.0f" : "%0.2f", tick.depth)));
    }
}

CRulerConerView::CRulerConerView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("rulerCorner"));
}

void CRulerConerView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
}
