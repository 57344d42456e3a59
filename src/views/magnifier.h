#pragma once
// The magnifier column right of the wave train: a vertical slider that sets
// the magnification of the current-wave band, level with the band, and two
// buttons that page a zoomed train up and down.
#include <QPointer>
#include <QWidget>
#include <functional>

class CVeltorDoc;
class CMainView;
class QPushButton;
class QSlider;

class CmagnifyView : public QWidget {
    Q_OBJECT
public:
    CmagnifyView(CVeltorDoc& doc, CMainView* view, QWidget* parent = nullptr);

    // Slider position from the document's band magnification, and the
    // places of the slider and buttons for the band position.
    void OnInitialUpdate();
    // Shows the page buttons only for a zoomed train whose band is not in
    // the middle, each enabled while it can still move the train.
    void UpdatePageButtons();

    QSlider* Slider() const { return m_slider; }
    QPushButton* PageUpButton() const { return m_btnPageUp; }
    QPushButton* PageDownButton() const { return m_btnPageDown; }
    float Magnification() const { return m_fMagnification; }

    // True while the wave-train set is the shown normal mode.
    std::function<bool()> waveSetActive;
    // The time ruler above the train: the slider starts level with the
    // traces below it, and the controls move whenever its height changes
    // (the window's sizes settle the ruler after this column).
    void FollowTimeRuler(QWidget* ruler);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnSliderMoved(int position);
    void PlaceControls();

    CVeltorDoc& m_doc;
    CMainView* m_view;
    QSlider* m_slider;
    QPushButton* m_btnPageUp;
    QPushButton* m_btnPageDown;
    QPointer<QWidget> m_timeRuler;
    float m_fMagnification = 1.0f;
};
