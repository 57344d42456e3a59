/*
 * Puts a check box and an edit for each section slot under a table of speed values and keeps them
 * in step with the document. A click or a typed value is first written into the document;
 * RecalcCriticalValues then runs the algorithm again, renews the whole-pile value and repaints the
 * table. The algorithm object keeps the computed Vc(j) of its last run, which fills the edits at
 * the start and is what typed values are compared with. Until the constructor raises m_bReady,
 * edit changes are ignored and nothing is repainted.
 */
#include "dialogs/dialog_view_dlg_mid.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/algorithm.h"
#include "analysis/pile_participation.h"
#include "dialogs/live_number_field.h"
#include "dialogs/stat_picture_view.h"
#include "document/document_port.h"
#include "document/number_input.h"
#include "document/section_judgement.h"
#include "document/veltor_doc.h"
#include "drawing/qt_text.h"
#include "model/index.h"
#include "platform/messages.h"

namespace {

// The template's 769 x 268 dialog units at the dialog font's base units.
constexpr QSize kMidTemplateSize(1154, 436);
constexpr int kMidPopupHeight = 499;
constexpr int kColumnPitch = 100;
// The first section's box and edit sit under the picture's first section
// column (the picture is 20 px in, its first section column 115 px).
constexpr QRect kFirstBox(178, 300, 16, 22);
constexpr QRect kFirstEdit(140, 330, 90, 22);
constexpr QRect kWholePileEdit(140, 370, 90, 22);
constexpr int kLabelX = 20;
constexpr int kLabelWidth = 115;
constexpr int kButtonWidth = 65;
constexpr int kButtonHeight = 25;
constexpr int kButtonTop = 430;

std::string ThreeDecimals(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(value));
    return text;
}

// Copies the speeds of the section's range, both ends included: points 2 to 5 give four values. A
// negative first point counts as 0. A reversed range, or one that runs past the curve, gives an
// empty vector and not a shortened one.
std::vector<float> RangeSpeeds(const CSamList& section) {
    const int first = std::max(section.m_nFirstPoint, 0);
    const int last = section.m_nLastPoint;
    const auto& curve = section.m_pSpeedCurve;
    if (last < first || last >= static_cast<int>(curve.size())) return {};
    return std::vector<float>(curve.begin() + first, curve.begin() + last + 1);
}

}  // namespace

QSize CDialogViewDlgMid::PopupSize(const CVeltorDoc& doc) {
    if (doc.m_nCurSection < 0) return kMidTemplateSize;
    int withData = 0;
    for (const auto& section : doc.m_pSections) withData += section->m_bHasData ? 1 : 0;
    // Three sections with data make 3 * 100 + 174 = 474 px.
    return {kColumnPitch * withData + 174, kMidPopupHeight};
}

CDialogViewDlgMid::CDialogViewDlgMid(CVeltorDoc& doc, QWidget* parent)
    : QDialog(parent), m_doc(doc) {
    setWindowTitle(QStringLiteral("临界值计算的中间参数值"));
    const QSize size = PopupSize(doc);
    setFixedSize(size);

    const auto label = [this](const char* text, int y) {
        auto* caption = new QLabel(QString::fromUtf8(text), this);
        caption->setGeometry(kLabelX, y, kLabelWidth, 22);
    };
    label("参与整桩计算", kFirstBox.top());
    label("修正Vc(j) (km/s)", kFirstEdit.top());
    label("整桩Vc (km/s)", kWholePileEdit.top());
    // Every slot gets its box and edit, data or not, so the loops and handlers can index them
    // without a null check. They all start in the first column; LayoutSectionColumns moves or
    // hides them.
    for (int j = 0; j < kSectionCount; ++j) {
        m_boxes[at(j)] = new QCheckBox(this);
        m_boxes[at(j)]->setGeometry(kFirstBox);
        m_edits[at(j)] = new QLineEdit(this);
        m_edits[at(j)]->setGeometry(kFirstEdit);
        m_edits[at(j)]->setAlignment(Qt::AlignCenter);
        connect(m_boxes[at(j)], &QCheckBox::clicked, this, [this, j] { OnSectionCheck(j); });
        // textEdited comes from typing and not from setText, so the values RecalcCriticalValues
        // writes are not taken for manual ones.
        connect(m_edits[at(j)], &QLineEdit::textEdited, this, [this, j] { OnVcEditChange(j); });
    }
    m_wholePile = new QLineEdit(this);
    m_wholePile->setGeometry(kWholePileEdit);
    m_wholePile->setAlignment(Qt::AlignCenter);
    m_wholePile->setReadOnly(true);
    m_ok = new QPushButton(QStringLiteral("确 定"), this);
    m_ok->setDefault(true);  // Enter confirms, Esc closes
    m_ok->setGeometry((size.width() - kButtonWidth) / 2, kButtonTop, kButtonWidth, kButtonHeight);
    connect(m_ok, &QPushButton::clicked, this, &CDialogViewDlgMid::OnConfirm);

    if (doc.m_nCurSection >= 0)
        LayoutSectionColumns();
    else
        for (int j = 0; j < kSectionCount; ++j) {
            m_boxes[at(j)]->hide();
            m_edits[at(j)]->hide();
        }
    m_pView = new CDlgView(doc, CDlgView::Table::SpeedCritical, this);
    // With a file open the picture is 499 - 230 = 269 px high and ends at 289, just above the
    // boxes at 300.
    m_pView->setGeometry(20, 20, size.width() - 40, size.height() - 230);
    // Runs while m_bReady is still down: the edits get their first texts, but the output view is
    // not invalidated.
    RecalcCriticalValues(true);
    // The texts filled above are the values before any typing.
    for (int j = 0; j < kSectionCount; ++j)
        m_typed[at(j)] =
            new LiveNumberField(*m_edits[at(j)], doc.Port(), [this, j] { OnVcEditChange(j); });
    m_bReady = true;
}

void CDialogViewDlgMid::LayoutSectionColumns() {
    int offset = 0;
    for (int j = 0; j < kSectionCount; ++j) {
        const CSamList& section = *m_doc.m_pSections[at(j)];
        const bool takesPart = section.m_bHasData && AveragedIntoPile(section);
        // setChecked raises no clicked signal, so laying out the boxes does not run OnSectionCheck
        // or mark the document modified.
        m_boxes[at(j)]->setChecked(takesPart);
        m_edits[at(j)]->setEnabled(takesPart);
        m_boxes[at(j)]->setVisible(section.m_bHasData);
        m_edits[at(j)]->setVisible(section.m_bHasData);
        // A section without data takes no column. With data in slots 0 and 2 only, slot 0's box
        // stands at x 178 and slot 2's at 278.
        if (!section.m_bHasData) continue;
        m_boxes[at(j)]->setGeometry(kFirstBox.translated(offset, 0));
        m_edits[at(j)]->setGeometry(kFirstEdit.translated(offset, 0));
        offset += kColumnPitch;
    }
}

// With `refresh` each section's Vc(j) is written into its edit. Without it the loop ends after the
// one algorithm run, so the edit being typed into keeps its text and cursor.
void CDialogViewDlgMid::RecalcCriticalValues(bool refresh) {
    const int standard = m_doc.m_header.m_nStandard;
    std::array<CSamList*, kSectionCount> sections{};
    for (int i = 0; i < kSectionCount; ++i) sections[at(i)] = m_doc.m_pSections[at(i)].get();
    // The whole pile's value as the panel and the curve lines show it; the
    // run below then gives every section its Vc(j).
    float whole = -1.0f;
    // Under the other standards, or with no section open, the value stays -1 and the field reads
    // -1.000.
    if ((standard == 2 || standard == 7) && m_doc.m_nCurSection >= 0)
        whole = ShownCriticalValues(m_doc, sections.data(), m_doc.m_nCurSection).speed;
    bool computed = false;
    for (int j = 0; j < kSectionCount && m_doc.m_nCurSection >= 0 && m_doc.m_pAlgorithm; ++j) {
        if (!sections[at(j)]->m_bHasData) continue;
        if (!computed) {
            // One whole-pile run over every section taking part fills the
            // standard's V01, V02 and Vc(j) of all of them.
            computed = true;
            std::vector<float> speeds = RangeSpeeds(*sections[at(j)]);
            const int count = static_cast<int>(speeds.size());
            float mean = 0, sd = 0, cv = 0;
            m_doc.m_pAlgorithm->CalcSpeedCriticalEx(speeds.data(), count, sections.data(), j, mean,
                                                    sd, cv, ShownBasis(m_doc).step);
        }
        if (!refresh) break;
        // A manual value is shown in place of the computed one, which stays in m_fVcj for
        // OnVcEditChange to compare with.
        const CurveRangeEntry& entry = m_doc.m_header.m_velRange[at(j)];
        m_edits[at(j)]->setText(QString::fromLatin1(
            ThreeDecimals(entry.m_bManual ? entry.m_fCritical : m_doc.m_pAlgorithm->m_fVcj[j])));
    }
    m_wholePile->setText(QString::fromLatin1(ThreeDecimals(whole)));
    if (m_bReady) {
        m_doc.Port().invalidateOutputView();
        m_pView->update();
    }
}

void CDialogViewDlgMid::OnSectionCheck(int j) {
    int shown = 0;
    int checked = 0;
    for (int i = 0; i < kSectionCount; ++i) {
        shown += m_doc.m_pSections[at(i)]->m_bShown ? 1 : 0;
        checked += m_boxes[at(i)]->isChecked() ? 1 : 0;
    }
    // The click has already changed the box, so the count is of the new state. Unticking the last
    // ticked box gives 0; it is ticked again and the function leaves before anything is written to
    // the document.
    if (shown == 0 || checked == 0) {
        m_boxes[at(j)]->setChecked(true);
        m_doc.Port().showMessage(msg::kKeepOneSection);
        return;
    }
    CSamList& section = *m_doc.m_pSections[at(j)];
    // The state is 1 or 0 after the box for a section with data, and stays -11 for one without.
    int state = -11;
    if (section.m_bHasData) {
        state = m_boxes[at(j)]->isChecked() ? 1 : 0;
        m_edits[at(j)]->setEnabled(state == 1);
    } else {
        m_edits[at(j)]->setEnabled(false);
        m_boxes[at(j)]->setChecked(false);
    }
    section.m_nReadOutputState = state;
    // The output section of the slot may be absent; where there is one it must carry the same
    // state.
    if (CSamList* output = m_doc.m_pOutSections[at(j)].get()) output->m_nReadOutputState = state;
    // The result file keeps which sections take part.
    m_doc.SetModifiedFlag(true);
    m_doc.Port().invalidateOutputView();
    RecalcCriticalValues(false);
}

void CDialogViewDlgMid::OnVcEditChange(int j) {
    if (!m_bReady || !m_doc.m_pAlgorithm) return;
    CurveRangeEntry& entry = m_doc.m_header.m_velRange[at(j)];
    // Read at every key: what is no number yet ("", "-") changes nothing.
    const std::optional<float> typed =
        NumberWhileTyped(toUtf8(m_edits[at(j)]->text()), m_doc.Port());
    if (!typed) return;
    entry.m_fCritical = *typed;
    // Both sides are compared as shown, to three decimals. Typing 4.1234 where 4.1231 was computed
    // gives 4.123 twice and the section stays automatic; 4.124 makes it manual. The test comes
    // before the run below, which may renew m_fVcj.
    entry.m_bManual =
        ThreeDecimals(entry.m_fCritical) != ThreeDecimals(m_doc.m_pAlgorithm->m_fVcj[j]);
    m_doc.SetModifiedFlag(true);
    RecalcCriticalValues(false);
}

void CDialogViewDlgMid::OnConfirm() {
    // The first field that refuses ends the loop and leaves the dialog open, with the fields after
    // it not yet committed.
    for (LiveNumberField* field : m_typed)
        if (!field->Commit()) return;
    accept();
}

// Qt brings Esc here, and closing the visible window too, so both put back unfinished texts before
// the dialog goes away.
void CDialogViewDlgMid::reject() {
    for (LiveNumberField* field : m_typed) field->Revert();
    QDialog::reject();
}
