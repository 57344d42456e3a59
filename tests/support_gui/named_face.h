#pragma once
// Whether Times New Roman is drawn by the face the program names for it,
// Liberation Serif (fonts-liberation2). A test that reads small unsmoothed
// figures of the printed face needs it: without it Nimbus Roman stands in,
// whose "1" loses its flag and foot at window sizes and reads as "l" or "]".
#include <QFont>
#include <QFontInfo>
#include <QString>

namespace glyphs {

inline bool NamedSerifFaceInstalled() {
    return QFontInfo(QFont(QStringLiteral("Times New Roman"))).family() ==
           QStringLiteral("Liberation Serif");
}

inline constexpr char kNoNamedSerifFace[] =
    "Times New Roman is not drawn by Liberation Serif here (fonts-liberation2, which "
    "scripts/setup installs): its stand-in draws \"1\" as \"l\" at these sizes";

}  // namespace glyphs
