#pragma once
// Text crosses between the core (UTF-8 std::string) and Qt (QString) here only.
#include <QString>
#include <string>
#include <string_view>

inline QString toQt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string toUtf8(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}
