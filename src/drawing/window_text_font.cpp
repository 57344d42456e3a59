#include "drawing/window_text_font.h"

#include <QFontInfo>

QFont WindowTextFont(const QFont& windowFont) {
    QFont font = windowFont;
    // In pixels, so that callers can step it down a pixel at a time.
    font.setPixelSize(QFontInfo(windowFont).pixelSize());
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}
