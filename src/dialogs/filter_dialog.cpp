#include "dialogs/filter_dialog.h"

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

// Valid cut-offs, kHz; the lower bound of the high-pass lets 0.01 typed in
// single precision pass.
constexpr float kHighPassMin = 0.0099995f;
constexpr float kHighPassMax = 20.0f;
constexpr float kLowPassMin = 2.0f;
constexpr float kLowPassMax = 500.0f;

bool highInRange(float value) { return !(value > kHighPassMax || value < kHighPassMin); }
bool lowInRange(float value) { return !(value > kLowPassMax || value < kLowPassMin); }

}  // namespace

CDlgFilter::CDlgFilter(CVeltorDoc& doc, QWidget* parent)
    : QDialog(parent),
      m_doc(doc),
      m_saved(doc),
      m_fValidHigh(doc.m_fHighPass),
      m_fValidLow(doc.m_fLowPass) {
    setObjectName(QStringLiteral("dialog_143"));
    setWindowTitle(toQt(msg::kFilterCaption));
    FitCaptions(*this, {msg::kFilterCaption, msg::kHighPassRange, msg::kLowPassRange,
                        msg::kHighPassAboveLowPass});
    m_checkHigh = new QCheckBox(QStringLiteral("高通(kHz)"), this);
    m_checkHigh->setObjectName(QStringLiteral("check_1217"));
    m_checkLow = new QCheckBox(QStringLiteral("低通(kHz)"), this);
    m_checkLow->setObjectName(QStringLiteral("check_1218"));
    m_editHigh = new QLineEdit(this);
    m_editHigh->setObjectName(QStringLiteral("edit_1054"));
    m_editLow = new QLineEdit(this);
    m_editLow->setObjectName(QStringLiteral("edit_1055"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_checkHigh, 0, 0);
    layout->addWidget(m_editHigh, 0, 1);
    layout->addWidget(m_checkLow, 1, 0);
    layout->addWidget(m_editLow, 1, 1);
    layout->addWidget(buttons, 2, 0, 1, 2);

    // The fields show what the document holds; typing, not filling, filters.
    m_checkHigh->setChecked(m_doc.m_bHighPass);
    m_checkLow->setChecked(m_doc.m_bLowPass);
    m_editHigh->setEnabled(m_doc.m_bHighPass);
    m_editLow->setEnabled(m_doc.m_bLowPass);
    m_editHigh->setText(toQt(platform::formatC("%.2f", m_doc.m_fHighPass)));
    m_editLow->setText(toQt(platform::formatC("%.0f", m_doc.m_fLowPass)));

    connect(m_checkHigh, &QCheckBox::clicked, this, [this] { OnFilterCheck(true); });
    connect(m_checkLow, &QCheckBox::clicked, this, [this] { OnFilterCheck(false); });
    connect(m_editHigh, &QLineEdit::textEdited, this, [this] { OnHighPassChange(); });
    connect(m_editLow, &QLineEdit::textEdited, this, [this] { OnLowPassChange(); });
    m_typedHigh = new LiveNumberField(
        *m_editHigh, m_doc.Port(), [this] { OnHighPassChange(); },
        [this](float high) { return HighPassProblem(high); });
    m_typedLow = new LiveNumberField(
        *m_editLow, m_doc.Port(), [this] { OnLowPassChange(); },
        [this](float low) { return LowPassProblem(low); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

bool CDlgFilter::PairValid() const {
    return highInRange(m_doc.m_fHighPass) && lowInRange(m_doc.m_fLowPass) &&
           !(m_doc.m_fHighPass > m_doc.m_fLowPass);
}

std::string CDlgFilter::HighPassProblem(float high) const {
    if (!highInRange(high)) return std::string(msg::kHighPassRange);
    if (high > m_doc.m_fLowPass) return std::string(msg::kHighPassAboveLowPass);
    return {};
}

std::string CDlgFilter::LowPassProblem(float low) const {
    if (!lowInRange(low)) return std::string(msg::kLowPassRange);
    if (low < m_doc.m_fHighPass) return std::string(msg::kHighPassAboveLowPass);
    return {};
}

// Both edges off: the waves as read, each section's time correction applied
// again and its main frequencies with it; the modified mark stays.
void CDlgFilter::ReprocessWaves() {
    m_doc.FilterAllSections();
    RepaintWaveTrainSet(m_doc);
}

void CDlgFilter::OnFilterCheck(bool highPass) {
    QCheckBox* check = highPass ? m_checkHigh : m_checkLow;
    QLineEdit* edit = highPass ? m_editHigh : m_editLow;
    const bool on = check->isChecked();
    edit->setEnabled(on);
    (highPass ? m_doc.m_bHighPass : m_doc.m_bLowPass) = on;
    if (on) {
        highPass ? OnHighPassChange() : OnLowPassChange();
        return;
    }
    if (highPass)
        m_doc.m_fHighPass = m_doc.m_fHighPassInit;
    else
        m_doc.m_fLowPass = m_doc.m_fLowPassInit;
    ReprocessWaves();
}

void CDlgFilter::OnHighPassChange() { Validate(true); }

void CDlgFilter::OnLowPassChange() { Validate(false); }

void CDlgFilter::Validate(bool highEdited) {
    QLineEdit* edit = highEdited ? m_editHigh : m_editLow;
    // A text that is no number ("abc", "1,2,3") changes nothing and is
    // named as a value out of range.
    const std::optional<float> typed = NumberWhileTyped(toUtf8(edit->text()), m_doc.Port());
    if (typed) (highEdited ? m_doc.m_fHighPass : m_doc.m_fLowPass) = *typed;
    const float high = m_doc.m_fHighPass;
    const float low = m_doc.m_fLowPass;
    // The edited value first; then the other one, so that a value left out
    // of range there is named instead of being filtered with.
    std::string_view problem;
    if (!typed) {
        problem = highEdited ? msg::kHighPassRange : msg::kLowPassRange;
    } else if (highEdited) {
        if (!highInRange(high))
            problem = msg::kHighPassRange;
        else if (high > low)
            problem = msg::kHighPassAboveLowPass;
        else if (!lowInRange(low))
            problem = msg::kLowPassRange;
    } else {
        if (!lowInRange(low))
            problem = msg::kLowPassRange;
        else if (low < high)
            problem = msg::kHighPassAboveLowPass;
        else if (!highInRange(high))
            problem = msg::kHighPassRange;
    }
    if (!problem.empty()) {
        setWindowTitle(toQt(problem));
        return;
    }
    setWindowTitle(toQt(msg::kFilterCaption));
    m_fValidHigh = high;
    m_fValidLow = low;
    if (edit->text().isEmpty()) return;
    m_doc.FilterAllSections();
    RepaintWaveTrainSet(m_doc);
}

void CDlgFilter::accept() {
    // What the field shows is what filters: a value typed is taken whole or
    // refused, the waves filtered again with the one before it.
    if (!m_typedHigh->Commit() || !m_typedLow->Commit()) return;
    // A pair the dialog opened with out of range or order must not stay
    // behind for the next filtering: the last valid pair does.
    if (!PairValid()) {
        m_doc.m_fHighPass = m_fValidHigh;
        m_doc.m_fLowPass = m_fValidLow;
    }
    QDialog::accept();
}

void CDlgFilter::reject() {
    m_saved.Restore(m_doc);
    RepaintWaveTrainSet(m_doc);
    QDialog::reject();
}
