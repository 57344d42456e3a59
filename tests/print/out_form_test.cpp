// The output form on generated piles: its fields from the header, the
// print modes, the standard list, the recent lists and the lock, the dates,
// the section rows of plain and CT piles with their boxes and spacings, the
// count of shown sections and "撤销缺陷点".
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "modal.h"
#include "platform/messages.h"
#include "print/dlg_table_head_custom.h"
#include "print/print_out_form.h"
#include "print/print_view.h"
#include "print_piles.h"
#include "support/recording_port.h"

namespace {

// The members are destroyed in reverse order of declaration: the form goes first, then the view it
// points to, then the pile and the document, and the ports last. The document keeps using the port
// it was given, so both ports must be declared before it. TearDown gives it the silent port back
// before any of this begins.
class OutFormTest : public testing::Test {
protected:
    void SetUp() override { doc.SetPort(port); }
    void TearDown() override { doc.SetPort(silent); }

    // Builds a new view and form on the document and fills the form, so header fields, saved heads
    // and defect values that a test wants shown must be set before this call. The events are run
    // at the end so that the showing and the layout are done before a test reads positions or
    // sends keys.
    CPrintOutForm& Form() {
        view = std::make_unique<CPrintView>(doc);
        form = std::make_unique<CPrintOutForm>(doc, view.get());
        form->OnInitialUpdate();
        form->resize(260, 900);
        form->show();
        QApplication::processEvents();
        return *form;
    }
    // The row number is not checked against the form's list; the tests keep to 0 to 17.
    CPrintOutForm::SectionRow& Row(int row) { return form->m_rows[static_cast<size_t>(row)]; }
    QStringList Items(QComboBox* combo) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
        return items;
    }
    // Qt emits activated for a user's choice but not for setCurrentIndex, so it is emitted by
    // hand. It also goes out when the index is already the current one, which lets a test make the
    // same choice twice.
    void Choose(QComboBox* combo, int index) {
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    // Typed key by key; the keys carry their text, Chinese included.
    static void Type(QWidget* target, const QString& text) {
        // The press has key code 0 and only its text counts, as no key code stands for a Chinese
        // character. The loop takes one UTF-16 unit at a time, so a character outside the basic
        // plane would arrive as two halves.
        for (const QChar character : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
            QApplication::sendEvent(target, &press);
        }
    }
    // Asks isHidden rather than isVisible, so the answer is about the row's own label and does not
    // depend on whether the windows around it are on screen. The rows come out in ascending order,
    // as the expected lists are written.
    std::vector<int> VisibleRows() {
        std::vector<int> rows;
        for (int row = 0; row < 18; ++row)
            if (!Row(row).name->isHidden()) rows.push_back(row);
        return rows;
    }

    DocumentPort silent;
    RecordingPort port;
    CVeltorDoc doc{DocumentRole::Private};
    std::unique_ptr<testpile::BuiltPile> pile;
    std::unique_ptr<CPrintView> view;
    std::unique_ptr<CPrintOutForm> form;
};

}  // namespace

TEST_F(OutFormTest, FieldsShowTheHeaderAndThePrintModes) {
    pile = printpiles::LoadThreeTube(doc, 7);
    PileHeaderRecord& header = doc.m_header;
    header.m_strSite = "滨江大桥";
    header.m_strPileNo = "P-12";
    header.m_fDiameter = 1200.0f;
    header.m_fTopElevation = 3.456f;
    header.m_strStrength = "c30";
    header.m_strIntegrity = "Ⅱ";
    // Two saved heads in seldefhead.dat: the form reads them again.
    doc.m_savedHeads.resize(2);
    doc.m_savedHeads[0].m_strName = "甲方表头";
    doc.m_savedHeads[1].m_strName = "乙方表头";
    for (SelfDefineHead& head : doc.m_savedHeads) {
        head.m_captions = {"工程名称"};
        head.m_values = {"滨江大桥"};
        head.m_layout = {{{1, 0, 0, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}};
    }
    ASSERT_TRUE(doc.SaveSelfDefineHeads());
    // With the heads gone from memory, the last two names in the mode list can come only from the
    // file just saved.
    doc.m_savedHeads.clear();
    // The list has indexes 0 to 7: six fixed modes and the two heads at 6 and 7. A stored mode
    // past its end falls back to 0 when the form is filled, and the document is corrected with it.
    doc.m_nPrintMode = 9;  // beyond 5 + 2 saved heads
    Form();
    EXPECT_EQ(form->TextBox(CPrintOutForm::Project)->currentText(), QStringLiteral("滨江大桥"));
    EXPECT_EQ(form->m_pileNo->text(), QStringLiteral("P-12"));
    EXPECT_EQ(form->m_diameter->text(), QStringLiteral("1200"));
    // Levels and lengths are shown with two decimals, so 3.456 reads 3.46, while the diameter
    // above has none.
    EXPECT_EQ(form->m_topLevel->text(), QStringLiteral("3.46"));
    EXPECT_EQ(form->m_intervalLength->text(), QStringLiteral("20.00"));
    EXPECT_EQ(form->m_strength->currentText(), QStringLiteral("C30"));  // case ignored
    EXPECT_EQ(form->m_integrity->currentText(), QStringLiteral("Ⅱ"));
    // Index and standard number are different things that happen to agree here: elsewhere index 0
    // gives standard 6 and index 9 gives standard 10.
    EXPECT_EQ(form->m_standard->currentIndex(), 7);  // standard 7
    EXPECT_EQ(form->m_strength->count(), 15);
    EXPECT_EQ(Items(form->m_printMode),
              (QStringList{"通版格式", "高铁格式", "四川公路格式", "甘肃岳衡格式", "岚汐交通格式",
                           "自定义模式", "甲方表头", "乙方表头"}));
    EXPECT_EQ(doc.m_nPrintMode, 0);
    // The button works in mode 5 alone: it is off here in mode 0, on at 5 and off again at 6, a
    // saved head.
    EXPECT_FALSE(form->m_customHead->isEnabled());
    Choose(form->m_printMode, 5);
    EXPECT_EQ(doc.m_nPrintMode, 5);
    EXPECT_TRUE(form->m_customHead->isEnabled());
    // "表头自定义" opens the head editor on the pile; Cancel keeps the head.
    doc.m_headCaptions = {"桩号"};
    bool opened = false;
    // The handler has to be in place before the click, because the editor runs modally inside it
    // and the click returns only once the editor is closed.
    OnNextModal<CDLGTableHeadCustom>([&opened](CDLGTableHeadCustom& editor) {
        opened = true;
        editor.reject();
    });
    form->m_customHead->click();
    EXPECT_TRUE(opened);
    EXPECT_EQ(doc.m_headCaptions, (std::vector<std::string>{"桩号"}));
    EXPECT_EQ(form->m_printMode->count(), 8);
    EXPECT_EQ(form->m_printMode->currentIndex(), 5);
    Choose(form->m_printMode, 6);
    EXPECT_FALSE(form->m_customHead->isEnabled());
    // The tested length: deepest minus shallowest analysed point with a wave.
    EXPECT_EQ(form->m_testedLength->text(), QStringLiteral("19.80"));
}

TEST_F(OutFormTest, TypedFieldsGoStraightIntoTheHeader) {
    pile = printpiles::LoadThreeTube(doc);
    Form();
    doc.SetModifiedFlag(false);
    QTest::keyClicks(form->m_pileNo, QStringLiteral("-B"));
    EXPECT_EQ(doc.m_header.m_strPileNo, "SYN-1-B");
    // Keys are added to what the field holds, as "-B" was to "SYN-1" above, so the old level has
    // to be cleared before the new one is typed.
    form->m_topLevel->clear();
    QTest::keyClicks(form->m_topLevel, QStringLiteral("12.5"));
    EXPECT_FLOAT_EQ(doc.m_header.m_fTopElevation, 12.5f);
    // Enter keeps the typed text as the pile-top setting (veltor.ini, not
    // the pile: nothing more to save with it).
    EXPECT_EQ(doc.m_strSetting1, "1");
    // The typing above may have set the flag. It is cleared here so that the check after Enter
    // speaks for Enter alone, and the later IsModified check for the texts typed after it.
    doc.SetModifiedFlag(false);
    QTest::keyClick(form->m_topLevel, Qt::Key_Return);
    EXPECT_EQ(doc.m_strSetting1, "12.5");
    EXPECT_FALSE(doc.IsModified());
    form->m_pileType->clear();
    Type(form->m_pileType, QStringLiteral("钻孔灌注桩"));
    EXPECT_EQ(doc.m_header.m_strPileType, "钻孔灌注桩");
    Type(form->TextBox(CPrintOutForm::Client)->lineEdit(), QStringLiteral("市政公司"));
    EXPECT_EQ(doc.m_header.m_strClient, "市政公司");
    EXPECT_TRUE(doc.IsModified());  // the result file stores these texts
    Choose(form->m_standard, 0);
    EXPECT_EQ(doc.m_header.m_nStandard, 6);
    Choose(form->m_standard, 9);
    EXPECT_EQ(doc.m_header.m_nStandard, 10);
    // The date goes into the header without leading zeros, so April 9 becomes "2021-4-9".
    form->m_testDate->setDate(QDate(2021, 4, 9));
    EXPECT_EQ(doc.m_header.m_strDate, "2021-4-9");
}

TEST_F(OutFormTest, HeaderDatesWrittenBackOnlyWhenTheyParse) {
    pile = printpiles::LoadThreeTube(doc);
    doc.m_header.m_strDate = "2009-01-01 10:00";
    doc.m_header.m_strPourDate = "浇筑后补录";
    Form();
    // The time of day is dropped and the date rewritten in the form's own style, so filling the
    // form alone already changes this header text.
    EXPECT_EQ(doc.m_header.m_strDate, "2009-1-1");
    EXPECT_EQ(form->m_testDate->date(), QDate(2009, 1, 1));
    EXPECT_EQ(doc.m_header.m_strPourDate, "浇筑后补录");  // kept, not today
    EXPECT_EQ(form->m_pourDate->date(), QDate::currentDate());
    // The year, month and day characters are accepted as well, and the refill turns them into the
    // dashed style.
    doc.m_header.m_strPourDate = "2009年3月5日";
    form->OnInitialUpdate();
    EXPECT_EQ(doc.m_header.m_strPourDate, "2009-3-5");
}

TEST_F(OutFormTest, RecentListsUpdatedOnLeavingAndTheLockCarriesTexts) {
    pile = printpiles::LoadThreeTube(doc);
    Form();
    int returned = 0;
    form->returnToMainMode = [&returned] { ++returned; };
    QComboBox* project = form->TextBox(CPrintOutForm::Project);
    project->setEditText(QStringLiteral("一号桥"));
    form->OnReturnToMain();
    // Leaving a second time with the same text calls the callback again but must not enter the
    // text twice; the count of 1 below checks that.
    form->OnReturnToMain();
    EXPECT_EQ(returned, 2);
    EXPECT_EQ(doc.m_recentTexts[0][0], "一号桥");
    EXPECT_EQ(std::count(doc.m_recentTexts[0].begin(), doc.m_recentTexts[0].end(), "一号桥"), 1);
    form->OnInitialUpdate();
    EXPECT_EQ(project->itemText(0), QStringLiteral("一号桥"));
    EXPECT_EQ(project->count(), 10);

    // Locked texts replace the next pile's header fields.
    form->TextBox(CPrintOutForm::TestUnit)->setEditText(QStringLiteral("检测中心"));
    form->m_lock->click();
    EXPECT_TRUE(doc.m_bHeadLocked);
    EXPECT_FALSE(project->isEnabled());
    EXPECT_EQ(doc.m_strPerson2, "检测中心");
    // Loading the pile again gives the document a fresh header, and the two texts set next differ
    // from the locked ones. The refill must then overwrite the header itself, not just the boxes.
    pile = printpiles::LoadThreeTube(doc);
    doc.m_header.m_strSite = "另一工程";
    doc.m_header.m_strUnit = "别的单位";
    form->OnInitialUpdate();
    EXPECT_EQ(doc.m_header.m_strSite, "一号桥");
    EXPECT_EQ(doc.m_header.m_strUnit, "检测中心");
    EXPECT_TRUE(form->m_lock->isChecked());
    form->m_lock->click();  // unlocked: the header's own texts come back
    EXPECT_FALSE(doc.m_bHeadLocked);
    EXPECT_TRUE(project->isEnabled());
    // The refill already wrote the locked text into the header, so unlocking shows "一号桥" and not
    // the "另一工程" it replaced.
    EXPECT_EQ(project->currentText(), QStringLiteral("一号桥"));
}

TEST_F(OutFormTest, PlainPileRowsAndTheLastSectionKept) {
    testpile::PileSpec spec = testpile::ZonedPileSpec(10.0f);
    // Four tubes make 4 × 3 / 2 = 6 pairs, hence rows 0 to 5, from A ― B to C ― D.
    spec.tubeCount = 4;
    pile = testpile::BuildPile(spec);
    testpile::LoadIntoDocument(doc, *pile);
    doc.m_printSetup.tubeSymbols = 1;
    Form();
    EXPECT_EQ(VisibleRows(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(Row(0).name->text(), QStringLiteral("A ― B"));
    EXPECT_EQ(Row(5).name->text(), QStringLiteral("C ― D"));
    EXPECT_EQ(Row(2).spacing->text(), QStringLiteral("800"));
    EXPECT_EQ(Row(1).name->y() - Row(0).name->y(), 24);
    EXPECT_EQ(Row(0).print->y(), Row(0).name->y() + 1);
    EXPECT_TRUE(form->m_displayChoice->isHidden());
    EXPECT_FALSE(form->m_displayMode->isEnabled());
    EXPECT_EQ(form->CountShownSections(), 6);

    // Unticks five of the six sections. That is allowed without a message, since one section is
    // still shown.
    for (int row = 1; row < 6; ++row) Row(row).print->click();
    EXPECT_EQ(form->CountShownSections(), 1);
    EXPECT_EQ(doc.m_pSections[3]->m_nOutputState, 0);
    EXPECT_TRUE(port.messages.empty());
    // The click unticks the box first, so the form has to tick it again, leave the section shown
    // and post the message, exactly once.
    Row(0).print->click();  // the last one
    EXPECT_TRUE(Row(0).print->isChecked());
    EXPECT_TRUE(doc.m_pSections[0]->m_bShown);
    EXPECT_EQ(port.messages, (std::vector<std::string>{std::string(msg::kTooFewOutputSections)}));
    Row(3).print->click();
    EXPECT_EQ(doc.m_pSections[3]->m_nOutputState, 1);
    EXPECT_EQ(form->CountShownSections(), 2);
}

TEST_F(OutFormTest, CtRowsFollowTheDisplayModeAndChoice) {
    pile = printpiles::LoadCtPile(doc);
    Form();
    EXPECT_TRUE(form->m_displayMode->isEnabled());
    EXPECT_FALSE(form->m_displayChoice->isHidden());
    EXPECT_EQ(VisibleRows(), (std::vector<int>{0, 2, 4, 7, 9, 13}));  // "全平测"
    EXPECT_EQ(Row(2).name->text(), QStringLiteral("1-3P"));
    Choose(form->m_displayChoice, 2);  // "1-3全"
    EXPECT_EQ(VisibleRows(), (std::vector<int>{2, 3, 11}));
    // The current section becomes the first shown one that has data: 2 out of {2, 3, 11}, and 3
    // once section 2 has lost its data below.
    EXPECT_EQ(doc.m_nCurSection, 2);
    EXPECT_EQ(form->CountShownSections(), 3);
    doc.m_pSections[2]->m_bHasData = false;
    Choose(form->m_displayChoice, 2);
    EXPECT_EQ(doc.m_nCurSection, 3);

    Choose(form->m_displayMode, 1);  // "投影图-全画图"
    EXPECT_TRUE(form->m_displayChoice->isHidden());
    // These are the twelve rows left over from the first list: 18 rows less {0, 2, 4, 7, 9, 13}.
    EXPECT_EQ(VisibleRows(), (std::vector<int>{1, 3, 5, 6, 8, 10, 11, 12, 14, 15, 16, 17}));
    EXPECT_EQ(doc.m_header.m_nCtDisplayMode, 1);
    EXPECT_EQ(form->CountShownSections(), 12);
    doc.m_printSetup.tubeSymbols = 2;
    form->OnInitialUpdate();  // the mode stays; names in the chosen symbols
    EXPECT_EQ(form->m_displayMode->currentIndex(), 1);
    EXPECT_EQ(Row(1).name->text(), QStringLiteral("a-bX"));
}

TEST_F(OutFormTest, SpacingEnterMovesOnlyThatSectionsDistances) {
    pile = printpiles::LoadCtPile(doc);
    Form();
    Choose(form->m_displayChoice, 1);  // "1-2全": sections 0, 1, 6
    // Puts the three sections on a known start: the box holds millimetres and the section metres,
    // so "300" stands for 0.3. Setting a text from code does not count as typing or as Enter, so
    // nothing is recalculated here.
    for (int s : {0, 1, 6}) {
        doc.m_pSections[static_cast<size_t>(s)]->m_fSpacing = 0.3f;
        Row(s).spacing->setText(QStringLiteral("300"));
    }
    const auto distances = [this](int s) {
        std::vector<float> values;
        const CSamList& section = *doc.m_pSections[static_cast<size_t>(s)];
        for (int i = 0; i < section.GetCount(); ++i)
            values.push_back(section.GetNode(i)->m_fDistance);
        return values;
    };
    // Both sections are copied before any change, since Enter alters the node distances in place.
    const std::vector<float> before1 = distances(1), before6 = distances(6);
    const float speedBefore = doc.m_pSections[1]->m_pSpeedCurve[10];
    Row(1).spacing->setText(QStringLiteral("350"));
    Row(6).spacing->setText(QStringLiteral("320"));  // typed but not entered
    QTest::keyClick(Row(1).spacing, Qt::Key_Return);
    const std::vector<float> after1 = distances(1);
    // The spacing grows from 300 to 350 mm, so each distance of section 1 grows by 0.05 m. Section
    // 6 keeps its distances and its 0.3, although its box reads 320, because Enter applies its own
    // row only.
    for (size_t i = 0; i < after1.size(); ++i) EXPECT_NEAR(after1[i] - before1[i], 0.05f, 1e-5f);
    EXPECT_FLOAT_EQ(doc.m_pSections[1]->m_fSpacing, 0.35f);
    EXPECT_GT(doc.m_pSections[1]->m_pSpeedCurve[10], speedBefore);
    EXPECT_EQ(distances(6), before6);
    EXPECT_FLOAT_EQ(doc.m_pSections[6]->m_fSpacing, 0.3f);
}

TEST_F(OutFormTest, UndoDefectPointsClearsEverySection) {
    pile = printpiles::LoadThreeTube(doc);
    doc.m_pSections[0]->m_fDefect[0] = 3.0f;
    doc.m_pSections[2]->m_fDefect[6] = 4.0f;
    Form();
    // Set after Form(), because the view does not exist before it. The button has to reset the
    // view's labels along with the document's defect values.
    view->m_nDefectLabels[0] = 1;
    form->m_undoDefects->click();
    // Goes over every value of every section, not just the two set above; -1 stands for no defect
    // point.
    for (const auto& section : doc.m_pSections)
        for (float value : section->m_fDefect) EXPECT_EQ(value, -1.0f);
    EXPECT_EQ(view->m_nDefectLabels[0], 0);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(OutFormTest, NoFileLeavesTheFixedListsAndEmptyRows) {
    Form();
    // Read after the form is filled, so the comparison at the end shows what the typed key does
    // and not what the filling does.
    const std::string pileNo = doc.m_header.m_strPileNo;
    EXPECT_EQ(form->m_standard->count(), 10);
    // The count is 0 although 18 rows are laid out, so it does not go by the visible labels.
    EXPECT_EQ(form->CountShownSections(), 0);
    EXPECT_EQ(VisibleRows().size(), 18u);  // laid out visible, disabled
    EXPECT_FALSE(Row(0).print->isEnabled());
    QTest::keyClicks(form->m_pileNo, QStringLiteral("X"));
    EXPECT_EQ(doc.m_header.m_strPileNo, pileNo);
}

// 检测长度 as typed stands: other fields typed after it, a refill of the
// form and the number it shows leave it; only a pile holding none (-1) has
// it worked out from the analysed points.
TEST_F(OutFormTest, TypedTestedLengthStaysThroughOtherFieldsAndRefills) {
    pile = printpiles::LoadThreeTube(doc);
    Form();
    EXPECT_EQ(form->m_testedLength->text(), QStringLiteral("19.80"));
    // Deletes and types with real key events, so the form sees the edit as a user's; setText would
    // not be reported as one.
    const auto retype = [](QLineEdit* field, const QString& text) {
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
    };
    retype(form->m_testedLength, QStringLiteral("15.5"));
    retype(form->m_diameter, QStringLiteral("1500"));
    retype(form->m_intervalLength, QStringLiteral("18"));
    QTest::keyClicks(form->m_pileNo, QStringLiteral("-B"));
    EXPECT_EQ(form->m_testedLength->text(), QStringLiteral("15.5"));
    EXPECT_FLOAT_EQ(doc.m_header.m_fTestedLength, 15.5f);
    form->OnInitialUpdate();
    // The refill writes the number anew, so the typed "15.5" comes back with two decimals while
    // the header value stays the same.
    EXPECT_EQ(form->m_testedLength->text(), QStringLiteral("15.50"));
    EXPECT_FLOAT_EQ(doc.m_header.m_fTestedLength, 15.5f);
    doc.m_header.m_fTestedLength = -1.0f;
    form->OnInitialUpdate();
    EXPECT_EQ(form->m_testedLength->text(), QStringLiteral("19.80"));
}

// 设计桩径 holds whole millimetres: "12.5" is refused like text that is no
// number (the pile keeps 1800, the field keeps "12.5" through a refill)
// and named with its caption; dropping it before the pile goes shows the
// pile's number again, going back keeps it.
TEST_F(OutFormTest, DiameterFractionRefusedAndDroppedOnlyWhenAsked) {
    pile = printpiles::LoadThreeTube(doc);
    doc.m_header.m_fDiameter = 1800.0f;
    Form();
    form->m_diameter->selectAll();
    QTest::keyClicks(form->m_diameter, QStringLiteral("12.5"));
    // On the way to "12.5" the field held "1" and "12", both whole numbers, yet the header ends at
    // 1800: a refused text brings back the number from before the typing and not its last valid
    // beginning.
    EXPECT_FLOAT_EQ(doc.m_header.m_fDiameter, 1800.0f);
    form->OnInitialUpdate();
    EXPECT_EQ(form->m_diameter->text(), QStringLiteral("12.5"));
    EXPECT_FALSE(form->CheckNumberFields());
    // The list holds this message alone, so the typing and the refill said nothing; the check is
    // what reports the field.
    EXPECT_EQ(port.messages, std::vector<std::string>{"设计桩径：请输入一个整数。"});

    port.answers = {PortAnswer::No};
    EXPECT_FALSE(form->DropRefusedText());
    EXPECT_EQ(form->m_diameter->text(), QStringLiteral("12.5"));
    // Stops the test here if no question was asked, as the next line reads the first entry.
    ASSERT_EQ(port.questions.size(), 1u);
    EXPECT_EQ(port.questions[0],
              "“设计桩径”中的“12.5”不是整数。\n是否放弃这次输入、恢复原值并继续？"
              "\n选“否”返回该栏修改。");
    port.answers = {PortAnswer::Yes};
    EXPECT_TRUE(form->DropRefusedText());
    EXPECT_EQ(form->m_diameter->text(), QStringLiteral("1800"));
    EXPECT_TRUE(form->CheckNumberFields());

    form->m_diameter->selectAll();
    // Exponents are accepted when the value is whole: "1e3" is 1000.
    QTest::keyClicks(form->m_diameter, QStringLiteral("1e3"));
    EXPECT_FLOAT_EQ(doc.m_header.m_fDiameter, 1000.0f);
    EXPECT_TRUE(form->CheckNumberFields());
}

// A text beyond any float, typed key by key or pasted, gives way in its
// field to the last number it held once the range message is answered; the
// pile holds that number and the form's values are taken without a word.
TEST_F(OutFormTest, ATextBeyondAnyFloatGivesWayToTheFieldsLastNumber) {
    // The field and the header number are member pointers, so one table serves the new form that
    // each case builds. Typed key by key, "1e99" passes through "1e9", which is the last number
    // that fits. A paste arrives whole, so the field goes back to what it showed before. "3.5e38"
    // lies just above the largest float, about 3.4e38.
    struct Case {
        QLineEdit* CPrintOutForm::*line;
        const char* text;
        bool pasted;
        QString shown;
        float PileHeaderRecord::*number;
        float held;
    } cases[] = {
        {&CPrintOutForm::m_intervalLength, "1e99", false, QStringLiteral("1e9"),
         &PileHeaderRecord::m_fPileLent, 1e9f},
        {&CPrintOutForm::m_diameter, "1e39", false, QStringLiteral("1e3"),
         &PileHeaderRecord::m_fDiameter, 1000.0f},
        {&CPrintOutForm::m_testedLength, "1e999", true, QStringLiteral("19.80"),
         &PileHeaderRecord::m_fTestedLength, 19.8f},
        {&CPrintOutForm::m_topLevel, "3.5e38", true, QStringLiteral("-0.50"),
         &PileHeaderRecord::m_fTopElevation, -0.5f},
    };
    pile = printpiles::LoadThreeTube(doc);
    doc.m_header.m_fTopElevation = -0.5f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Form();
        // The cases share one port, so messages of the case before would spoil the exact
        // comparison below.
        port.messages.clear();
        // unique_ptr has no ->* operator, so the member pointer is applied to the plain pointer.
        QLineEdit* line = form.get()->*c.line;
        line->setFocus();
        line->selectAll();
        if (c.pasted) {
            QApplication::clipboard()->setText(QString::fromLatin1(c.text));
            QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
            QApplication::processEvents();
        } else {
            // Each key answered as a modal box would let the events run.
            for (const char key : std::string(c.text)) {
                QTest::keyClicks(line, QString(QChar(key)));
                QApplication::processEvents();
                if (!port.messages.empty()) break;  // the next key goes to the box
            }
        }
        EXPECT_EQ(port.messages,
                  std::vector<std::string>{std::string(msg::kTypedNumberOutOfRange)});
        EXPECT_EQ(line->text(), c.shown);
        EXPECT_FLOAT_EQ(doc.m_header.*c.number, c.held);
        EXPECT_TRUE(form->CheckNumberFields());
        // Still the one message from the typing or the paste: the check just made adds none, as
        // the field holds a valid number again.
        EXPECT_EQ(port.messages.size(), 1u);
    }
}
