/*
 * Helpers the dialogs call as free functions, with no state shared between them. Text from an
 * entry field is turned into UTF-8 and handed to the document's and platform's number readers; a
 * refusal comes back as an empty optional, or as false with the field ready to be typed again. The
 * window helpers set flags, a minimum width or an event filter on the dialog they are given.
 */
#include "dialogs/dialog_common.h"

#include <QDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <limits>

#include "document/document_port.h"
#include "document/number_input.h"
#include "document/veltor_doc.h"
#include "drawing/qt_text.h"
#include "platform/numbers.h"

void RepaintWaveTrainSet(CVeltorDoc& doc) {
    DocumentPort& port = doc.Port();
    if (port.viewKind() != 0) return;
    // The flag goes up before the redraws are asked for, so a view that paints at once already
    // finds it set.
    doc.m_bTrainDirty = 1;
    port.redrawView(PortView::WaveTrain);
    port.redrawView(PortView::Curves);
}

std::optional<int> ParseWholeNumber(const QString& text) {
    // Not QLocale's reading: it takes a group separator ("1,5" as 15).
    const std::optional<long long> value =
        platform::parseInteger(platform::withAsciiDigits(toUtf8(text)));
    // The text is read as a long long first, so 2147483648 is seen to lie past int and gives none;
    // a direct cast would turn it into another number.
    if (!value || *value < std::numeric_limits<int>::min() ||
        *value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*value);
}

std::optional<float> ParseNumber(const QString& text) { return TypedNumber(toUtf8(text)); }

bool EditsHoldNumbers(std::initializer_list<QLineEdit*> edits, DocumentPort& port) {
    for (QLineEdit* edit : edits) {
        float number = 0.0f;
        // The short circuit keeps a disabled edit from being read, so whatever it holds raises no
        // message. The number itself is dropped, as only its validity counts here.
        if (!edit->isEnabled() || ReadTypedNumber(number, toUtf8(edit->text()), port)) continue;
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    return true;
}

QString NumberText(float value) {
    // The C locale writes a decimal point whatever the system's settings. With 'g' a large value
    // goes over to an exponent: 1234567 shows as 1.23457e+06.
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
    // A widest caption of 200 px gives a minimum of 360 px; with no captions the 160 px remain.
    dialog.setMinimumWidth(widest + kFrameButtons);
}

namespace {

class EnterCloses : public QObject {
public:
    // The dialog owns the filter as its QObject parent, so the bare new in CloseOnEnter needs no
    // delete.
    explicit EnterCloses(QDialog& dialog) : QObject(&dialog), m_dialog(dialog) {
        dialog.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        // The dialog ends with the Accepted result, and returning true keeps the key from
        // QDialog's own handling.
        m_dialog.accept();
        return true;
    }

private:
    QDialog& m_dialog;
};

}  // namespace

void CloseOnEnter(QDialog& dialog) { new EnterCloses(dialog); }

QString Named(const char* prefix, int id) {
    return QString::fromLatin1(prefix) + QString::number(id);
}
