#include "dialogs/live_number_field.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <optional>
#include <string>

#include "dialogs/last_number_typed.h"
#include "document/document_port.h"
#include "document/number_input.h"
#include "drawing/qt_text.h"

LiveNumberField::LiveNumberField(QLineEdit& edit, DocumentPort& port, std::function<void()> apply,
                                 Check check)
    : QObject(&edit),
      m_edit(edit),
      m_port(port),
      m_apply(std::move(apply)),
      m_check(std::move(check)),
      m_before(edit.text()),
      m_lastNumber(
          new LastNumberTyped(edit, [this](const QString& text) { ShowLastNumberTyped(text); })) {
    // A text the program sets is a value taken (setText clears the modified
    // mark); one the user types is not, until it is read whole.
    connect(&edit, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_edit.isModified() || m_lastNumber->Showing()) return;
        m_before = text;
    });
    edit.installEventFilter(this);
}

void LiveNumberField::ShowLastNumberTyped(const QString& text) {
    // Still typed: leaving or confirming reads it whole.
    m_edit.setModified(text != m_before);
    // The data hold it already; applied again, the dialog's caption and
    // preview follow the text shown.
    if (m_apply) m_apply();
}

bool LiveNumberField::Commit() {
    if (!m_edit.isEnabled() || !m_edit.isModified() || m_committing) return true;
    m_committing = true;
    float value = 0.0f;
    bool taken = ReadTypedNumber(value, toUtf8(m_edit.text()), m_port);
    if (taken && m_check) {
        const std::string problem = m_check(value);
        if (!problem.empty()) {
            m_port.showMessage(problem);
            taken = false;
        }
    }
    if (taken) {
        m_before = m_edit.text();
        m_lastNumber->Take(m_before);
        m_edit.setModified(false);
    } else {
        PutBack();
        m_edit.setFocus();
        m_edit.selectAll();
    }
    m_committing = false;
    return taken;
}

void LiveNumberField::Revert() {
    if (!m_edit.isModified()) return;
    const std::optional<float> value = TypedNumber(toUtf8(m_edit.text()));
    if (!value || (m_check && !m_check(*value).empty())) PutBack();
}

void LiveNumberField::PutBack() {
    m_lastNumber->Take(m_before);
    m_edit.setText(m_before);
    if (m_apply) m_apply();
}

bool LiveNumberField::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        // The focus moving on inside the window, not to a popup or another
        // window; a push button taking it decides for itself (confirming
        // reads every field, cancelling puts every value back).
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            !qobject_cast<QPushButton*>(QApplication::focusWidget()))
            Commit();
    }
    return QObject::eventFilter(watched, event);
}
