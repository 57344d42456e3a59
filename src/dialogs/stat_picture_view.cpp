/*
 * Draws one of two tables into an image from the document's present state and paints it unscaled.
 * paintEvent asks Picture for a new image each time and keeps none, so there is no cached picture
 * to invalidate.
 */
#include "dialogs/stat_picture_view.h"

#include <QPainter>
#include <array>

#include "document/veltor_doc.h"
#include "drawing/bmp_out.h"

CDlgView::CDlgView(CVeltorDoc& doc, Table table, QWidget* parent)
    : QWidget(parent), m_doc(doc), m_table(table) {}

QImage CDlgView::Picture() const {
    QImage picture;
    if (m_doc.m_nCurSection < 0) return picture;
    const CBMPOut renderer;
    if (m_table == Table::Statistics) {
        renderer.DrawStatisticsTable(picture, m_doc);
        return picture;
    }
    // The whole-pile values cover every section with data, shown or not;
    // the shown flags are given back after.
    std::array<bool, kSectionCount> shown{};
    for (int i = 0; i < kSectionCount; ++i) {
        CSamList& section = *m_doc.m_pSections[static_cast<std::size_t>(i)];
        shown[static_cast<std::size_t>(i)] = section.m_bShown;
        section.m_bShown = section.m_bHasData;
    }
    // No return may come between the loop above and the one below, or the document would keep the
    // replaced shown flags.
    renderer.DrawSpeedCriticalTable(picture, m_doc);
    for (int i = 0; i < kSectionCount; ++i)
        m_doc.m_pSections[static_cast<std::size_t>(i)]->m_bShown =
            shown[static_cast<std::size_t>(i)];
    return picture;
}

void CDlgView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const QImage picture = Picture();
    // The last argument is the source rectangle: a picture larger than the pane is cut off at its
    // edges, not shrunk.
    if (!picture.isNull()) painter.drawImage(QPoint(0, 0), picture, rect());
}
