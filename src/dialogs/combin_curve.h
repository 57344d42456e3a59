#pragma once
// The merge dialog's preview: the velocity, amplitude and PSD curves of one
// section of the file loaded into the dialog, under its title "t-m", on the
// axis ranges of the open pile (while no pile is open, the title only).
#include <QWidget>

#include "drawing/draw_ana_curve.h"

class CCombinCurve : public QWidget, public CDrawAnaCurve {
    Q_OBJECT
public:
    explicit CCombinCurve(CVeltorDoc& doc, QWidget* parent = nullptr);

    // The dialog's source sections (null: none) and the one shown.
    SectionArray m_pPreviewSections{};
    int m_nCurrent = 0;

    // Title of the section shown, "" when the slot holds none.
    QString Title() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
