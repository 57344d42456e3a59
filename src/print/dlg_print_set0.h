#pragma once
// Dialog 2029 "打印页面设置": margins, gutter, page numbers, header and
// footer. It edits the document's print settings in place while open and
// puts back the copy taken when it opened on cancel or when its window is
// closed; OK needs the sections per page chosen in the content dialog and
// copies the instrument model into both pile records (a change marks the
// pile modified). Enter and Esc do nothing.
#include <QDialog>

#include "model/print_settings.h"

class CVeltorDoc;
class QCheckBox;
class QSpinBox;

class DlgPrintSet0 : public QDialog {
    Q_OBJECT
public:
    explicit DlgPrintSet0(CVeltorDoc& doc, QWidget* parent = nullptr);

    // Copies the backup back into the record and ends with cancel.
    void RestoreAndCancel();

public slots:
    void reject() override;  // the cancel button and the close box

private:
    void BuildControls();
    void OnInitDialog();
    bool TakeControls();
    void OnConfirm();
    void OnGroupCheck(int checkId);
    void OnStartPageChange();
    void OnHeightChange(int heightId, int marginId, std::string_view refusal);

    QCheckBox* Check(int id) const;
    QSpinBox* Spin(int id) const;

    CVeltorDoc& m_doc;
    PrintSettings* m_pSettings;
    PrintSettings m_backup;
};
