#pragma once
// Dialog 1999 "表头自定义", the editor of the user-defined table head: 4 x 3
// cells, each a caption (clicked to choose one of the fifteen pile facts or
// to type one's own), its value and a tick box. OK makes the cells the head
// of print mode 5; "保存此表头模式" saves the ticked cells as a named head
// (print modes 6 and up, written to "seldefhead.dat"); the combo of saved
// heads offers "删除" and "编辑".
#include <QDialog>
#include <array>
#include <string>
#include <vector>

#include "model/pile_header_record.h"
#include "model/self_define_head.h"

class CVeltorDoc;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CDLGTableHeadCustom : public QDialog {
    Q_OBJECT
public:
    // `pile` gives the catalogue's values.
    CDLGTableHeadCustom(CVeltorDoc& doc, PileHeaderRecord pile, QWidget* parent = nullptr);

    // Ticks -> m_layout, with each row's count; enables the ticked cells'
    // captions, and their values unless the caption is a catalogue one.
    void UpdateCellStates();

    const HeadLayout& Layout() const { return m_layout; }
    // The ticked cells' captions and values, row by row, as OK left them.
    const std::vector<std::string>& ItemCaptions() const { return m_itemCaptions; }
    const std::vector<std::string>& ItemValues() const { return m_itemValues; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void OnInitDialog();
    void OnItemLabelClick(int cell);
    // Ends typing a caption: false (after "不能为空") when it is empty.
    bool OnCaptionEditKillFocus();
    void OnOK();
    void OnSaveMode();
    void OnDeleteMode();
    void OnEditMode();
    // Step 1 of OK and save: false (after its message) with no cell ticked.
    bool CheckTickedCells();
    void CollectTickedCells();
    void LayoutToChecks();
    void RefillSavedHeads();
    void ShowSavedHeadControls(bool shown);
    int SelectedSavedHead() const;

    std::vector<std::string> m_itemCaptions;
    std::vector<std::string> m_catalogCaptions;
    std::vector<std::string> m_itemValues;
    std::vector<std::string> m_catalogValues;
    std::string m_strHeadName;
    HeadLayout m_layout{};
    int m_nEditedLabel = 0;  // id of the caption label whose text is typed
    PileHeaderRecord m_pile;
    bool m_bEditingSaved = false;

    CVeltorDoc& m_doc;
    std::array<QLabel*, kHeadCells> m_labels{};
    std::array<QLineEdit*, kHeadCells> m_values{};
    std::array<QCheckBox*, kHeadCells> m_ticks{};
    QLineEdit* m_captionEdit = nullptr;
    QComboBox* m_savedHeads = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QPushButton* m_editButton = nullptr;
};
