#pragma once
// "曲线调整": which depth curves the curve views draw, and for the current
// section each curve's axis range, its critical value (typed in with
// "自定义", else computed) and the reversal of the velocity and amplitude
// axes. Every check, edit and scale bar applies at once and the curve views
// draw again; "取消" (or Esc) puts back the texts and switches of the
// opening. Leaving an edit, Enter in it and "确定" refuse a text that is no
// number, putting back the value before the typing. The changes to the
// pile's stored values mark it modified.
#include <QDialog>
#include <array>
#include <string>

#include "document/file_standing.h"

class CVeltorDoc;
class LiveNumberField;
class PileHeaderRecord;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QScrollBar;
struct CurveRangeEntry;

class CDialogAdjust : public QDialog {
    Q_OBJECT
public:
    // The rows, top to bottom.
    enum Row { kSpeed, kFreq, kAmp, kPsd, kRowCount };
    enum Field { kStart, kEnd, kCritical };

    CDialogAdjust(CVeltorDoc& doc, PileHeaderRecord& header, QWidget* parent = nullptr);

    QCheckBox* ShowCheck(Row row) const { return m_show[row]; }
    QCheckBox* ReverseCheck(Row row) const { return m_reverse[row]; }
    QCheckBox* CustomCheck(Row row) const { return m_custom[row]; }
    QScrollBar* ScaleBar(Row row) const { return m_scaleBar[row]; }
    QLineEdit* Edit(Row row, Field field) const { return m_edits[row][field]; }
    QGroupBox* Group() const { return m_group; }
    QPushButton* ConfirmButton() const { return m_buttonOk; }
    QPushButton* CancelButton() const { return m_buttonCancel; }

    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void OnInitDialog();
    void FillTexts();
    void ParseTexts();
    void ApplyCurveSettings();
    void OnCustom(Row row);
    void OnExclusiveCurve(Row row);
    void OnScaleBar(Row row, int action);
    void OnConfirm();
    void OnCancelAdjust();
    // The check boxes and edits into the document, the header and m_strEdit.
    void ControlsToMembers();
    // The check boxes and edits from them.
    void MembersToControls();
    void RedrawCurveViews();
    // What the pile's files keep of the values this dialog edits.
    std::string StoredState() const;
    void MarkModifiedIfChanged();

    CurveRangeEntry& Entry(Row row) const;
    int& CurveOn(Row row) const;
    QString SectionTitle() const;

    PileHeaderRecord& m_pHeader;
    CVeltorDoc& m_pDoc;
    int m_nSection;
    std::array<int, kRowCount> m_savedCurveOn{};
    std::array<float, 2 * kRowCount> m_fSavedRange{};  // maximum, minimum per row
    std::array<std::array<std::string, 3>, kRowCount> m_strSaved;
    std::array<std::array<std::string, 3>, kRowCount> m_strEdit;
    std::array<float, 2 * kRowCount> m_fScaleRef{};  // maximum, minimum per row
    std::string m_openingState;
    FileStanding m_standingAtOpening;
    bool m_bFilling = false;

    std::array<QCheckBox*, kRowCount> m_show{};
    std::array<QCheckBox*, kRowCount> m_reverse{};  // velocity and amplitude only
    std::array<QCheckBox*, kRowCount> m_custom{};
    std::array<QScrollBar*, kRowCount> m_scaleBar{};
    std::array<std::array<QLineEdit*, 3>, kRowCount> m_edits{};
    std::array<std::array<LiveNumberField*, 3>, kRowCount> m_typed{};
    QGroupBox* m_group = nullptr;
    QPushButton* m_buttonOk = nullptr;
    QPushButton* m_buttonCancel = nullptr;
};
