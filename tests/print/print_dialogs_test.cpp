// The two print-settings dialogs: cancel and the close box give back every
// field; Enter and Esc do nothing; the curve slots, table rows, instrument
// model, tube map and page setup rules with their messages.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "document/veltor_doc.h"
#include "platform/messages.h"
#include "print/dlg_print_content_set.h"
#include "print/dlg_print_set0.h"
#include "print/modal.h"
#include "support/pile_builder.h"
#include "support/pile_document.h"
#include "support/recording_port.h"
#include "views/section_map.h"

namespace {

class PrintDialogs : public testing::Test {
protected:
    void SetUp() override { doc.SetPort(port); }

    template <class Dialog>
    std::unique_ptr<Dialog> open() {
        auto dialog = std::make_unique<Dialog>(doc);
        dialog->show();
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return dialog;
    }
    static void click(const QWidget& d, const char* prefix, int id) {
        ClickOn(Control<QWidget>(d, prefix, id));
    }
    // Picks the combo item that starts with `key` by typing it, as a user does.
    static void pick(const QWidget& d, int id, const char* key) {
        auto* combo = Control<QComboBox>(d, "combo", id);
        combo->view()->keyboardSearch(QString());  // a pause: the search starts afresh
        TypeText(combo, QString::fromUtf8(key));
    }
    // Replaces an edit's text by typing.
    static void type(const QWidget& d, int id, const QString& text) {
        QWidget* edit = Control<QWidget>(d, "edit", id);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Backspace);
        TypeText(edit, text);
    }
    std::vector<std::string> messages() const { return port.messages; }

    CVeltorDoc doc{DocumentRole::Private};
    RecordingPort port;
};

// A record whose every field differs from the defaults, texts included.
PrintSettings unusualSettings() {
    PrintSettings settings;
    for (int word = 0; word < kPrintSettingsWords; ++word)
        std::visit(
            [](auto* field) {
                using Field = std::remove_pointer_t<decltype(field)>;
                if constexpr (std::is_same_v<Field, std::string>)
                    *field += "甲 乙";
                else
                    *field += 1;
            },
            PrintSettingsWord(settings, word));
    return settings;
}

}  // namespace

TEST_F(PrintDialogs, CancelAndCloseBoxGiveBackEveryField) {
    for (bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "cancel");
        const PrintSettings before = unusualSettings();

        doc.m_printSetup = before;
        auto content = open<CDlgPrintContentSet>();
        click(*content, "check", 1256);
        click(*content, "check", 1255);
        click(*content, "check", 1221);
        pick(*content, 1047, "B");
        pick(*content, 1252, "直");
        type(*content, 1062, QStringLiteral("77.5"));
        type(*content, 1247, QStringLiteral("东"));
        click(*content, "check", 1300);  // takes the controls into the record
        EXPECT_NE(doc.m_printSetup, before);
        if (closeBox)
            content->close();
        else
            click(*content, "button", 1122);
        EXPECT_EQ(content->result(), QDialog::Rejected);
        EXPECT_EQ(doc.m_printSetup, before);

        auto setup = open<DlgPrintSet0>();
        type(*setup, 1079, QStringLiteral("页眉"));
        type(*setup, 1057, QStringLiteral("33"));
        click(*setup, "check", 1262);
        click(*setup, "check", 1258);
        EXPECT_NE(doc.m_printSetup, before);
        if (closeBox)
            setup->close();
        else
            click(*setup, "button", 1122);
        EXPECT_EQ(doc.m_printSetup, before);
    }
}

TEST_F(PrintDialogs, EnterConfirmsAndEscCancelsFromAnEntryField) {
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        auto content = open<CDlgPrintContentSet>();
        auto setup = open<DlgPrintSet0>();
        for (QDialog* dialog :
             {static_cast<QDialog*>(content.get()), static_cast<QDialog*>(setup.get())}) {
            SCOPED_TRACE(dialog->windowTitle().toStdString());
            dialog->activateWindow();
            QTest::keyClick(dialog->findChild<QLineEdit*>(), key);
            EXPECT_FALSE(dialog->isVisible());
            EXPECT_EQ(dialog->result(),
                      key == Qt::Key_Escape ? QDialog::Rejected : QDialog::Accepted);
        }
    }
    EXPECT_TRUE(port.messages.empty());
}

TEST_F(PrintDialogs, CurveSlotConflicts) {
    // Two slots with one curve: the slot's tick at opening is taken back.
    doc.m_printSetup.curveSlots[0] = {1, 1, 10};
    doc.m_printSetup.curveSlots[1] = {1, 1, 10};
    {
        auto content = open<CDlgPrintContentSet>();
        EXPECT_EQ(messages(), std::vector<std::string>{std::string(msg::kSameCurves)});
        EXPECT_FALSE(Control<QCheckBox>(*content, "check", 1219)->isChecked());
        EXPECT_FALSE(Control<QComboBox>(*content, "combo", 1222)->isEnabled());
        EXPECT_EQ(doc.m_printSetup.curveSlots[0].shown, 0);
    }

    // Slot 1 and slot 3 (F-H) shown: slot 1 may not show F-H nor PSD; any
    // other choice falls back to V-H.
    port.messages.clear();
    doc.m_printSetup.curveSlots[0] = {1, 0, 10};
    doc.m_printSetup.curveSlots[1] = {0, 1, 10};
    doc.m_printSetup.curveSlots[2] = {1, 3, 10};
    auto content = open<CDlgPrintContentSet>();
    EXPECT_TRUE(messages().empty());
    pick(*content, 1222, "F");
    EXPECT_EQ(messages(), std::vector<std::string>{std::string(msg::kSameCurves)});
    EXPECT_EQ(Control<QComboBox>(*content, "combo", 1222)->currentIndex(), 0);
    EXPECT_EQ(Control<QComboBox>(*content, "combo", 1224)->currentIndex(), 3);
    pick(*content, 1222, "P");
    EXPECT_EQ(messages().back(), msg::kFhWithPsd);
    EXPECT_EQ(Control<QComboBox>(*content, "combo", 1222)->currentIndex(), 0);
    pick(*content, 1222, "A");
    EXPECT_EQ(messages().size(), 2u);
    EXPECT_EQ(Control<QComboBox>(*content, "combo", 1222)->currentIndex(), 0);

    // With slot 1 off, slot 3 offering V-H conflicts with nothing: it becomes PSD.
    click(*content, "check", 1219);
    pick(*content, 1224, "V");
    EXPECT_EQ(Control<QComboBox>(*content, "combo", 1224)->currentIndex(), 2);
    EXPECT_EQ(doc.m_printSetup.curveSlots[2].kind, 2);
    click(*content, "check", 1220);
    EXPECT_TRUE(Control<QComboBox>(*content, "combo", 1223)->isEnabled());
    EXPECT_EQ(messages().size(), 2u);
}

TEST_F(PrintDialogs, TableRows) {
    auto content = open<CDlgPrintContentSet>();
    type(*content, 1065, QStringLiteral("7"));
    type(*content, 1066, QStringLiteral("4"));
    click(*content, "edit", 1246);  // leaving the edit
    EXPECT_EQ(messages(), std::vector<std::string>{std::string(msg::kTableRowsRange)});
    EXPECT_EQ(Control<QLineEdit>(*content, "edit", 1067)->text().toStdString(), "28");
    click(*content, "button", 1121);
    EXPECT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages().back(), msg::kTableRowsRange);
    EXPECT_TRUE(content->isVisible());

    type(*content, 1065, QStringLiteral("10"));
    type(*content, 1066, QStringLiteral("5"));
    click(*content, "button", 1121);
    EXPECT_EQ(Control<QLineEdit>(*content, "edit", 1067)->text().toStdString(), "50");
    EXPECT_EQ(content->result(), QDialog::Accepted);
    EXPECT_EQ(doc.m_printSetup.tableRows, 50);
    EXPECT_EQ(messages().size(), 2u);
}

TEST_F(PrintDialogs, ContentOkNeedsSectionsPerPageAndAWholeNumber) {
    auto content = open<CDlgPrintContentSet>();
    pick(*content, 1046, "请");
    click(*content, "button", 1121);
    EXPECT_EQ(messages(), std::vector<std::string>{std::string(msg::kChooseSectionsPerPage)});
    pick(*content, 1046, "6");
    type(*content, 1054, QString());
    click(*content, "button", 1121);
    EXPECT_EQ(messages().back(), msg::kEnterInteger);
    EXPECT_TRUE(content->isVisible());
    type(*content, 1054, QStringLiteral("12"));
    click(*content, "button", 1121);
    EXPECT_EQ(content->result(), QDialog::Accepted);
    EXPECT_EQ(doc.m_printSetup.sectionsPerPage, 5);
    EXPECT_EQ(doc.m_printSetup.curveSlots[0].width, 12);
}

TEST_F(PrintDialogs, InstrumentModelAndAzimuthGoIntoBothPileRecords) {
    doc.m_printSetup.instrumentModel = "TKZMW6";
    doc.m_header.m_strInstrument = doc.m_outHeader.m_strInstrument = "TKZ-MW7";
    auto content = open<CDlgPrintContentSet>();
    auto* models = Control<QComboBox>(*content, "combo", 1042);
    QStringList items;
    for (int i = 0; i < models->count(); ++i) items << models->itemText(i);
    EXPECT_EQ(items.join(QLatin1Char(',')).toStdString(), "TKZ-MW6,TKZ-MW5,TKZ-MW7,TKZ-MW8");
    // The piles keep whole degrees: a fraction is refused, not cut off; a
    // number beyond any angle is named as out of range, not as no number.
    const struct {
        QString typed;
        std::string_view message;
    } refused[] = {
        {QStringLiteral("30,7"), msg::kEnterInteger},
        {QStringLiteral("12.5"), msg::kEnterInteger},
        {QString(40, QLatin1Char('9')), msg::kTypedNumberOutOfRange},
        {QStringLiteral("1e20"), msg::kNumberOutOfRange},
        {QStringLiteral("abc"), msg::kEnterNumber},
    };
    for (const auto& [typed, message] : refused) {
        SCOPED_TRACE(typed.toStdString());
        type(*content, 1062, typed);
        port.messages.clear();
        click(*content, "button", 1121);
        EXPECT_EQ(messages(), std::vector<std::string>{std::string(message)});
        EXPECT_TRUE(content->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), Control<QLineEdit>(*content, "edit", 1062));
        EXPECT_EQ(doc.m_header.m_nAzimuth, 0);
    }
    port.messages.clear();
    port.viewCalls.clear();
    type(*content, 1062, QStringLiteral("30,0"));  // a decimal comma from the desktop's habit
    click(*content, "button", 1121);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(doc.m_printSetup.instrumentModel, "TKZ-MW6");
    EXPECT_FLOAT_EQ(doc.m_printSetup.azimuth, 30.0f);
    for (const PileHeaderRecord* pile : {&doc.m_header, &doc.m_outHeader}) {
        EXPECT_EQ(pile->m_strInstrument, "TKZ-MW6");
        EXPECT_EQ(pile->m_nAzimuth, 30);
    }
    EXPECT_EQ(port.viewCalls,
              (std::vector<std::string>{"invalidateOutputView", "refillOutputForm"}));
}

// A model the list does not know stays; an empty one never empties the piles.
TEST_F(PrintDialogs, UnknownModelIsKept) {
    for (const char* model : {"XJ-9", ""}) {
        SCOPED_TRACE(model);
        doc.m_printSetup.instrumentModel = model;
        doc.m_header.m_strInstrument = "TKZ-MW5";
        auto content = open<CDlgPrintContentSet>();
        EXPECT_EQ(Control<QComboBox>(*content, "combo", 1042)->itemText(0).toStdString(), model);
        click(*content, "button", 1121);
        EXPECT_EQ(doc.m_printSetup.instrumentModel, model);
        EXPECT_EQ(doc.m_header.m_strInstrument, *model ? model : "TKZ-MW5");
    }
}

TEST_F(PrintDialogs, TubeMapFollowsItsControls) {
    doc.m_printSetup.tubeSymbols = 7;
    auto content = open<CDlgPrintContentSet>();
    EXPECT_TRUE(messages().empty());  // without a file only the shape is taken at opening
    const SectionMapState& map = content->TubeMap()->State();
    pick(*content, 1254, "逆");
    EXPECT_EQ(messages(), std::vector<std::string>{std::string(msg::kTubeSymbolsBad)});
    pick(*content, 1253, "A");
    pick(*content, 1252, "椭");
    type(*content, 1062, QStringLiteral("45"));
    EXPECT_EQ(map.symbolKind, 2);
    EXPECT_EQ(map.direction, -1);
    EXPECT_EQ(map.layout, 2);
    EXPECT_EQ(map.startAngle, 45);
    EXPECT_EQ(doc.m_printSetup.azimuth, 45.0f);
    EXPECT_EQ(messages().size(), 1u);
}

TEST_F(PrintDialogs, DecimationShowsAtOnceInAnalysisOutput) {
    port.analysisOutput = true;
    auto content = open<CDlgPrintContentSet>();
    pick(*content, 1043, "两");
    EXPECT_EQ(doc.m_printSetup.decimation, 2);
    EXPECT_EQ(port.viewCalls, std::vector<std::string>{"invalidateOutputView"});
}

TEST_F(PrintDialogs, ContentGroupsEnableTheirControls) {
    auto content = open<CDlgPrintContentSet>();
    EXPECT_FALSE(Control<QComboBox>(*content, "combo", 1041)->isEnabled());
    EXPECT_FALSE(Control<QCheckBox>(*content, "check", 1268)->isEnabled());
    click(*content, "check", 1300);
    EXPECT_TRUE(Control<QComboBox>(*content, "combo", 1041)->isEnabled());
    click(*content, "check", 1255);
    EXPECT_TRUE(Control<QCheckBox>(*content, "check", 1268)->isEnabled());
}

TEST_F(PrintDialogs, PageSetupHeightsAndFirstPage) {
    auto setup = open<DlgPrintSet0>();
    click(*setup, "check", 1260);
    click(*setup, "check", 1262);
    type(*setup, 1080, QStringLiteral("25"));  // above the top margin of 20
    EXPECT_EQ(messages(), std::vector<std::string>{std::string(msg::kHeaderTooHigh)});
    EXPECT_EQ(Control<QSpinBox>(*setup, "edit", 1080)->value(), 20);
    type(*setup, 1081, QStringLiteral("16"));  // above the bottom margin of 15
    EXPECT_EQ(messages().back(), msg::kFooterTooHigh);
    EXPECT_EQ(Control<QSpinBox>(*setup, "edit", 1081)->value(), 15);

    click(*setup, "check", 1258);
    type(*setup, 1078, QStringLiteral("1001"));
    EXPECT_EQ(messages().back(), msg::kStartPageRange);
    EXPECT_EQ(Control<QSpinBox>(*setup, "edit", 1078)->value(), 1);
    EXPECT_EQ(messages().size(), 3u);

    // The arrows stop at the range's ends.
    auto* top = Control<QSpinBox>(*setup, "edit", 1057);
    top->setValue(99);
    top->stepBy(5);
    EXPECT_EQ(top->value(), 100);
    top->setValue(1);
    top->stepBy(-5);
    EXPECT_EQ(top->value(), 0);
}

// The margins are whole millimetres, 0 to 100: "12.5" or "12,5" is neither
// 125 nor the last value, but refused at OK, by the button or by Enter, the
// text kept in its field, which takes the focus.
TEST_F(PrintDialogs, PageSetupRefusesWhatIsNoWholeMillimetreInRange) {
    const std::string range = "请输入一个介于 0 和 100 之间的整数。";
    const std::string integer(msg::kEnterInteger);
    const struct {
        int id;
        const char* typed;
        const std::string& message;
        bool byEnter;
    } cases[] = {
        {1057, "12.5", integer, false},
        {1057, "12,5", integer, true},
        {1059, "7.5", integer, false},
        {1060, "abc", integer, true},
        {1245, "", integer, false},
        {1058, "150", range, false},
        {1057, "-3", range, true},
        // numbers beyond the range however written: named by the range
        {1057, "1e3", range, false},
        {1059, "1e999", range, true},
        {1058, "-0.5", range, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " \"" + c.typed + "\"");
        port.messages.clear();
        const PrintSettings before = doc.m_printSetup;
        auto setup = open<DlgPrintSet0>();
        auto* spin = Control<QSpinBox>(*setup, "edit", c.id);
        type(*setup, c.id, QString::fromLatin1(c.typed));
        // Leaving the field keeps the text as typed.
        QTest::keyClick(spin, Qt::Key_Tab);
        EXPECT_EQ(spin->cleanText(), QString::fromLatin1(c.typed));
        if (c.byEnter) {
            spin->setFocus();
            QTest::keyClick(spin, Qt::Key_Return);
        } else {
            click(*setup, "button", 1121);
        }
        EXPECT_EQ(messages(), std::vector<std::string>{c.message});
        EXPECT_TRUE(setup->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), spin);
        EXPECT_EQ(spin->cleanText(), QString::fromLatin1(c.typed));
        EXPECT_EQ(doc.m_printSetup.marginTop, before.marginTop);
        EXPECT_EQ(doc.m_printSetup.marginBottom, before.marginBottom);
        EXPECT_EQ(doc.m_printSetup.marginLeft, before.marginLeft);
        EXPECT_EQ(doc.m_printSetup.marginRight, before.marginRight);
        EXPECT_EQ(doc.m_printSetup.gutter, before.gutter);
        setup->reject();
    }
    auto setup = open<DlgPrintSet0>();
    type(*setup, 1057, QStringLiteral("\uFF11\uFF12"));  // "12" from an input method
    type(*setup, 1059, QStringLiteral("100"));
    click(*setup, "button", 1121);
    EXPECT_EQ(setup->result(), QDialog::Accepted);
    EXPECT_EQ(doc.m_printSetup.marginTop, 12);
    EXPECT_EQ(doc.m_printSetup.marginLeft, 100);
}

TEST_F(PrintDialogs, PageSetupChecksEnableTheirGroups) {
    auto setup = open<DlgPrintSet0>();
    for (int id : {1047, 1048}) EXPECT_FALSE(Control<QComboBox>(*setup, "combo", id)->isEnabled());
    EXPECT_FALSE(Control<QLineEdit>(*setup, "edit", 1079)->isEnabled());
    click(*setup, "check", 1258);
    EXPECT_TRUE(Control<QComboBox>(*setup, "combo", 1047)->isEnabled());
    EXPECT_TRUE(Control<QSpinBox>(*setup, "edit", 1078)->isEnabled());
    EXPECT_EQ(doc.m_printSetup.printPageNumbers, 1);
    click(*setup, "check", 1260);
    EXPECT_TRUE(Control<QLineEdit>(*setup, "edit", 1079)->isEnabled());
    EXPECT_FALSE(Control<QLineEdit>(*setup, "edit", 1082)->isEnabled());
}

TEST_F(PrintDialogs, PageSetupOkNeedsSectionsPerPage) {
    doc.m_printSetup.sectionsPerPage = 0;
    doc.m_printSetup.instrumentModel = "TKZ-MW8";
    auto setup = open<DlgPrintSet0>();
    click(*setup, "button", 1121);
    EXPECT_EQ(messages(), std::vector<std::string>{std::string(msg::kChooseSectionsPerPageFirst)});
    EXPECT_TRUE(setup->isVisible());
    doc.m_printSetup.sectionsPerPage = 3;
    doc.m_printSetup.azimuth = 90.0f;
    click(*setup, "button", 1121);
    EXPECT_EQ(setup->result(), QDialog::Accepted);
    EXPECT_EQ(doc.m_header.m_strInstrument, "TKZ-MW8");
    EXPECT_EQ(doc.m_outHeader.m_strInstrument, "TKZ-MW8");
    EXPECT_EQ(doc.m_header.m_nAzimuth, 0);  // the page setup copies no azimuth
}

// OK writes into the open pile's records: a record that changed marks the
// pile modified (closing then asks), one that did not leaves the mark alone.
// Both dialogs start from the pile's own model and azimuth, whatever the
// print settings held, so that only what the user changes there changes the
// records; a model that differs only in case (as keyword files read it back)
// or in a spelling the dialog shows as the same model is the same model. A
// pile without a model, or naming only the family as raw instrument files
// do, prints the settings' one: OK gives it a model only when the user picks
// another.
TEST_F(PrintDialogs, OkMarksThePileModifiedOnlyWhenARecordChanged) {
    auto pile = testpile::BuildPile(testpile::PileSpec{});
    testpile::LoadIntoDocument(doc, *pile);
    doc.SetPort(port);
    ASSERT_GE(doc.m_nCurSection, 0);
    const struct {
        bool content;              // the content dialog, else the page setup
        const char* record;        // the pile's instrument model
        const char* chosenModel;   // picked in the content dialog, or none
        const char* typedAzimuth;  // typed in the content dialog, or none
        bool modified;
    } cases[] = {
        {true, "TKZ-MW7", nullptr, nullptr, false},   {true, "tkz-mw7", nullptr, nullptr, false},
        {true, "TKZ-MW7", "TKZ-MW6", nullptr, true},  {true, "TKZ-MW7", nullptr, "30", true},
        {false, "TKZ-MW7", nullptr, nullptr, false},  {false, "tkz-mw5", nullptr, nullptr, false},
        {true, "TKZMW5", nullptr, nullptr, false},    {true, "", nullptr, nullptr, false},
        {false, "", nullptr, nullptr, false},         {true, "TKZ-MW", nullptr, nullptr, false},
        {false, "TKZ-MWCT", nullptr, nullptr, false}, {true, "TKZ-MW", "TKZ-MW6", nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.content ? "content " : "page setup ") + c.record + " " +
                     (c.chosenModel ? c.chosenModel : "-") + " " +
                     (c.typedAzimuth ? c.typedAzimuth : "-"));
        for (PileHeaderRecord* record : {&doc.m_header, &doc.m_outHeader}) {
            record->m_strInstrument = c.record;
            record->m_nAzimuth = 45;
        }
        doc.m_printSetup.instrumentModel = "TKZ-MW8";  // another pile's
        doc.m_printSetup.azimuth = 10.0f;
        doc.m_printSetup.sectionsPerPage = 3;
        doc.SetModifiedFlag(false);
        if (c.content) {
            auto dialog = open<CDlgPrintContentSet>();
            auto* models = Control<QComboBox>(*dialog, "combo", 1042);
            if (c.chosenModel) models->setCurrentIndex(models->findText(c.chosenModel));
            if (c.typedAzimuth) type(*dialog, 1062, QString::fromLatin1(c.typedAzimuth));
            click(*dialog, "button", 1121);
            EXPECT_EQ(dialog->result(), QDialog::Accepted);
        } else {
            auto dialog = open<DlgPrintSet0>();
            click(*dialog, "button", 1121);
            EXPECT_EQ(dialog->result(), QDialog::Accepted);
        }
        EXPECT_EQ(doc.IsModified(), c.modified);
        EXPECT_EQ(doc.m_header.m_strInstrument, c.chosenModel ? c.chosenModel : c.record);
        EXPECT_EQ(doc.m_outHeader.m_nAzimuth, c.typedAzimuth ? 30 : 45);
    }
}
