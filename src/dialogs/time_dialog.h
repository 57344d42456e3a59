#pragma once
// "声时修正": the sound-time correction (whole us) of the current section.
// Enter in the field applies it at once (every shown section is processed
// again) and leaves the dialog open; OK applies it and closes; Cancel puts
// back the correction, waves and curves of the moment the dialog opened.
// A field that is not a whole number is refused with a message and the
// correction stays (the dialog stays open), though the waves are processed
// again all the same.
#include <QDialog>

#include "document/wave_snapshot.h"

class CVeltorDoc;
class QLineEdit;

class CDlgTime : public QDialog {
    Q_OBJECT
public:
    explicit CDlgTime(CVeltorDoc& doc, QWidget* parent = nullptr);

    QLineEdit* CorrectionEdit() const { return m_editCorrection; }
    // The correction that stood when the dialog opened, us.
    int OldCorrection() const { return m_nOldCorrection; }

    void accept() override;
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The field into the current section's correction, then every shown
    // section filtered and corrected again, and the wave train repainted.
    // False when the field was no whole number.
    bool Apply();

    CVeltorDoc& m_doc;
    WaveSnapshot m_saved;
    int m_nOldCorrection = 0;
    QLineEdit* m_editCorrection;
};
