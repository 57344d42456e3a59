#pragma once
// "临界值计算的中间参数值": the values behind the whole-pile velocity critical
// value of the standards that judge all sections together. The table of
// every section with data, and under each section's column a box "参与整桩计算"
// (the section takes part in the whole-pile value) and its Vc(j), which the
// user may type: a typed value other than the computed one becomes the
// section's manual critical value. The whole-pile Vc follows at once.
// Changes go straight into the document (marked modified, no undo step);
// 确定 and leaving a Vc(j) refuse a text that is no number, putting back the
// value before the typing, and closing otherwise puts it back silently.
#include <QDialog>
#include <array>

#include "model/sam_list.h"

class CDlgView;
class LiveNumberField;
class CVeltorDoc;
class QCheckBox;
class QLineEdit;
class QPushButton;

class CDialogViewDlgMid : public QDialog {
    Q_OBJECT
public:
    explicit CDialogViewDlgMid(CVeltorDoc& doc, QWidget* parent = nullptr);

    // 100 px per section with data plus 174, by 499; the template's size
    // while no file is open.
    static QSize PopupSize(const CVeltorDoc& doc);

    QCheckBox* SectionBox(int section) const { return m_boxes[static_cast<std::size_t>(section)]; }
    QLineEdit* VcEdit(int section) const { return m_edits[static_cast<std::size_t>(section)]; }
    QLineEdit* WholePileEdit() const { return m_wholePile; }
    QPushButton* OkButton() const { return m_ok; }
    CDlgView* View() const { return m_pView; }

    void reject() override;

private:
    void LayoutSectionColumns();
    void RecalcCriticalValues(bool refresh);
    void OnSectionCheck(int section);
    void OnVcEditChange(int section);
    void OnConfirm();

    CVeltorDoc& m_doc;
    std::array<QCheckBox*, kSectionCount> m_boxes{};
    std::array<QLineEdit*, kSectionCount> m_edits{};
    std::array<LiveNumberField*, kSectionCount> m_typed{};
    QLineEdit* m_wholePile = nullptr;
    QPushButton* m_ok = nullptr;
    CDlgView* m_pView = nullptr;
    bool m_bReady = false;
};
