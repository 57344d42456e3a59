#pragma once
// The mouse wheel changes a drop-down's or number box's value only once the
// user has given it the focus (a click or Tab). Over one without the focus
// the wheel scrolls what holds it (the output form's bar, a dialog's page),
// so that scrolling past a control never switches a standard or a count
// unseen. One application-wide filter does it for every such control of the
// program; the controls take the focus from clicks and Tab, not the wheel.

// Installs the filter on the application (once; later calls do nothing).
void InstallWheelGuard();
