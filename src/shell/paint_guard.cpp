#include "shell/paint_guard.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QWidget>
#include <algorithm>

DocumentPaintGuard::DocumentPaintGuard(std::initializer_list<QWidget*> panes) {
    for (QWidget* pane : panes)
        if (pane && pane->isVisible()) m_panes.push_back({pane, pane->grab()});
    qApp->installEventFilter(this);
}

DocumentPaintGuard::~DocumentPaintGuard() {
    qApp->removeEventFilter(this);
    // The held-back resizes arrive now, outermost first, with the sizes the
    // widgets have by now.
    for (const QPointer<QWidget>& widget : m_resized)
        if (widget) {
            QResizeEvent resize(widget->size(), widget->size());
            QApplication::sendEvent(widget, &resize);
        }
    // Every widget inside a pane painted the old picture meanwhile: each
    // paints from the document again (a parent's update does not repaint
    // its children, such as a scroll area's viewport).
    for (const Pane& pane : m_panes) {
        if (!pane.widget) continue;
        pane.widget->update();
        for (QWidget* child : pane.widget->findChildren<QWidget*>()) child->update();
    }
}

bool DocumentPaintGuard::eventFilter(QObject* watched, QEvent* event) {
    const bool paint = event->type() == QEvent::Paint;
    if ((!paint && event->type() != QEvent::Resize) || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    for (const Pane& pane : m_panes) {
        QWidget* root = pane.widget;
        if (!root || (widget != root && !root->isAncestorOf(widget))) continue;
        if (!paint) {
            // A pane's resize may fit its scales to the document (the wave
            // train's pitch): it waits for the end of the work.
            if (std::find(m_resized.begin(), m_resized.end(), widget) == m_resized.end())
                m_resized.emplace_back(widget);
            return true;
        }
        QPainter painter(widget);
        painter.fillRect(static_cast<QPaintEvent*>(event)->rect(), widget->palette().window());
        if (!pane.picture.isNull())
            painter.drawPixmap(-widget->mapTo(root, QPoint(0, 0)), pane.picture);
        return true;
    }
    return false;
}
