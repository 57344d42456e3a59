// The section choice: its buttons for CT and cross-hole piles, the current
// section checked, a click that chooses and closes, and the keys.
#include "dialogs/dlg_seg_sel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGridLayout>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTest>
#include <vector>

#include "document/veltor_doc.h"
#include "support/pile_builder.h"

namespace {

// Load fills the document with a small built pile, and each test then constructs the dialog on it.
// Changes to the header, the sections or the current section are made before that construction,
// since the buttons are checked right after it.
class SegSelTest : public testing::Test {
protected:
    void Load(int tubes, bool ct) {
        testpile::PileSpec spec;
        spec.tubeCount = tubes;
        spec.pileLength = 2.0f;
        spec.samples = 128;
        // A CT pile gets one pair for each section slot. They are all the same two tubes, as these
        // tests look at the buttons and not at the data behind them.
        if (ct) {
            spec.pairs.clear();
            for (int slot = 0; slot < kSectionCount; ++slot) spec.pairs.push_back({0, 1});
        }
        auto pile = testpile::BuildPile(spec);
        doc.m_header = pile->header;
        for (int i = 0; i < kSectionCount; ++i)
            *doc.m_pSections[static_cast<std::size_t>(i)] =
                pile->sections[static_cast<std::size_t>(i)];
        // Has to follow the header assignment above, which would otherwise overwrite the model.
        if (ct) doc.m_header.m_strModel = "TKZ-MWCT";
        doc.m_nCurSection = 0;
    }
    // Gives the cell as x = column and y = row, both counted from 0, so QPoint(2, 0) is the third
    // column of the first row. A button outside the grid leaves both at -1.
    static QPoint Place(const CDlgSegSel& dialog, const QRadioButton* button) {
        auto* grid = static_cast<QGridLayout*>(dialog.layout());
        int row = -1, column = -1, rows = 0, columns = 0;
        grid->getItemPosition(grid->indexOf(button), &row, &column, &rows, &columns);
        return {column, row};
    }

    CVeltorDoc doc{DocumentRole::Private};
};

}  // namespace

TEST_F(SegSelTest, CtPileShowsEveryAliasAndChecksTheCurrentSlot) {
    Load(4, true);
    doc.m_header.m_strSecAlias[0][6] = "2-1X";
    doc.m_nCurSection = 6;
    // A section that is not shown keeps its button in place but disabled, so slot 17 passes the
    // loop below and fails isEnabled at the end.
    doc.m_pSections[17]->m_bShown = false;
    CDlgSegSel dialog(doc);
    // isHidden is asked because the dialog is never shown in this test; isVisible would be false
    // for each button.
    for (int k = 0; k < kSectionCount; ++k) EXPECT_FALSE(dialog.Button(k)->isHidden()) << k;
    EXPECT_TRUE(dialog.Button(6)->isChecked());
    EXPECT_EQ(dialog.Button(6)->text(), QStringLiteral("2-1X"));
    EXPECT_EQ(Place(dialog, dialog.Button(6)), QPoint(2, 0));   // the right button of row 1
    EXPECT_EQ(Place(dialog, dialog.Button(15)), QPoint(2, 2));  // "4-1X"
    EXPECT_EQ(Place(dialog, dialog.Button(13)), QPoint(0, 5));  // "3-4P"
    EXPECT_FALSE(dialog.Button(17)->isEnabled());
}

TEST_F(SegSelTest, CrossHolePileShowsItsTubePairs) {
    Load(4, false);
    CDlgSegSel dialog(doc);
    QStringList shown;
    // Four tubes make 4 * 3 / 2 = 6 pairs. Walking the slots in order checks their sequence as
    // well as which ones are left visible.
    for (int k = 0; k < kSectionCount; ++k)
        if (!dialog.Button(k)->isHidden()) shown << dialog.Button(k)->text();
    EXPECT_EQ(shown, (QStringList{"1-2", "1-3", "1-4", "2-3", "2-4", "3-4"}));
    EXPECT_TRUE(dialog.Button(0)->isChecked());
}

TEST_F(SegSelTest, AClickChoosesAndCloses) {
    Load(3, false);
    CDlgSegSel dialog(doc);
    dialog.show();
    QRadioButton* button = dialog.Button(2);
    // Near the left edge, on the radio button's mark; the middle of a wide button may lie outside
    // the area that takes clicks.
    const QPoint at(5, button->height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, button->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, button->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(button, &release);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.ChosenSection(), 2);
    EXPECT_EQ(dialog.GetSectionName(), QStringLiteral("2-3"));
    // The dialog only reports the choice, so a caller that ignores ChosenSection() stays on the
    // old section.
    EXPECT_EQ(doc.m_nCurSection, 0);  // the caller makes it current
}

// The keyboard starts on the current section: Enter or Space chooses it, the
// arrows move the check through the grid (past hidden slots, never out of
// it) without choosing, Esc chooses nothing. Keys come through the window
// system to the focused button.
TEST_F(SegSelTest, KeysStartFromTheCurrentSection) {
    Load(4, false);         // 1-2 1-3 / 1-4 2-3 / 2-4 3-4
    doc.m_nCurSection = 3;  // "2-3", middle row, right
    // From slot 3, Up goes to slot 1 in the same column and Left to slot 2. The first Down reaches
    // slot 5 and the second stays there, as the slots below are hidden; Right has no neighbour and
    // stays on 3.
    const struct {
        const char* label;
        std::vector<Qt::Key> keys;
        int chosen;  // -1: the dialog was cancelled
    } cases[] = {
        {"enter", {Qt::Key_Return}, 3},
        {"space", {Qt::Key_Space}, 3},
        {"up", {Qt::Key_Up, Qt::Key_Return}, 1},
        {"left", {Qt::Key_Left, Qt::Key_Space}, 2},
        {"down twice", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, 5},
        {"right stays", {Qt::Key_Right, Qt::Key_Return}, 3},
        {"escape", {Qt::Key_Down, Qt::Key_Escape}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A new dialog for each row starts on slot 3 again, because choosing does not change the
        // document's current section.
        CDlgSegSel dialog(doc);
        dialog.show();
        dialog.activateWindow();
        // focusWidget() is only meaningful once the window is active, so the focus check and the
        // keys wait for that.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        EXPECT_EQ(QApplication::focusWidget(), dialog.Button(3));
        for (size_t i = 0; i < c.keys.size(); ++i) {
            if (i + 1 < c.keys.size()) {
                ASSERT_TRUE(dialog.isVisible()) << "an arrow chose";
            }
            QTest::keyClick(dialog.windowHandle(), c.keys[i]);
        }
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), c.chosen >= 0 ? QDialog::Accepted : QDialog::Rejected);
        // In the escape row the check has already moved to another button, yet -1 is reported: a
        // moved check is not a choice.
        EXPECT_EQ(dialog.ChosenSection(), c.chosen);
        // There is no button at -1, so the name is compared only after a choice.
        if (c.chosen >= 0) {
            EXPECT_EQ(dialog.GetSectionName(), dialog.Button(c.chosen)->text());
        }
    }
}
