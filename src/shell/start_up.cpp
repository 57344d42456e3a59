#include "shell/start_up.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QScreen>
#include <QTranslator>
#include <filesystem>

#include "document/document_port.h"
#include "document/settings_file.h"
#include "shell/decimal_point.h"
#include "shell/fonts.h"
#include "shell/main_frame.h"
#include "shell/veltor_app.h"

QTranslator* installQtTranslation(QCoreApplication& app) {
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}

void prepareApplication(QCoreApplication& app) {
    QCoreApplication::setApplicationName(QStringLiteral("veltor"));
    pinDecimalPoint();
    installFontSubstitutions();
    installQtTranslation(app);
}

void startMainWindow(CMainFrame& frame, const std::string& file) {
    // Without a window manager "maximised" means nothing: take the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        frame.setGeometry(screen->availableGeometry());
    // A settings file that could not be read is said once, before anything
    // else, so that the user knows why the print settings are the defaults.
    if (const std::string trouble = TakeSettingsTrouble(); !trouble.empty())
        frame.Port().showMessage(trouble);
    frame.showMaximized();
    frame.raise();
    frame.activateWindow();
    theApp.m_nViewKind = 0;
    // The file opens in the window as it is shown, laid out at its size: the
    // wave train fits its traces to the room it has there, as for a file
    // opened from the menu.
    if (!file.empty()) {
        QCoreApplication::processEvents();
        std::error_code ignored;
        frame.OpenFile(std::filesystem::absolute(file, ignored).string());
    }
}
