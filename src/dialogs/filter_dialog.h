#pragma once
// "数字滤波": the two cut-off frequencies (kHz) of the digital filter applied
// to every wave of every shown section. The waves are filtered again while
// the dialog is open, whenever a valid value is typed or an edge switched;
// a value out of range or in the wrong order to the other edge is named in
// the caption and filters nothing. Leaving a field and OK refuse such a
// value with its message and filter again with the value before the typing;
// Cancel puts back the values, switches, waves and curves of the moment the
// dialog opened.
#include <QDialog>
#include <string>

#include "document/wave_snapshot.h"

class CVeltorDoc;
class LiveNumberField;
class QCheckBox;
class QLineEdit;

class CDlgFilter : public QDialog {
    Q_OBJECT
public:
    explicit CDlgFilter(CVeltorDoc& doc, QWidget* parent = nullptr);

    QCheckBox* HighPassCheck() const { return m_checkHigh; }
    QCheckBox* LowPassCheck() const { return m_checkLow; }
    QLineEdit* HighPassEdit() const { return m_editHigh; }
    QLineEdit* LowPassEdit() const { return m_editLow; }

    void accept() override;
    void reject() override;

private:
    void OnFilterCheck(bool highPass);
    void OnHighPassChange();
    void OnLowPassChange();
    // Reads the edited field; a valid pair filters the waves and becomes the
    // one OK falls back to, else the caption names what is wrong.
    void Validate(bool highEdited);
    bool PairValid() const;
    void ReprocessWaves();
    // Why a typed high-pass or low-pass value is not taken; empty when it is.
    std::string HighPassProblem(float high) const;
    std::string LowPassProblem(float low) const;

    CVeltorDoc& m_doc;
    WaveSnapshot m_saved;
    float m_fValidHigh;
    float m_fValidLow;
    QCheckBox* m_checkHigh;
    QCheckBox* m_checkLow;
    QLineEdit* m_editHigh;
    QLineEdit* m_editLow;
    LiveNumberField* m_typedHigh;
    LiveNumberField* m_typedLow;
};
