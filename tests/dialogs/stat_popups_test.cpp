// The analysis popups and the test-parameter dialog on generated piles:
// popup sizes from the shown sections, the critical-value popup's boxes and
// typed Vc(j) (manual values, the whole-pile mean, the last section kept,
// Enter), no settings written on closing, and the read-only parameter
// dialog. Pictures for the README when VELTOR_SHOT_DIR is set.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "analysis/algorithm.h"
#include "dialogs/dialog_view_dlg.h"
#include "dialogs/dialog_view_dlg_mid.h"
#include "dialogs/parameter_dialog.h"
#include "dialogs/screen_fit.h"
#include "dialogs/stat_picture_view.h"
#include "document/settings_file.h"
#include "platform/messages.h"
#include "support/pile_document.h"
#include "support/recording_port.h"
#include "support_gui/input_method.h"
#include "views/section_map.h"

namespace {

// Runs the analysis popups and the parameter dialog on piles built in memory. Load comes first in
// a test: it fills the document, attaches the recording port and clears the modified flag. A test
// then opens a dialog on that shared document, types or clicks, and compares the widgets with the
// document and with what the port recorded. The whole-pile mean is worked out again here from the
// document, so it follows manual values and boxes changed through a popup.
class StatPopups : public testing::Test {
protected:
    // The modified flag is cleared last, so a later IsModified() tells of the dialog's changes and
    // not of the loading.
    void Load(int tubes, int standard = 2) {
        testpile::PileSpec spec = testpile::ZonedPileSpec(12.0f, 0.03f);
        spec.tubeCount = tubes;
        pile = testpile::BuildPile(spec);
        testpile::LoadIntoDocument(doc, *pile, standard);
        doc.SetPort(port);
        doc.SetModifiedFlag(false);
    }
    // Gives a value the form the popup's fields have, so that the tests compare texts and no
    // rounding tolerance is needed.
    static std::string ThreeDecimals(double value) {
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", value);
        return text;
    }
    // Sends real keys, so the field passes through the empty text and then through every prefix of
    // the new one, as it does for a user. With an empty text only Delete is sent, which leaves the
    // field empty.
    static void Type(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // Does nothing unless the variable is set. It names a folder that must already exist, as
    // saving a picture creates none.
    static void Shoot(QWidget& widget, const char* name) {
        if (const char* shots = std::getenv("VELTOR_SHOT_DIR"))
            widget.grab().save(
                QDir(QString::fromLocal8Bit(shots)).filePath(QString::fromLatin1(name)));
    }
    // The whole-pile mean as the standards 2 and 7 take it: the manual value
    // of a section where it has one, else the standard's Vc(j).
    double ExpectedWholePile() {
        double sum = 0;
        int n = 0;
        for (int i = 0; i < kSectionCount; ++i) {
            const CSamList& s = *doc.m_pSections[i];
            // State 1 marks a section that counts in the mean; clearing its box in the
            // critical-value popup sets 0.
            if (!s.m_bHasData || s.m_nReadOutputState != 1) continue;
            const CurveRangeEntry& e = doc.m_header.m_velRange[i];
            sum += e.m_bManual ? e.m_fCritical : doc.m_pAlgorithm->m_fVcj[i];
            ++n;
        }
        // Needs at least one counted section, or this is 0/0. With Vc 4.0 and 4.2 and a manual 3.1
        // the mean is 11.3 / 3 = 3.767.
        return sum / n;
    }

    // Declared before the document that is given it, so it is destroyed after it.
    RecordingPort port;
    CVeltorDoc doc{DocumentRole::Private};
    std::unique_ptr<testpile::BuiltPile> pile;
};

}  // namespace

TEST_F(StatPopups, AllSectionsPopupSize) {
    Load(5);  // ten sections
    struct Case {
        int shown, setting, width;
    };
    // Setting 0 gives the same width as 3. With two sections shown the width follows their number:
    // 2 * 125 + 48 = 298.
    for (const Case c :
         {Case{7, 3, 753}, Case{7, 5, 848}, Case{7, 0, 753}, Case{2, 1, 2 * 125 + 48}}) {
        SCOPED_TRACE(testing::Message() << c.shown << " shown, setting " << c.setting);
        for (int i = 0; i < kSectionCount; ++i) doc.m_pSections[i]->m_bShown = i < c.shown;
        doc.m_printSetup.sectionsPerPage = c.setting;
        CDialogViewDlg dialog(doc);
        // The tables keep their size; the popup takes it as far as the
        // screen allows (the test's 1366 x 768 screen does not) and they
        // scroll inside.
        EXPECT_EQ(dialog.size(), BoundedByScreen(dialog, QSize(c.width, 716)));
        // Makes sure the screen really was the limit here; otherwise the size check above would
        // not exercise the bounding.
        EXPECT_LT(dialog.height(), 716);
        // The inner view is not cut to the screen: a popup meant to be 753 x 716 holds a view of
        // 713 x 636.
        EXPECT_EQ(dialog.View()->size(), QSize(c.width - 40, 716 - 80));
        EXPECT_FALSE(dialog.View()->Picture().isNull());
    }
    doc.m_nCurSection = -1;  // no file: the template's size, no picture
    CDialogViewDlg empty(doc);
    EXPECT_TRUE(empty.View()->Picture().isNull());
}

TEST_F(StatPopups, AllSectionsPopupShowsTheDocumentAsItIsNow) {
    Load(4);
    CDialogViewDlg dialog(doc);
    const QImage before = dialog.View()->Picture();
    // Four tubes make 4 * 3 / 2 = 6 sections, and slot 5 is one of them. The dialog is not told of
    // the change, so the picture asked for next has to come from the document as it is then.
    doc.m_pSections[5]->m_bShown = false;
    EXPECT_NE(dialog.View()->Picture(), before);
    dialog.show();
    QApplication::processEvents();
    Shoot(dialog, "all-sections-popup.png");
}

TEST_F(StatPopups, CriticalPopupColumnsAndWholePileValue) {
    Load(3);
    CDialogViewDlgMid dialog(doc);
    dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(dialog.size(), QSize(474, 499));
    EXPECT_EQ(dialog.View()->geometry(), QRect(20, 20, 434, 269));
    // Centred by whole-number division: 409 / 2 gives 204 for a button 65 wide.
    EXPECT_EQ(dialog.OkButton()->x(), (474 - 65) / 2);
    for (int j = 0; j < kSectionCount; ++j) {
        // Three tubes give three sections, so the columns from the fourth on are hidden.
        // isVisible() is true only once the dialog itself is shown.
        EXPECT_EQ(dialog.VcEdit(j)->isVisible(), j < 3) << j;
        EXPECT_EQ(dialog.SectionBox(j)->isVisible(), j < 3) << j;
    }
    EXPECT_EQ(dialog.VcEdit(1)->x() - dialog.VcEdit(0)->x(), 100);
    EXPECT_EQ(dialog.SectionBox(2)->x() - dialog.SectionBox(1)->x(), 100);
    for (int j = 0; j < 3; ++j) {
        EXPECT_TRUE(dialog.SectionBox(j)->isChecked());
        EXPECT_EQ(dialog.VcEdit(j)->text().toStdString(),
                  ThreeDecimals(doc.m_pAlgorithm->m_fVcj[j]));
    }
    EXPECT_EQ(dialog.WholePileEdit()->text().toStdString(), ThreeDecimals(ExpectedWholePile()));
    EXPECT_TRUE(dialog.WholePileEdit()->isReadOnly());
    Shoot(dialog, "critical-value-popup.png");
}

TEST_F(StatPopups, TypedVcBecomesManualUnlessItIsTheComputedOne) {
    Load(3);
    CDialogViewDlgMid dialog(doc);
    dialog.show();
    // A reference into the document, so the checks below see each change as the typing makes it.
    const CurveRangeEntry& entry = doc.m_header.m_velRange[1];
    // Kept as the rounded text, since that is all a user can type back: a Vc of 4.1234 shows as
    // 4.123, and typing 4.123 has to count as the computed value.
    const std::string computed = ThreeDecimals(doc.m_pAlgorithm->m_fVcj[1]);

    Type(dialog.VcEdit(1), QStringLiteral("3.100"));
    EXPECT_TRUE(entry.m_bManual);
    EXPECT_FLOAT_EQ(entry.m_fCritical, 3.1f);
    EXPECT_EQ(dialog.WholePileEdit()->text().toStdString(), ThreeDecimals(ExpectedWholePile()));
    EXPECT_TRUE(doc.IsModified());
    // The change has to ask for the output view to be redrawn while the popup is still open.
    EXPECT_NE(std::find(port.viewCalls.begin(), port.viewCalls.end(), "invalidateOutputView"),
              port.viewCalls.end());

    Type(dialog.VcEdit(1), QString::fromStdString(computed));
    EXPECT_FALSE(entry.m_bManual);
    EXPECT_EQ(dialog.WholePileEdit()->text().toStdString(), ThreeDecimals(ExpectedWholePile()));
    EXPECT_EQ(dialog.VcEdit(1)->text().toStdString(), computed);  // typing is not disturbed
}

TEST_F(StatPopups, BoxesChooseTheSectionsOfTheWholePileValueAndOneStays) {
    Load(3);
    CDialogViewDlgMid dialog(doc);
    dialog.show();
    // Sets section 0 well apart from the others. With nearly equal values the mean could read the
    // same to three decimals without it, and the comparison below would prove nothing.
    Type(dialog.VcEdit(0), QStringLiteral("2.000"));  // pulls the mean down
    const std::string withAll = dialog.WholePileEdit()->text().toStdString();

    QTest::mouseClick(dialog.SectionBox(0), Qt::LeftButton);
    EXPECT_EQ(doc.m_pSections[0]->m_nReadOutputState, 0);
    EXPECT_FALSE(dialog.VcEdit(0)->isEnabled());
    EXPECT_NE(dialog.WholePileEdit()->text().toStdString(), withAll);
    EXPECT_EQ(dialog.WholePileEdit()->text().toStdString(), ThreeDecimals(ExpectedWholePile()));
    QTest::mouseClick(dialog.SectionBox(1), Qt::LeftButton);
    // Sections 0 and 1 are out by now, so this click would leave the mean without a section. The
    // box is ticked again, the state stays 1 and one message says why.
    QTest::mouseClick(dialog.SectionBox(2), Qt::LeftButton);  // the last one
    EXPECT_TRUE(dialog.SectionBox(2)->isChecked());
    EXPECT_EQ(doc.m_pSections[2]->m_nReadOutputState, 1);
    EXPECT_EQ(port.messages, std::vector<std::string>{std::string(msg::kKeepOneSection)});

    QTest::mouseClick(dialog.SectionBox(0), Qt::LeftButton);  // back in
    EXPECT_EQ(doc.m_pSections[0]->m_nReadOutputState, 1);
    EXPECT_TRUE(dialog.VcEdit(0)->isEnabled());
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(StatPopups, EnterConfirmsTheCriticalPopupFromAnEntry) {
    Load(3);
    CDialogViewDlgMid dialog(doc);
    dialog.show();
    QTest::keyClick(dialog.VcEdit(0), Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    // Accepted tells a confirmation by Enter from a dialog that was merely closed.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(StatPopups, ClosingThePopupsWritesNoSettings) {
    Load(3);
    const std::filesystem::path path = SettingsFilePath();
    ASSERT_FALSE(path.empty());
    {
        // The text is no settings content, so a write by either popup would show. The block closes
        // the stream, which puts the bytes on disk before the popups open.
        std::ofstream out(path, std::ios::binary);
        out << "settings saved since";
    }
    {
        // Held in a block so that the destructors have run too before the file is read. One popup
        // is left by reject() and the other by OK, which covers both ways out.
        auto all = std::make_unique<CDialogViewDlg>(doc);
        all->show();
        all->reject();
        auto mid = std::make_unique<CDialogViewDlgMid>(doc);
        mid->show();
        QTest::mouseClick(mid->OkButton(), Qt::LeftButton);
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str(), "settings saved since");
}

TEST_F(StatPopups, ParameterDialogWithoutFileIsEmpty) {
    Load(3);
    // The pile stays loaded, so the empty fields follow from the current section alone.
    doc.m_nCurSection = -1;
    Parameter dialog(doc);
    for (int i = 0; i < Parameter::kFieldCount; ++i) EXPECT_TRUE(dialog.Field(i)->text().isEmpty());
    for (int c = 0; c < Parameter::kTableColumns; ++c) {
        EXPECT_TRUE(dialog.Cell(0, c)->text().isEmpty());
        EXPECT_TRUE(dialog.Cell(0, c)->isEnabled());
    }
}

TEST_F(StatPopups, ParameterDialogOfAThreeTubePile) {
    Load(3);
    doc.m_header.m_fPointSpacing = 0.7f;  // 699.99994 mm in single precision
    doc.m_header.m_strSite = "试验项目";
    Parameter dialog(doc);
    EXPECT_EQ(dialog.Field(0)->text(), QStringLiteral("试验项目"));
    // The spacing has to be rounded to whole millimetres; cutting off the decimals would show 699.
    EXPECT_EQ(dialog.Field(6)->text(), QStringLiteral("700"));
    EXPECT_EQ(dialog.Field(7)->text(), QStringLiteral("3"));
    const QString length = QString::asprintf("%.2f", doc.m_header.m_fPileLength);
    for (int c = 0; c < Parameter::kTableColumns; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(dialog.Cell(1, c)->text(), c < 3 ? length : QString());
        for (int r = 0; r < Parameter::kTableRows; ++r)
            EXPECT_EQ(dialog.Cell(r, c)->isEnabled(), c < 3);
    }
    // The second column is the section between tubes 1 and 3.
    EXPECT_EQ(dialog.Cell(0, 1)->text(), QStringLiteral("1——3"));
    EXPECT_EQ(dialog.Map()->State().tubeCount, 3);
    EXPECT_EQ(dialog.Map()->State().mode, -1);  // straight sections: the plan

    // Typing changes nothing.
    dialog.show();
    const QString pileNo = dialog.Field(3)->text();
    dialog.Field(3)->setFocus();
    // Two digits and one Backspace cannot cancel out: a field that took keys would keep one 9, and
    // one that took only Backspace would lose a character.
    QTest::keyClicks(dialog.Field(3), QStringLiteral("99"));
    QTest::keyClick(dialog.Field(3), Qt::Key_Backspace);
    EXPECT_EQ(dialog.Field(3)->text(), pileNo);
    QTest::keyClicks(dialog.Cell(4, 0), QStringLiteral("7"));
    EXPECT_EQ(dialog.Cell(4, 0)->text(), QString::number(int(doc.m_pSections[0]->m_fGain)));
    QApplication::processEvents();
    Shoot(dialog, "test-parameters-dialog.png");
}

TEST_F(StatPopups, ParameterDialogOfAFourTubeCtPileShowsItsStraightSections) {
    Load(4);
    doc.m_header.m_strModel = "TKZ-MWCT";
    // The six sections of this model lie in slots with gaps between them, and the table has to
    // pack them into columns 0 to 5.
    doc.m_header.m_vParallelSections = {0, 2, 4, 7, 9, 13};
    // Every slot is cleared first, or slots filled by Load, such as 1, would add columns of their
    // own.
    for (int i = 0; i < kSectionCount; ++i) doc.m_pSections[i]->m_bHasData = false;
    for (int slot : doc.m_header.m_vParallelSections) doc.m_pSections[slot]->m_bHasData = true;
    Parameter dialog(doc);
    for (int c = 0; c < Parameter::kTableColumns; ++c) {
        EXPECT_EQ(dialog.Cell(0, c)->text().isEmpty(), c >= 6) << c;
        EXPECT_EQ(dialog.Cell(8, c)->isEnabled(), c < 6) << c;
    }
}

// Each Vc(j) applies at every key: "1,2,3" has made the section's Vc 1.2 on
// its way. 确定 refuses the text, and the value before the typing comes
// back in the field, the whole-pile Vc, the popup opened again and the
// result file read again; Esc puts it back without a word.
TEST_F(StatPopups, ARefusedVcGivesBackTheValueBeforeTheTyping) {
    Load(3);
    // A copy, unlike a reference, keeps the state before the typing for the comparisons below.
    const CurveRangeEntry entry = doc.m_header.m_velRange[1];
    std::string computed, whole;
    {
        CDialogViewDlgMid dialog(doc);
        computed = dialog.VcEdit(1)->text().toStdString();
        whole = dialog.WholePileEdit()->text().toStdString();
    }
    const struct {
        const char* typed;
        std::string_view message;
    } texts[] = {{"1,2,3", msg::kEnterNumber},
                 {"abc", msg::kEnterNumber},
                 {"1.234,5", msg::kEnterNumber},
                 {"", msg::kEnterNumber},
                 {"1e-400", msg::kTypedNumberOutOfRange}};
    for (const auto& t : texts) {
        SCOPED_TRACE(t.typed);
        CDialogViewDlgMid dialog(doc);
        dialog.show();
        Type(dialog.VcEdit(1), QString::fromLatin1(t.typed));
        // Messages raised by the typing itself are dropped, so the one compared is the answer to
        // OK.
        port.messages.clear();
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(port.messages, std::vector<std::string>{std::string(t.message)});
        EXPECT_EQ(dialog.VcEdit(1)->text().toStdString(), computed);
        EXPECT_EQ(dialog.WholePileEdit()->text().toStdString(), whole);
        EXPECT_EQ(doc.m_header.m_velRange[1].m_bManual, entry.m_bManual);
        // The whole text is selected, so the next key replaces it.
        EXPECT_EQ(dialog.VcEdit(1)->selectedText(), dialog.VcEdit(1)->text());
        // Typed again and left with Esc: back without a word.
        Type(dialog.VcEdit(1), QString::fromLatin1(t.typed));
        port.messages.clear();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_TRUE(port.messages.empty());
        EXPECT_EQ(doc.m_header.m_velRange[1].m_bManual, entry.m_bManual);
        // A new popup reads the document afresh, which shows that the value came back there and
        // not just in the closed popup's field.
        CDialogViewDlgMid again(doc);
        EXPECT_EQ(again.WholePileEdit()->text().toStdString(), whole);
    }

    // The result file keeps the value before the typing.
    QTemporaryDir folder;
    const std::string result = folder.filePath(QStringLiteral("P.CHP")).toStdString();
    ASSERT_TRUE(doc.OnSaveDocument(result));
    // A port of its own keeps messages from reading the file apart from those of the first
    // document.
    RecordingPort quiet;
    CVeltorDoc reread(DocumentRole::Private);
    reread.SetPort(quiet);
    ASSERT_TRUE(reread.OnOpenDocument(result));
    EXPECT_EQ(reread.m_header.m_velRange[1].m_bManual, entry.m_bManual);
    EXPECT_EQ(CDialogViewDlgMid(reread).WholePileEdit()->text().toStdString(), whole);

    // Full-width digits are the digits they are.
    CDialogViewDlgMid dialog(doc);
    dialog.show();
    // Committed as an input method does it, not as single keys. The three characters are the
    // full-width forms of 3, the point and 5, so the value taken is 3.5.
    commitFromInputMethod(dialog.VcEdit(1), QStringLiteral("\uFF13\uFF0E\uFF15"));
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(doc.m_header.m_velRange[1].m_bManual);
    EXPECT_FLOAT_EQ(doc.m_header.m_velRange[1].m_fCritical, 3.5f);
}
