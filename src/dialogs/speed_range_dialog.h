#pragma once
// "设置声速的有效范围": the lowest and highest velocity (km/s) the standards'
// critical-value statistics accept, each with its switch. A value out of
// range or in the wrong order is named in the caption; nothing is
// recomputed while the dialog is open. Leaving a field and OK refuse such a
// value with its message, putting back the one before the typing; Cancel
// puts back those of the moment the dialog opened. The caller hands them to
// the standard.
#include <QDialog>
#include <string>

class CVeltorDoc;
class LiveNumberField;
class QCheckBox;
class QLineEdit;

class CDlgSetSpeedRange : public QDialog {
    Q_OBJECT
public:
    explicit CDlgSetSpeedRange(CVeltorDoc& doc, QWidget* parent = nullptr);

    QCheckBox* MinimumCheck() const { return m_checkMin; }
    QCheckBox* MaximumCheck() const { return m_checkMax; }
    QLineEdit* MinimumEdit() const { return m_editMin; }
    QLineEdit* MaximumEdit() const { return m_editMax; }

    void accept() override;
    void reject() override;

private:
    void OnSpeedCheck(bool minimum);
    void Validate(bool minimumEdited);
    // Why a typed lowest or highest velocity is not taken; empty when it is.
    std::string MinimumProblem(float lower) const;
    std::string MaximumProblem(float upper) const;

    CVeltorDoc& m_doc;
    struct Values {
        float lower, upper;
        bool useLower, useUpper;
    } m_saved;
    float m_fValidLower;
    float m_fValidUpper;
    QCheckBox* m_checkMin;
    QCheckBox* m_checkMax;
    QLineEdit* m_editMin;
    QLineEdit* m_editMax;
    LiveNumberField* m_typedMin;
    LiveNumberField* m_typedMax;
};
