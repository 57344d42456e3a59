// The template dialog of the tube-inclination correction: tries undone
// before the next, Cancel taking the last try and the parameters back, OK
// correcting once, and the limits it refuses.
#include "dialogs/dlg_guan_xie_temp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "analysis/algorithm.h"
#include "platform/messages.h"
#include "support/pile_document.h"
#include "support/recording_port.h"
#include "support_gui/input_method.h"
#include "views/analysis_view.h"

namespace {

// Each test gets a document with a built pile, a view on it and a dialog opened with the
// document's own parameters. Corrections reach the section through the dialog's buttons and are
// judged against a copy taken before the first one.
class TemplateDialogTest : public testing::Test {
protected:
    void SetUp() override {
        pile = testpile::BuildPile(testpile::ZonedPileSpec(20.0f, 0.02f));
        testpile::LoadIntoDocument(doc, *pile);
        doc.SetPort(port);
        // The same 20, 100 and 0 are passed to the dialog below; Cancel has to bring the document
        // back to them after a try has changed them.
        doc.m_nSlopeTemplateSpan = 20;
        doc.m_fSlopeTemplateValue = 100.0f;
        doc.m_fSlopeTemplateLower = 0.0f;
        view = std::make_unique<CAnalysisView>(doc);
        view->resize(300, 600);
        // After the span and the two limits come the largest, smallest and critical speed shown as
        // statistics. The hooks give the dialog the view and the document's undo, through which an
        // earlier try is taken back.
        dialog = std::make_unique<CDlgGuanXieTemp>(
            doc, 20, 100.0f, 0.0f, 4.5f, 3.9f, 4.1f,
            CDlgGuanXieTemp::Hooks{
                [this] { return view.get(); }, [this] { doc.OnEditUndo(); }, {}});
        before = Section();
    }
    CSamList& Section() { return *doc.m_pSections[0]; }
    void Type(QLineEdit* edit, const QString& text) {
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    void Press(const char* name) {
        // Buttons are found by object name, so renaming "apply" or "ok" in the dialog breaks the
        // tests that press them.
        QTest::mouseClick(dialog->findChild<QPushButton*>(QString::fromLatin1(name)),
                          Qt::LeftButton);
    }
    // The section as one template correction with these parameters makes it.
    std::vector<float> CorrectedOnce(int points, float upper, float lower) const {
        // The correction changes the list it is given, so it works on a copy and before stays
        // usable for the next comparison.
        CSamList copy = before;
        CAlgorithm::CorrectTubeSlopeByTemplate(&copy, points, upper, lower);
        return copy.m_pSpeedCurve;
    }

    // Members are destroyed in reverse order: the dialog goes before the view its hook returns,
    // and the view before the document it draws.
    RecordingPort port;
    CVeltorDoc doc{DocumentRole::Private};
    std::unique_ptr<testpile::BuiltPile> pile;
    std::unique_ptr<CAnalysisView> view;
    std::unique_ptr<CDlgGuanXieTemp> dialog;
    CSamList before;
};

}  // namespace

TEST_F(TemplateDialogTest, OpensWithTheParametersAndStatistics) {
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("管斜修正参数设置"));
    EXPECT_EQ(dialog->UpperEdit()->text(), QStringLiteral("100.0000"));
    EXPECT_EQ(dialog->LowerEdit()->text(), QStringLiteral("0.0000"));
    EXPECT_EQ(dialog->PointsEdit()->text(), QStringLiteral("20"));
    EXPECT_EQ(
        dialog->StatisticsText(),
        QStringLiteral("波速最大值：4.5000km/s\n波速最小值：3.9000km/s\n波速临界值：4.1000km/s"));
}

// The second try must start from the uncorrected section. Were the first not undone, there would
// be two undo steps and the curve would be a correction of a correction, unlike CorrectedOnce(10,
// 100, 3.5).
TEST_F(TemplateDialogTest, ApplyTwiceLeavesOneCorrectionInForce) {
    Press("apply");
    Type(dialog->PointsEdit(), "10");
    Type(dialog->LowerEdit(), "3.5");
    Press("apply");
    EXPECT_EQ(doc.m_undo.m_undoSteps.size(), 1u);
    EXPECT_EQ(Section().m_pSpeedCurve, CorrectedOnce(10, 100.0f, 3.5f));
    EXPECT_EQ(doc.m_nSlopeTemplateSpan, 10);
    EXPECT_EQ(doc.m_fSlopeTemplateLower, 3.5f);
    // The size counts UTF-8 bytes. Each label is six characters of three bytes, so with values
    // such as 4.5000km/s the text takes 3 * 18 + 3 * 10 + 2 = 86 bytes and the closing zero.
    char text[160];
    std::snprintf(text, sizeof text,
                  "波速最大值：%.4fkm/s\n波速最小值：%.4fkm/s\n波速临界值：%.4fkm/s",
                  doc.m_fSlopeStatMax, doc.m_fSlopeStatMin, doc.m_fSlopeStatCritical);
    EXPECT_EQ(dialog->StatisticsText(), QString::fromUtf8(text));
    // The try in force already has the values in the fields, so OK keeps it and adds neither a
    // correction nor an undo step.
    Press("ok");
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(doc.m_undo.m_undoSteps.size(), 1u);
    EXPECT_EQ(Section().m_pSpeedCurve, CorrectedOnce(10, 100.0f, 3.5f));
}

TEST_F(TemplateDialogTest, CancelAfterApplyRestoresSectionAndParameters) {
    Type(dialog->PointsEdit(), "8");
    Press("apply");
    // Without a visible change here the comparisons after Escape would pass even if nothing were
    // restored.
    ASSERT_NE(Section().m_pSpeedCurve, before.m_pSpeedCurve);
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(Section().m_pSpeedCurve, before.m_pSpeedCurve);
    for (int i = 0; i < before.GetCount(); ++i)
        EXPECT_EQ(Section().GetNode(i)->m_fDistance, before.GetNode(i)->m_fDistance) << i;
    // The step of the try is used up by Cancel, so the user cannot undo something that is no
    // longer there.
    EXPECT_FALSE(doc.m_undo.CanUndo());
    EXPECT_EQ(doc.m_nSlopeTemplateSpan, 20);
    EXPECT_EQ(doc.m_fSlopeTemplateValue, 100.0f);
    EXPECT_EQ(doc.m_fSlopeTemplateLower, 0.0f);
}

TEST_F(TemplateDialogTest, OkWithoutApplyCorrectsOnce) {
    Press("ok");
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(doc.m_undo.m_undoSteps.size(), 1u);
    EXPECT_EQ(Section().m_pSpeedCurve, CorrectedOnce(20, 100.0f, 0.0f));
}

TEST_F(TemplateDialogTest, LimitsOutOfRangeOrReversedAreRefused) {
    struct Case {
        const char* upper;
        const char* lower;
        std::string_view message;  // empty: accepted
        const char* points = "20";
    };
    // Each refused row spoils one thing, so a single message is expected. A lower limit above the
    // upper is refused, while equal limits, 4.2 and 4.2, are accepted. That row comes last, so the
    // refusals are all checked before any try is in force.
    const Case cases[] = {
        {"1,2,3", "0", msg::kEnterNumber},       // not 1.2
        {"5", "abc", msg::kEnterNumber},         // not 0
        {"5", "0", msg::kEnterInteger, "12.5"},  // not 125, nor 12
        // a window of fewer than two points fits no line: not taken silently
        {"5", "0", "请输入一个介于 2 和 100000 之间的整数。", "0"},
        {"5", "0", "请输入一个介于 2 和 100000 之间的整数。", "-3"},
        {"5", "0", "请输入一个介于 2 和 100000 之间的整数。", "1e6"},
        {"1000000", "0", msg::kSlopeLimitRange},
        {"5", "-1000000", msg::kSlopeLimitRange},
        {"3", "4", msg::kSlopeLimitOrder},
        {"4.2", "4.2", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.upper + std::string(" / ") + c.lower);
        port.messages.clear();
        Type(dialog->UpperEdit(), QString::fromLatin1(c.upper));
        Type(dialog->LowerEdit(), QString::fromLatin1(c.lower));
        Type(dialog->PointsEdit(), QString::fromLatin1(c.points));
        // Read anew for each row: a refused Apply must neither add a step nor undo one.
        const size_t steps = doc.m_undo.m_undoSteps.size();
        Press("apply");
        if (c.message.empty()) {
            EXPECT_TRUE(port.messages.empty());
            EXPECT_TRUE(dialog->Applied());
        } else {
            EXPECT_EQ(port.messages, std::vector<std::string>{std::string(c.message)});
            EXPECT_EQ(doc.m_undo.m_undoSteps.size(), steps);
        }
    }
    port.messages.clear();
    // Full-width digits committed by an input method arrive without key events. The field held 20
    // from the last row, and 10 in the document shows that they were read as ordinary digits.
    commitFromInputMethod(dialog->PointsEdit(), QStringLiteral("\uFF11\uFF10"));  // "10"
    Press("apply");
    EXPECT_TRUE(port.messages.empty());
    EXPECT_EQ(doc.m_nSlopeTemplateSpan, 10);
}
