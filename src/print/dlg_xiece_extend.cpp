#include "print/dlg_xiece_extend.h"

#include <QGuiApplication>
#include <QScreen>

#include "dialogs/dialog_common.h"
#include "dialogs/screen_fit.h"
#include "drawing/curve_geometry.h"
#include "print/xiece_extend.h"

CDlgXieceeextend::CDlgXieceeextend(CVeltorDoc& doc, QSize outputClient, int zoom, QWidget* parent)
    : QDialog(parent), m_outputClient(outputClient), m_nZoom(zoom) {
    setObjectName(QStringLiteral("dlgXieceeextend"));
    setWindowTitle(QStringLiteral("斜测示意图"));
    m_pView = new CXieceextend(doc, outputClient, this);
    m_pView->SetZoom(m_nZoom);
    connect(m_pView, &CXieceextend::zoomChanged, this, &CDlgXieceeextend::OnXieceZoom);
    RelayoutForZoom();
    CloseOnEnter(*this);
}

QSize CDlgXieceeextend::DialogSize(QSize outputClient, int zoom) {
    const int W = outputClient.width();
    return {curves::Trunc((7 * (W / 25) + 0.015 * W) * zoom) + 62, outputClient.height() + 80};
}

void CDlgXieceeextend::OnXieceZoom(int zoom) {
    m_nZoom = zoom;
    RelayoutForZoom();
}

QSize CDlgXieceeextend::WantedSize() const {
    // The picture's margin for the depth labels widens the plot's room.
    const int margins = m_pView->PictureSize().width() - m_pView->Plot().right;
    return DialogSize(m_outputClient, m_nZoom) + QSize(margins, 0);
}

void CDlgXieceeextend::RelayoutForZoom() {
    // No larger than the screen it opens on: a wider or taller picture
    // scrolls in the view.
    const QSize size = BoundedByScreen(*this, WantedSize());
    setFixedSize(size);
    m_pView->setGeometry(20, 20, size.width() - 40, size.height() - 80);
    m_pView->OnInitialUpdate();
    // Centred on the owner, or on the screen without one, with its frame
    // and close button on the screen.
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect around =
        owner ? owner->frameGeometry() : (screen() ? screen()->availableGeometry() : QRect());
    if (around.isValid())
        move(KeptOnScreen(*this, around.center() - QPoint(size.width() / 2, size.height() / 2),
                          size));
}
