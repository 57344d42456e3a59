// "数字滤波" with real clicks and typing: the boundary values accepted and
// refused with the exact captions, live filtering of every shown section,
// both edges off giving back the waves as read without clearing the
// modified mark, OK and leaving a field refusing an invalid value with the
// one before the typing back, and Cancel leaving the pile exactly as it was.
#include "dialogs/filter_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>

#include "dialogs/dialog_fixture.h"
#include "drawing/qt_text.h"
#include "platform/messages.h"
#include "support_gui/input_method.h"

namespace {

class FilterDialogTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        doc.m_fHighPass = doc.m_fHighPassInit = 20.0f;
        doc.m_fLowPass = doc.m_fLowPassInit = 60.0f;
        doc.m_bHighPass = doc.m_bLowPass = false;
    }
    bool WavesAsRead(int section) {
        for (const auto& node : doc.m_pSections[section]->m_nodes)
            if (node->HasWave() && !(node->m_pWave == node->m_pWaveOrig)) return false;
        return true;
    }
};

}  // namespace

TEST_F(FilterDialogTest, HighPassBoundariesAndCaptions) {
    CDlgFilter dialog(doc);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), toQt(msg::kFilterCaption));
    EXPECT_EQ(dialog.HighPassEdit()->text(), QStringLiteral("20.00"));
    EXPECT_EQ(dialog.LowPassEdit()->text(), QStringLiteral("60"));
    EXPECT_FALSE(dialog.HighPassEdit()->isEnabled());
    QTest::mouseClick(dialog.HighPassCheck(), Qt::LeftButton);
    EXPECT_TRUE(doc.m_bHighPass);
    EXPECT_TRUE(dialog.HighPassEdit()->isEnabled());

    struct Case {
        const char* text;
        std::string_view caption;
    };
    const Case cases[] = {
        {"0.01", msg::kFilterCaption},  {"20", msg::kFilterCaption},
        {"20.01", msg::kHighPassRange}, {"0.009", msg::kHighPassRange},
        {"abc", msg::kHighPassRange},   {"1,2,3", msg::kHighPassRange},  // not 1.2
        {"15", msg::kFilterCaption},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Type(dialog.HighPassEdit(), QString::fromLatin1(c.text));
        EXPECT_EQ(dialog.windowTitle(), toQt(c.caption));
    }
    EXPECT_FLOAT_EQ(doc.m_fHighPass, 15.0f);
    EXPECT_FALSE(WavesAsRead(0));  // filtered while the dialog is open
    EXPECT_FALSE(WavesAsRead(2));
}

TEST_F(FilterDialogTest, LowPassBoundariesAndTheOrderOfTheEdges) {
    doc.m_bHighPass = doc.m_bLowPass = true;
    doc.m_fHighPass = 10.0f;
    CDlgFilter dialog(doc);
    dialog.show();
    struct Case {
        const char* text;
        std::string_view caption;
    };
    const Case cases[] = {
        {"2", msg::kHighPassAboveLowPass},  // below the high-pass edge
        {"500", msg::kFilterCaption},      {"500.5", msg::kLowPassRange},
        {"1.99", msg::kLowPassRange},      {"10", msg::kFilterCaption},  // equal edges
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Type(dialog.LowPassEdit(), QString::fromLatin1(c.text));
        EXPECT_EQ(dialog.windowTitle(), toQt(c.caption));
    }
    Type(dialog.HighPassEdit(), QStringLiteral("10"));  // a high-pass equal to the low-pass
    EXPECT_EQ(dialog.windowTitle(), toQt(msg::kFilterCaption));
}

TEST_F(FilterDialogTest, BothEdgesOffGiveBackTheWavesAsReadAndKeepTheMark) {
    doc.SetModifiedFlag(true);  // an unsaved edit before the dialog
    CDlgFilter dialog(doc);
    dialog.show();
    QTest::mouseClick(dialog.LowPassCheck(), Qt::LeftButton);
    Type(dialog.LowPassEdit(), QStringLiteral("30"));
    ASSERT_FALSE(WavesAsRead(0));
    QTest::mouseClick(dialog.LowPassCheck(), Qt::LeftButton);  // off again
    EXPECT_FALSE(doc.m_bLowPass);
    EXPECT_FLOAT_EQ(doc.m_fLowPass, doc.m_fLowPassInit);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(WavesAsRead(i)) << i;
    // Putting the waves back is no reason to forget other unsaved edits.
    EXPECT_TRUE(doc.IsModified());
}

// Typed key by key, "1000" filtered at 10 and 100 on its way: OK refuses it
// naming the range, and the waves are filtered with the value before the
// typing again, not with the last valid prefix.
TEST_F(FilterDialogTest, OkRefusesAValueOutOfRangeAndFiltersWithTheOneBefore) {
    doc.m_bLowPass = true;
    doc.m_fLowPass = 200.0f;
    doc.FilterAllSections();
    const ExactPile at200(doc);
    CDlgFilter dialog(doc);
    dialog.show();
    struct Case {
        const char* typed;
        std::string_view message;
    };
    const Case cases[] = {
        {"1000", msg::kLowPassRange},      {"1", msg::kLowPassRange},
        {"500.5", msg::kLowPassRange},     {"1e3", msg::kLowPassRange},
        {"abc", msg::kEnterNumber},        {"1,2,3", msg::kEnterNumber},
        {"1e999", msg::kTypedNumberOutOfRange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Type(dialog.LowPassEdit(), QString::fromLatin1(c.typed));
        port.messages.clear();
        QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(port.messages, std::vector<std::string>{std::string(c.message)});
        EXPECT_EQ(dialog.LowPassEdit()->text(), QStringLiteral("200"));
        EXPECT_FLOAT_EQ(doc.m_fLowPass, 200.0f);
        EXPECT_EQ(ExactPile(doc).FirstDifference(at200), "none");
        EXPECT_EQ(dialog.windowTitle(), toQt(msg::kFilterCaption));
    }
    // What the user typed, and only that, filters.
    commitFromInputMethod(dialog.LowPassEdit(), QStringLiteral("\uFF13\uFF10\uFF10"));  // "300"
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FLOAT_EQ(doc.m_fLowPass, 300.0f);
}

// Leaving the field reads it whole as OK does: a high-pass above its range
// or above the low-pass gives its message and the value before the typing
// back.
TEST_F(FilterDialogTest, LeavingAFieldRefusesItsTextAndPutsTheValueBack) {
    doc.m_bHighPass = doc.m_bLowPass = true;
    doc.m_fHighPass = 5.0f;
    doc.m_fLowPass = 15.0f;
    CDlgFilter dialog(doc);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    const struct {
        const char* typed;
        std::string_view message;
    } cases[] = {{"25", msg::kHighPassRange}, {"18", msg::kHighPassAboveLowPass}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Type(dialog.HighPassEdit(), QString::fromLatin1(c.typed));
        port.messages.clear();
        QTest::keyClick(dialog.HighPassEdit(), Qt::Key_Tab);
        EXPECT_EQ(port.messages, std::vector<std::string>{std::string(c.message)});
        EXPECT_EQ(dialog.HighPassEdit()->text(), QStringLiteral("5.00"));
        EXPECT_FLOAT_EQ(doc.m_fHighPass, 5.0f);
        EXPECT_TRUE(dialog.HighPassEdit()->hasFocus());  // to be typed again
    }
    Type(dialog.HighPassEdit(), QStringLiteral("7"));
    port.messages.clear();
    QTest::keyClick(dialog.HighPassEdit(), Qt::Key_Tab);
    EXPECT_TRUE(port.messages.empty());
    EXPECT_FLOAT_EQ(doc.m_fHighPass, 7.0f);
}

// "1,2,3" typed key by key filtered at 1.2 on its way: OK does not keep
// that 1.2 while the field shows another text.
TEST_F(FilterDialogTest, OkRefusesAFieldHoldingNoNumber) {
    CDlgFilter dialog(doc);
    dialog.show();
    QTest::mouseClick(dialog.HighPassCheck(), Qt::LeftButton);
    Type(dialog.HighPassEdit(), QStringLiteral("1,2,3"));
    port.messages.clear();
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(port.messages, std::vector<std::string>{std::string(msg::kEnterNumber)});
    EXPECT_FLOAT_EQ(doc.m_fHighPass, 20.0f);  // not 1.2
    Type(dialog.HighPassEdit(), QStringLiteral("1,5"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FLOAT_EQ(doc.m_fHighPass, 1.5f);
}

TEST_F(FilterDialogTest, CancelLeavesThePileExactlyAsItWas) {
    doc.m_nTimeCorr[1] = 3;  // a correction the waves carry
    doc.FilterAllSections();
    doc.SetModifiedFlag(false);
    const ExactPile before(doc);

    CDlgFilter dialog(doc);
    dialog.show();
    QTest::mouseClick(dialog.HighPassCheck(), Qt::LeftButton);
    Type(dialog.HighPassEdit(), QStringLiteral("5"));
    QTest::mouseClick(dialog.LowPassCheck(), Qt::LeftButton);
    Type(dialog.LowPassEdit(), QStringLiteral("80"));
    QTest::mouseClick(dialog.LowPassCheck(), Qt::LeftButton);
    ASSERT_NE(ExactPile(doc).FirstDifference(before), "none");
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(ExactPile(doc).FirstDifference(before), "none");
    EXPECT_FLOAT_EQ(doc.m_fHighPass, 20.0f);
    EXPECT_FLOAT_EQ(doc.m_fLowPass, 60.0f);
    EXPECT_FALSE(doc.m_bHighPass);
    EXPECT_FALSE(doc.m_bLowPass);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(FilterDialogTest, TheWaveTrainSetRepaintsOnlyInTheWaveTrainMode) {
    {
        CDlgFilter dialog(doc);
        dialog.show();
        QTest::mouseClick(dialog.LowPassCheck(), Qt::LeftButton);
        EXPECT_EQ(port.viewCalls,
                  (std::vector<std::string>{"redrawView:WaveTrain", "redrawView:Curves"}));
    }
    port.viewCalls.clear();
    port.viewKindValue = 1;  // the data table
    CDlgFilter dialog(doc);
    dialog.show();
    QTest::mouseClick(dialog.HighPassCheck(), Qt::LeftButton);
    EXPECT_TRUE(port.viewCalls.empty());
}
