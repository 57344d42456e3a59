#pragma once
// The section choice "剖面": one radio button per section slot in a grid of
// six tube pairs (rows) by straight, forward oblique and reverse oblique
// section (columns); clicking one chooses it and closes the dialog.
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
    // Enter chooses the checked section (the arrows move the check).
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Choose(int slot);

    std::array<QRadioButton*, kSectionCount> m_buttons{};
    int m_nChosen = -1;
    QString m_strName;
};
