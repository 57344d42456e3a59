/*
 * Saves the C locale, Qt's default locale and the application name, starts the program in German,
 * and puts the saved values back on destruction.
 */
#include "support_gui/german_desktop.h"

#include <QCoreApplication>
#include <QTranslator>
#include <clocale>

#include "shell/start_up.h"

GermanDesktop::GermanDesktop()
    : m_cLocale(std::setlocale(LC_ALL, nullptr)),
      m_qtLocale(),
      m_applicationName(QCoreApplication::applicationName()) {
    // setlocale returns null and changes nothing when the locale is missing.
    m_available = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    if (!m_available) return;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCoreApplication* app = QCoreApplication::instance();
    // Listed before the start, so that only translators added by it are deleted later.
    const QList<QTranslator*> before = app->findChildren<QTranslator*>();
    prepareApplication(*app);
    for (QTranslator* translator : app->findChildren<QTranslator*>())
        if (!before.contains(translator)) m_translators.push_back(translator);
}

GermanDesktop::~GermanDesktop() {
    qDeleteAll(m_translators);  // each leaves the application as it goes
    QCoreApplication::setApplicationName(m_applicationName);
    QLocale::setDefault(m_qtLocale);
    std::setlocale(LC_ALL, m_cLocale.c_str());
}
