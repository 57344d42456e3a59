#pragma once
// The print-content dialog's small tube map: the pile's plan (outline, tubes
// and their labels) for the five pile shapes, or the side view of an oblique
// section. It follows the tube-map drawing of the section panel, with the
// same members, without the highlighted tube pairs the dialog never sets.
#include <QWidget>

class TubeMapPreview : public QWidget {
    Q_OBJECT
public:
    explicit TubeMapPreview(QWidget* parent = nullptr);

    // n tubes; at most 1 stores 2, more than 6 stores 6.
    void SetTubeCount(int n);

    int m_nTubeCount = 5;
    int m_nStartAngle = 0;  // degrees of tube 1 on the pile circle
    int m_nSymbolKind = 1;  // 2 "A".., 3 "a".., anything else "1"..
    int m_nDirection = 1;   // 1 clockwise, -1 counter-clockwise (other values: 1)
    int m_nLayout = 0;      // 0 round, 1 square, 2 elliptical, 3 straight panel, 4 corner panel
    int m_nMode = -1;       // -1 plan; 0 oblique, receiver deeper; 1 receiver shallower

    QSize sizeHint() const override { return {150, 150}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void DrawPlan(class QPainter& painter);
    void DrawOblique(class QPainter& painter);
    QString TubeLabel(int i) const;
};
