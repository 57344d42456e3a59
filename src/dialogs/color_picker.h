#pragma once
// A small push button showing a colour with a sunken frame, a notch and a
// down arrow at its bottom-right corner. Pressing it opens the colour
// dialog on the button's colour; a colour chosen there becomes the button's and is announced by
// colorChanged with the button's control id. Cancelling the colour dialog
// changes nothing, and a release of the mouse button is never a click.
#include <QPushButton>

class CColorPicker : public QPushButton {
    Q_OBJECT
public:
    // `id`: the control id colorChanged carries.
    explicit CColorPicker(int id, QWidget* parent = nullptr);

    int ControlId() const { return m_nId; }
    // The colour shown, 0x00BBGGRR as the document keeps its colours.
    unsigned Color() const { return m_crColor; }
    // Takes the colour, announces it to the owner and repaints.
    void SetColor(unsigned colour);
    // Takes a starting colour without announcing it and without repainting.
    void SetColorTo(unsigned colour);

signals:
    void colorChanged(int id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_nId;
    unsigned m_crColor;
};
