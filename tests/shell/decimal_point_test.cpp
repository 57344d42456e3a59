// Once the application is built, every number writer and reader of the
// process uses a decimal point: the C library (our printf and strtod, and
// libxlsxwriter's cell values), C++ streams and Qt's default locale (number
// widgets, "%L" arguments), while Qt's dialogs keep their Chinese texts. Checked
// on the tests' own application (which runs under the desktop locale of the
// test run; scripts/test runs it under de_DE.UTF-8 too) and on the program's
// start on a German desktop.
#include "shell/decimal_point.h"

#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <sstream>

#include "platform/xlsx_workbook.h"
#include "support/pile_files.h"
#include "support/run_tool.h"
#include "support_gui/german_desktop.h"

namespace {

void ExpectDecimalPointEverywhere() {
    char printed[32];
    std::snprintf(printed, sizeof printed, "%.3f", 4.238);
    EXPECT_STREQ(printed, "4.238");
    char* end = nullptr;
    const char* typed = "48.50";
    EXPECT_EQ(std::strtod(typed, &end), 48.5);
    EXPECT_EQ(end, typed + 5);

    std::ostringstream stream;
    stream << 4.238;
    EXPECT_EQ(stream.str(), "4.238");
    EXPECT_EQ(std::use_facet<std::numpunct<char>>(std::locale()).decimal_point(), '.');

    // libxlsxwriter writes its cell values with the C library's printf.
    const auto folder = testpile::FreshFolder("decimal-point-xlsx");
    const std::string book = (folder / "values.xlsx").string();
    {
        platform::XlsxWorkbook workbook(book, false);
        workbook.AddSheet("Sheet1").WriteNumber(0, 0, 4.238);
        workbook.Save();
    }
    const std::string sheet =
        testtools::RunTool("unzip -p '" + book + "' xl/worksheets/sheet1.xml");
    EXPECT_NE(sheet.find("<v>4.238</v>"), std::string::npos) << sheet;

    const QLocale locale;
    EXPECT_EQ(locale.language(), QLocale::Chinese);
    EXPECT_EQ(locale.decimalPoint(), QStringLiteral("."));
    EXPECT_EQ(locale.toString(4238.5, 'f', 1), QStringLiteral("4238.5"));
    EXPECT_EQ(QStringLiteral("%L1").arg(4238.5), QStringLiteral("4238.5"));
    bool ok = true;
    locale.toDouble(QStringLiteral("4,238"), &ok);
    EXPECT_FALSE(ok) << "a comma is never read as a group separator";
    QDoubleSpinBox spin;
    spin.setDecimals(2);
    spin.setRange(0, 100000);
    spin.setValue(4238.5);
    EXPECT_EQ(spin.text(), QStringLiteral("4238.50"));
}

}  // namespace

TEST(DecimalPoint, TheTestApplicationWritesAndReadsPoints) { ExpectDecimalPointEverywhere(); }

TEST(DecimalPoint, TheProgramsStartOnAGermanDesktopWritesAndReadsPoints) {
    const GermanDesktop desktop;
    if (!desktop.available()) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    ExpectDecimalPointEverywhere();
    // Only numbers change: the desktop's character set and Qt's Chinese
    // dialog texts stay.
    EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "de_DE.UTF-8");
    QMessageBox box(QMessageBox::Question, QStringLiteral("TKZ"), QStringLiteral("是否保存"),
                    QMessageBox::Ok);
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
}
