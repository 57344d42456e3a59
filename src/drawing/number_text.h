#pragma once
// One number in a printf pattern, formatted by the C runtime into at most 63
// characters: the figures of pictures, pages and dialogs.
#include <QString>
#include <cstdio>
#include <string>

inline std::string formatNumberString(const char* pattern, double value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

inline QString formatNumber(const char* pattern, double value) {
    return QString::fromStdString(formatNumberString(pattern, value));
}
