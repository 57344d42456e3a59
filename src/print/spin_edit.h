#pragma once
// A number field with arrow buttons: the arrows stay within their range,
// while any whole number may be typed (the dialog checks typed values
// itself, as the page-setup dialog does for the first page number). Text
// that is no whole number ("12.5", "12,5") stays as typed, neither dropped
// from the field nor read as another number: the dialog refuses it.
#include <QSpinBox>

class SpinEdit : public QSpinBox {
    Q_OBJECT
public:
    SpinEdit(int low, int high, QWidget* parent = nullptr);

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;
    // Nothing: the spin box's own would drop a separator ("12,5" as 125).
    void fixup(QString& input) const override;

protected:
    StepEnabled stepEnabled() const override;
    int valueFromText(const QString& text) const override;
    QString textFromValue(int value) const override;
    // Leaving the field or pressing Enter would put the last value back in
    // place of a text that is no whole number.
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool HoldsWholeNumber() const;

    int m_low;
    int m_high;
};
