// One QApplication for the whole test run, on the offscreen platform unless
// the caller chose another, with the program's decimal point and font
// substitutions. The offscreen screen is the smallest the program supports,
// 1366 x 768 at 96 dpi, so that every window test runs where the window is
// tightest.
//
// The machine's printers are out of reach: the print system's calls go to
// a socket where none answers, so no job reaches a real queue and no
// default printer's page sizes reach a test. A test that prints on a queue
// starts a print system of its own (support/private_cupsd.h).
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "shell/decimal_point.h"
#include "shell/fonts.h"

namespace {

constexpr char kSmallestScreen[] = R"({
    "synchronousWindowSystemEvents": false,
    "windowFrameMargins": true,
    "screens": [{"name": "Smallest", "x": 0, "y": 0, "width": 1366, "height": 768,
                 "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]
})";

class QtEnvironment : public testing::Environment {
public:
    void SetUp() override {
        const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
        if (chosen.isEmpty() || chosen == "offscreen") qputenv("QT_QPA_PLATFORM", OffscreenOption());
        qputenv("CUPS_SERVER", QFile::encodeName(m_folder.filePath(QStringLiteral("no-printers"))));
        m_app = std::make_unique<QApplication>(m_argc, m_argv);
        pinDecimalPoint();
        installFontSubstitutions();
    }
    void TearDown() override { m_app.reset(); }

private:
    // The offscreen platform reads its screens from a file named in its option.
    QByteArray OffscreenOption() {
        const QString path = m_folder.filePath(QStringLiteral("screen.json"));
        QFile file(path);
        if (!m_folder.isValid() || !file.open(QIODevice::WriteOnly) ||
            file.write(kSmallestScreen) != qint64(sizeof kSmallestScreen - 1))
            return "offscreen";
        return "offscreen:configfile=" + QFile::encodeName(path);
    }

    QTemporaryDir m_folder;
    int m_argc = 1;
    char m_name[16] = "shell_tests";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QApplication> m_app;
};

[[maybe_unused]] testing::Environment* const g_qtEnvironment =
    testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace
