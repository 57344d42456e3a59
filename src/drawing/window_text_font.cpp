#include "drawing/window_text_font.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <algorithm>

QFont WindowTextFont(const QFont& windowFont) {
    QFont font = windowFont;
    // In pixels, so that callers can step it down a pixel at a time.
    font.setPixelSize(QFontInfo(windowFont).pixelSize());
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

QFont WindowFigureFont(int pixels) {
    QFont font = QGuiApplication::font();
    font.setPixelSize(pixels);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

int TextRoom(const QFontMetrics& metrics, const QString& text) {
    return std::max(metrics.horizontalAdvance(text), metrics.boundingRect(text).right() + 1);
}
