#include "dialogs/dialog_common.h"

#include <QFontMetrics>
#include <QLocale>
#include <QWidget>
#include <cmath>
#include <algorithm>
#include <limits>

#include "document/document_port.h"
#include "document/veltor_doc.h"
#include "drawing/qt_text.h"

void RepaintWaveTrainSet(CVeltorDoc& doc) {
    DocumentPort& port = doc.Port();
    if (port.viewKind() != 0) return;
    doc.m_bTrainDirty = 1;
    port.redrawView(PortView::WaveTrain);
    port.redrawView(PortView::Curves);
}

std::optional<int> ParseWholeNumber(const QString& text) {
    bool ok = false;
    const int value = QLocale::c().toInt(text.trimmed(), &ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

std::optional<float> ParseNumber(const QString& text) {
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
        return std::nullopt;
    return static_cast<float>(value);
}

QString NumberText(float value) {
    return QLocale::c().toString(static_cast<double>(value), 'g', 6);
}

void UseCaptionWithoutClose(QWidget& dialog) {
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

void FitCaptions(QWidget& dialog, std::initializer_list<std::string_view> captions) {
    // The caption's font is the window frame's; the dialog's is close to it.
    constexpr int kFrameButtons = 160;  // px for the frame's icon and buttons
    const QFontMetrics metrics(dialog.font());
    int widest = 0;
    for (std::string_view caption : captions)
        widest = std::max(widest, metrics.horizontalAdvance(toQt(caption)));
    dialog.setMinimumWidth(widest + kFrameButtons);
}
