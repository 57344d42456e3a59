#pragma once
// The steps of the program's start that the tests run too: Qt's own
// Chinese texts for its standard dialogs, and the main window shown with the
// file of the command line.
#include <string>

class CMainFrame;
class QCoreApplication;
class QTranslator;

// Loads Qt's Chinese translation (message-box buttons, file dialogs) from
// Qt's translation folder into `app`; null (texts stay English) when it is
// not installed. The translator belongs to `app`.
QTranslator* installQtTranslation(QCoreApplication& app);

// What the program sets on its application before anything is drawn: its
// name, numbers with a decimal point whatever the desktop's locale, the font
// substitutions and Qt's Chinese texts. Whatever draws or writes as the
// program does (the benchmark's output stages) starts the same way.
void prepareApplication(QCoreApplication& app);

// Says once why the settings file could not be read (when it could not),
// opens `file` (when not empty) in the frame, then shows the frame maximised
// and in front. A file that does not open has shown its message; the
// window starts all the same, with nothing open.
void startMainWindow(CMainFrame& frame, const std::string& file);
