#include "print/spin_edit.h"

#include <algorithm>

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
