// The curve view's context menu (menu 164): nine entries, the shift
// distance ones in the submenu "移距调整".
#include <QMenu>
#include <array>
#include <string_view>

#include "document/veltor_doc.h"
#include "views/analysis_view.h"

namespace {

// One menu line: the id goes into the action's data, and the text is UTF-8 that Text turns into a
// QString.
struct MenuEntry {
    int id;  // 0: the submenu
    std::string_view text;
};

using namespace curvecmd;

constexpr std::string_view kShiftSubmenu = "移距调整";

// The order here is the order on screen. Id 0 marks the place of the submenu, so no command may
// use 0; ShowContextMenu also reads 0 as nothing chosen.
constexpr std::array kEntries = {
    MenuEntry{kCurveSmooth, "曲线平滑"},
    MenuEntry{kCurveAdjust, "曲线调整"},
    MenuEntry{kConfirmSlope, "确认管斜修正"},
    MenuEntry{kAutoSlope, "自动管斜修正"},
    MenuEntry{kLiftError, "提升误差修正"},
    MenuEntry{kUndoLiftError, "撤销提升误差修正"},
    MenuEntry{0, kShiftSubmenu},
    MenuEntry{kSpeedRange, "设置声速判读范围"},
    MenuEntry{kCutSelection, "截取选择"},
};

constexpr std::array kShiftEntries = {
    MenuEntry{kShiftIncrease1, "增大1倍"},     MenuEntry{kShiftIncrease1 + 1, "增大2倍"},
    MenuEntry{kShiftIncrease3, "增大3倍"},     MenuEntry{kShiftDecrease1, "缩小1倍"},
    MenuEntry{kShiftDecrease1 + 1, "缩小2倍"}, MenuEntry{kShiftDecrease3, "缩小3倍"},
};

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// An entry starts from the answer of commandAvailable; while that callback is unset, every command
// is greyed. Confirming a slope also needs a shown selection, and the undo entry is forced off
// whatever the callback answers.
void CAnalysisView::BuildContextMenu(QMenu& menu) {
    const auto available = [this](int id) { return commandAvailable && commandAvailable(id); };
    const auto add = [&](QMenu& into, const MenuEntry& entry) {
        QAction* action = into.addAction(Text(entry.text));
        action->setData(entry.id);
        bool enabled = available(entry.id);
        if (entry.id == kConfirmSlope) enabled = enabled && m_bSelShown != 0;
        if (entry.id == kUndoLiftError) enabled = false;
        if (entry.id == kCurveSmooth) {
            action->setCheckable(true);
            action->setChecked(Doc().m_bCurveSmooth != 0);
        }
        action->setEnabled(enabled);
    };
    for (const MenuEntry& entry : kEntries) {
        if (entry.id != 0) {
            add(menu, entry);
            continue;
        }
        QMenu* shift = menu.addMenu(Text(entry.text));
        for (const MenuEntry& item : kShiftEntries) add(*shift, item);
    }
}

void CAnalysisView::ShowContextMenu(const QPoint& at) {
    QMenu menu(this);
    BuildContextMenu(menu);
    // The command runs once the menu has closed.
    int chosen = 0;
    // exec blocks until the menu closes, so the captured local outlives the connection. QMenu also
    // passes on the triggered signal of its submenus, so this one connection covers the shift
    // entries too. Dismissing the menu leaves chosen at 0 and no command is raised.
    connect(&menu, &QMenu::triggered, &menu,
            [&chosen](QAction* action) { chosen = action->data().toInt(); });
    menu.exec(at);
    if (chosen != 0) emit menuCommand(chosen);
}
