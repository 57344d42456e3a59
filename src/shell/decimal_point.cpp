/*
 * One call pins the C library's numbers, another Qt's, since neither setting affects the other.
 */
#include "shell/decimal_point.h"

#include <QLocale>
#include <clocale>

void pinDecimalPoint() {
    std::setlocale(LC_NUMERIC, "C");
    QLocale chinese(QLocale::Chinese, QLocale::China);
    chinese.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    QLocale::setDefault(chinese);
}
