// "显示设置" with real clicks, drags and keys: the bars' step rules, the
// depth scale from the band height, the interval range of the image modes,
// the grey range refusals and preview, Enter keeping the dialog open, and
// Cancel putting back every value it restores while the pile shape stays.
#include "dialogs/dlg_view_set.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <algorithm>

#include "dialogs/color_picker.h"
#include "dialogs/dialog_fixture.h"
#include "platform/messages.h"

namespace {

// QScrollBar's own initStyleOption is protected, so the option is filled by hand from public
// getters. It has to match what the bar paints with, or the rectangles taken from it miss the real
// arrows and thumb.
QStyleOptionSlider BarOption(const QScrollBar& bar) {
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.subControls = QStyle::SC_All;
    option.orientation = bar.orientation();
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.singleStep = bar.singleStep();
    option.pageStep = bar.pageStep();
    option.upsideDown = bar.invertedAppearance();
    if (bar.orientation() == Qt::Horizontal) option.state |= QStyle::State_Horizontal;
    return option;
}

QRect PartOf(const QScrollBar& bar, QStyle::SubControl part) {
    const QStyleOptionSlider option = BarOption(bar);
    return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, part, &bar);
}

// The rectangle is worked out anew for each click, because the thumb moves and the page areas
// beside it change with the value.
void ClickPart(QScrollBar* bar, QStyle::SubControl part) {
    QTest::mouseClick(bar, Qt::LeftButton, {}, PartOf(*bar, part).center());
}

// Drags the thumb so that it stands at `value`, then lets it go.
void DragThumbTo(QScrollBar* bar, int value) {
    // The thumb can travel the groove's width less its own, and the drag covers the difference
    // between two offsets on that way. With 160 pixels for a range of 0 to 20 a step is 8 pixels,
    // so going from 5 to 10 moves the mouse by 40.
    const QRect groove = PartOf(*bar, QStyle::SC_ScrollBarGroove);
    const QRect thumb = PartOf(*bar, QStyle::SC_ScrollBarSlider);
    const int span = groove.width() - thumb.width();
    const int from = QStyle::sliderPositionFromValue(bar->minimum(), bar->maximum(),
                                                     bar->sliderPosition(), span);
    const int to = QStyle::sliderPositionFromValue(bar->minimum(), bar->maximum(), value, span);
    const QPoint start = thumb.center();
    QTest::mousePress(bar, Qt::LeftButton, {}, start);
    QTest::mouseMove(bar, start + QPoint(to - from, 0));
    // Checked before the release, since the bar's step rule may then move it on. A groove with
    // fewer pixels than values cannot reach each value, and this stops the drag there; a failed
    // ASSERT leaves only this helper, not the test.
    ASSERT_EQ(bar->sliderPosition(), value);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, start + QPoint(to - from, 0));
}

// Runs the dialog on a loaded pile with a fixed train height, curve mode and interval, so the
// depth scale and the bar positions expected below can be worked out by hand.
class ViewSetTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        Load(10.0f);  // 51 points 0.2 m apart
        // Goes into the depth scale: the band height and 20 more are taken off these 1200, and the
        // rest is shared among the 51 points.
        doc.m_nTrainHeight = 1200;
        doc.m_nTrainMode = 1;
        doc.m_nSpanZoom = 5;
    }
    void Show(CDlgViewSet& dialog) {
        dialog.show();
        // The bars need their final geometry before parts of them are measured and clicked, so
        // this waits until the window is on the screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
};

}  // namespace

TEST(ViewSetSteps, RulesOfEachBar) {
    struct Case {
        ViewSetBar bar;
        ScrollCode code;
        int position, thumb, expected;
    };
    using B = ViewSetBar;
    using S = ScrollCode;
    // Spectrum refinement doubles or halves by line, moves by a factor of 4 by page and turns a
    // thumb left at 5 into 8. The other bars add and subtract: band height pages by 50, so 120
    // gives 70, while 90 would give 40 and is held at 50. The thumb column counts only for
    // ThumbReleased; Other leaves position 4 alone although the thumb says 9.
    const Case cases[] = {
        {B::SpectrumRefine, S::PageRight, 8, 0, 32},
        {B::SpectrumRefine, S::LineLeft, 1, 0, 1},
        {B::SpectrumRefine, S::ThumbReleased, 1, 5, 8},
        {B::SpectrumRefine, S::LineRight, 16, 0, 32},
        {B::SpectrumRefine, S::PageLeft, 3, 0, 1},
        {B::SpectrumRefine, S::ThumbReleased, 1, 32, 32},
        {B::BandHeight, S::PageLeft, 120, 0, 70},
        {B::BandHeight, S::PageLeft, 90, 0, 50},
        {B::BandHeight, S::PageRight, 280, 0, 300},
        {B::BandHeight, S::LineLeft, 50, 0, 50},
        {B::IntervalMag, S::PageRight, 19, 0, 20},
        {B::IntervalMag, S::PageLeft, 2, 0, 1},
        {B::Threshold, S::PageRight, 2000, 0, 2048},
        {B::Threshold, S::PageLeft, 50, 0, 0},
        {B::ValueMag, S::LineRight, 10, 0, 10},
        {B::ValueMag, S::Other, 4, 9, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.bar) << "/"
                                        << static_cast<int>(c.code) << " at " << c.position);
        EXPECT_EQ(ViewSetStep(c.bar, c.code, c.position, c.thumb), c.expected);
    }
    // The band height example: (1200 - 210 - 20) / 51; no spacing, no scale.
    EXPECT_FLOAT_EQ(FittedDepthScale(1200, 210, 10.0f, 0.2f), 970.0f / 51.0f);
    // A spacing of 0 gives no number of points to divide by; the result is 0 instead of an
    // infinite scale.
    EXPECT_EQ(FittedDepthScale(1200, 210, 10.0f, 0.0f), 0.0f);
    // The band is higher than the train here: 200 - 300 - 20 is -120, and the scale is held at 1
    // instead of turning negative.
    EXPECT_EQ(FittedDepthScale(200, 300, 10.0f, 0.2f), 1.0f);  // at least a pixel
}

TEST_F(ViewSetTest, SpectrumRefinementBarMovesByItsRules) {
    // Set before the dialog is built, which takes its bar positions from the document.
    doc.m_nSpectrumRefine = 8;
    CDlgViewSet dialog(doc);
    Show(dialog);
    QScrollBar* bar = dialog.Bar(ViewSetBar::SpectrumRefine);
    ClickPart(bar, QStyle::SC_ScrollBarAddPage);  // page right at 8
    EXPECT_EQ(doc.m_nSpectrumRefine, 32);
    EXPECT_EQ(dialog.BarEdit(ViewSetBar::SpectrumRefine)->text(), QStringLiteral("32"));
    // Halving from 32 needs five clicks, 16, 8, 4, 2 and 1; the sixth finds the bar at its lower
    // end and must change nothing.
    for (int i = 0; i < 6; ++i) ClickPart(bar, QStyle::SC_ScrollBarSubLine);  // line left, to 1
    EXPECT_EQ(doc.m_nSpectrumRefine, 1);
    // 5 is no step of this bar, so on release both the document and the bar itself go to 8.
    DragThumbTo(bar, 5);
    EXPECT_EQ(doc.m_nSpectrumRefine, 8);
    EXPECT_EQ(bar->value(), 8);
    // The wave train, rulers, curves and magnifier drew the change at once.
    EXPECT_NE(std::find(port.viewCalls.begin(), port.viewCalls.end(), "redrawView:Magnifier"),
              port.viewCalls.end());
}

TEST_F(ViewSetTest, BandHeightSetsTheDepthScale) {
    doc.m_nHighlightSpan = 200;
    CDlgViewSet dialog(doc);
    Show(dialog);
    QScrollBar* bar = dialog.Bar(ViewSetBar::BandHeight);
    // Ten line steps of 1 take the band from 200 to 210. The depth scale follows without a control
    // of its own: 970 / 51 is about 19.02.
    for (int i = 0; i < 10; ++i) ClickPart(bar, QStyle::SC_ScrollBarAddLine);
    EXPECT_EQ(doc.m_nHighlightSpan, 210);
    EXPECT_FLOAT_EQ(doc.m_fDepthScale, (1200.0f - 210.0f - 20.0f) / 51.0f);
}

TEST_F(ViewSetTest, ImageModesEndTheIntervalBarAtTen) {
    // Within the curve mode's limit of 20 but above the image modes' 10, so changing the mode
    // forces the bar down.
    doc.m_nSpanZoom = 15;
    CDlgViewSet dialog(doc);
    Show(dialog);
    QScrollBar* bar = dialog.Bar(ViewSetBar::IntervalMag);
    EXPECT_EQ(bar->maximum(), 20);
    QComboBox* mode = dialog.TrainModeCombo();
    mode->setFocus();
    QTest::keyClick(mode, Qt::Key_End);  // "彩色影像图"
    EXPECT_EQ(doc.m_nTrainMode, 5);
    EXPECT_EQ(bar->maximum(), 10);
    EXPECT_EQ(dialog.BarEdit(ViewSetBar::IntervalMag)->text(), QStringLiteral("10"));
    EXPECT_EQ(doc.m_nSpanZoom, 15);     // the document's value waits for a bar
    QTest::keyClick(mode, Qt::Key_Up);  // "灰度影像图"
    EXPECT_EQ(doc.m_nTrainMode, 4);
    EXPECT_EQ(bar->maximum(), 10);
    QTest::keyClick(mode, Qt::Key_Home);  // "曲线"
    EXPECT_EQ(doc.m_nTrainMode, 1);
    // The wider range does not bring 15 back. The bar still stands at 10, so the page click below
    // goes to 12, and only then is the document's 15 replaced.
    EXPECT_EQ(bar->maximum(), 20);
    ClickPart(bar, QStyle::SC_ScrollBarAddPage);
    EXPECT_EQ(doc.m_nSpanZoom, 12);
}

TEST_F(ViewSetTest, GreyRangeRefusalsAndPreview) {
    CDlgViewSet dialog(doc);
    Show(dialog);
    Type(dialog.GreyMinEdit(), QStringLiteral("200"));
    // Typing here takes the focus from the lower edit, which writes its 200. The 100 is refused on
    // Return because it lies below that, and the document keeps 255 as its upper value.
    Type(dialog.GreyMaxEdit(), QStringLiteral("100"));
    QTest::keyClick(dialog.GreyMaxEdit(), Qt::Key_Return);
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_EQ(port.messages[0], msg::kGreyRangeInvalid);
    EXPECT_EQ(doc.m_nGreyLow[0], 200);  // written when its edit lost the focus
    EXPECT_EQ(doc.m_nGreyHigh[0], 255);
    EXPECT_TRUE(dialog.isVisible());

    Type(dialog.GreyMaxEdit(), QStringLiteral("200"));  // equal values are a range
    QTest::keyClick(dialog.GreyMaxEdit(), Qt::Key_Return);
    // Still the one message from the refusal above: 200 to 200 was accepted silently.
    EXPECT_EQ(port.messages.size(), 1u);
    EXPECT_EQ(doc.m_nGreyLow[0], 200);
    EXPECT_EQ(doc.m_nGreyHigh[0], 200);

    // Focus loss writes the edit that lost it.
    Type(dialog.GreyMinEdit(), QStringLiteral("40"));
    dialog.GreyMaxEdit()->setFocus();
    EXPECT_EQ(doc.m_nGreyLow[0], 40);
    const QImage ramp = dialog.GreyPreview()->grab().toImage();
    const int w = ramp.width();
    EXPECT_EQ(qGray(ramp.pixel(0, 2)), 40);
    // The right end is compared with the dialog's own ramp function for the last column, so the
    // check follows its rounding at whatever width the preview has.
    EXPECT_EQ(qGray(ramp.pixel(w - 1, 2)), CDlgViewSet::GreyRampLevel(40, 200, w - 1, w));

    // 256 is one above the highest grey level. It is not below the 40 of the lower edit, so the
    // message is about the value and not about the order of the two.
    Type(dialog.GreyMaxEdit(), QStringLiteral("256"));
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_EQ(port.messages.back(), msg::kGreyValueRange);
    EXPECT_TRUE(dialog.isVisible());  // refused: still open
    EXPECT_EQ(doc.m_nGreyHigh[0], 200);
}

TEST_F(ViewSetTest, EnterDrawsTheTrainAndKeepsTheDialogOpen) {
    CDlgViewSet dialog(doc);
    Show(dialog);
    // Opening the dialog may have drawn views already; after clearing, the list holds just what
    // Return causes.
    port.viewCalls.clear();
    // In a QDialog, Return normally presses the default button. Here it must redraw the wave train
    // once and leave the dialog open.
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(port.viewCalls, std::vector<std::string>{"redrawView:WaveTrain"});
}

TEST_F(ViewSetTest, OkKeepsEverythingAndTheSectionsInterval) {
    CDlgViewSet dialog(doc);
    Show(dialog);
    ClickPart(dialog.Bar(ViewSetBar::IntervalMag), QStyle::SC_ScrollBarAddLine);
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(doc.m_nSpanZoom, 6);
    // The step from 5 to 6 is stored for section 0 as well, while the entry of section 1 keeps its
    // 5.
    EXPECT_EQ(doc.m_nSectionSpanZoom[0], 6);
    EXPECT_EQ(doc.m_nSectionSpanZoom[1], 5);
}

// Every value the dialog restores is back at its opening value after 取消;
// the pile shape, band magnification and the per-section interval are not.
TEST_F(ViewSetTest, CancelRestoresEveryRestoredMember) {
    doc.m_bShowWaveform = 1;
    doc.m_nCurvePos = 2;
    doc.m_nCurveSign = 1;
    doc.m_bShowCurWave = 1;
    doc.m_bShowTimeLine = 0;
    doc.m_bShowAmpLine = 1;
    doc.m_nTrainMode = 2;
    doc.m_nHighlightSpan = 150;
    doc.m_nSpectrumRefine = 4;
    // Stays below the 10 to which the last train mode limits the bar, so the line click further
    // down can still move it to 8.
    doc.m_nSpanZoom = 7;
    doc.m_nValueZoom = 3;
    doc.m_nPosThreshold = 120;
    doc.m_fDepthScale = 12.5f;
    doc.m_nGreyLow[0] = 10;
    doc.m_nGreyHigh[0] = 240;
    doc.m_nPileShape = 0;
    const CVeltorDoc& d = doc;
    const auto restored = [&d] {
        // make_tuple copies the values, so atOpening is a snapshot; a tuple of references would
        // follow the document and compare equal to itself. The order matters, because the std::get
        // indices 0 to 18 below count along this list, and a member added here needs its own check
        // there.
        return std::make_tuple(d.m_bShowWaveform, d.m_nCurvePos, d.m_nCurveSign, d.m_bShowCurWave,
                               d.m_bShowTimeLine, d.m_bShowAmpLine, d.m_nTrainMode,
                               d.m_nHighlightSpan, d.m_nSpectrumRefine, d.m_nSpanZoom,
                               d.m_nValueZoom, d.m_nPosThreshold, d.m_fDepthScale, d.m_clrTimeCurve,
                               d.m_clrAmpCurve, d.m_clrSpeedCurve, d.m_clrFreqCurve,
                               d.m_nGreyLow[0], d.m_nGreyHigh[0]);
    };
    const auto atOpening = restored();
    const auto sectionIntervals = doc.m_nSectionSpanZoom;
    const float bandMag = doc.m_fWaveZoom;

    CDlgViewSet dialog(doc);
    Show(dialog);
    // Change every one of them with the mouse and the keyboard.
    // Radio buttons and check boxes take clicks on their mark.
    const auto clickMark = [](QAbstractButton* button) {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    };
    // Found by object name, like the check boxes below, as the dialog offers no accessor for them
    // here. A changed name gives a null pointer to clickMark.
    clickMark(dialog.findChild<QRadioButton*>(QStringLiteral("radio_1186")));
    for (const char* name : {"check_1187", "check_1188", "check_1189", "check_1190"})
        clickMark(dialog.findChild<QCheckBox*>(QString::fromLatin1(name)));
    dialog.BandPositionCombo()->setFocus();
    QTest::keyClick(dialog.BandPositionCombo(), Qt::Key_End);
    dialog.TrainModeCombo()->setFocus();
    QTest::keyClick(dialog.TrainModeCombo(), Qt::Key_End);
    // One line step on each bar changes five members directly and the depth scale through the band
    // height: 150 becomes 151, so 12.5 turns into (1200 - 151 - 20) / 51, about 20.18.
    for (ViewSetBar bar : {ViewSetBar::BandHeight, ViewSetBar::SpectrumRefine,
                           ViewSetBar::IntervalMag, ViewSetBar::Threshold, ViewSetBar::ValueMag})
        ClickPart(dialog.Bar(bar), QStyle::SC_ScrollBarAddLine);
    Type(dialog.GreyMinEdit(), QStringLiteral("30"));
    Type(dialog.GreyMaxEdit(), QStringLiteral("90"));
    // Return writes the upper value, which has not lost the focus yet. 30 to 90 is a proper range,
    // so nothing is refused.
    QTest::keyClick(dialog.GreyMaxEdit(), Qt::Key_Return);
    for (int i = 0; i < 4; ++i) {
        // The colour dialog is modal and the click below does not return until it closes, so its
        // answer has to be queued first. The timer fires inside that dialog's own event loop,
        // picks the colour and confirms it.
        QTimer::singleShot(0, [] {
            auto* colours = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(colours, nullptr);
            colours->setCurrentColor(QColor(1, 2, 3));
            QTest::keyClick(colours, Qt::Key_Return);
        });
        QTest::mouseClick(dialog.ColourButton(i), Qt::LeftButton);
    }
    dialog.PileShapeCombo()->setFocus();
    QTest::keyClick(dialog.PileShapeCombo(), Qt::Key_Down);

    const auto changed = restored();
    // These checks keep the test honest: a member that the controls above failed to change would
    // pass the comparison after Cancel without being restored.
    EXPECT_NE(std::get<0>(changed), std::get<0>(atOpening));
    EXPECT_NE(std::get<1>(changed), std::get<1>(atOpening));
    EXPECT_NE(std::get<2>(changed), std::get<2>(atOpening));
    EXPECT_NE(std::get<3>(changed), std::get<3>(atOpening));
    EXPECT_NE(std::get<4>(changed), std::get<4>(atOpening));
    EXPECT_NE(std::get<5>(changed), std::get<5>(atOpening));
    EXPECT_NE(std::get<6>(changed), std::get<6>(atOpening));
    EXPECT_NE(std::get<7>(changed), std::get<7>(atOpening));
    EXPECT_NE(std::get<8>(changed), std::get<8>(atOpening));
    EXPECT_NE(std::get<9>(changed), std::get<9>(atOpening));
    EXPECT_NE(std::get<10>(changed), std::get<10>(atOpening));
    EXPECT_NE(std::get<11>(changed), std::get<11>(atOpening));
    EXPECT_NE(std::get<12>(changed), std::get<12>(atOpening));
    EXPECT_NE(std::get<13>(changed), std::get<13>(atOpening));
    EXPECT_NE(std::get<14>(changed), std::get<14>(atOpening));
    EXPECT_NE(std::get<15>(changed), std::get<15>(atOpening));
    EXPECT_NE(std::get<16>(changed), std::get<16>(atOpening));
    EXPECT_NE(std::get<17>(changed), std::get<17>(atOpening));
    EXPECT_NE(std::get<18>(changed), std::get<18>(atOpening));
    // Taken as it stands after the edit, because this one has to survive Cancel.
    EXPECT_EQ(doc.m_nPileShape, 1);

    QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(restored(), atOpening);
    EXPECT_EQ(doc.m_nPileShape, 1);  // not restored
    EXPECT_EQ(doc.m_nSectionSpanZoom, sectionIntervals);
    EXPECT_EQ(doc.m_fWaveZoom, bandMag);
    // Putting the values back is not enough; the views drew the tried ones, so Cancel ends with a
    // redraw that reaches the magnifier.
    EXPECT_EQ(port.viewCalls.back(), "redrawView:Magnifier");
}

TEST_F(ViewSetTest, EscapeRestoresToo) {
    doc.m_nTrainMode = 1;
    CDlgViewSet dialog(doc);
    Show(dialog);
    dialog.TrainModeCombo()->setFocus();
    QTest::keyClick(dialog.TrainModeCombo(), Qt::Key_End);
    EXPECT_EQ(doc.m_nTrainMode, 5);
    // Sent to the dialog itself and not to the combo that has the focus. Escape has to take the
    // same way back as the Cancel button, or the mode would stay at 5.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(doc.m_nTrainMode, 1);
}
