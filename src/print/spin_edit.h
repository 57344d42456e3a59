#pragma once
// A number field with arrow buttons: the arrows stay within their range,
// while any whole number may be typed (the dialog checks typed values
// itself, as the page-setup dialog does for the first page number).
#include <QSpinBox>

class SpinEdit : public QSpinBox {
    Q_OBJECT
public:
    SpinEdit(int low, int high, QWidget* parent = nullptr);

    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override;

private:
    int m_low;
    int m_high;
};
