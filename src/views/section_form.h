#pragma once
// The section panel of the bar "剖面信息栏": the current section's name
// (typed as a tube pair and Enter, or chosen from the section choice its
// drop-down opens), the tube map, the spacing and pile number, the test
// depth, depth correction and lifting-error correction of the depth grid,
// and the display fields other windows fill: wave-train and curve cursor
// readouts, the velocity and amplitude statistics, the point spacing and
// height difference. The display fields take no focus and ignore typing.
// The number fields are applied by Enter and by leaving them.
#include <QScrollArea>
#include <array>
#include <functional>
#include <string>

#include "document/document_port.h"

class CSectionMap;
class CVeltorDoc;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The display fields.
enum class PanelField {
    // "检测值": the wave train's current point
    Depth,      // "H:"
    Time,       // "T:"
    Amplitude,  // "A:"
    Velocity,   // "V:"
    Distance,   // "跨距"
    // "曲线光标数据": the curve view's cursor
    CurveDepth,
    CurveTime,
    CurvePsd,
    CurveVelocity,
    CurveAmplitude,
    CurveFrequency,
    // "声幅" and "声速" statistics
    AmpMean,
    AmpCritical,
    AmpStdDev,
    SpeedMean,
    SpeedCritical,
    SpeedStdDev,
    // the untitled group
    PointSpacing,       // "S:"
    PointSpacingAgain,  // "D:" (the same value)
    HeightDiff,         // "H0:"
    Count
};

class CSectionForm : public QScrollArea {
    Q_OBJECT
public:
    explicit CSectionForm(CVeltorDoc& doc, QWidget* parent = nullptr);

    // The document's contents for the panel (its section panel refill).
    void Refill(const SectionPanelData& data);
    // Refills from the document itself, or empties the panel without a file.
    void Refresh();
    void SetField(PanelField field, const QString& text);
    QString Field(PanelField field) const;
    // Under the statistics: why the section is not judged and its points
    // without a picked arrival; hidden when empty.
    void SetVerdictNote(const QString& text);
    QString VerdictNote() const;
    // The test depth, depth correction and lifting-error button (wave-train
    // mode on, data-table mode off).
    void EnableDepthEdits(bool enable);

    // The section choice the shell provides: the chosen slot, or -1.
    std::function<int()> chooseSection;

    CSectionMap* Map() const { return m_map; }
    QComboBox* SectionCombo() const { return m_section; }
    QLineEdit* SpacingEdit() const { return m_spacing; }
    QLineEdit* PileNumberEdit() const { return m_pileNo; }
    QLineEdit* TestDepthEdit() const { return m_testDepth; }
    QLineEdit* DepthCorrectionEdit() const { return m_depthCorr; }
    QPushButton* LiftErrorButton() const { return m_lift; }
    QLineEdit* FieldEdit(PanelField field) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildLayout();
    QLineEdit* DisplayEdit();
    // Enter in one of the edits that change the pile; false (after the
    // message of a refused number field) leaves the key to the edit.
    bool OnEnter(QObject* edit);
    // 跨距, 测试深度 and 深度修正: read as numbers when left, as at Enter.
    bool isNumberField(const QLineEdit* edit) const;
    void OnSectionDropDown();
    void OnLiftErrorCorrect();

    CVeltorDoc& m_doc;
    CSectionMap* m_map;
    QComboBox* m_section;
    QLineEdit* m_spacing;
    QLineEdit* m_pileNo;
    QLineEdit* m_testDepth;
    QLineEdit* m_depthCorr;
    QPushButton* m_lift;
    QLabel* m_verdict;
    std::array<QLineEdit*, static_cast<std::size_t>(PanelField::Count)> m_fields{};
    int m_nSpacingMm = 0;  // the spacing shown again after a refused entry
};
