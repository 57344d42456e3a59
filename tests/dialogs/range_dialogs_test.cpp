// "修改截取范围": depths accepted from 0 to the pile length and refused beyond
// it with the pile length in the message, ten points at least with the
// upper end above the lower one, every shown section set from its own
// points, the header's three length words equal afterwards, the relative
// mode of the data table with its switch to the wave train and back.
#include "dialogs/range_dialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cmath>
#include <string>
#include <vector>

#include "dialogs/dialog_common.h"
#include "dialogs/dialog_fixture.h"
#include "drawing/qt_text.h"
#include "platform/messages.h"

namespace {

// Shows each message in a real box, as the window does, and closes it by
// its key: the focus afterwards is the dialog's own doing.
class BoxPort : public RecordingPort {
public:
    void showCaptionedMessage(std::string_view text, std::string_view caption) override {
        RecordingPort::showCaptionedMessage(text, caption);
        QMessageBox box(QMessageBox::NoIcon, toQt(caption), toQt(text), QMessageBox::Ok,
                        QApplication::activeWindow());
        QTimer::singleShot(0, &box, [&box] { QTest::keyClick(&box, Qt::Key_Return); });
        box.exec();
    }
};

class RangeDialogTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        Load(22.0f);  // 111 points, 0.2 m apart, index 0 at 22 m
    }
    static void Confirm(QDialog& dialog) {
        QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->buttons().front(), Qt::LeftButton);
    }
    CSamList& Section(int i = 0) { return *doc.m_pSections[i]; }
    // Records in `switches` each switch the dialog asks of the window, the
    // port's view kind following it as the window's does.
    void FollowViewSwitches(DlgTopBottom& dialog, std::vector<std::string>& switches) {
        dialog.switchToWaveTrain = [&switches, this] {
            switches.push_back("wave");
            port.viewKindValue = 0;
        };
        dialog.switchToDataTable = [&switches, this] {
            switches.push_back("table");
            port.viewKindValue = 1;
        };
    }
};

}  // namespace

TEST_F(RangeDialogTest, ShowsTheRangesDepthsAndTakesTheWholePile) {
    Section().m_nFirstPoint = 10;  // 20 m
    Section().m_nLastPoint = 100;  // 2 m
    DlgTopBottom dialog(doc);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), toQt(msg::kRangeCaption));
    EXPECT_EQ(dialog.TopEdit()->text(), QStringLiteral("2"));
    EXPECT_EQ(dialog.BottomEdit()->text(), QStringLiteral("20"));
    Type(dialog.TopEdit(), QStringLiteral("0"));
    Type(dialog.BottomEdit(), QStringLiteral("22"));
    Confirm(dialog);
    EXPECT_TRUE(port.messages.empty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Section(i).m_nFirstPoint, 0);
        EXPECT_EQ(Section(i).m_nLastPoint, 110);
        EXPECT_EQ(doc.m_pOutSections[i]->m_nLastPoint, -1);  // no analysis copies yet
    }
    EXPECT_FLOAT_EQ(doc.m_header.m_fPileLent, 22.0f);
    EXPECT_EQ(doc.m_header.m_fBottomElevation, doc.m_header.m_fPileLent);
    EXPECT_EQ(doc.m_header.m_fTestedLength, doc.m_header.m_fPileLent);
}

TEST_F(RangeDialogTest, DepthsBeyondThePileAreRefusedWithItsLength) {
    DlgTopBottom dialog(doc);
    dialog.show();
    for (const char* bottom : {"22.5", "-0.1"}) {
        SCOPED_TRACE(bottom);
        port.messages.clear();
        Type(dialog.BottomEdit(), QString::fromLatin1(bottom));
        Confirm(dialog);
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_EQ(port.messages.size(), 1u);
        EXPECT_EQ(port.messages[0], "您输入的高度值超出桩长（0.00m~22.00m）的范围！");
        EXPECT_EQ(port.captions.back(), "");
    }
}

TEST_F(RangeDialogTest, TenPointsAtLeastAndTheUpperEndAbove) {
    struct Case {
        const char *top, *bottom;
        bool accepted;
    };
    const Case cases[] = {
        {"10", "11.8", true},   // nine spacings apart: ten points
        {"10", "11,8", true},   // the same with a decimal comma from the desktop's habit
        {"10", "11.6", false},  // eight spacings apart
        {"12", "10", false},    // upper end below the lower one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bottom);
        port.messages.clear();
        DlgTopBottom dialog(doc);
        dialog.show();
        Type(dialog.TopEdit(), QString::fromLatin1(c.top));
        Type(dialog.BottomEdit(), QString::fromLatin1(c.bottom));
        Confirm(dialog);
        EXPECT_EQ(dialog.isVisible(), !c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(port.messages.empty());
            EXPECT_EQ(Section().m_nLastPoint, 60);
            EXPECT_EQ(Section().m_nFirstPoint, 51);
        } else {
            ASSERT_EQ(port.messages.size(), 1u);
            EXPECT_EQ(port.messages[0], msg::kRangeTooShortOrUpsideDown);
        }
    }
}

// A field holding no number refuses the whole confirmation: nothing is
// applied (not even the other, valid end), the dialog stays open with the
// field focused to be typed again, and the data table gets its mode back.
TEST_F(RangeDialogTest, AFieldHoldingNoNumberRefusesTheWholeConfirmation) {
    Section().m_nFirstPoint = 10;  // 20 m
    Section().m_nLastPoint = 100;  // 2 m
    const struct {
        const char *top, *bottom;
        bool topRefused;
    } cases[] = {{"abc", "15", true}, {"10", "1.234,5", false}, {"", "15", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.top) + " / " + c.bottom);
        port.viewKindValue = 1;
        std::vector<std::string> switches;
        DlgTopBottom dialog(doc);
        dialog.SetMode(true, true);
        FollowViewSwitches(dialog, switches);
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        Type(dialog.TopEdit(), QString::fromLatin1(c.top));
        Type(dialog.BottomEdit(), QString::fromLatin1(c.bottom));
        port.messages.clear();
        Confirm(dialog);
        EXPECT_EQ(port.messages, std::vector<std::string>{std::string(msg::kEnterNumber)});
        EXPECT_TRUE(dialog.isVisible());
        QLineEdit* refused = c.topRefused ? dialog.TopEdit() : dialog.BottomEdit();
        EXPECT_EQ(QApplication::focusWidget(), refused);
        EXPECT_EQ(refused->selectedText(), refused->text());
        EXPECT_EQ(Section().m_nFirstPoint, 10);
        EXPECT_EQ(Section().m_nLastPoint, 100);
        EXPECT_EQ(switches.size() % 2, 0u);  // back in the data table
        EXPECT_EQ(port.viewKindValue, 1);
    }
}

TEST_F(RangeDialogTest, OneEndAloneAndEverySectionFromItsOwnPoints) {
    Section(2).m_nodes.erase(Section(2).m_nodes.begin(),
                             Section(2).m_nodes.begin() + 11);  // to 19.8 m
    DlgBottom bottom(doc);
    bottom.show();
    EXPECT_EQ(bottom.TopEdit(), nullptr);
    Type(bottom.BottomEdit(), QStringLiteral("12"));
    Confirm(bottom);
    EXPECT_EQ(Section(0).m_nFirstPoint, 50);
    EXPECT_EQ(Section(2).m_nFirstPoint, 39);  // the same depth in a shorter list
    EXPECT_EQ(Section(0).m_nLastPoint, 110);  // the other end stays

    DlgTop top(doc);
    top.show();
    EXPECT_EQ(top.BottomEdit(), nullptr);
    Type(top.TopEdit(), QStringLiteral("10.4"));  // nine spacings above 12 m is 10.2 m
    Confirm(top);
    EXPECT_TRUE(top.isVisible());
    Type(top.TopEdit(), QStringLiteral("10.2"));
    Confirm(top);
    EXPECT_FALSE(top.isVisible());
    EXPECT_EQ(Section(0).m_nLastPoint, 59);
    EXPECT_EQ(Section(0).m_nFirstPoint, 50);
}

TEST_F(RangeDialogTest, FromTheDataTableOffsetsFromTheShallowEnd) {
    Section().m_nFirstPoint = 10;  // 20 m
    Section().m_nLastPoint = 100;  // 2 m
    port.viewKindValue = 1;
    std::vector<std::string> switches;
    DlgTopBottom dialog(doc);
    dialog.SetMode(false, true);
    FollowViewSwitches(dialog, switches);
    dialog.show();
    EXPECT_EQ(dialog.TopEdit()->text(), QStringLiteral("0"));
    EXPECT_EQ(dialog.BottomEdit()->text(), QStringLiteral("18"));  // the range's length
    Type(dialog.TopEdit(), QStringLiteral("1"));                   // 3 m
    Type(dialog.BottomEdit(), QStringLiteral("30"));
    Confirm(dialog);
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_EQ(port.messages[0], msg::kRangeBeyondBounds);
    Type(dialog.BottomEdit(), QStringLiteral("10"));  // 12 m
    Confirm(dialog);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(Section().m_nLastPoint, 95);
    EXPECT_EQ(Section().m_nFirstPoint, 50);
    EXPECT_EQ(switches, (std::vector<std::string>{"wave", "table", "wave", "table"}));
}

// The length the data table's dialog shows is the one the pile takes: how
// far apart the range's ends lie as a user reads them off the depths (40.00
// − 39.40 m is 0.60 m, where float subtraction gives 0.5999985); confirmed
// unchanged, it keeps the range and gives the pile that length.
TEST_F(RangeDialogTest, FromTheDataTableTheLengthIsReadOffTheDepths) {
    Load(41.0f, 0.05f);  // read every 5 cm, as a fan is
    CSamList& section = Section();
    for (int i = 0; i < section.GetCount(); ++i) {
        const float depth = section.GetNode(i)->m_fSourDepth;
        if (std::abs(depth - 40.0f) < 1e-3f) section.m_nFirstPoint = i;
        if (std::abs(depth - 39.4f) < 1e-3f) section.m_nLastPoint = i;
    }
    const float deep = section.GetNode(section.m_nFirstPoint)->m_fSourDepth;
    const float shallow = section.GetNode(section.m_nLastPoint)->m_fSourDepth;
    ASSERT_NE(NumberText(deep - shallow), QStringLiteral("0.6"));  // the case this test is about
    const int first = section.m_nFirstPoint, last = section.m_nLastPoint;
    port.viewKindValue = 1;
    std::vector<std::string> switches;
    DlgTopBottom dialog(doc);
    dialog.SetMode(false, true);
    FollowViewSwitches(dialog, switches);
    dialog.show();
    EXPECT_EQ(dialog.TopEdit()->text(), QStringLiteral("0"));
    EXPECT_EQ(dialog.BottomEdit()->text(), QStringLiteral("0.6"));
    Type(dialog.BottomEdit(), dialog.BottomEdit()->text());
    Confirm(dialog);
    EXPECT_EQ(port.messages, std::vector<std::string>{});
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(section.m_nFirstPoint, first);
    EXPECT_EQ(section.m_nLastPoint, last);
    EXPECT_EQ(doc.m_header.m_fPileLent, 0.6f);
    EXPECT_EQ(doc.m_header.m_fTestedLength, 0.6f);
}

// After any refusal the field at fault has the focus with its text
// selected, to be typed again: the end outside the pile, or for an upside
// down or too short range the end typed (the upper one of the two).
TEST_F(RangeDialogTest, AfterARefusalTheFieldAtFaultIsFocused) {
    BoxPort boxes;
    doc.SetPort(boxes);
    enum Field { TopField, BottomField };
    const struct {
        DlgTopBottom::Ends ends;
        const char *top, *bottom;
        Field fault;
    } cases[] = {
        {DlgTopBottom::Ends::Both, "2", "22.5", BottomField},
        {DlgTopBottom::Ends::Both, "-0.1", "20", TopField},
        {DlgTopBottom::Ends::Both, "12", "10", TopField},    // upside down
        {DlgTopBottom::Ends::Both, "10", "11.6", TopField},  // eight spacings
        {DlgTopBottom::Ends::Bottom, "", "0.4", BottomField},
        {DlgTopBottom::Ends::Top, "21.8", "", TopField},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.top) + " / " + c.bottom);
        DlgTopBottom dialog(doc, nullptr, c.ends);
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        if (dialog.TopEdit()) Type(dialog.TopEdit(), QString::fromLatin1(c.top));
        if (dialog.BottomEdit()) Type(dialog.BottomEdit(), QString::fromLatin1(c.bottom));
        boxes.messages.clear();
        boxes.captions.clear();
        Confirm(dialog);
        EXPECT_EQ(boxes.captions.size(), 1u);
        ASSERT_TRUE(dialog.isVisible());
        dialog.activateWindow();  // as the desktop gives it back after the box
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        QLineEdit* fault = c.fault == TopField ? dialog.TopEdit() : dialog.BottomEdit();
        EXPECT_EQ(QApplication::focusWidget(), fault);
        EXPECT_EQ(fault->selectedText(), fault->text());
    }
    doc.SetPort(port);
}
