/*
 * Keeps the pane's label in the widget's object name, so painting needs no field of its own.
 */
#include "shell/placeholder_pane.h"

#include <QPainter>

PlaceholderPane::PlaceholderPane(const QString& name, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setMinimumSize(10, 10);
}

void PlaceholderPane::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setPen(QColor(170, 170, 170));
    // The outline reaches one pixel past the given size, so a 100-wide pane draws with 99.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (width() > 60 && height() > 20)
        painter.drawText(rect().adjusted(4, 2, -4, -2), Qt::AlignLeft | Qt::AlignTop, objectName());
}
