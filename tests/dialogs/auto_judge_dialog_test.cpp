// "自动判读设置": the expected frequency shown and stored; 0 and texts that are
// no number refused with a message, the dialog staying open; Cancel
// changes nothing.
#include "dialogs/auto_judge_dialog.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>

#include "dialogs/dialog_fixture.h"
#include "drawing/qt_text.h"
#include "platform/messages.h"

namespace {

// The dialog must hold a QDialogButtonBox, since the search result is used unchecked; a button the
// box lacks comes back as null.
QPushButton* Button(QDialog& dialog, QDialogButtonBox::StandardButton which) {
    return dialog.findChild<QDialogButtonBox*>()->button(which);
}

}  // namespace

TEST_F(DialogTest, ExpectedFrequencyIsAPositiveWholeNumber) {
    // A valid starting value that no refused text equals, so a refusal that still stored something
    // would show up below.
    doc.m_header.m_nExpectedFreq = 45;
    CDlgAutoJudgeSet dialog(doc);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), toQt(msg::kAutoJudgeCaption));
    EXPECT_EQ(dialog.FrequencyEdit()->text(), QStringLiteral("45"));
    for (const char* refused : {"0", "abc", "-5", "45.5", "4,5"}) {  // not read as 45 or 4
        SCOPED_TRACE(refused);
        // Emptied each round, so the count of one below belongs to this text alone.
        port.messages.clear();
        Type(dialog.FrequencyEdit(), QString::fromLatin1(refused));
        QTest::mouseClick(Button(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
        // Stops the test here if nothing was posted, because the next line reads element 0.
        ASSERT_EQ(port.messages.size(), 1u);
        EXPECT_EQ(port.messages[0], msg::kExpectedFrequencyInvalid);
        EXPECT_EQ(doc.m_header.m_nExpectedFreq, 45);
    }
    // The same dialog, after five refusals, must still accept a valid number.
    Type(dialog.FrequencyEdit(), QStringLiteral("60"));
    QTest::mouseClick(Button(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(doc.m_header.m_nExpectedFreq, 60);

    CDlgAutoJudgeSet again(doc);
    again.show();
    Type(again.FrequencyEdit(), QStringLiteral("30"));
    // With 30 typed but cancelled, the document keeps the 60 stored by the first dialog.
    QTest::mouseClick(Button(again, QDialogButtonBox::Cancel), Qt::LeftButton);
    EXPECT_EQ(doc.m_header.m_nExpectedFreq, 60);
}
