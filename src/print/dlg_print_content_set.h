#pragma once
// Dialog 2028 "打印内容设置": what the report pages contain (page groups,
// curve slots, table layout, tube map, picture format, instrument model).
// It edits the document's print settings in place while open and puts back
// the copy taken when it opened on cancel or when its window is closed; OK
// checks the sections per page and the table rows, copies the instrument
// model and the azimuth into both pile records (a changed record marks the
// pile modified) and refreshes the output.
// Enter and Esc do nothing.
#include <QDialog>

#include "model/print_settings.h"

class CVeltorDoc;
class QCheckBox;
class QComboBox;
class QLineEdit;
class CSectionMap;
class LiveNumberField;

class CDlgPrintContentSet : public QDialog {
    Q_OBJECT
public:
    explicit CDlgPrintContentSet(CVeltorDoc& doc, QWidget* parent = nullptr);

    // Copies the backup back into the record and ends with cancel.
    void RestoreAndCancel();
    // True (after its message) when the ticked curve slots show one curve
    // twice or F-H with PSD. Otherwise slot 1 becomes V-H, slot 2 A-H, and
    // slot 3 PSD unless it shows F-H: only slot 3's curve is the user's.
    bool CheckCurveSlots();

    CSectionMap* TubeMap() const { return m_tubeMap; }

public slots:
    void reject() override;  // the cancel button and the close box

private:
    void BuildControls();
    void OnInitDialog();
    void FillModelList();
    void SetUpTubeMap(bool opening);
    bool TakeControls();
    void OnConfirm();
    void OnWaveGroupCheck();
    void OnDataTableCheck();
    void OnDecimationChange();
    void OnTableRowsKillFocus();
    void OnTubeMapChange();
    void OnCurveSlot(int slot);
    void OnCurveKindChange();

    QCheckBox* Check(int id) const;
    QComboBox* Combo(int id) const;
    QLineEdit* Edit(int id) const;

    CVeltorDoc& m_doc;
    PrintSettings* m_pSettings;
    QComboBox* m_decimationCombo = nullptr;
    PrintSettings m_backup;
    LiveNumberField* m_typedAzimuth = nullptr;
    CSectionMap* m_tubeMap = nullptr;
};
