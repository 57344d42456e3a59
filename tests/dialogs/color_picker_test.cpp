// The colour button with real clicks: the colour dialog it opens, one
// announcement with its id for a chosen colour and none for a cancelled
// dialog or for a release that had no press, and the swatch it paints.
#include "dialogs/color_picker.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// Answers the colour dialog the next click opens: `colour` and Enter, or Esc.
void AnswerColourDialog(std::optional<QColor> colour) {
    QTimer::singleShot(0, [colour] {
        auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        if (colour) dialog->setCurrentColor(*colour);
        QTest::keyClick(dialog, colour ? Qt::Key_Return : Qt::Key_Escape);
    });
}

class ColorPickerTest : public testing::Test {
protected:
    void SetUp() override {
        picker.SetColorTo(0x00336699u);
        picker.resize(40, 22);
        picker.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    }
    CColorPicker picker{1069};
    QSignalSpy changes{&picker, &CColorPicker::colorChanged};
};

}  // namespace

TEST_F(ColorPickerTest, TheDialogStartsAtTheButtonsColour) {
    QColor shown;
    QTimer::singleShot(0, [&shown] {
        auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shown = dialog->currentColor();
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    QTest::mouseClick(&picker, Qt::LeftButton);
    EXPECT_EQ(shown, QColor(0x99, 0x66, 0x33));  // 0x00336699 is 0x00BBGGRR
    EXPECT_EQ(picker.Color(), 0x00336699u);       // Enter keeps it
}

TEST_F(ColorPickerTest, CancelledDialogChangesNothing) {
    AnswerColourDialog(std::nullopt);
    QTest::mouseClick(&picker, Qt::LeftButton);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(picker.Color(), 0x00336699u);
    EXPECT_FALSE(picker.isDown());
}

TEST_F(ColorPickerTest, ChosenColourIsAnnouncedOnceWithTheId) {
    AnswerColourDialog(QColor(10, 20, 30));
    QTest::mouseClick(&picker, Qt::LeftButton);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).toInt(), 1069);
    EXPECT_EQ(picker.Color(), 0x001e140au);  // 0x00BBGGRR
    const QImage look = picker.grab().toImage();
    EXPECT_EQ(QColor(look.pixel(10, 10)), QColor(10, 20, 30));  // the swatch
    EXPECT_EQ(QColor(look.pixel(0, 0)), QColor(Qt::white));     // the raised edge
}

TEST_F(ColorPickerTest, ReleaseWithoutPressIsNoClick) {
    QSignalSpy clicks(&picker, &QPushButton::clicked);
    QTest::mouseRelease(&picker, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(picker.Color(), 0x00336699u);
}

TEST_F(ColorPickerTest, SettingAColourAnnouncesIt) {
    picker.SetColor(0x000000ffu);
    ASSERT_EQ(changes.count(), 1);
    picker.SetColorTo(0x0000ff00u);  // a starting colour: not announced
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(picker.Color(), 0x0000ff00u);
}
