#pragma once
// Small pieces the print dialogs share: focus leaving a field, buttons by
// control id, whole degrees of an azimuth.
#include <functional>
#include <string_view>

class QPushButton;
class QWidget;

// Calls `handler` when `widget` loses the focus to another widget of its
// window (not when the whole window is deactivated or a menu pops up).
void OnFocusLeft(QWidget& widget, std::function<void()> handler);

// A push button named "button_<id>" that Enter never presses.
QPushButton* DialogButton(int id, std::string_view text, QWidget* parent);

// The whole part of an angle for the tube map; a value beyond any angle
// (or not a number) gives 0 rather than an undefined conversion.
int WholeDegrees(float degrees);
// Whether `degrees` is an angle WholeDegrees keeps as it is.
bool IsWholeDegrees(float degrees);
// Whether `degrees` lies beyond any angle WholeDegrees keeps.
bool IsBeyondAnyAngle(float degrees);
