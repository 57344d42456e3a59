#pragma once
// Dialogs on the smallest screen the program supports (1366 x 768): a size
// bounded by the screen, a place that keeps the frame on it, and a dialog
// body that scrolls while the buttons below it stay in sight.
#include <QPoint>
#include <QSize>

class QScrollArea;
class QWidget;

// Height a dialog leaves to its title bar and to a desktop panel.
inline constexpr int kTitleBarAndPanel = 72;
// Height a dialog leaves around its scrolling settings: the button row, the
// margins, the title bar and a desktop panel.
inline constexpr int kButtonRowAndFrame = kTitleBarAndPanel + 64;

// `wanted` bounded by the available area of the screen `dialog` shows on,
// less the title bar and panel.
QSize BoundedByScreen(const QWidget& dialog, QSize wanted);

// The top-left corner of `dialog`'s frame moved from `wanted` as far as
// needed for the frame of a dialog of `size` (with the borders and title
// bar the window manager gave it, or such as it will give it) to lie in
// the available area of its screen.
QPoint KeptOnScreen(const QWidget& dialog, QPoint wanted, QSize size);

// A frameless scroll area holding `body`. Its size hint is the body's own,
// bounded by the screen less `reserved` pixels of height (the rest of the
// dialog: buttons, margins, title bar and panel), so that on a tall screen
// nothing scrolls and on a short one the body does.
QScrollArea* ScreenBoundScroller(QWidget* body, int reserved);
