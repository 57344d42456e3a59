#pragma once
// The 32x32 button pictures of the two toolbars, drawn by the program: a
// tinted tile with one character naming the command, in three states
// (normal, hot, disabled).
#include <QIcon>

QIcon toolbarIcon(int commandId);
