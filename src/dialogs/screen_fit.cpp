#include "dialogs/screen_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

namespace {

QRect AvailableFor(const QWidget& widget) {
    const QScreen* shown = widget.screen() ? widget.screen() : QGuiApplication::primaryScreen();
    return shown ? shown->availableGeometry() : QRect();
}

class ScreenBoundScrollArea : public QScrollArea {
public:
    explicit ScreenBoundScrollArea(int reserved) : m_reserved(reserved) {
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
    }

    QSize sizeHint() const override {
        if (!widget()) return QScrollArea::sizeHint();
        // Room for the vertical bar is kept, so a scrolling body needs no
        // horizontal one.
        QSize wanted = widget()->sizeHint() + QSize(verticalScrollBar()->sizeHint().width(), 0);
        const QRect available = AvailableFor(*this);
        if (available.isValid())
            wanted.setHeight(std::min(wanted.height(), available.height() - m_reserved));
        return wanted;
    }

private:
    int m_reserved;
};

}  // namespace

QSize BoundedByScreen(const QWidget& dialog, QSize wanted) {
    const QRect available = AvailableFor(dialog);
    if (!available.isValid()) return wanted;
    // The window's borders (a few pixels a side) come on top of its size.
    constexpr int kBorders = 8;
    return wanted.boundedTo(
        QSize(available.width() - kBorders, available.height() - kTitleBarAndPanel - kBorders));
}

QScrollArea* ScreenBoundScroller(QWidget* body, int reserved) {
    auto* scroller = new ScreenBoundScrollArea(reserved);
    scroller->setWidget(body);
    return scroller;
}
