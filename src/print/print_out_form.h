#pragma once
// CPrintOutForm: the panel beside the output view ("分析输出信息栏"). Its
// upper half holds the report header's texts, written into the open pile's
// header at every change, five of them with ten recent entries each and a
// lock that carries them to the next pile; the standard, the print mode, the
// strength and integrity lists and the two dates. Its lower half
// (print_out_rows.cpp) holds the display mode and choice of a CT pile and
// the 18 section rows with their "参与打印" boxes and spacings.
//
// The shell gives it its document and the output view, and tells it how to
// leave the output screen (returnToMainMode).
#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "model/helpers.h"
#include "model/pile_header_record.h"
#include "model/pile_values.h"
#include "print/out_form_logic.h"

class CVeltorDoc;
class CPrintView;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

class CPrintOutForm : public QWidget {
    Q_OBJECT
public:
    CPrintOutForm(CVeltorDoc& doc, CPrintView* view, QWidget* parent = nullptr);

    // Fills every control from the document (entering the output screen,
    // and after anything else changed what it shows). Header dates that
    // parse are written back in their short form; the test depth follows
    // the current section, and so does the tested length of a pile that
    // holds none. A number field holding typed text the pile refused keeps
    // it.
    void OnInitialUpdate();
    // Leaves the output screen: the main mode comes back, then the five
    // recent lists take the combos' texts.
    void OnReturnToMain();
    // Selects item 0..9 of the standard list without choosing it again.
    void SelectStandardItem(int item);
    // The number of sections the output shows (0 while no file is open).
    int CountShownSections() const;
    // Before anything takes the form's values: every number field typed
    // into since the form was filled holds a number as the user means it
    // (设计桩径 a whole number of mm). Else false after the field's caption
    // and "请输入一个数字。" ("请输入一个整数。" for a fraction, the range message
    // for a text too long or too large), with the first such field focused
    // and its text selected; the pile keeps that field's last number. True
    // while no file is open.
    bool CheckNumberFields();
    // Before the pile goes (closing, 新建, 打开): true when no field holds
    // text it refuses, or when the user chooses to drop each such text (the
    // field shows the pile's number again); false, with the field focused,
    // when the user goes back to it.
    bool DropRefusedText();

    // Set by the shell.
    std::function<void()> returnToMainMode;  // the wave-train or data-table mode
    std::function<bool()> analysisOutput;    // the output screen is shown

    // Parses a header date as the form does: nothing is written back for a
    // text without a valid date.
    static std::string ShortDateText(const std::string& text, bool& parsed);

    // --- Controls, named for the tests ---
    enum TextCombo { Project, TestUnit, Tester, Client, Supervisor };
    QComboBox* TextBox(TextCombo which) const { return m_textCombos[which]; }
    QCheckBox* m_lock = nullptr;
    QLineEdit *m_pileNo = nullptr, *m_pileType = nullptr, *m_intervalLength = nullptr,
              *m_diameter = nullptr, *m_topLevel = nullptr, *m_bottomLevel = nullptr,
              *m_testedLength = nullptr;
    QComboBox *m_strength = nullptr, *m_standard = nullptr, *m_printMode = nullptr,
              *m_integrity = nullptr;
    QDateEdit *m_pourDate = nullptr, *m_testDate = nullptr;
    QPushButton *m_customHead = nullptr, *m_undoDefects = nullptr;
    QComboBox *m_displayMode = nullptr, *m_displayChoice = nullptr;
    QLabel* m_displayChoiceLabel = nullptr;
    struct SectionRow {
        QCheckBox* print = nullptr;
        QLineEdit* name = nullptr;
        QLineEdit* spacing = nullptr;
    };
    std::array<SectionRow, 18> m_rows;
    int m_nDisplayMode = -1;
    int m_nDisplayChoice = -1;
    std::string m_strTestDate;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildHeaderControls();
    void BuildSectionRows();
    void FillPrintModes();
    void FillHeaderFields();
    // With no pile open the pile's fields stand empty and take no input:
    // what they would write has no pile to go to.
    void EnablePileFields(bool open);
    void ClearHeaderFields();
    void ApplyLockState(bool locked);
    bool FileOpen() const;
    void Changed();

    // Handlers of the header controls.
    void OnHeaderFieldChange();
    // The header number of number field `line` takes the number it holds,
    // or the one kept when it took the focus.
    void TakeNumber(const QLineEdit* line);
    // Keeps the header numbers of the number field `focused` (all for null).
    void KeepNumbers(const QObject* focused);
    // Number field k shows the pile's number, unless it holds typed text
    // the pile refused: that stays until it is typed again or dropped.
    void ShowNumber(std::size_t k);
    // The first number field holding typed text the pile refused, and why.
    struct Refused {
        std::size_t field;
        outform::FieldRefusal why;
    };
    std::optional<Refused> FirstRefusedField() const;
    void FocusField(QLineEdit* line);
    void OnElevationChange();
    void OnTopLevelEnter();
    void OnTextSelected(TextCombo which, int index);
    void OnStandardSelected(int index);
    void OnLock(bool checked);
    void OnDateChanged(bool pour);
    void OnCustomHeader();
    void OnUndoDefectPoints();

    // The section rows (print_out_rows.cpp).
    void ResetSectionRows();
    void FillDisplayChoices();
    void ApplySectionRows(std::span<const int> listed);
    void ClearRow(int row);
    void LayoutSectionRows();
    void OnSectionCheck(int row);
    // Row `row` applies its typed spacing (Enter, leaving it, before a
    // command takes the form's values); false after a refusal, the row
    // showing the section's spacing again and focused.
    bool ApplySpacing(int row);
    // Every row typed into applies its spacing; false at the first refusal.
    bool ApplyTypedSpacings();
    void OnDisplayModeSelected(int index);
    void OnDisplayChoiceSelected(int index);

    CVeltorDoc& m_doc;
    CPrintView* m_view;
    std::array<QComboBox*, 5> m_textCombos{};
    QWidget* m_rowArea = nullptr;
    bool m_bFilling = false;  // controls are being filled: their signals change nothing

    struct NumberField {
        QLineEdit* CPrintOutForm::*line;
        PileValue value;  // the header number it edits
        const char* caption;  // names the field in its refusals
        const char* format;   // the number as the field shows it
        bool whole;           // whole millimetres: a fraction is refused
    };
    static const std::array<NumberField, 5> kNumberFields;
    std::array<float, 5> m_keptNumbers{};  // as each field took the focus
};
