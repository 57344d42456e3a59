/*
 * Builds a dialog's setting controls from table rows and moves values between those controls and a
 * PrintSettings. A control's object name, made from its row's kind and id, is the only link
 * between the two: AddSetting gives the name, and SettingsToControls and SettingsFromControls look
 * it up again. The same table must therefore serve building, filling and reading. Rows without a
 * control in the dialog are skipped, so a dialog may show part of a table. Reading stops at the
 * first refused field.
 */
#include "print/settings_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <optional>
#include <stdexcept>
#include <variant>

#include "dialogs/dialog_common.h"
#include "document/document_port.h"
#include "document/number_input.h"
#include "drawing/qt_text.h"
#include "model/print_settings.h"
#include "platform/message_format.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "print/spin_edit.h"

namespace {

// Both combo kinds share one prefix, and the number and text fields share another: id 12 as a
// SpinEdit gives "edit_12", and as a FloatEdit the same. Within a table an id must therefore not
// be reused, or findChild returns one control for two rows.
QString objectName(const SettingControl& spec) {
    switch (spec.kind) {
        case SettingKind::Check:
            return QStringLiteral("check_%1").arg(spec.id);
        case SettingKind::Combo:
        case SettingKind::TextCombo:
            return QStringLiteral("combo_%1").arg(spec.id);
        default:
            return QStringLiteral("edit_%1").arg(spec.id);
    }
}

QWidget* createControl(const SettingControl& spec, QWidget* parent) {
    QWidget* control = nullptr;
    switch (spec.kind) {
        case SettingKind::Check:
            control = new QCheckBox(toQt(spec.label), parent);
            break;
        case SettingKind::Combo:
        case SettingKind::TextCombo: {
            auto* combo = new QComboBox(parent);
            // Entries are separated by '|', so "A|B|C" fills indexes 0 to 2. The check is needed
            // because splitting an empty string would still add one blank entry.
            if (!spec.items.empty()) combo->addItems(toQt(spec.items).split(QLatin1Char('|')));
            control = combo;
            break;
        }
        case SettingKind::SpinEdit:
            control = new SpinEdit(spec.low, spec.high, parent);
            break;
        default:
            control = new QLineEdit(parent);
            break;
    }
    control->setObjectName(objectName(spec));
    return control;
}

// A refused field takes the focus with its text selected, to be typed again.
void refocus(QWidget* control) {
    control->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->selectAll();
    else if (auto* spin = qobject_cast<SpinEdit*>(control))
        spin->selectAll();
}

// Returns a reference, so the same helper reads and writes the setting. The row's word must be an
// int: std::get throws bad_variant_access for another type.
int& intWord(PrintSettings& settings, const SettingControl& spec) {
    return *std::get<int*>(PrintSettingsWord(settings, spec.word));
}

}  // namespace

// The first row with the id wins, and an unknown id throws. The result refers into the table,
// which must outlive it.
const SettingControl& FindSetting(std::span<const SettingControl> table, int id) {
    for (const SettingControl& spec : table)
        if (spec.id == id) return spec;
    throw std::out_of_range("setting control");
}

// Places a setting in one of three ways: a control without a label takes a single cell, a labelled
// check box spans two columns, and other kinds get a caption in `column` and the control in the
// next one. The grid should already belong to the dialog, because its parent widget becomes the
// control's parent and the later lookup searches the dialog's children.
QWidget* AddSetting(QGridLayout& grid, std::span<const SettingControl> table, int id, int row,
                    int column) {
    const SettingControl& spec = FindSetting(table, id);
    QWidget* parent = grid.parentWidget();
    QWidget* control = createControl(spec, parent);
    if (spec.label.empty()) {
        grid.addWidget(control, row, column);
        return control;
    }
    if (spec.kind == SettingKind::Check) {
        // The box carries its own label, so it takes the caption's column as well.
        grid.addWidget(control, row, column, 1, 2);
        return control;
    }
    auto* caption = new QLabel(toQt(spec.label), parent);
    caption->setObjectName(QStringLiteral("label_%1").arg(spec.id));
    // A shortcut letter in the caption moves the focus to the control.
    caption->setBuddy(control);
    grid.addWidget(caption, row, column);
    grid.addWidget(control, row, column + 1);
    return control;
}

// The control is cast by its row's kind without a check, so a control made elsewhere under such a
// name must have the class createControl would give it.
void SettingsToControls(QWidget& dialog, std::span<const SettingControl> table,
                        PrintSettings& settings) {
    for (const SettingControl& spec : table) {
        QWidget* control = dialog.findChild<QWidget*>(objectName(spec));
        if (!control) continue;
        // Filling the control must not look like user input to slots connected to its signals. The
        // block ends with each row.
        const QSignalBlocker quiet(control);
        switch (spec.kind) {
            case SettingKind::Check:
                static_cast<QCheckBox*>(control)->setChecked(intWord(settings, spec) != 0);
                break;
            case SettingKind::Combo: {
                auto* combo = static_cast<QComboBox*>(control);
                const int index = intWord(settings, spec);
                // A stored index without an entry shows as no selection: 7 in a combo of three
                // entries gives -1, and SettingsFromControls then keeps the 7 unless the user
                // picks an entry.
                combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
                break;
            }
            case SettingKind::TextCombo: {
                auto* combo = static_cast<QComboBox*>(control);
                const auto* text = std::get<std::string*>(PrintSettingsWord(settings, spec.word));
                combo->setCurrentIndex(combo->findText(toQt(*text)));
                break;
            }
            case SettingKind::IntEdit:
                static_cast<QLineEdit*>(control)->setText(QString::number(intWord(settings, spec)));
                break;
            case SettingKind::SpinEdit:
                static_cast<SpinEdit*>(control)->setValue(intWord(settings, spec));
                break;
            case SettingKind::FloatEdit:
                // Six significant digits hide the float's rounding noise: 0.1f shows as 0.1, not
                // 0.100000001.
                static_cast<QLineEdit*>(control)->setText(toQt(platform::formatC(
                    "%.6g", *std::get<float*>(PrintSettingsWord(settings, spec.word)))));
                break;
            case SettingKind::TextEdit:
                static_cast<QLineEdit*>(control)->setText(
                    toQt(*std::get<std::string*>(PrintSettingsWord(settings, spec.word))));
                break;
        }
    }
}

namespace {

// A text that reads as a number, but none within the spin field's range
// ("1e3", "-5", "1e999"): named by the range rather than as no whole number.
bool OutsideRange(const QString& text, const SettingControl& spec) {
    const platform::TypedNumberReading number = platform::readTypedNumber(toUtf8(text));
    if (number.reading == platform::TypedReading::OutOfRange) return true;
    // With a range of 1 to 50, "80" counts as outside, while "2.5" does not and is reported as no
    // whole number.
    return number.reading == platform::TypedReading::Number &&
           (number.value < spec.low || number.value > spec.high);
}

}  // namespace

// Values are stored row by row, so when false is returned the rows before the refused one are
// already written. A caller that needs all or nothing passes a copy.
bool SettingsFromControls(QWidget& dialog, std::span<const SettingControl> table,
                          PrintSettings& settings, DocumentPort& port) {
    for (const SettingControl& spec : table) {
        QWidget* control = dialog.findChild<QWidget*>(objectName(spec));
        if (!control) continue;
        switch (spec.kind) {
            case SettingKind::Check:
                intWord(settings, spec) = static_cast<QCheckBox*>(control)->isChecked() ? 1 : 0;
                break;
            case SettingKind::Combo: {
                const int index = static_cast<QComboBox*>(control)->currentIndex();
                // No selection (-1) leaves the stored index as it was.
                if (index >= 0) intWord(settings, spec) = index;
                break;
            }
            case SettingKind::TextCombo:
                *std::get<std::string*>(PrintSettingsWord(settings, spec.word)) =
                    toUtf8(static_cast<QComboBox*>(control)->currentText());
                break;
            case SettingKind::IntEdit:
            case SettingKind::SpinEdit: {
                // A spin box's own value drops what it cannot read ("12,5"
                // would be 125): its text is read as an entry's.
                const QString text = spec.kind == SettingKind::SpinEdit
                                         ? static_cast<SpinEdit*>(control)->cleanText()
                                         : static_cast<QLineEdit*>(control)->text();
                const std::optional<int> number = ParseWholeNumber(text);
                // An IntEdit passes here whatever its number, so its row's low and high play no
                // part. For a spin field the test of `number` must come first, as an empty
                // optional may not be dereferenced.
                const bool inRange = spec.kind == SettingKind::IntEdit ||
                                     (number && *number >= spec.low && *number <= spec.high);
                if (!number || !inRange) {
                    port.showMessage(
                        spec.kind == SettingKind::SpinEdit && OutsideRange(text, spec)
                            ? FormatMessage(msg::kEnterIntegerBetween, {spec.low, spec.high})
                            : std::string(msg::kEnterInteger));
                    refocus(control);
                    return false;
                }
                intWord(settings, spec) = *number;
                break;
            }
            case SettingKind::FloatEdit: {
                // Read into a local, so a refused text leaves the stored value unchanged.
                float number = 0.0f;
                if (!ReadTypedNumber(number, toUtf8(static_cast<QLineEdit*>(control)->text()),
                                     port)) {
                    refocus(control);
                    return false;
                }
                *std::get<float*>(PrintSettingsWord(settings, spec.word)) = number;
                break;
            }
            case SettingKind::TextEdit:
                *std::get<std::string*>(PrintSettingsWord(settings, spec.word)) =
                    toUtf8(static_cast<QLineEdit*>(control)->text());
                break;
        }
    }
    return true;
}
