#pragma once
// The program started on a German desktop, for one test: the C library's
// locale and Qt's default locale as QApplication leaves them where the
// desktop writes numbers with a decimal comma (de_DE.UTF-8), then the
// program's own start on its application (prepareApplication). At the end
// the locales, the application name and the translators are as before, so
// that the test runs the same under any locale the test run has.
#include <QList>
#include <QLocale>
#include <QString>
#include <string>

class QTranslator;

class GermanDesktop {
public:
    GermanDesktop();
    ~GermanDesktop();
    GermanDesktop(const GermanDesktop&) = delete;
    GermanDesktop& operator=(const GermanDesktop&) = delete;

    // False when de_DE.UTF-8 is not installed (scripts/setup generates it).
    bool available() const { return m_available; }

private:
    std::string m_cLocale;
    QLocale m_qtLocale;
    QString m_applicationName;
    QList<QTranslator*> m_translators;
    bool m_available = false;
};
