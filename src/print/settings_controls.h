#pragma once
// The controls of the print-settings dialogs, each bound to one word of the
// PrintSettings record. One table per dialog builds its controls (object
// names "check_<id>", "combo_<id>", "edit_<id>", captions "label_<id>") and
// moves the values both ways, as the dialogs exchange them with the record.
#include <span>
#include <string_view>

class DocumentPort;
class QGridLayout;
class QWidget;
struct PrintSettings;

enum class SettingKind {
    Check,      // flag 0/1
    Combo,      // selection index
    TextCombo,  // the selected item's text
    IntEdit,    // whole number
    SpinEdit,   // whole number within low..high, with arrows
    FloatEdit,  // decimal number
    TextEdit,   // text as typed
};

struct SettingControl {
    int id;
    SettingKind kind;
    std::string_view label;       // check box text, else the caption before the control
    int word;                     // PrintSettings word (PrintSettingsWord)
    std::string_view items = {};  // combo items, separated by '|'
    int low = 0;                  // SpinEdit: arrow range
    int high = 0;
};

// The table's row of control `id` (the caller's tables hold every id it asks for).
const SettingControl& FindSetting(std::span<const SettingControl> table, int id);

// Puts control `id` (and its caption) into the grid at `row`, from `column`:
// a check box with a text takes two columns, other controls with a caption a
// column for it and one of their own, controls without a caption one column.
QWidget* AddSetting(QGridLayout& grid, std::span<const SettingControl> table, int id, int row,
                    int column = 0);

// Record -> controls, without the controls' change signals.
void SettingsToControls(QWidget& dialog, std::span<const SettingControl> table,
                        PrintSettings& settings);
// Controls -> record, in table order. A number field holding no number (a
// spin field also one outside low..high) stops the exchange with its message
// ("请输入一个整数。", "请输入一个数字。" or the range) and takes the focus
// with its text selected; false then, the words before it already stored,
// its own word as it was. A combo without a selection leaves its word as it
// was.
bool SettingsFromControls(QWidget& dialog, std::span<const SettingControl> table,
                          PrintSettings& settings, DocumentPort& port);
