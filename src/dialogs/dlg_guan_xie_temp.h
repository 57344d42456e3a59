#pragma once
// "管斜修正参数设置": the parameters of the template tube-inclination
// correction of the current section (velocity band of the points the trend
// is fitted to, interval points). "应用" tries them as often as wanted (the
// previous try is undone first) and shows the velocity statistics of the
// result; OK keeps the correction made with the final parameters, Cancel
// takes the last try back and restores the parameters.
#include <QDialog>
#include <functional>

class CAnalysisView;
class CVeltorDoc;
class QLabel;
class QLineEdit;

class CDlgGuanXieTemp : public QDialog {
    Q_OBJECT
public:
    // What the main window lends the dialog: the curve view of the mode in
    // use (null in analysis output), the document's undo command, and the
    // repaint of the mode's wave train or point table after a change.
    struct Hooks {
        std::function<CAnalysisView*()> curvePane;
        std::function<void()> undo;
        std::function<void()> repaintPanes;
    };

    // The three parameters and the statistics of the section as it is now.
    CDlgGuanXieTemp(CVeltorDoc& doc, int points, float upper, float lower, float statMax,
                    float statMin, float statCritical, Hooks hooks, QWidget* parent = nullptr);

    void OnApply();
    void OnConfirm();
    void OnCancelButton();
    void reject() override { OnCancelButton(); }

    QLineEdit* UpperEdit() const { return m_editMax; }
    QLineEdit* LowerEdit() const { return m_editMin; }
    QLineEdit* PointsEdit() const { return m_editPoints; }
    QString StatisticsText() const;
    bool Applied() const { return m_bApplied; }

private:
    // Reads the edits; false (after the message) when a limit is out of
    // range or the upper one lies below the lower one.
    bool Validate();
    // Parameters to the document, the previous try undone, the correction
    // made; false without a curve pane.
    bool Correct();
    void ShowStatistics(float max, float min, float critical);

    CVeltorDoc& m_doc;
    Hooks m_hooks;
    QLineEdit* m_editMax = nullptr;
    QLineEdit* m_editMin = nullptr;
    QLineEdit* m_editPoints = nullptr;
    QLabel* m_statistics = nullptr;
    bool m_bApplied = false;
    int m_nPoints = 0;
    float m_fLimitMax = 0.0f;
    float m_fLimitMin = 0.0f;
    int m_nPointsSaved;
    float m_fLimitMaxSaved;
    float m_fLimitMinSaved;
};
