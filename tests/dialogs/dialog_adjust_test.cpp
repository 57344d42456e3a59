// "曲线调整" with real clicks and typing: the scale bars between the
// minimum and twice the range, Enter rebasing a bar, the frequency and PSD
// curves kept apart, the computed critical values, the title, the modified
// mark, and Cancel putting back what was shown at opening.
#include "dialogs/dialog_adjust.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <functional>
#include <string>

#include "dialogs/dialog_fixture.h"
#include "document/section_judgement.h"
#include "drawing/draw_ana_curve.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "support_gui/input_method.h"

namespace {

void ClickArrow(QScrollBar* bar, bool right, int times = 1) {
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.subControls = QStyle::SC_All;
    option.orientation = Qt::Horizontal;
    option.state |= QStyle::State_Horizontal;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    const QRect arrow = bar->style()->subControlRect(
        QStyle::CC_ScrollBar, &option,
        right ? QStyle::SC_ScrollBarAddLine : QStyle::SC_ScrollBarSubLine, bar);
    for (int i = 0; i < times; ++i) QTest::mouseClick(bar, Qt::LeftButton, {}, arrow.center());
}

class AdjustTest : public DialogTest {
protected:
    using A = CDialogAdjust;
    void SetUp() override {
        DialogTest::SetUp();
        doc.m_header.m_strModel = "TKZ-MW";
        doc.m_header.m_nStandard = 3;
        doc.m_header.m_velRange[0] = {5.0f, 3.0f, 1, 4.0f, 0.0f};
        doc.m_header.m_ampRange[0] = {160.0f, 80.0f, 1, 100.0f, 0.0f};
        doc.m_header.m_freqRange[0] = {60.0f, 20.0f, 0, 30.0f, 0.0f};
        doc.m_header.m_psdRange[0] = {10.0f, 0.0f, 0, 2.0f, 0.0f};
        doc.m_pSections[0]->m_fAmpCritical = 100.0f;
        doc.m_bShowSpeed = doc.m_bShowAmp = doc.m_bShowPsd = 1;
        doc.m_bShowFreq = 0;
    }
    void Show(CDialogAdjust& dialog) {
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
    std::string Text(const CDialogAdjust& dialog, A::Row row, A::Field field) {
        return dialog.Edit(row, field)->text().toStdString();
    }
};

}  // namespace

TEST_F(AdjustTest, ScaleBarRunsFromJustAboveTheMinimumToTwiceTheRange) {
    CDialogAdjust dialog(doc, doc.m_header);
    Show(dialog);
    EXPECT_EQ(dialog.Group()->title(), QStringLiteral("剖面1-2"));
    QScrollBar* bar = dialog.ScaleBar(A::kSpeed);
    EXPECT_EQ(bar->value(), 10);
    ClickArrow(bar, true, 10);
    EXPECT_EQ(bar->value(), 20);
    EXPECT_FLOAT_EQ(doc.m_header.m_velRange[0].m_fMax, 7.0f);  // 2M - m
    EXPECT_EQ(Text(dialog, A::kSpeed, A::kEnd), "7.000");
    ClickArrow(bar, false, 10);
    EXPECT_FLOAT_EQ(doc.m_header.m_velRange[0].m_fMax, 5.0f);  // position 10: M
    // The left end would make the maximum the minimum: the bar stops short.
    ClickArrow(bar, false, 10);
    EXPECT_EQ(bar->value(), 1);
    EXPECT_EQ(Text(dialog, A::kSpeed, A::kEnd), "3.200");
    EXPECT_GT(doc.m_header.m_velRange[0].m_fMax, doc.m_header.m_velRange[0].m_fMin);
    EXPECT_FLOAT_EQ(doc.m_header.m_velRange[0].m_fMin, 3.0f);  // never moved by the bar
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(AdjustTest, EnterInAnEndEditRebasesTheBar) {
    CDialogAdjust dialog(doc, doc.m_header);
    Show(dialog);
    ClickArrow(dialog.ScaleBar(A::kAmp), true, 2);
    Type(dialog.Edit(A::kAmp, A::kEnd), QStringLiteral("200"));
    EXPECT_FLOAT_EQ(doc.m_header.m_ampRange[0].m_fMax, 200.0f);  // applied while typing
    QTest::keyClick(dialog.Edit(A::kAmp, A::kEnd), Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());  // Enter closes nothing
    EXPECT_EQ(dialog.ScaleBar(A::kAmp)->value(), 10);
    ClickArrow(dialog.ScaleBar(A::kAmp), true);
    EXPECT_FLOAT_EQ(doc.m_header.m_ampRange[0].m_fMax, 212.0f);  // 200 + 0.1 (200 - 80)
}

TEST_F(AdjustTest, FrequencyAndPsdAreShownOneAtATime) {
    doc.m_bShowFreq = 1;  // both on in the settings
    CDialogAdjust dialog(doc, doc.m_header);
    Show(dialog);
    EXPECT_EQ(doc.m_bShowFreq, 0);
    EXPECT_FALSE(dialog.ShowCheck(A::kFreq)->isChecked());
    QTest::mouseClick(dialog.ShowCheck(A::kFreq), Qt::LeftButton);
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_EQ(port.messages[0], msg::kFreqPsdExclusive);
    EXPECT_FALSE(dialog.ShowCheck(A::kFreq)->isChecked());
    QTest::mouseClick(dialog.ShowCheck(A::kPsd), Qt::LeftButton);   // PSD off
    QTest::mouseClick(dialog.ShowCheck(A::kFreq), Qt::LeftButton);  // now allowed
    EXPECT_EQ(doc.m_bShowFreq, 1);
    EXPECT_EQ(doc.m_bShowPsd, 0);
    EXPECT_EQ(doc.m_nShowCurves, 0x10 | 0x1 | 0x100);
    EXPECT_FALSE(dialog.CustomCheck(A::kPsd)->isEnabled());
}

// Unticking "自定义" for the velocity shows the standard's stored value of
// the section under standards 2 and 7, else the value computed over every
// point of the analysed range, whatever the print decimation.
TEST_F(AdjustTest, UncheckedCustomShowsTheComputedCriticalValue) {
    for (int standard : {3, 7}) {
        SCOPED_TRACE(standard);
        doc.SetStandard(standard);
        doc.m_printSetup.decimation = 1;
        doc.m_header.m_velRange[0].m_bManual = 1;
        for (const auto& section : doc.m_pSections)
            section->m_nReadOutputState = section->m_bHasData ? 1 : 0;
        CDialogAdjust dialog(doc, doc.m_header);
        Show(dialog);
        EXPECT_TRUE(dialog.Edit(A::kSpeed, A::kCritical)->isEnabled());
        QTest::mouseClick(dialog.CustomCheck(A::kSpeed), Qt::LeftButton);
        EXPECT_EQ(doc.m_header.m_velRange[0].m_bManual, 0);
        EXPECT_FALSE(dialog.Edit(A::kSpeed, A::kCritical)->isEnabled());
        // What the panel and the curve lines show: under standard 7 the
        // mean of the sections that take part.
        const float expected = ShownCriticalValues(doc, WorkingSections(doc).data(), 0).speed;
        EXPECT_GT(expected, 0.0f);
        EXPECT_FLOAT_EQ(doc.m_pSections[0]->m_fSpeedCritical, expected);
        EXPECT_EQ(Text(dialog, A::kSpeed, A::kCritical), platform::formatC("%.3f", expected));
        dialog.reject();
    }
}

TEST_F(AdjustTest, CancelRestoresTheRangesAndCriticalValuesOfTheOpening) {
    const CurveRangeEntry speed = doc.m_header.m_velRange[0];
    const CurveRangeEntry amp = doc.m_header.m_ampRange[0];
    CDialogAdjust dialog(doc, doc.m_header);
    Show(dialog);
    EXPECT_FALSE(doc.IsModified());  // opening changes nothing stored
    ClickArrow(dialog.ScaleBar(A::kSpeed), true, 3);
    ClickArrow(dialog.ScaleBar(A::kAmp), false, 4);
    Type(dialog.Edit(A::kSpeed, A::kStart), QStringLiteral("2.5"));
    Type(dialog.Edit(A::kSpeed, A::kCritical), QStringLiteral("3.9"));
    Type(dialog.Edit(A::kAmp, A::kCritical), QStringLiteral("95"));
    QTest::mouseClick(dialog.ShowCheck(A::kAmp), Qt::LeftButton);
    EXPECT_FLOAT_EQ(doc.m_pSections[0]->m_fSpeedCritical, 3.9f);
    EXPECT_FLOAT_EQ(doc.m_header.m_velRange[0].m_fCritical, 3.9f);
    EXPECT_EQ(doc.m_bShowAmp, 0);
    EXPECT_TRUE(doc.IsModified());

    QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(doc.m_header.m_velRange[0], speed);
    EXPECT_EQ(doc.m_header.m_ampRange[0], amp);
    EXPECT_FLOAT_EQ(doc.m_pSections[0]->m_fSpeedCritical, 4.0f);
    EXPECT_FLOAT_EQ(doc.m_pSections[0]->m_fAmpCritical, 100.0f);
    EXPECT_EQ(doc.m_bShowAmp, 1);
    EXPECT_FALSE(doc.IsModified());  // everything stored is as it was
}

TEST_F(AdjustTest, ReverseAndOverlongTexts) {
    CDialogAdjust dialog(doc, doc.m_header);
    Show(dialog);
    QTest::mouseClick(dialog.ReverseCheck(A::kAmp), Qt::LeftButton);
    EXPECT_EQ(doc.m_header.m_nReserved2, 1);
    EXPECT_EQ(dialog.ReverseCheck(A::kFreq), nullptr);
    // Pasted in one piece, as a text that long comes.
    QApplication::clipboard()->setText(QString(130, QLatin1Char('9')));
    QLineEdit* end = dialog.Edit(A::kSpeed, A::kEnd);
    end->setFocus();
    end->selectAll();
    QTest::keyClick(end, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(end->text().size(), 130);
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_EQ(port.messages[0], msg::kTypedNumberOutOfRange);
    EXPECT_FLOAT_EQ(doc.m_header.m_velRange[0].m_fMax, 5.0f);  // kept its value
}

// Every edit applies at every key, so "1,2,3" has drawn with 1.2 on its
// way: 确定 and leaving the edit refuse the text and put back the value
// before the typing, in the edit and the pile alike.
TEST_F(AdjustTest, ATextThatIsNoNumberGivesBackTheValueBeforeTheTyping) {
    CDialogAdjust dialog(doc, doc.m_header);
    Show(dialog);
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    const CSamList& section = *doc.m_pSections[0];
    struct Field {
        A::Row row;
        A::Field field;
        std::string before;
        std::function<float()> stored;
    };
    const Field fields[] = {
        {A::kSpeed, A::kCritical, "4.000", [&] { return section.m_fSpeedCritical; }},
        {A::kSpeed, A::kStart, "3.000", [&] { return doc.m_header.m_velRange[0].m_fMin; }},
        {A::kAmp, A::kEnd, "160.000", [&] { return doc.m_header.m_ampRange[0].m_fMax; }},
    };
    const struct {
        const char* typed;
        std::string_view message;
    } texts[] = {{"1,2,3", msg::kEnterNumber},
                 {"1.234,5", msg::kEnterNumber},
                 {"abc", msg::kEnterNumber},
                 {"1e-400", msg::kTypedNumberOutOfRange}};
    for (const Field& f : fields)
        for (const auto& t : texts)
            for (const bool byOk : {true, false}) {
                SCOPED_TRACE(f.before + " " + t.typed + (byOk ? " OK" : " Tab"));
                Type(dialog.Edit(f.row, f.field), QString::fromLatin1(t.typed));
                port.messages.clear();
                if (byOk)
                    QTest::mouseClick(dialog.ConfirmButton(), Qt::LeftButton);
                else
                    QTest::keyClick(dialog.Edit(f.row, f.field), Qt::Key_Tab);
                EXPECT_TRUE(dialog.isVisible());
                EXPECT_EQ(port.messages, std::vector<std::string>{std::string(t.message)});
                EXPECT_EQ(Text(dialog, f.row, f.field), f.before);
                EXPECT_FLOAT_EQ(f.stored(), std::stof(f.before));
                EXPECT_EQ(QApplication::focusWidget(), dialog.Edit(f.row, f.field));
            }
    EXPECT_FALSE(doc.IsModified());  // every value as it was
    commitFromInputMethod(dialog.Edit(A::kSpeed, A::kCritical),
                          QStringLiteral("\uFF13\uFF0E\uFF18"));
    QTest::mouseClick(dialog.ConfirmButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FLOAT_EQ(section.m_fSpeedCritical, 3.8f);
}
