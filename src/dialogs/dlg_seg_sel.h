#pragma once
// The section choice "剖面": one radio button per section slot in a grid of
// six tube pairs (rows) by straight, forward oblique and reverse oblique
// section (columns); clicking one chooses it and closes the dialog. The
// keyboard starts on the current section: the arrows move the check through
// the grid, Enter or Space chooses.
#include <QDialog>
#include <array>

#include "model/sam_list.h"

class CVeltorDoc;
class QRadioButton;

// Row and column of each slot's button.
struct SlotPlace {
    int row, column;
};
extern const std::array<SlotPlace, kSectionCount> kSectionSlotPlaces;

class CDlgSegSel : public QDialog {
    Q_OBJECT
public:
    // Buttons from the document's offer (SectionChoices), the current
    // section's checked.
    explicit CDlgSegSel(const CVeltorDoc& doc, QWidget* parent = nullptr);

    // The slot clicked, or -1 while none was.
    int ChosenSection() const { return m_nChosen; }
    // Caption of the button clicked.
    QString GetSectionName() const { return m_strName; }
    QRadioButton* Button(int slot) const { return m_buttons.at(static_cast<std::size_t>(slot)); }

protected:
    // Enter chooses the checked section.
    void keyPressEvent(QKeyEvent* event) override;
    // The arrows on a button move the check (see the class comment).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Choose(int slot);
    // The first shown, enabled slot from `slot` in the direction of an
    // arrow key, in the grid; -1 when there is none.
    int Neighbour(int slot, int key) const;

    std::array<QRadioButton*, kSectionCount> m_buttons{};
    int m_nChosen = -1;
    QString m_strName;
};
