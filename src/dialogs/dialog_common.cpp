#include "dialogs/dialog_common.h"

#include <QLocale>
#include <QWidget>
#include <cmath>
#include <limits>

#include "document/document_port.h"
#include "document/veltor_doc.h"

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
