#include "shell/wheel_guard.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QWheelEvent>

namespace {

bool TakesValueFromWheel(const QObject* object) {
    return qobject_cast<const QComboBox*>(object) || qobject_cast<const QAbstractSpinBox*>(object);
}

// The drop-down or number box an event's receiver is or lies in (the text
// field of an editable one receives the wheel first).
QWidget* ValueControlOf(QObject* receiver) {
    if (!receiver->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(receiver);
    if (TakesValueFromWheel(widget)) return widget;
    QWidget* holder = widget->parentWidget();
    return holder && !widget->isWindow() && TakesValueFromWheel(holder) ? holder : nullptr;
}

class WheelGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Polish) {
            // The wheel gives no focus either: a notch that passes over a
            // control must not make the next one change it. (A control kept
            // out of the focus stays so.)
            auto* widget = TakesValueFromWheel(watched) ? static_cast<QWidget*>(watched) : nullptr;
            if (widget && widget->focusPolicy() == Qt::WheelFocus)
                widget->setFocusPolicy(Qt::StrongFocus);
            return false;
        }
        if (event->type() != QEvent::Wheel) return false;
        QWidget* control = ValueControlOf(watched);
        if (!control || control->hasFocus()) return false;
        auto* wheel = static_cast<QWheelEvent*>(event);
        wheel->setAccepted(ScrollHolder(*control, *wheel));
        return true;
    }

private:
    // Hands the wheel to the nearest scroll area holding `control`; false
    // when there is none (the wheel then goes on to the parents).
    static bool ScrollHolder(QWidget& control, const QWheelEvent& wheel) {
        for (QWidget* holder = control.parentWidget(); holder; holder = holder->parentWidget()) {
            auto* area = qobject_cast<QAbstractScrollArea*>(holder);
            if (!area) {
                if (holder->isWindow()) break;
                continue;
            }
            QWidget* viewport = area->viewport();
            const QPointF at = viewport->mapFromGlobal(wheel.globalPosition());
            QWheelEvent passed(at, wheel.globalPosition(), wheel.pixelDelta(), wheel.angleDelta(),
                               wheel.buttons(), wheel.modifiers(), wheel.phase(), wheel.inverted(),
                               wheel.source(), wheel.pointingDevice());
            QApplication::sendEvent(viewport, &passed);
            return true;
        }
        return false;
    }
};

}  // namespace

void InstallWheelGuard() {
    static WheelGuard* guard = nullptr;
    if (guard) return;
    guard = new WheelGuard(qApp);
    qApp->installEventFilter(guard);
}
