// "设置声速的有效范围": 0 and 9.999 accepted, 10 refused with the range caption,
// crossed limits named, OK refusing an invalid value with the one before
// the typing back, Cancel putting back what stood at opening.
#include "dialogs/speed_range_dialog.h"

#include <QCheckBox>
#include <QLineEdit>

#include "dialogs/dialog_fixture.h"
#include "drawing/qt_text.h"
#include "platform/messages.h"

namespace {

// Types limits into the sound-speed range dialog key by key and reads the outcome from its title,
// its fields and the document. Limits reach the document while the dialog is still open, so the
// tests compare document values before closing as well as after. SetUp gives a known start, 0 to
// 9.999 with both limits off, once the base fixture has prepared the document.
class SpeedRangeTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        doc.m_fSpeedLower = doc.m_fSpeedLowerInit = 0.0f;
        doc.m_fSpeedUpper = doc.m_fSpeedUpperInit = 9.999f;
        doc.m_bUseSpeedLower = doc.m_bUseSpeedUpper = false;
    }
};

}  // namespace

TEST_F(SpeedRangeTest, BoundariesAndCaptions) {
    CDlgSetSpeedRange dialog(doc);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), toQt(msg::kSpeedRangeCaption));
    EXPECT_EQ(dialog.MinimumEdit()->text(), QStringLiteral("0.000"));
    EXPECT_EQ(dialog.MaximumEdit()->text(), QStringLiteral("9.999"));
    QTest::mouseClick(dialog.MinimumCheck(), Qt::LeftButton);
    QTest::mouseClick(dialog.MaximumCheck(), Qt::LeftButton);
    EXPECT_TRUE(doc.m_bUseSpeedLower);
    EXPECT_TRUE(doc.m_bUseSpeedUpper);

    struct Case {
        bool minimum;
        const char* text;
        std::string_view caption;
    };
    // The order matters, as rows meet the limits left by those before them. The maximum 3 makes
    // the minimum 3.5 cross it, while a minimum of 3 equals it and passes; 2.5 then falls below
    // that minimum, and 4.2 clears it.
    const Case cases[] = {
        {true, "0", msg::kSpeedRangeCaption},   {false, "9.999", msg::kSpeedRangeCaption},
        {true, "10", msg::kSpeedMinRange},      {true, "-0.5", msg::kSpeedMinRange},
        {false, "10", msg::kSpeedMaxRange},     {false, "3", msg::kSpeedRangeCaption},
        {true, "3.5", msg::kSpeedMinAboveMax},  {true, "3", msg::kSpeedRangeCaption},
        {false, "2.5", msg::kSpeedMaxBelowMin}, {false, "4.2", msg::kSpeedRangeCaption},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Type(c.minimum ? dialog.MinimumEdit() : dialog.MaximumEdit(), QString::fromLatin1(c.text));
        EXPECT_EQ(dialog.windowTitle(), toQt(c.caption));
    }
    EXPECT_FLOAT_EQ(doc.m_fSpeedLower, 3.0f);
    EXPECT_FLOAT_EQ(doc.m_fSpeedUpper, 4.2f);
}

TEST_F(SpeedRangeTest, OkRefusesAnInvalidLimitAndCancelPutsBackTheOpeningOnes) {
    {
        CDlgSetSpeedRange dialog(doc);
        dialog.show();
        QTest::mouseClick(dialog.MinimumCheck(), Qt::LeftButton);
        const struct {
            const char* typed;
            std::string_view message;
        } refused[] = {{"20", msg::kSpeedMinRange},  // "2" on its way: not kept
                       {"1,2,3", msg::kEnterNumber}};
        // Both rows share one dialog, so the second starts from 0.000 only because the first
        // refusal has put it back.
        for (const auto& c : refused) {
            SCOPED_TRACE(c.typed);
            Type(dialog.MinimumEdit(), QString::fromLatin1(c.typed));
            // Dropped after the typing, so that the message compared is the answer to accept().
            port.messages.clear();
            dialog.accept();
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(port.messages, std::vector<std::string>{std::string(c.message)});
            EXPECT_EQ(dialog.MinimumEdit()->text(), QStringLiteral("0.000"));
            EXPECT_FLOAT_EQ(doc.m_fSpeedLower, 0.0f);
        }
        Type(dialog.MinimumEdit(), QStringLiteral("2"));
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_FLOAT_EQ(doc.m_fSpeedLower, 2.0f);
        EXPECT_TRUE(doc.m_bUseSpeedLower);
    }
    // Opens on what the accepted dialog left: minimum 2 and on, maximum 9.999 and off. Both are
    // changed below, and Esc has to bring back these values, not the start-up minimum of 0.
    CDlgSetSpeedRange dialog(doc);
    dialog.show();
    QTest::mouseClick(dialog.MinimumCheck(), Qt::LeftButton);  // off: the start-up value
    EXPECT_FLOAT_EQ(doc.m_fSpeedLower, 0.0f);
    QTest::mouseClick(dialog.MaximumCheck(), Qt::LeftButton);
    Type(dialog.MaximumEdit(), QStringLiteral("5"));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FLOAT_EQ(doc.m_fSpeedLower, 2.0f);
    EXPECT_TRUE(doc.m_bUseSpeedLower);
    EXPECT_FLOAT_EQ(doc.m_fSpeedUpper, 9.999f);
    EXPECT_FALSE(doc.m_bUseSpeedUpper);
}
