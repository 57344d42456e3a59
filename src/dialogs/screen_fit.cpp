/*
 * Fits dialogs to the screen they show on: one function bounds a size, one moves a frame's corner,
 * and one wraps a body in a scroll area whose size hint stops at the screen's height. All three
 * get the usable area from AvailableFor, and where that area is invalid they leave the wanted size
 * or place as it is.
 */
#include "dialogs/screen_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

namespace {

// The window's borders (a few pixels a side) come on top of its size.
constexpr int kBorders = 8;
// A frame not drawn yet: those borders and a title bar.
constexpr QSize kAssumedFrame(kBorders, kBorders + 30);

// Falls back to the primary screen, and to a null rectangle when there is no screen at all;
// callers must test isValid() before calculating with it.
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
    return wanted.boundedTo(
        QSize(available.width() - kBorders, available.height() - kTitleBarAndPanel - kBorders));
}

QPoint KeptOnScreen(const QWidget& dialog, QPoint wanted, QSize size) {
    const QRect available = AvailableFor(dialog);
    if (!available.isValid()) return wanted;
    // Frame and inner geometry are equal until the window has been shown, so a zero difference
    // means the frame is not known yet.
    QSize frame = dialog.frameGeometry().size() - dialog.geometry().size();
    if (frame.width() <= 0 && frame.height() <= 0) frame = kAssumedFrame;
    const QSize outer = size + frame;
    // right() and bottom() name the last pixel inside, hence the + 1: an area 1366 wide from 0 and
    // an outer width of 400 give 1365 + 1 - 400 = 966. The max keeps the upper bound of the clamp
    // from falling below the lower one; a frame larger than the screen then sits at its top left.
    const QPoint last(std::max(available.left(), available.right() + 1 - outer.width()),
                      std::max(available.top(), available.bottom() + 1 - outer.height()));
    return {std::clamp(wanted.x(), available.left(), last.x()),
            std::clamp(wanted.y(), available.top(), last.y())};
}

QScrollArea* ScreenBoundScroller(QWidget* body, int reserved) {
    // The scroller takes ownership of `body` but has no parent itself, so the caller must put it
    // into a layout or give it one.
    auto* scroller = new ScreenBoundScrollArea(reserved);
    scroller->setWidget(body);
    return scroller;
}
