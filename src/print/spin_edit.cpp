#include "print/spin_edit.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

#include "dialogs/dialog_common.h"

namespace {
constexpr int kTypedLimit = 999999;
}

SpinEdit::SpinEdit(int low, int high, QWidget* parent)
    : QSpinBox(parent), m_low(low), m_high(high) {
    setRange(-kTypedLimit, kTypedLimit);
}

void SpinEdit::stepBy(int steps) { setValue(std::clamp(value() + steps, m_low, m_high)); }

QAbstractSpinBox::StepEnabled SpinEdit::stepEnabled() const {
    StepEnabled enabled = StepNone;
    if (value() < m_high) enabled |= StepUpEnabled;
    if (value() > m_low) enabled |= StepDownEnabled;
    return enabled;
}

// Never Invalid: a refused key would silently turn "12.5" into "125".
QValidator::State SpinEdit::validate(QString& input, int&) const {
    const std::optional<int> number = ParseWholeNumber(input);
    return number && std::abs(*number) <= kTypedLimit ? QValidator::Acceptable
                                                      : QValidator::Intermediate;
}

void SpinEdit::fixup(QString&) const {}

int SpinEdit::valueFromText(const QString& text) const {
    return ParseWholeNumber(text).value_or(value());
}

// Without the desktop's digits or group separators: what the field shows
// reads back as the same number.
QString SpinEdit::textFromValue(int value) const { return QString::number(value); }

bool SpinEdit::HoldsWholeNumber() const {
    QString text = cleanText();
    int pos = 0;
    return validate(text, pos) == QValidator::Acceptable;
}

void SpinEdit::focusOutEvent(QFocusEvent* event) {
    if (HoldsWholeNumber()) {
        QSpinBox::focusOutEvent(event);
        return;
    }
    QCoreApplication::sendEvent(lineEdit(), event);  // the caret stops
    QWidget::focusOutEvent(event);
}

void SpinEdit::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !HoldsWholeNumber()) {
        event->ignore();  // on to the dialog, whose check refuses the text
        return;
    }
    QSpinBox::keyPressEvent(event);
}
