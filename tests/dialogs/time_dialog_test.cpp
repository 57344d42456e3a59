// "声时修正": Enter applies the correction and keeps the dialog open, OK
// applies and closes, a text that is no whole number is refused with a
// message, and Cancel puts back the correction and the waves exactly.
#include "dialogs/time_dialog.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>

#include "dialogs/dialog_fixture.h"
#include "drawing/qt_text.h"
#include "platform/messages.h"

namespace {

class TimeDialogTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        doc.m_nCurSection = 1;
        doc.m_nTimeCorr[1] = 2;
        doc.FilterAllSections();
        doc.SetModifiedFlag(false);
    }
    int FirstArrival() { return doc.m_pSections[1]->m_nodes[3]->m_nArrival; }
};

}  // namespace

TEST_F(TimeDialogTest, EnterAppliesAndStaysOpenCancelPutsEverythingBack) {
    const ExactPile before(doc);
    const int arrival = FirstArrival();
    CDlgTime dialog(doc);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), toQt(msg::kTimeCaption));
    EXPECT_EQ(dialog.CorrectionEdit()->text(), QStringLiteral("2"));
    EXPECT_EQ(dialog.OldCorrection(), 2);

    Type(dialog.CorrectionEdit(), QStringLiteral("6"));
    QTest::keyClick(dialog.CorrectionEdit(), Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(doc.m_nTimeCorr[1], 6);
    EXPECT_EQ(FirstArrival(), arrival - 4);  // 1 us per sample: four samples more

    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(doc.m_nTimeCorr[1], 2);
    EXPECT_EQ(ExactPile(doc).FirstDifference(before), "none");
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(TimeDialogTest, OkAppliesAWholeNumberOnly) {
    CDlgTime dialog(doc);
    dialog.show();
    QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    for (const char* refused : {"1.5", "1,5", "1,000"}) {  // none is 15 or 1000
        SCOPED_TRACE(refused);
        port.messages.clear();
        Type(dialog.CorrectionEdit(), QString::fromLatin1(refused));
        QTest::mouseClick(ok, Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_EQ(port.messages.size(), 1u);
        EXPECT_EQ(port.messages[0], msg::kEnterInteger);
        EXPECT_EQ(doc.m_nTimeCorr[1], 2);
    }

    Type(dialog.CorrectionEdit(), QStringLiteral("-3"));
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(doc.m_nTimeCorr[1], -3);
}
