#pragma once
// The merge dialog "合并文件": a folder tree of data files at the left; the
// test information of the file loaded last, the tube count and the tube
// map; one row per section of that file (its name and the target "并入")
// and the merged slots' names; 合并, 清除, 保存, 退出; the preview of the
// focused row's section at the right. The work is CombinFileSession's; the
// dialog shows its state and passes the user's choices to it. Messages and
// the save prompt go through the document's port.
#include <QDialog>
#include <array>

#include "document/file_merge.h"

class CCombinCurve;
class CDirTreeCtrl;
class CSectionMap;
class CVeltorDoc;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;

class CDlgCombinFile : public QDialog {
    Q_OBJECT
public:
    // `path`: the open document's file, selected in the tree.
    CDlgCombinFile(CVeltorDoc& doc, const QString& path, QWidget* parent = nullptr);

    CombinFileSession& Session() { return m_session; }

    // A double click in the tree on `path`: loads it and shows its fields
    // and rows. False (after the message) when it was not loaded.
    bool OnTreeDblClk(const QString& path);
    void OnMerge();          // 1140 "合并"
    void OnClear();          // 1069 "清除"
    void OnSaveMerged();     // 1070 "保存"
    void OnAutoTubeCount();  // 1136 "自动设定管数"
    void OnTubeCountChange();
    void OnOffsetAngleChange();
    void OnTargetChange(int row);
    // Shows source section `row` in the preview (a focused name edit).
    void PreviewRow(int row);

    CDirTreeCtrl* m_tree = nullptr;
    CSectionMap* m_map = nullptr;
    QComboBox *m_comboUnit = nullptr, *m_comboProject = nullptr, *m_comboTester = nullptr;
    QLineEdit *m_editDate = nullptr, *m_editInstrument = nullptr, *m_editPileNo = nullptr;
    QLineEdit *m_editPileLength = nullptr, *m_editDiameter = nullptr, *m_editOffsetAngle = nullptr;
    QComboBox* m_comboTubeCount = nullptr;
    QCheckBox* m_checkAutoTubeCount = nullptr;
    std::array<QLineEdit*, kSectionCount> m_srcNameEdits{};
    std::array<QComboBox*, kSectionCount> m_targetCombos{};
    std::array<QLineEdit*, kSectionCount> m_mergedNameEdits{};
    QPushButton *m_btnMerge = nullptr, *m_btnClear = nullptr, *m_btnSave = nullptr,
                *m_btnExit = nullptr;
    CCombinCurve* m_pPreview = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildLayout();
    // The session's rows, names and tube map into the widgets.
    void ShowRows();
    void ShowMap();
    void ShowPreview(bool withSections);
    void ShowMessage(const std::string& text);
    // 桩径(mm) and 偏移角 when typed since the file was loaded (else the
    // merged header keeps its own); false after the message naming what the
    // merged file cannot hold, the field focused to be typed again.
    bool ReadTypedNumbers(MergedHeaderFields& fields);
    // A dialog that grew for a loaded file's texts is moved back within
    // the screen.
    void KeepOnScreen();

    CVeltorDoc& m_doc;
    CombinFileSession m_session;
    bool m_bShowing = false;  // widgets being set from the session
};
