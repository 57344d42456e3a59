/*
 * Turns a widget's focus-out events into a callback, builds dialog buttons, and cuts angles to
 * whole degrees, with one limit shared by the three angle functions.
 */
#include "print/dialog_support.h"

#include <QFocusEvent>
#include <QPushButton>
#include <cmath>

#include "drawing/qt_text.h"

namespace {

class FocusLeftFilter : public QObject {
public:
    FocusLeftFilter(QWidget& widget, std::function<void()> handler)
        : QObject(&widget), m_handler(std::move(handler)) {
        // The widget is also the filter's QObject parent, so the filter made in OnFocusLeft lives
        // exactly as long as the widget it watches.
        widget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                m_handler();
        }
        // False passes the event on, so the widget still handles its own focus change.
        return false;
    }

private:
    std::function<void()> m_handler;
};

}  // namespace

void OnFocusLeft(QWidget& widget, std::function<void()> handler) {
    new FocusLeftFilter(widget, std::move(handler));
}

QPushButton* DialogButton(int id, std::string_view text, QWidget* parent) {
    auto* button = new QPushButton(toQt(text), parent);
    button->setObjectName(QStringLiteral("button_%1").arg(id));
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

namespace {
constexpr float kLargestAngle = 1.0e9f;  // far beyond any angle, within int
}

int WholeDegrees(float degrees) {
    if (!std::isfinite(degrees) || std::fabs(degrees) > kLargestAngle) return 0;
    // The cast drops the fraction toward zero: 12.9 gives 12 and -12.9 gives -12.
    return static_cast<int>(degrees);
}

bool IsWholeDegrees(float degrees) {
    return !IsBeyondAnyAngle(degrees) && std::trunc(degrees) == degrees;
}

// The negated comparison makes NaN count as beyond, since NaN <= kLargestAngle is false.
bool IsBeyondAnyAngle(float degrees) { return !(std::fabs(degrees) <= kLargestAngle); }
