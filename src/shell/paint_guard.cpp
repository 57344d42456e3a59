#include "shell/paint_guard.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

DocumentPaintGuard::DocumentPaintGuard(std::initializer_list<QWidget*> panes) {
    for (QWidget* pane : panes)
        if (pane && pane->isVisible()) m_panes.push_back({pane, pane->grab()});
    qApp->installEventFilter(this);
}

DocumentPaintGuard::~DocumentPaintGuard() {
    qApp->removeEventFilter(this);
    // A parent's update repaints the children inside it.
    for (const Pane& pane : m_panes)
        if (pane.widget) pane.widget->update();
}

bool DocumentPaintGuard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    for (const Pane& pane : m_panes) {
        QWidget* root = pane.widget;
        if (!root || (widget != root && !root->isAncestorOf(widget))) continue;
        QPainter painter(widget);
        painter.fillRect(static_cast<QPaintEvent*>(event)->rect(), widget->palette().window());
        if (!pane.picture.isNull())
            painter.drawPixmap(-widget->mapTo(root, QPoint(0, 0)), pane.picture);
        return true;
    }
    return false;
}
