#pragma once
// "显示设置": how the wave train and its curves are drawn. Every change goes
// into the document's display settings at once and the wave-train set
// repaints, so the user sees it while the dialog is open. "确定" keeps it
// all; "取消", Esc or the close box put back what the dialog found when it
// opened (apart from the pile shape, the band magnification and the
// interval magnification kept per section).
#include <QDialog>
#include <array>

#include "dialogs/view_set_steps.h"

class CColorPicker;
class CVeltorDoc;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

class CDlgViewSet : public QDialog {
    Q_OBJECT
public:
    explicit CDlgViewSet(CVeltorDoc& doc, QWidget* parent = nullptr);
    ~CDlgViewSet() override;

    QScrollBar* Bar(ViewSetBar bar) const { return m_bars[Index(bar)].bar; }
    QLineEdit* BarEdit(ViewSetBar bar) const { return m_bars[Index(bar)].edit; }
    QLineEdit* GreyMinEdit() const { return m_editGreyMin; }
    QLineEdit* GreyMaxEdit() const { return m_editGreyMax; }
    QWidget* GreyPreview() const { return m_greyPreview; }
    QComboBox* TrainModeCombo() const { return m_comboMode; }
    QComboBox* BandPositionCombo() const { return m_comboPosition; }
    QComboBox* PileShapeCombo() const { return m_comboShape; }
    QCheckBox* CheckCurrentWave() const { return m_checkCurrent; }
    CColorPicker* ColourButton(int index) const { return m_colours[static_cast<size_t>(index)]; }
    QPushButton* OkButton() const { return m_buttonOk; }
    QPushButton* CancelButton() const { return m_buttonCancel; }
    // The grey level of the preview's pixel column `column` of `width`.
    static int GreyRampLevel(int greyMin, int greyMax, int column, int width);
    int GreyMin() const { return m_nGreyMin; }
    int GreyMax() const { return m_nGreyMax; }

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct BarControl {
        QScrollBar* bar = nullptr;
        QLineEdit* edit = nullptr;
        int* working = nullptr;
    };
    // What Cancel puts back.
    struct Saved {
        int waveGraph = 1, bandPosition = 1, phaseSign = 1, currentWave = 1, timeCurve = 1;
        int ampCurve = 0, trainMode = 1;
        int bandHeight = 100, spectrumRefine = 0, intervalMag = 0, valueMag = 0, threshold = 0;
        int greyMin = 0, greyMax = 255;
        float depthScale = 0.0f;
        std::array<unsigned, 4> colours{};
    };
    static size_t Index(ViewSetBar bar) { return static_cast<size_t>(bar); }

    void BuildControls();
    void OnInitDialog();
    void OnBarAction(ViewSetBar which, int action);
    void OnBarMoved(ViewSetBar which);
    void OnCurrentWave();
    void OnTrainMode();
    void FitIntervalRange();
    void OnPileShape();
    void OnColour(int id);
    // Enter in a grey-range edit (both values) or its focus loss (`edit`'s).
    void OnGreyRange(QLineEdit* edit, bool both);
    void OnConfirm();
    // The working values into the edits, and the bars to them.
    void WriteControls();
    // The edits into the working values; false (after the message) when one
    // is no whole number or a grey value lies outside 0..255.
    bool ReadControls();
    bool GreyOrderValid(QLineEdit* focus);
    void Restore();
    void RepaintTrain();      // W
    void RepaintRulers();     // R
    void RepaintMagnifier();  // M

    CVeltorDoc& m_doc;
    Saved m_saved{};
    int m_nBandHeight = 100;
    int m_nSpectrumRefine = 0;
    int m_nValueMag = 0;
    int m_nIntervalMag = 0;
    int m_nThreshold = 0;
    int m_nGreyMin = 0;
    int m_nGreyMax = 255;
    bool m_bCancelButton = false;
    bool m_bCheckingGrey = false;

    std::array<BarControl, 5> m_bars{};
    QRadioButton* m_radioWave = nullptr;
    QRadioButton* m_radioSpectrum = nullptr;
    QComboBox* m_comboPosition = nullptr;
    QComboBox* m_comboBandMag = nullptr;
    QCheckBox* m_checkInvert = nullptr;
    QCheckBox* m_checkCurrent = nullptr;
    QCheckBox* m_checkTime = nullptr;
    QCheckBox* m_checkAmp = nullptr;
    QComboBox* m_comboMode = nullptr;
    QLineEdit* m_editGreyMin = nullptr;
    QLineEdit* m_editGreyMax = nullptr;
    QWidget* m_greyPreview = nullptr;
    QComboBox* m_comboShape = nullptr;
    std::array<CColorPicker*, 4> m_colours{};
    QPushButton* m_buttonOk = nullptr;
    QPushButton* m_buttonCancel = nullptr;
};
