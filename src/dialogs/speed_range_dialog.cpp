/*
 * Edits the document's two velocity limits and their switches directly, so the document holds
 * typed values before OK is pressed. Validate runs on each edit, stores the number and names a
 * problem in the caption, while the two LiveNumberField objects judge through MinimumProblem and
 * MaximumProblem and are committed by accept. Two copies allow going back: m_saved, taken at
 * construction and restored by reject, and the m_fValid pair, which starts from the opening
 * values, follows each good pair and is what accept falls back to.
 */
#include "dialogs/speed_range_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

#include "dialogs/dialog_common.h"
#include "dialogs/live_number_field.h"
#include "document/number_input.h"
#include "document/veltor_doc.h"
#include "drawing/qt_text.h"
#include "platform/messages.h"
#include "platform/numbers.h"

namespace {

constexpr float kSpeedMin = 0.0f;    // km/s
constexpr float kSpeedMax = 9.999f;  // km/s

// Both ends belong to the range: 0 and 9.999 pass, 10 does not.
bool inRange(float value) { return !(value < kSpeedMin || value > kSpeedMax); }

}  // namespace

CDlgSetSpeedRange::CDlgSetSpeedRange(CVeltorDoc& doc, QWidget* parent)
    : QDialog(parent),
      m_doc(doc),
      m_saved{doc.m_fSpeedLower, doc.m_fSpeedUpper, doc.m_bUseSpeedLower, doc.m_bUseSpeedUpper},
      m_fValidLower(doc.m_fSpeedLower),
      m_fValidUpper(doc.m_fSpeedUpper) {
    setObjectName(QStringLiteral("dialog_2001"));
    setWindowTitle(toQt(msg::kSpeedRangeCaption));
    // Lists each text that Validate can put into the caption; a new message there belongs here
    // too.
    FitCaptions(*this, {msg::kSpeedRangeCaption, msg::kSpeedMinRange, msg::kSpeedMinAboveMax,
                        msg::kSpeedMaxRange, msg::kSpeedMaxBelowMin});
    m_checkMin = new QCheckBox(QStringLiteral("最低声速(km/s)"), this);
    m_checkMin->setObjectName(QStringLiteral("check_1217"));
    m_checkMax = new QCheckBox(QStringLiteral("最高声速(km/s)"), this);
    m_checkMax->setObjectName(QStringLiteral("check_1218"));
    m_editMin = new QLineEdit(this);
    m_editMin->setObjectName(QStringLiteral("edit_1054"));
    m_editMax = new QLineEdit(this);
    m_editMax->setObjectName(QStringLiteral("edit_1055"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_checkMin, 0, 0);
    layout->addWidget(m_editMin, 0, 1);
    layout->addWidget(m_checkMax, 1, 0);
    layout->addWidget(m_editMax, 1, 1);
    layout->addWidget(buttons, 2, 0, 1, 2);

    m_checkMin->setChecked(m_doc.m_bUseSpeedLower);
    m_checkMax->setChecked(m_doc.m_bUseSpeedUpper);
    m_editMin->setEnabled(m_doc.m_bUseSpeedLower);
    m_editMax->setEnabled(m_doc.m_bUseSpeedUpper);
    m_editMin->setText(toQt(platform::formatC("%.3f", m_doc.m_fSpeedLower)));
    m_editMax->setText(toQt(platform::formatC("%.3f", m_doc.m_fSpeedUpper)));

    // Both signals, clicked and textEdited, come from the user's actions and not from setChecked
    // or setText, so filling the fields above does not run the handlers.
    connect(m_checkMin, &QCheckBox::clicked, this, [this] { OnSpeedCheck(true); });
    connect(m_checkMax, &QCheckBox::clicked, this, [this] { OnSpeedCheck(false); });
    connect(m_editMin, &QLineEdit::textEdited, this, [this] { Validate(true); });
    connect(m_editMax, &QLineEdit::textEdited, this, [this] { Validate(false); });
    m_typedMin = new LiveNumberField(
        *m_editMin, m_doc.Port(), [this] { Validate(true); },
        [this](float lower) { return MinimumProblem(lower); });
    m_typedMax = new LiveNumberField(
        *m_editMax, m_doc.Port(), [this] { Validate(false); },
        [this](float upper) { return MaximumProblem(upper); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// The switch reaches the document at once. Switching on judges the text already in the field, so a
// bad one is named without any typing. Switching off sets the document's limit to its Init value
// while the field keeps its text, which Validate takes up again when the switch is turned back on.
void CDlgSetSpeedRange::OnSpeedCheck(bool minimum) {
    QCheckBox* check = minimum ? m_checkMin : m_checkMax;
    const bool on = check->isChecked();
    (minimum ? m_editMin : m_editMax)->setEnabled(on);
    (minimum ? m_doc.m_bUseSpeedLower : m_doc.m_bUseSpeedUpper) = on;
    if (on)
        Validate(minimum);
    else if (minimum)
        m_doc.m_fSpeedLower = m_doc.m_fSpeedLowerInit;
    else
        m_doc.m_fSpeedUpper = m_doc.m_fSpeedUpperInit;
}

void CDlgSetSpeedRange::Validate(bool minimumEdited) {
    QLineEdit* edit = minimumEdited ? m_editMin : m_editMax;
    // A text that is no number ("abc", "1,2,3") changes nothing and is
    // named as a value out of range.
    const std::optional<float> typed = NumberWhileTyped(toUtf8(edit->text()), m_doc.Port());
    // Stored even when the checks below fail, as they read both limits from the document. With an
    // upper limit of 5, typing 6 as the lower one stores 6 and names kSpeedMinAboveMax, while the
    // m_fValid pair keeps the last good values.
    if (typed) (minimumEdited ? m_doc.m_fSpeedLower : m_doc.m_fSpeedUpper) = *typed;
    const float lower = m_doc.m_fSpeedLower;
    const float upper = m_doc.m_fSpeedUpper;
    std::string_view problem;
    if (!typed) {
        problem = minimumEdited ? msg::kSpeedMinRange : msg::kSpeedMaxRange;
    } else if (minimumEdited) {
        if (!inRange(lower))
            problem = msg::kSpeedMinRange;
        else if (lower > upper)
            problem = msg::kSpeedMinAboveMax;
    } else {
        if (!inRange(upper))
            problem = msg::kSpeedMaxRange;
        else if (upper < lower)
            problem = msg::kSpeedMaxBelowMin;
    }
    if (!problem.empty()) {
        setWindowTitle(toQt(problem));
        return;
    }
    setWindowTitle(toQt(msg::kSpeedRangeCaption));
    // The branches above proved the order and the range of the edited end only. The other end may
    // have been out of range since the dialog opened, so the pair is remembered only when both are
    // in range.
    if (inRange(lower) && inRange(upper)) {
        m_fValidLower = lower;
        m_fValidUpper = upper;
    }
}

// Judges against the other limit as the document holds it at this moment, not as it was when the
// dialog opened. Equal limits pass.
std::string CDlgSetSpeedRange::MinimumProblem(float lower) const {
    if (!inRange(lower)) return std::string(msg::kSpeedMinRange);
    if (lower > m_doc.m_fSpeedUpper) return std::string(msg::kSpeedMinAboveMax);
    return {};
}

std::string CDlgSetSpeedRange::MaximumProblem(float upper) const {
    if (!inRange(upper)) return std::string(msg::kSpeedMaxRange);
    if (upper < m_doc.m_fSpeedLower) return std::string(msg::kSpeedMaxBelowMin);
    return {};
}

// The lower field is committed first, and a refusal there returns before the upper one is asked,
// so one press of OK refuses at most one field.
void CDlgSetSpeedRange::accept() {
    // What the field shows is what judges: a value typed is taken whole or
    // refused, the one before it put back.
    if (!m_typedMin->Commit() || !m_typedMax->Commit()) return;
    // Limits the dialog opened with out of range or crossed would judge with
    // no valid velocity.
    const float lower = m_doc.m_fSpeedLower;
    const float upper = m_doc.m_fSpeedUpper;
    // Both limits are replaced together, since one current value beside one remembered value could
    // cross.
    if (!inRange(lower) || !inRange(upper) || lower > upper) {
        m_doc.m_fSpeedLower = m_fValidLower;
        m_doc.m_fSpeedUpper = m_fValidUpper;
    }
    QDialog::accept();
}

// Esc and closing the window end here too. The handlers write to the document while the user
// types, so all four values have to be put back; another setting edited live would need its place
// in m_saved.
void CDlgSetSpeedRange::reject() {
    m_doc.m_fSpeedLower = m_saved.lower;
    m_doc.m_fSpeedUpper = m_saved.upper;
    m_doc.m_bUseSpeedLower = m_saved.useLower;
    m_doc.m_bUseSpeedUpper = m_saved.useUpper;
    QDialog::reject();
}
