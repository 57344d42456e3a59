/*
 * Edits the time correction of the current section and has the waves processed again while the
 * dialog stays open. Apply is the one road from the field to the document, taken by Enter through
 * eventFilter and by OK through accept. However many values were tried, reject goes back to the
 * snapshot that the constructor took before any of them.
 */
#include "dialogs/time_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/dialog_common.h"
#include "document/document_port.h"
#include "document/veltor_doc.h"
#include "drawing/qt_text.h"
#include "platform/messages.h"

namespace {

// Null when the current index is negative or past the last section; callers must test for it.
int* currentCorrection(CVeltorDoc& doc) {
    if (doc.m_nCurSection < 0 || doc.m_nCurSection >= kSectionCount) return nullptr;
    return &doc.m_nTimeCorr[static_cast<size_t>(doc.m_nCurSection)];
}

}  // namespace

CDlgTime::CDlgTime(CVeltorDoc& doc, QWidget* parent) : QDialog(parent), m_doc(doc), m_saved(doc) {
    setObjectName(QStringLiteral("dialog_151"));
    setWindowTitle(toQt(msg::kTimeCaption));
    FitCaptions(*this, {msg::kTimeCaption});
    // With no current section the old correction stays 0, and the field shows that.
    if (const int* correction = currentCorrection(m_doc)) m_nOldCorrection = *correction;
    m_editCorrection = new QLineEdit(QString::number(m_nOldCorrection), this);
    m_editCorrection->setObjectName(QStringLiteral("edit_1054"));
    m_editCorrection->installEventFilter(this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("声时修正值(us)"), this));
    row->addWidget(m_editCorrection);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Without this filter, Enter in the field would go on to the dialog and press its default button.
// Returning true stops the key here; other keys and other objects take the usual way.
bool CDlgTime::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_editCorrection && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Apply();
            return true;  // applied; the dialog stays open
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool CDlgTime::Apply() {
    int* correction = currentCorrection(m_doc);
    // With no section there is nothing to apply, and true lets OK close the dialog.
    if (!correction) return true;
    const std::optional<int> value = ParseWholeNumber(m_editCorrection->text());
    if (value)
        *correction = *value;
    else
        m_doc.Port().showMessage(msg::kEnterInteger);
    // Comes after the store above, so that the waves are processed with the new value.
    m_doc.FilterAllSections();
    RepaintWaveTrainSet(m_doc);
    return value.has_value();
}

void CDlgTime::accept() {
    // A field that is no whole number keeps the dialog open.
    if (Apply()) QDialog::accept();
}

void CDlgTime::reject() {
    // Restored before the repaint, or the wave train would be drawn again with the last value
    // tried.
    m_saved.Restore(m_doc);
    RepaintWaveTrainSet(m_doc);
    QDialog::reject();
}
