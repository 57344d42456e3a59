#include "dialogs/dialog_view_dlg.h"

#include <cmath>

#include "dialogs/stat_picture_view.h"
#include "document/veltor_doc.h"
#include "drawing/bmp_out.h"

namespace {

// The template's 184 x 419 dialog units at the dialog font's base units.
constexpr QSize kTemplateSize(276, 681);
constexpr int kHeight = 716;

}  // namespace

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
    const QSize size = PopupSize(doc);
    setFixedSize(size);
    if (doc.m_nCurSection >= 0) move(0, 0);
    m_pView = new CDlgView(doc, CDlgView::Table::Statistics, this);
    m_pView->setGeometry(20, 20, size.width() - 40, size.height() - 80);
}
