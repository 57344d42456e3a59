/*
 * Paints the section's title in a strip at the top and leaves the curves below it to the
 * CDrawAnaCurve base. Title() also decides whether there is anything to draw: an empty one ends
 * the painting after the white fill.
 */
#include "dialogs/combin_curve.h"

#include <QPainter>

#include "model/sam_list.h"

namespace {
constexpr int kTitleHeight = 20;
}  // namespace

CCombinCurve::CCombinCurve(CVeltorDoc& doc, QWidget* parent) : QWidget(parent), CDrawAnaCurve(doc) {
    // Qt no longer erases the background, so paintEvent has to cover the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QString CCombinCurve::Title() const {
    if (m_nCurrent < 0 || m_nCurrent >= kSectionCount) return {};
    const CSamList* section = m_pPreviewSections[static_cast<size_t>(m_nCurrent)];
    if (!section || !section->m_bShown) return {};
    // Tubes are counted from 0 inside and from 1 on screen: 0 and 2 give "1-3".
    return QStringLiteral("%1-%2").arg(section->m_nTube1 + 1).arg(section->m_nTube2 + 1);
}

void CCombinCurve::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    m_rcClient = {0, kTitleHeight, width(), height()};
    FitAxesToScreenFont(font());
    m_nPointStep = 0;
    m_bShowCritical = 0;
    m_nCursor = 0;
    const QString title = Title();
    if (title.isEmpty()) return;
    painter.setPen(Qt::black);
    painter.drawText(QPoint(width() / 2 - 10, QFontMetrics(painter.font()).ascent()), title);
    DrawSectionCurves(m_nCurrent, painter, curves::kLayoutScreen, m_pPreviewSections,
                      curves::kShowSpeed | curves::kShowAmp | curves::kShowPsd);
}
