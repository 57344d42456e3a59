#include "dialogs/dlg_seg_sel.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QKeyEvent>
#include <QRadioButton>

#include "document/section_choice.h"
#include "document/veltor_doc.h"
#include "drawing/qt_text.h"

// Slots 0..17 in the grid: straight sections in the left column, forward
// oblique ones in the middle, reverse oblique ones on the right, tube pairs
// 1-2, 1-3, 1-4, 2-3, 2-4, 3-4 from the top.
const std::array<SlotPlace, kSectionCount> kSectionSlotPlaces = {{
    {0, 0},
    {0, 1},
    {1, 0},
    {1, 1},
    {2, 0},
    {2, 1},
    {0, 2},
    {3, 0},
    {3, 1},
    {4, 0},
    {4, 1},
    {1, 2},
    {3, 2},
    {5, 0},
    {5, 1},
    {2, 2},
    {4, 2},
    {5, 2},
}};

namespace {

// What a window manager's title bar takes beside the title: the icon, the
// window buttons and the margins (px).
constexpr int kTitleBarExtras = 150;
constexpr int kSlotRows = 6;
constexpr int kSlotColumns = 3;

}  // namespace

CDlgSegSel::CDlgSegSel(const CVeltorDoc& doc, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("剖面"));
    // A pile of few sections makes a narrow grid: the title stays readable.
    setMinimumWidth(fontMetrics().horizontalAdvance(windowTitle()) + kTitleBarExtras);
    auto* grid = new QGridLayout(this);
    auto* group = new QButtonGroup(this);
    const auto choices = SectionChoices(doc);
    for (int k = 0; k < kSectionCount; ++k) {
        const SectionChoice& choice = choices[static_cast<std::size_t>(k)];
        auto* button = new QRadioButton(toQt(choice.caption), this);
        button->setHidden(!choice.visible);
        button->setEnabled(choice.enabled);
        button->setChecked(k == doc.m_nCurSection);
        const SlotPlace place = kSectionSlotPlaces[static_cast<std::size_t>(k)];
        grid->addWidget(button, place.row, place.column);
        group->addButton(button, k);
        button->installEventFilter(this);
        m_buttons[static_cast<std::size_t>(k)] = button;
    }
    // The keys start from the current section.
    if (doc.m_nCurSection >= 0 && doc.m_nCurSection < kSectionCount)
        Button(doc.m_nCurSection)->setFocus();
    // A click on any button chooses its section and closes the dialog.
    connect(group, &QButtonGroup::idClicked, this, [this](int k) { Choose(k); });
}

void CDlgSegSel::Choose(int slot) {
    m_nChosen = slot;
    m_strName = Button(slot)->text();
    accept();
}

int CDlgSegSel::Neighbour(int slot, int key) const {
    const SlotPlace from = kSectionSlotPlaces[static_cast<std::size_t>(slot)];
    const int rowStep = key == Qt::Key_Down ? 1 : key == Qt::Key_Up ? -1 : 0;
    const int columnStep = key == Qt::Key_Right ? 1 : key == Qt::Key_Left ? -1 : 0;
    if (rowStep == 0 && columnStep == 0) return -1;
    for (SlotPlace at{from.row + rowStep, from.column + columnStep};
         at.row >= 0 && at.row < kSlotRows && at.column >= 0 && at.column < kSlotColumns;
         at = {at.row + rowStep, at.column + columnStep}) {
        for (int k = 0; k < kSectionCount; ++k) {
            const SlotPlace place = kSectionSlotPlaces[static_cast<std::size_t>(k)];
            if (place.row == at.row && place.column == at.column && !Button(k)->isHidden() &&
                Button(k)->isEnabled())
                return k;
        }
    }
    return -1;
}

bool CDlgSegSel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Up && key != Qt::Key_Down && key != Qt::Key_Left && key != Qt::Key_Right)
        return QDialog::eventFilter(watched, event);
    // An arrow moves the check to the next section that way without choosing
    // it (a radio button's own arrow handling would click it, which closes
    // the dialog); Enter or Space chooses.
    for (int k = 0; k < kSectionCount; ++k) {
        if (watched != Button(k)) continue;
        const int next = Neighbour(k, key);
        if (next >= 0) {
            Button(next)->setChecked(true);
            Button(next)->setFocus(Qt::TabFocusReason);
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CDlgSegSel::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && event->modifiers() == Qt::NoModifier) {
        for (int k = 0; k < kSectionCount; ++k) {
            if (!Button(k)->isChecked() || !Button(k)->isEnabled()) continue;
            Choose(k);
            return;
        }
    }
    QDialog::keyPressEvent(event);
}
