/*
 * Tries a tube-slope correction with the typed window size and velocity band, and can take it
 * back. Validate reads the edits into the dialog's members; Correct copies those to the document
 * and has the curve view do the work, so it must follow a successful Validate. m_bApplied records
 * that a try stands in the document and decides whether the next try or a cancel calls undo. The
 * starting parameters are kept apart so that a cancel can restore them.
 */
#include "dialogs/dlg_guan_xie_temp.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>

#include "dialogs/dialog_common.h"
#include "document/document_port.h"
#include "document/message_text.h"
#include "document/number_input.h"
#include "document/veltor_doc.h"
#include "drawing/number_text.h"
#include "drawing/qt_text.h"
#include "platform/messages.h"
#include "views/analysis_view.h"

namespace {

// The bounds themselves are accepted: 999999 passes and anything beyond it, on either side of
// zero, is refused.
constexpr float kLimitRange = 999999.0f;
// The fewest points of the sliding window: a line needs a point on either
// side of its own (fewer takes every velocity as its own trend). The most:
// a section's points.
constexpr int kFewestPoints = 2;

}  // namespace

CDlgGuanXieTemp::CDlgGuanXieTemp(CVeltorDoc& doc, int points, float upper, float lower,
                                 float statMax, float statMin, float statCritical, Hooks hooks,
                                 QWidget* parent)
    : QDialog(parent),
      m_doc(doc),
      m_hooks(std::move(hooks)),
      m_nPoints(points),
      m_fLimitMax(upper),
      m_fLimitMin(lower),
      m_nPointsSaved(points),
      m_fLimitMaxSaved(upper),
      m_fLimitMinSaved(lower) {
    setWindowTitle(QStringLiteral("管斜修正参数设置"));
    auto* form = new QFormLayout;
    m_editMax = new QLineEdit(formatNumber("%.4f", upper), this);
    m_editMin = new QLineEdit(formatNumber("%.4f", lower), this);
    m_editPoints = new QLineEdit(QString::number(points), this);
    form->addRow(QStringLiteral("参与计算的波速上限(km/s)"), m_editMax);
    form->addRow(QStringLiteral("参与计算的波速下限(km/s)"), m_editMin);
    form->addRow(QStringLiteral("区间点数"), m_editPoints);
    m_statistics = new QLabel(this);
    ShowStatistics(statMax, statMin, statCritical);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    QPushButton* apply = buttons->addButton(QStringLiteral("应用"), QDialogButtonBox::ApplyRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    ok->setObjectName(QStringLiteral("ok"));
    apply->setObjectName(QStringLiteral("apply"));
    cancel->setObjectName(QStringLiteral("cancel"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CDlgGuanXieTemp::OnConfirm);
    connect(apply, &QPushButton::clicked, this, &CDlgGuanXieTemp::OnApply);
    connect(cancel, &QPushButton::clicked, this, &CDlgGuanXieTemp::OnCancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_statistics);
    layout->addWidget(buttons);
}

QString CDlgGuanXieTemp::StatisticsText() const { return m_statistics->text(); }

void CDlgGuanXieTemp::ShowStatistics(float max, float min, float critical) {
    char text[160];
    // The fixed text takes 68 bytes in UTF-8, which leaves 91 for the three numbers; snprintf cuts
    // longer output instead of running past the buffer.
    std::snprintf(
        text, sizeof text, "波速最大值：%.4fkm/s\n波速最小值：%.4fkm/s\n波速临界值：%.4fkm/s",
        static_cast<double>(max), static_cast<double>(min), static_cast<double>(critical));
    m_statistics->setText(QString::fromUtf8(text));
}

// Stops at the first refusal. Members read by then keep their new values, but the document is
// untouched, since both callers go on to Correct only after true.
bool CDlgGuanXieTemp::Validate() {
    // No key is refused as typed, which would make "12.5" 125: the text is.
    const std::optional<int> points = ParseWholeNumber(m_editPoints->text());
    // This second reading just selects the message: "1.5" lies below 2 and gets the span, while
    // text that is no number gets the whole-number message.
    const std::optional<float> number = TypedNumber(toUtf8(m_editPoints->text()));
    if (!points || *points < kFewestPoints || *points > kMaxGridPoints) {
        // A number outside the span ("0", "1e6") is named by it, any other
        // text as no whole number.
        const bool outside = number && (*number < kFewestPoints || *number > kMaxGridPoints);
        m_doc.Port().showMessage(
            outside ? FillNumbers(msg::kEnterIntegerBetween, {kFewestPoints, kMaxGridPoints})
                    : std::string(msg::kEnterInteger));
        m_editPoints->setFocus();
        return false;
    }
    m_nPoints = *points;
    for (auto [edit, limit] :
         {std::pair{m_editMax, &m_fLimitMax}, std::pair{m_editMin, &m_fLimitMin}})
        if (!ReadTypedNumber(*limit, toUtf8(edit->text()), m_doc.Port())) {
            edit->setFocus();
            return false;
        }
    const auto outside = [](float v) { return v > kLimitRange || v < -kLimitRange; };
    if (outside(m_fLimitMax) || outside(m_fLimitMin)) {
        m_doc.Port().showMessage(msg::kSlopeLimitRange);
        return false;
    }
    // An upper limit of 4.0 with a lower one of 4.5 is refused; equal limits pass.
    if (m_fLimitMax < m_fLimitMin) {
        m_doc.Port().showMessage(msg::kSlopeLimitOrder);
        return false;
    }
    return true;
}

bool CDlgGuanXieTemp::Correct() {
    // Looked up before anything changes, so without a pane the document keeps its parameters and
    // the last try.
    CAnalysisView* view = m_hooks.curvePane ? m_hooks.curvePane() : nullptr;
    if (!view) return false;
    m_doc.m_nSlopeTemplateSpan = m_nPoints;
    m_doc.m_fSlopeTemplateValue = m_fLimitMax;
    m_doc.m_fSlopeTemplateLower = m_fLimitMin;
    // The previous try recorded exactly one undo step.
    if (m_bApplied && m_hooks.undo) m_hooks.undo();
    // With the previous try undone, this starts from the uncorrected section again, so repeated
    // tries do not add up.
    view->ApplyTubeSlopeTemplate();
    if (m_hooks.repaintPanes) m_hooks.repaintPanes();
    return true;
}

void CDlgGuanXieTemp::OnApply() {
    if (!Validate() || !Correct()) return;
    // Set after Correct, which tests it: set earlier, the first try would undo a step made before
    // the dialog opened.
    m_bApplied = true;
    ShowStatistics(m_doc.m_fSlopeStatMax, m_doc.m_fSlopeStatMin, m_doc.m_fSlopeStatCritical);
}

void CDlgGuanXieTemp::OnConfirm() {
    if (!Validate()) return;
    // Runs again even after an apply, because the edits may have changed since; it replaces the
    // last try, leaving one correction in place.
    Correct();
    done(QDialog::Accepted);
}

void CDlgGuanXieTemp::OnCancelButton() {
    // Without a try there is nothing of the dialog's own to take back, and an undo would hit an
    // earlier change.
    if (m_bApplied && m_hooks.undo) m_hooks.undo();
    if (CAnalysisView* view = m_hooks.curvePane ? m_hooks.curvePane() : nullptr) {
        m_doc.m_nSlopeTemplateSpan = m_nPointsSaved;
        m_doc.m_fSlopeTemplateValue = m_fLimitMaxSaved;
        m_doc.m_fSlopeTemplateLower = m_fLimitMinSaved;
        if (m_hooks.repaintPanes) m_hooks.repaintPanes();
        RedrawViaGetDC(view);
    }
    // Must be done() and not reject(): reject() is overridden to call this method and would
    // recurse without end.
    done(QDialog::Rejected);
}
