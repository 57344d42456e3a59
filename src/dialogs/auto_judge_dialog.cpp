/*
 * Edits the document's expected main frequency in a modal dialog. The constructor fills the field
 * from the header, accept() parses it, and the header is written just before the dialog closes, so
 * a refused or cancelled entry leaves the document as it was.
 */
#include "dialogs/auto_judge_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/dialog_common.h"
#include "document/document_port.h"
#include "document/veltor_doc.h"
#include "drawing/qt_text.h"
#include "model/helpers.h"
#include "platform/messages.h"

CDlgAutoJudgeSet::CDlgAutoJudgeSet(CVeltorDoc& doc, QWidget* parent) : QDialog(parent), m_doc(doc) {
    setObjectName(QStringLiteral("dialog_2032"));
    setWindowTitle(toQt(msg::kAutoJudgeCaption));
    FitCaptions(*this, {msg::kAutoJudgeCaption});
    m_editFrequency = new QLineEdit(QString::number(m_doc.m_header.m_nExpectedFreq), this);
    m_editFrequency->setObjectName(QStringLiteral("edit_1402"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("主频"), this));
    row->addWidget(m_editFrequency);
    row->addWidget(new QLabel(QStringLiteral("kHz"), this));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
    // QDialog::accept is virtual, so OK lands in the override below and its check.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CDlgAutoJudgeSet::accept() {
    // "45.5" or "4,5" is no whole frequency: refused, not read as 45 or 4.
    const std::optional<int> frequency = ParseWholeNumber(m_editFrequency->text());
    // Returning before QDialog::accept() is what keeps the dialog open for another try.
    if (!frequency || *frequency <= 0) {
        m_doc.Port().showMessage(msg::kExpectedFrequencyInvalid);
        return;
    }
    m_doc.m_header.m_nExpectedFreq = *frequency;
    QDialog::accept();
}

// exec() blocks until the dialog closes; its result is not needed, because accept() has stored the
// value by then.
void RunAutoJudgeSetup(CVeltorDoc& doc, QWidget* parent) {
    CDlgAutoJudgeSet dialog(doc, parent);
    dialog.exec();
}
