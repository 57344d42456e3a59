#include "dialogs/dialog_view_dlg.h"

#include <QScreen>
#include <QScrollArea>
#include <algorithm>
#include <cmath>

#include "dialogs/dialog_common.h"
#include "dialogs/screen_fit.h"
#include "dialogs/stat_picture_view.h"
#include "document/veltor_doc.h"
#include "drawing/bmp_out.h"

namespace {

// The template's 184 x 419 dialog units at the dialog font's base units.
constexpr QSize kTemplateSize(276, 681);
constexpr int kHeight = 716;

}  // namespace

// At the window's top-left corner, moved in as far as the screen needs.
void CDialogViewDlg::PlaceOverWindow(const QWidget& window, QSize shown) {
    QPoint at = window.pos();
    if (const QScreen* screen = window.screen()) {
        const QRect room = screen->availableGeometry();
        const QPoint last(std::max(room.left(), room.right() + 1 - shown.width()),
                          std::max(room.top(), room.bottom() + 1 - shown.height()));
        at = QPoint(std::clamp(at.x(), room.left(), last.x()),
                    std::clamp(at.y(), room.top(), last.y()));
    }
    move(at);
}

QSize CDialogViewDlg::PopupSize(const CVeltorDoc& doc) {
    if (doc.m_nCurSection < 0) return kTemplateSize;
    int shown = 0;
    for (const auto& section : doc.m_pSections) shown += section->m_bShown ? 1 : 0;
    const int perPage = CBMPOut::SectionsPerBlock(doc.m_printSetup.sectionsPerPage);
    const int blocks = static_cast<int>(std::ceil(static_cast<double>(shown) / perPage));
    return {blocks * (55 * perPage + 70) + 48, kHeight};
}

CDialogViewDlg::CDialogViewDlg(CVeltorDoc& doc, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("分析与输出"));
    // The tables keep their size; on a screen smaller than the popup they
    // scroll inside it.
    const QSize size = PopupSize(doc);
    const QSize shown = BoundedByScreen(*this, size);
    setFixedSize(shown);
    if (doc.m_nCurSection >= 0 && parent) PlaceOverWindow(*parent->window(), shown);
    auto* scroller = new QScrollArea(this);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setGeometry(20, 20, shown.width() - 40, shown.height() - 80);
    m_pView = new CDlgView(doc, CDlgView::Table::Statistics);
    m_pView->setFixedSize(size.width() - 40, size.height() - 80);
    scroller->setWidget(m_pView);
    CloseOnEnter(*this);
}
