#include "shell/start_up.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QScreen>
#include <QTranslator>
#include <filesystem>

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
    installFontSubstitutions();
    installQtTranslation(app);
}

void startMainWindow(CMainFrame& frame, const std::string& file) {
    // Without a window manager "maximised" means nothing: take the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        frame.setGeometry(screen->availableGeometry());
    if (!file.empty()) {
        std::error_code ignored;
        frame.OpenFile(std::filesystem::absolute(file, ignored).string());
    }
    frame.showMaximized();
    frame.raise();
    frame.activateWindow();
    theApp.m_nViewKind = 0;
}
