/*
 * Shows the about box: a plain column of texts, a clickable address and an OK button. The link
 * label keeps hover and visited flags; its mouse handlers change them and then call ApplyColour,
 * which brings the palette in line with TextColour.
 */
#include "shell/about_dialog.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QMouseEvent>
#include <QUrl>
#include <QVBoxLayout>

#include "drawing/qt_text.h"
#include "platform/messages.h"

namespace {
const QColor kNormal(0, 0, 255);
const QColor kVisited(0, 0, 255);
const QColor kHover(242, 101, 34);
const char* const kMakerAddress = "https://www.example.com/veltor";
}  // namespace

CHyperLink::CHyperLink(const QString& target, QWidget* parent)
    : QLabel(target, parent), m_strTarget(target) {
    setCursor(Qt::PointingHandCursor);
    setToolTip(m_strTarget);
    ApplyColour();
}

// Hovering outranks visited, so a link already opened still lights up under the mouse.
QColor CHyperLink::TextColour() const {
    if (m_bHover) return kHover;
    return m_bVisited ? kVisited : kNormal;
}

void CHyperLink::ApplyColour() {
    // palette() yields the current colours, of which only the text colour is replaced before they
    // are set back.
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, TextColour());
    setPalette(colours);
}

void CHyperLink::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    // The flag has to change before ApplyColour, which reads it through TextColour.
    m_bHover = true;
    ApplyColour();
}

void CHyperLink::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    m_bHover = false;
    ApplyColour();
}

void CHyperLink::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // Pressing on the link and dragging off before letting go opens nothing.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
    QDesktopServices::openUrl(QUrl(m_strTarget));
    m_bVisited = true;
    ApplyColour();
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(toQt(msg::kAboutCaption));
    QFont dialogFont(QStringLiteral("宋体"));
    dialogFont.setPointSize(9);
    setFont(dialogFont);
    // Layout and child widgets belong to the dialog and are deleted with it.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(toQt(msg::kProductTitle), this));
    layout->addWidget(new QLabel(QStringLiteral("声波透射法基桩完整性分析"), this));
    layout->addWidget(new QLabel(QStringLiteral("联系邮箱：support@example.com"), this));
    auto* link = new CHyperLink(QString::fromLatin1(kMakerAddress), this);
    link->setObjectName(QStringLiteral("link_1403"));
    layout->addWidget(link);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}
