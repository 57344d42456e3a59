// The head editor: the cells at opening, choosing and typing captions, the
// refusals, OK into the head of print mode 5, and saving, editing and
// deleting named heads (each written to "seldefhead.dat" at once).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "document/veltor_doc.h"
#include "drawing/qt_text.h"
#include "files/self_define_head_file.h"
#include "platform/messages.h"
#include "print/dlg_sel_def_name.h"
#include "print/dlg_select_head.h"
#include "print/dlg_table_head_custom.h"
#include "print/modal.h"
#include "support/recording_port.h"

namespace {

// Drives the real dialog with simulated mouse and key input, then checks its widgets, the document
// and the heads file on disk. The fixture holds the document, the pile record that feeds the
// catalogue values, and a port that records messages and hands back prepared answers. Saved heads
// are put into the document before the editor is opened, because the editor is built from that
// state. A modal step needs its handler registered before the click that brings the modal up.
// Edits to a caption take effect when the focus leaves it, so the editor must be the active
// window.
constexpr HeadLayout kFirstRow = {{{1, 1, 1, 3}}};

// Cells are numbered from 0, row by row, three to a row. Control ids follow from that number, and
// the file on disk is shared by the tests, so it is removed both before and after each one.
class HeadEditor : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::remove(SelfDefineHeadFilePath());
        doc.SetPort(port);
        // These fields supply the catalogue values the tests expect: 800 reads as "800mm", the
        // tested length 19.8 as "19.80", and standard index 0 as an empty text.
        pile.m_fDiameter = 800.0f;
        pile.m_nStandard = 0;
        pile.m_strSite = "某大桥";
        pile.m_fTestedLength = 19.8f;
    }
    void TearDown() override { std::filesystem::remove(SelfDefineHeadFilePath()); }

    // A shown editor on the document and pile.
    std::unique_ptr<CDLGTableHeadCustom> open() {
        // The editor keeps working on the fixture's document and pile, so a test can check the
        // document directly after a click.
        auto editor = std::make_unique<CDLGTableHeadCustom>(doc, pile);
        editor->show();
        editor->activateWindow();
        // Focus changes only reach widgets of an active window; without this wait the tests that
        // commit a caption by leaving it could fail at random.
        EXPECT_TRUE(QTest::qWaitForWindowActive(editor.get()));
        return editor;
    }
    // The id ranges adjoin: values run from 2001 to 2012 and captions from 2013 to 2024 for the
    // twelve cells. Id 2025 is the one line edit shared by all cells for typing a caption.
    static QLabel* label(const QWidget& d, int n) { return Control<QLabel>(d, "label", 2013 + n); }
    static QLineEdit* value(const QWidget& d, int n) {
        return Control<QLineEdit>(d, "edit", 2001 + n);
    }
    static QCheckBox* tick(const QWidget& d, int n) {
        return Control<QCheckBox>(d, "check", 2030 + n);
    }
    static void press(const QWidget& d, int id) {
        QTest::mouseClick(Control<QPushButton>(d, "button", id), Qt::LeftButton);
    }
    // Clicks cell n's caption and, in the chooser, the cell (column, row).
    static void choose(const QWidget& d, int n, QPoint chooserCell) {
        // Registered before the click below, which opens the chooser. Column and row count from 1
        // on a grid of 100 by 40 pixel cells starting at (10, 10), and the click lands in a cell's
        // centre: {3, 5} gives x = 10 + 200 + 50 = 260 and y = 10 + 160 + 20 = 190.
        OnNextModal<CDlgSelectHead>([chooserCell](CDlgSelectHead& chooser) {
            QTest::mouseClick(&chooser, Qt::LeftButton, {},
                              QPoint(10 + (chooserCell.x() - 1) * 100 + 50,
                                     10 + (chooserCell.y() - 1) * 40 + 20));
        });
        QTest::mouseClick(label(d, n), Qt::LeftButton);
        // No window manager gives the editor back its activation here.
        const_cast<QWidget&>(d).activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(const_cast<QWidget*>(&d)));
    }
    // Saves the ticked cells under `name` through the name prompt.
    static void saveAs(const QWidget& d, const QString& name) {
        // The handler runs inside the prompt that button 100 opens, so it has to be in place
        // before the press. It captures the name by value and closes the prompt with its button 1.
        OnNextModal<CDlgSelDefName>([name](CDlgSelDefName& prompt) {
            TypeText(Control<QLineEdit>(prompt, "edit", 1327), name);
            QTest::mouseClick(Control<QPushButton>(prompt, "button", 1), Qt::LeftButton);
        });
        press(d, 100);
    }

    CVeltorDoc doc{DocumentRole::Private};
    RecordingPort port;
    PileHeaderRecord pile;
};

}  // namespace

TEST_F(HeadEditor, OpensWithTheCatalogueAllTicked) {
    const auto editor = open();
    for (int n = 0; n < kHeadCells; ++n) {
        EXPECT_EQ(toUtf8(label(*editor, n)->text()), kHeadCatalogueCaptions[size_t(n)]);
        EXPECT_TRUE(tick(*editor, n)->isChecked());
        EXPECT_FALSE(value(*editor, n)->isEnabled());  // catalogue values are fixed
    }
    EXPECT_EQ(value(*editor, 0)->text().toStdString(), "某大桥");
    EXPECT_EQ(value(*editor, 3)->text().toStdString(), "800mm");  // "桩径"
    EXPECT_EQ(value(*editor, 7)->text().toStdString(), "");       // "检测标准" of index 0
    // With no saved heads there is nothing to pick or delete, so the combo and button 1328 stay
    // hidden; the caption edit shows only while a caption is being typed.
    EXPECT_TRUE(Control<QComboBox>(*editor, "combo", 1162)->isHidden());
    EXPECT_TRUE(Control<QPushButton>(*editor, "button", 1328)->isHidden());
    EXPECT_TRUE(Control<QLineEdit>(*editor, "edit", 2025)->isHidden());
}

TEST_F(HeadEditor, NoTickedCellIsRefusedByOkAndSave) {
    const auto editor = open();
    // Every cell opens ticked, so one click on each clears them all.
    for (int n = 0; n < kHeadCells; ++n) ClickOn(tick(*editor, n));
    EXPECT_FALSE(label(*editor, 4)->isEnabled());
    // A layout row holds three tick flags and then the number of ticks in that row, so an empty
    // row is all zeros.
    EXPECT_EQ(editor->Layout()[1], (std::array<int, 4>{0, 0, 0, 0}));
    press(*editor, 1);
    press(*editor, 100);
    // One message from each press. The save is refused before its name prompt, for which no
    // handler is registered here.
    EXPECT_EQ(port.messages, (std::vector<std::string>(2, std::string(msg::kHeadTooFewCells))));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(doc.m_savedHeads.empty());
}

TEST_F(HeadEditor, ChosenAndTypedCaptions) {
    const auto editor = open();
    choose(*editor, 0, {3, 5});  // "检测长度"
    EXPECT_EQ(label(*editor, 0)->text().toStdString(), "检测长度");
    EXPECT_EQ(value(*editor, 0)->text().toStdString(), "19.80");
    EXPECT_FALSE(value(*editor, 0)->isEnabled());

    // "自定义": the caption is typed over its label and the value is free.
    choose(*editor, 1, {2, 6});
    QLineEdit* caption = Control<QLineEdit>(*editor, "edit", 2025);
    ASSERT_TRUE(caption->isVisible());
    EXPECT_TRUE(label(*editor, 1)->isHidden());
    EXPECT_EQ(caption->geometry().topLeft(), label(*editor, 1)->geometry().topLeft());
    EXPECT_TRUE(value(*editor, 1)->isEnabled());
    caption->selectAll();
    TypeText(caption, QStringLiteral("监理;单:位"));       // ';' and ':' cannot be typed
    // Clicking another enabled field takes the focus away, and that commits the caption.
    QTest::mouseClick(value(*editor, 1), Qt::LeftButton);  // the focus leaves
    EXPECT_TRUE(caption->isHidden());
    EXPECT_EQ(label(*editor, 1)->text().toStdString(), "监理单位");
    EXPECT_TRUE(value(*editor, 1)->isEnabled());

    // "修改表头" to a catalogue caption takes its value.
    choose(*editor, 2, {1, 6});
    EXPECT_FALSE(value(*editor, 2)->isEnabled());
    caption->selectAll();
    TypeText(caption, QStringLiteral("桩径"));
    // The click goes to cell 1's value because cell 2's own is disabled and could not take the
    // focus.
    QTest::mouseClick(value(*editor, 1), Qt::LeftButton);
    EXPECT_EQ(value(*editor, 2)->text().toStdString(), "800mm");
    EXPECT_FALSE(value(*editor, 2)->isEnabled());

    // Esc in the chooser changes nothing.
    OnNextModal<CDlgSelectHead>(
        [](CDlgSelectHead& chooser) { QTest::keyClick(&chooser, Qt::Key_Escape); });
    QTest::mouseClick(label(*editor, 5), Qt::LeftButton);
    EXPECT_EQ(label(*editor, 5)->text().toStdString(), "检测日期");
}

TEST_F(HeadEditor, EmptyTypedCaptionIsRefused) {
    const auto editor = open();
    choose(*editor, 4, {1, 6});
    QLineEdit* caption = Control<QLineEdit>(*editor, "edit", 2025);
    caption->selectAll();
    // The whole caption is selected, so Delete leaves it empty and the next loss of focus must be
    // refused.
    QTest::keyClick(caption, Qt::Key_Delete);
    ClickOn(tick(*editor, 11));  // the focus leaves
    EXPECT_EQ(port.messages, std::vector<std::string>{std::string(msg::kHeadCaptionEmpty)});
    EXPECT_EQ(port.captions, std::vector<std::string>{std::string(msg::kErrorCaption)});
    EXPECT_TRUE(caption->isVisible());
    EXPECT_TRUE(caption->hasFocus());
}

TEST_F(HeadEditor, OkMakesTheHeadOfModeFiveAfterTheDuplicateQuestion) {
    const auto editor = open();
    choose(*editor, 1, {3, 1});  // a second "桩号"
    // The answers are used in order, one for each press of OK: Cancel keeps the editor open and
    // the document untouched, and Ok lets the second press through.
    port.answers = {PortAnswer::Cancel, PortAnswer::Ok};
    press(*editor, 1);
    // Checked between the presses, while just the first question has been asked.
    EXPECT_EQ(port.questions, std::vector<std::string>{std::string(msg::kHeadDuplicate)});
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(doc.m_editCaptions.empty());

    ClickOn(tick(*editor, 11));
    press(*editor, 1);
    EXPECT_EQ(editor->result(), QDialog::Accepted);
    ASSERT_EQ(doc.m_editCaptions.size(), 12u);
    EXPECT_EQ(doc.m_editCaptions[1], "桩号");
    EXPECT_EQ(doc.m_editCaptions[11], "桩型");  // unticked cells keep their texts
    EXPECT_EQ(doc.m_editValues[3], "800mm");
    // Row 3 covers cells 9 to 11. With cell 11 unticked its flags are 1, 1, 0 and its count is 2.
    EXPECT_EQ(doc.m_editLayout[3], (std::array<int, 4>{1, 1, 0, 2}));

    // The next opening shows that head.
    const auto again = open();
    EXPECT_EQ(label(*again, 1)->text().toStdString(), "桩号");
    EXPECT_FALSE(tick(*again, 11)->isChecked());
}

TEST_F(HeadEditor, SavingUnderAnExistingNameReplacesAndMovesTheHead) {
    doc.m_savedHeads = {{"甲", {"桩号"}, {"1"}, {{{1, 0, 0, 1}}}},
                        {"乙", {"桩径"}, {"2"}, {{{1, 0, 0, 1}}}}};
    const auto editor = open();
    EXPECT_EQ(Control<QComboBox>(*editor, "combo", 1162)->count(), 2);
    // Leaves cells 0 to 2 ticked, which is the single full row of kFirstRow; its remaining rows
    // are zero.
    for (int n = 3; n < kHeadCells; ++n) ClickOn(tick(*editor, n));
    saveAs(*editor, QStringLiteral("甲"));
    ASSERT_EQ(doc.m_savedHeads.size(), 2u);
    // The old head of that name is taken out and the new one added at the end, so the other head
    // moves to the front.
    EXPECT_EQ(doc.m_savedHeads[0].m_strName, "乙");
    // Unlike the head of mode 5, a saved head holds texts for the ticked cells alone, three here,
    // and the layout tells where they belong.
    const SelfDefineHead expected{
        "甲", {"工程名称", "检测单位", "桩号"}, {"某大桥", "***", "***"}, kFirstRow};
    EXPECT_EQ(doc.m_savedHeads[1], expected);
    EXPECT_EQ(LoadSelfDefineHeadFile(SelfDefineHeadFilePath()), doc.m_savedHeads);
    EXPECT_EQ(Control<QComboBox>(*editor, "combo", 1162)->currentText().toStdString(), "乙");
}

// An edited saved head is written at once, so the output form's reload keeps it.
TEST_F(HeadEditor, EditedSavedHeadIsWritten) {
    // The two texts are placed by the layout: the flag in row 0, column 1 is cell 1, and the one
    // in row 1, column 2 is cell 1 * 3 + 2 = 5.
    doc.m_savedHeads = {{"甲", {"桩长", "桩型"}, {"", ""}, {{{0, 1, 0, 1}, {0, 0, 1, 1}}}}};
    const auto editor = open();
    press(*editor, 1329);
    // The combo is locked while a head is being edited and is released by the save, so the choice
    // cannot change midway.
    EXPECT_FALSE(Control<QComboBox>(*editor, "combo", 1162)->isEnabled());
    EXPECT_EQ(label(*editor, 1)->text().toStdString(), "桩长");
    EXPECT_EQ(label(*editor, 5)->text().toStdString(), "桩型");
    EXPECT_FALSE(tick(*editor, 0)->isChecked());
    ClickOn(tick(*editor, 0));
    // During an edit this saves under the head's present name; no prompt handler is registered.
    press(*editor, 100);
    EXPECT_TRUE(Control<QComboBox>(*editor, "combo", 1162)->isEnabled());
    // The texts follow cell order, so newly ticked cell 0 goes in front of the two already there,
    // and row 0 changes from {0, 1, 0, 1} to {1, 1, 0, 2}.
    EXPECT_EQ(doc.m_savedHeads.at(0).m_captions,
              (std::vector<std::string>{"工程名称", "桩长", "桩型"}));
    EXPECT_EQ(doc.m_savedHeads.at(0).m_values, (std::vector<std::string>{"某大桥", "", ""}));
    EXPECT_EQ(doc.m_savedHeads.at(0).m_layout, (HeadLayout{{{1, 1, 0, 2}, {0, 0, 1, 1}}}));
    EXPECT_EQ(LoadSelfDefineHeadFile(SelfDefineHeadFilePath()), doc.m_savedHeads);
}

TEST_F(HeadEditor, DeletingTheLastHeadHidesTheCombo) {
    doc.m_savedHeads = {{"甲", {"桩号"}, {"1"}, {{{1, 0, 0, 1}}}}};
    const auto editor = open();
    press(*editor, 1328);
    EXPECT_TRUE(doc.m_savedHeads.empty());
    EXPECT_TRUE(Control<QComboBox>(*editor, "combo", 1162)->isHidden());
    EXPECT_TRUE(LoadSelfDefineHeadFile(SelfDefineHeadFilePath()).empty());
    // Deleting the last head writes an empty list and leaves the file in place. The existence
    // check matters because the empty load above does not by itself show that a file was written.
    EXPECT_TRUE(std::filesystem::exists(SelfDefineHeadFilePath()));
}

// A catalogue value holding ';' could not be read back: the save is refused.
TEST_F(HeadEditor, TextsTheFileCannotHoldAreRefused) {
    // The site is the value of cell 0, which is ticked at opening, so the forbidden character is
    // among the texts to be saved without any typing.
    pile.m_strSite = "一期;二期";
    const auto editor = open();
    press(*editor, 100);  // refused before the name prompt
    EXPECT_EQ(port.messages, std::vector<std::string>{std::string(msg::kHeadTextForbidden)});
    EXPECT_TRUE(doc.m_savedHeads.empty());
}
