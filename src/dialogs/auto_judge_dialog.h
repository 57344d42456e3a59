#pragma once
// "自动判读设置": the main frequency (kHz) the automatic first-arrival
// picking expects. OK takes the field as a whole number; a value that is
// not above 0 is refused with a message and the dialog stays open, because
// the picker would have no period to look for. Cancel changes nothing.
#include <QDialog>

class CVeltorDoc;
class QLineEdit;

class CDlgAutoJudgeSet : public QDialog {
    Q_OBJECT
public:
    explicit CDlgAutoJudgeSet(CVeltorDoc& doc, QWidget* parent = nullptr);

    QLineEdit* FrequencyEdit() const { return m_editFrequency; }
    void accept() override;

private:
    CVeltorDoc& m_doc;
    QLineEdit* m_editFrequency;
};

// Command 33006: the dialog on the document's expected frequency, modal.
void RunAutoJudgeSetup(CVeltorDoc& doc, QWidget* parent);
