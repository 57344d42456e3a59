// The output form's lower half: the display mode and choice of a CT pile
// and the 18 section rows ("参与打印", name, spacing in mm).
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <cmath>
#include <cstdio>
#include <optional>

#include "document/document_port.h"
#include "document/number_input.h"
#include "document/veltor_doc.h"
#include "drawing/qt_text.h"
#include "platform/messages.h"
#include "print/out_form_logic.h"
#include "print/print_out_form.h"
#include "print/print_view.h"

namespace {

constexpr int kRowTop = 18;    // px below the top of the "剖面" caption
constexpr int kRowPitch = 24;  // px from row to row

// The text drops what lies below a millimetre: 0.7074 m shows "707", and reading that back would
// store 0.707. So the text is no source for a spacing nobody typed.
QString Millimetres(float metres) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", static_cast<double>(metres) * 1000.0);
    return QString::fromLatin1(text);
}

bool IsCtPile(const CVeltorDoc& doc) { return doc.m_header.m_strModel == "TKZ-MWCT"; }

}  // namespace

// Creates the controls once, each at its column but at y 0; LayoutSectionRows places them later.
// The name field stays disabled, as it only shows what the document holds.
void CPrintOutForm::BuildSectionRows() {
    const int columns[3] = {0, 64, 124};  // x of the box, the name and the spacing
    static constexpr const char* kCaptions[3] = {"参与打印", "剖面", "跨距(mm)"};
    for (int c = 0; c < 3; ++c) {
        auto* caption = new QLabel(QString::fromUtf8(kCaptions[c]), m_rowArea);
        caption->move(columns[c], 0);
    }
    for (int row = 0; row < 18; ++row) {
        SectionRow& controls = m_rows[static_cast<size_t>(row)];
        controls.print = new QCheckBox(m_rowArea);
        controls.name = new QLineEdit(m_rowArea);
        controls.spacing = new QLineEdit(m_rowArea);
        controls.print->setGeometry(columns[0] + 16, 0, 20, 20);
        controls.name->setGeometry(columns[1], 0, 56, 21);
        controls.spacing->setGeometry(columns[2], 0, 60, 21);
        controls.name->setEnabled(false);
        controls.spacing->installEventFilter(this);
        // clicked comes from a click and not from setChecked, so filling the rows does not run
        // OnSectionCheck. Qt has already flipped the box when the handler runs.
        connect(controls.print, &QCheckBox::clicked, this, [this, row] { OnSectionCheck(row); });
    }
    m_rowArea->setMinimumSize(190, kRowTop + 18 * kRowPitch);
}

// Works on the controls alone; a caller that takes the section off the output sets m_bShown
// itself. The emptied name makes LayoutSectionRows hide the row while a file is open.
void CPrintOutForm::ClearRow(int row) {
    SectionRow& controls = m_rows[static_cast<size_t>(row)];
    const QSignalBlocker blocker(controls.print);
    controls.print->setChecked(false);
    controls.print->setEnabled(false);
    // Emptied as filled (clear() would mark the spacing typed).
    controls.name->setText(QString());
    controls.spacing->setText(QString());
    controls.name->setEnabled(false);
    controls.spacing->setEnabled(false);
}

// Puts the lower half in a neutral state without touching the sections. FillDisplayChoices has to
// follow, to fill the rows for the pile at hand and show the CT controls again.
void CPrintOutForm::ResetSectionRows() {
    const bool ct = IsCtPile(m_doc);
    const QSignalBlocker modeBlocker(m_displayMode), choiceBlocker(m_displayChoice);
    m_displayMode->clear();
    for (std::string_view mode : outform::kDisplayModes) m_displayMode->addItem(toQt(mode));
    m_displayChoice->clear();
    for (std::string_view choice : outform::kDisplayChoices) m_displayChoice->addItem(toQt(choice));
    // A CT pile keeps the last mode and choice while they are in range; the initial -1 becomes 0.
    // Any other model resets both, so a mode 2 chosen on a CT pile is then forgotten.
    if (!(ct && m_nDisplayMode >= 0 && m_nDisplayMode <= 2)) m_nDisplayMode = 0;
    if (!(ct && m_nDisplayChoice >= 0 && m_nDisplayChoice <= 8)) m_nDisplayChoice = 0;
    m_displayMode->setCurrentIndex(m_nDisplayMode);
    m_displayChoice->setCurrentIndex(m_nDisplayChoice);
    m_displayMode->setEnabled(false);
    m_displayChoice->hide();
    m_displayChoiceLabel->hide();
    for (int row = 0; row < 18; ++row) ClearRow(row);
}

// Brings sections and rows in line with `listed`, the section indices to show. A section outside
// it loses m_bShown but keeps its m_nOutputState, so its box returns as it was when a later mode
// lists it again.
void CPrintOutForm::ApplySectionRows(std::span<const int> listed) {
    const int symbols = m_doc.m_printSetup.tubeSymbols;
    bool madeCurrent = false;
    for (int row = 0; row < 18; ++row) {
        CSamList* section = m_doc.m_pSections[static_cast<size_t>(row)].get();
        const bool inList = std::find(listed.begin(), listed.end(), row) != listed.end();
        if (!section || !section->m_bHasData || !inList) {
            if (section) section->m_bShown = false;
            ClearRow(row);
            continue;
        }
        SectionRow& controls = m_rows[static_cast<size_t>(row)];
        section->m_bShown = section->m_nOutputState != 0;
        {
            const QSignalBlocker blocker(controls.print);
            controls.print->setEnabled(true);
            controls.print->setChecked(section->m_nOutputState != 0);
        }
        const size_t table = static_cast<size_t>(std::clamp(symbols, 0, kAliasTableCount - 1));
        controls.name->setText(toQt(m_doc.m_header.m_strSecAlias[table][static_cast<size_t>(row)]));
        controls.spacing->setText(Millimetres(section->m_fSpacing));
        controls.name->setEnabled(false);
        controls.spacing->setEnabled(section->m_nOutputState != 0);
        // The first listed section with data becomes the current one, even with its box unchecked.
        // If sections 0 and 1 are empty, a listed 2 is taken; if none qualifies, the current
        // section stays.
        if (!madeCurrent) {
            m_doc.m_nCurSection = row;
            madeCurrent = true;
        }
    }
}

void CPrintOutForm::FillDisplayChoices() {
    if (FileOpen()) {
        const std::string& family = m_doc.m_header.m_strModel;
        if (family == "TKZ-MWCT") {
            m_displayMode->setEnabled(true);
            m_displayChoice->show();
            m_displayChoiceLabel->show();
            // The combo's text is looked up in the table that filled it. A text not found gives
            // the table's size, one past the last index.
            const int mode = static_cast<int>(std::find(outform::kDisplayModes.begin(),
                                                        outform::kDisplayModes.end(),
                                                        toUtf8(m_displayMode->currentText())) -
                                              outform::kDisplayModes.begin());
            const int choice = static_cast<int>(std::find(outform::kDisplayChoices.begin(),
                                                          outform::kDisplayChoices.end(),
                                                          toUtf8(m_displayChoice->currentText())) -
                                                outform::kDisplayChoices.begin());
            if (mode == 1 || mode == 2) {
                m_displayChoice->hide();
                m_displayChoiceLabel->hide();
            }
            const std::span<const int> listed = outform::DisplaySections(mode, choice);
            // An empty list leaves the rows and the m_bShown flags as they are instead of clearing
            // them all.
            if (!listed.empty()) ApplySectionRows(listed);
        } else {
            if (family == "TKZ-MW") {
                // One section per pair of tubes, n * (n - 1) / 2: 4 tubes give 6, 5 give 10. A
                // tube count outside 2..5 fills no row. Rows past the count are not touched here.
                const int tubes = m_doc.m_header.m_nTubeCount;
                const int count = tubes == 2   ? 1
                                  : tubes == 3 ? 3
                                  : tubes == 4 ? 6
                                  : tubes == 5 ? 10
                                               : 0;
                // The tube indices are added to this character, so tubes 0 and 2 read "A ― C", "a
                // ― c" or "1 ― 3".
                const char base = m_doc.m_printSetup.tubeSymbols == 1   ? 'A'
                                  : m_doc.m_printSetup.tubeSymbols == 2 ? 'a'
                                                                        : '1';
                for (int row = 0; row < count; ++row) {
                    CSamList* section = m_doc.m_pSections[static_cast<size_t>(row)].get();
                    if (!section || !section->m_bHasData) {
                        if (section) section->m_bShown = false;
                        ClearRow(row);
                        continue;
                    }
                    SectionRow& controls = m_rows[static_cast<size_t>(row)];
                    section->m_bShown = section->m_nOutputState != 0;
                    const QSignalBlocker blocker(controls.print);
                    controls.print->setEnabled(true);
                    controls.print->setChecked(section->m_nOutputState != 0);
                    controls.name->setText(QStringLiteral("%1 ― %2")
                                               .arg(QChar(base + section->m_nTube1))
                                               .arg(QChar(base + section->m_nTube2)));
                    // The field is not enabled here: this model only shows its spacing, and
                    // OnSectionCheck likewise enables the field for CT piles alone.
                    controls.spacing->setText(Millimetres(section->m_fSpacing));
                }
            }
            // Index 0 is selected so that the header takes 0 below. The blocker keeps this from
            // being signalled like a user's choice.
            const QSignalBlocker blocker(m_displayMode);
            m_displayMode->setCurrentIndex(0);
            m_displayMode->setEnabled(false);
            m_displayChoice->hide();
            m_displayChoiceLabel->hide();
        }
    }
    // CalcPages hands this value to CountPages, so it has to be current before the pages are
    // counted.
    m_doc.m_header.m_nCtDisplayMode = m_displayMode->currentIndex();
    LayoutSectionRows();
}

void CPrintOutForm::LayoutSectionRows() {
    const bool open = FileOpen();
    int shown = 0;
    for (const SectionRow& controls : m_rows) {
        // With no file open the whole empty grid stands; with one, an empty name marks an unused
        // row.
        const bool visible = !open || !controls.name->text().isEmpty();
        for (QWidget* control :
             {static_cast<QWidget*>(controls.print), static_cast<QWidget*>(controls.name),
              static_cast<QWidget*>(controls.spacing)})
            control->setVisible(visible);
        if (!visible) continue;
        // Counting only visible rows closes the gaps: rows 0, 3 and 5 land at 18, 42 and 66 px.
        const int y = kRowTop + shown * kRowPitch;
        controls.print->move(controls.print->x(), y + 1);
        controls.name->move(controls.name->x(), y);
        controls.spacing->move(controls.spacing->x(), y);
        ++shown;
    }
}

int CPrintOutForm::CountShownSections() const {
    if (!FileOpen()) return 0;
    int count = 0;
    if (!IsCtPile(m_doc)) {
        for (const auto& section : m_doc.m_pSections)
            if (section && section->m_bShown) ++count;
        return count;
    }
    const auto indexOf = [](const auto& table, const QString& text) {
        const auto found = std::find(table.begin(), table.end(), toUtf8(text));
        return found == table.end() ? -1 : static_cast<int>(found - table.begin());
    };
    const int mode = indexOf(outform::kDisplayModes, m_displayMode->currentText());
    const int choice = indexOf(outform::kDisplayChoices, m_displayChoice->currentText());
    for (int index : outform::DisplaySections(mode, choice))
        if (m_doc.m_pSections[static_cast<size_t>(index)]->m_bShown) ++count;
    return count;
}

// The box has flipped but the section does not know yet: shownSections counts the state before the
// click, checkedBoxes the one after. With two sections printed, the first unchecking gives 2 and 1
// and passes; the second gives 1 and 0 and is taken back.
void CPrintOutForm::OnSectionCheck(int row) {
    int shownSections = 0, checkedBoxes = 0;
    for (const auto& section : m_doc.m_pSections)
        if (section && section->m_bShown) ++shownSections;
    for (const SectionRow& controls : m_rows)
        if (controls.print->isChecked()) ++checkedBoxes;
    SectionRow& controls = m_rows[static_cast<size_t>(row)];
    if (shownSections == 0 || checkedBoxes == 0) {
        const QSignalBlocker blocker(controls.print);
        controls.print->setChecked(true);
        m_doc.Port().showMessage(msg::kTooFewOutputSections);
        return;
    }
    CSamList* section = m_doc.m_pSections[static_cast<size_t>(row)].get();
    const bool checked = controls.print->isChecked();
    int state = checked ? 1 : 0;
    if (section->m_bHasData) {
        section->m_bShown = checked;
    } else {
        // A section without data cannot be printed: its box goes off and disabled, and both of its
        // states take -11.
        const QSignalBlocker blocker(controls.print);
        controls.print->setChecked(false);
        controls.print->setEnabled(false);
        section->m_bShown = false;
        section->m_nReadOutputState = -11;
        state = -11;
    }
    section->m_nOutputState = state;
    // The output copy, where there is one, has to carry the same state as the section.
    if (CSamList* copy = m_doc.m_pOutSections[static_cast<size_t>(row)].get())
        copy->m_nOutputState = state;
    controls.spacing->setEnabled(state == 1 && IsCtPile(m_doc));
    Changed();
    if (m_view) {
        m_view->SetClearPending();
        m_view->viewport()->update();
    }
}

// Only the row typed into changes: the other rows show their spacings
// rounded to whole millimetres and would be rounded by it. Read as the
// section panel reads its own: whole millimetres above zero.
bool CPrintOutForm::ApplySpacing(int row) {
    CSamList* section = m_doc.m_pSections[static_cast<size_t>(row)].get();
    QLineEdit* edit = m_rows[static_cast<size_t>(row)].spacing;
    if (!FileOpen() || !section || !section->m_bShown) return true;
    const std::string text = toUtf8(edit->text());
    const std::optional<float> typed = TypedNumber(text);
    if (RefusalOf(text) == NumberRefusal::OutOfRange) {
        m_doc.Port().showMessage(msg::kTypedNumberOutOfRange);
    } else if (typed && std::trunc(*typed) != *typed) {
        // "707.5" would be shown as one spacing and saved as another.
        m_doc.Port().showMessage(msg::kEnterInteger);
    } else if (!(typed.value_or(0.0f) > 0.0f)) {
        // As in the section panel: what is no number is no spacing above zero.
        m_doc.Port().showMessage(msg::kSpacingNotPositive);
    } else {
        // An accepted text no longer counts as typed, even when it gives the spacing already held,
        // so ApplyTypedSpacings does not apply it twice.
        edit->setModified(false);
        const float spacing = *typed / 1000.0f;
        if (spacing == section->m_fSpacing) return true;
        // Clamping keeps the loop on existing nodes; for an empty section last is at most -1 and
        // the loop does not run.
        const int last = std::min(section->m_nLastPoint, section->GetCount() - 1);
        // Each node moves by the difference, so its own deviation survives: from 0.80 to 0.90, a
        // node at 0.82 goes to 0.92. m_fSpacing must still be the old value here, so it is set
        // after the loop.
        for (int index = std::max(0, section->m_nFirstPoint); index <= last; ++index)
            if (CSamNode* node = section->GetNode(index))
                node->m_fDistance += spacing - section->m_fSpacing;
        section->m_fSpacing = spacing;
        section->BuildVelocityCurve();
        Changed();
        if (m_view) m_view->viewport()->update();
        return true;
    }
    // The row never shows a spacing the section does not hold.
    edit->setText(Millimetres(section->m_fSpacing));
    // setText has also cleared the modified flag, so this row passes ApplyTypedSpacings until it
    // is typed into again.
    edit->setFocus();
    edit->selectAll();
    return false;
}

bool CPrintOutForm::ApplyTypedSpacings() {
    for (int row = 0; row < 18; ++row) {
        const QLineEdit* spacing = m_rows[static_cast<size_t>(row)].spacing;
        // isModified is set by the user's edits and not by setText, so rows merely showing rounded
        // spacings are left alone. Rows applied before a refusal keep their new spacing.
        if (spacing->isEnabled() && spacing->isModified() && !ApplySpacing(row)) return false;
    }
    return true;
}

void CPrintOutForm::OnDisplayModeSelected(int index) {
    // Kept for ResetSectionRows, which restores it for a CT pile. FillDisplayChoices reads the
    // combo's text instead, so the combo must already show the new mode.
    m_nDisplayMode = index;
    FillDisplayChoices();
    if (m_view) m_view->viewport()->update();
}

void CPrintOutForm::OnDisplayChoiceSelected(int index) {
    m_nDisplayChoice = index;
    FillDisplayChoices();
    if (m_view) m_view->viewport()->update();
}
