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
        m_buttons[static_cast<std::size_t>(k)] = button;
    }
    // A click on any button chooses its section and closes the dialog.
    connect(group, &QButtonGroup::idClicked, this, [this](int k) { Choose(k); });
}

void CDlgSegSel::Choose(int slot) {
    m_nChosen = slot;
    m_strName = Button(slot)->text();
    accept();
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
