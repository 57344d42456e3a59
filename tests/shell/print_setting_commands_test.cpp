// The frame's print-settings commands run their dialog and then write the
// settings file, whether the dialog ended with OK or cancel.
#include "shell/print_setting_commands.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include "platform/text_codec.h"
#include "print/dlg_print_content_set.h"
#include "print/dlg_print_set0.h"
#include "print/modal.h"
#include "shell/command_table.h"
#include "shell/frame_fixture.h"

TEST_F(FrameTest, PageSetupRemovesBlanksFromTheDirectionLabelsAndSaves) {
    // Blanks sit before, between and after the characters, so getting "北向" back shows that inner
    // blanks are removed too, not just the outer ones. The second label has none and must come
    // through unchanged.
    doc->m_printSetup.directionLabel1 = " 北 向 ";
    doc->m_printSetup.directionLabel2 = "南";
    ASSERT_TRUE(frame->Action(cmd::kPageSetup)->isEnabled());
    // The handler has to be in place before trigger(), which runs the dialog and comes back only
    // once it is closed.
    OnNextModal<DlgPrintSet0>([](DlgPrintSet0& dialog) {
        // Control 1121 is 确定 in both settings dialogs; 1122 cancels.
        QTest::mouseClick(Control<QPushButton>(dialog, "button", 1121), Qt::LeftButton);
    });
    frame->Action(cmd::kPageSetup)->trigger();
    EXPECT_EQ(doc->m_printSetup.directionLabel1, "北向");
    EXPECT_EQ(doc->m_printSetup.directionLabel2, "南");
    EXPECT_EQ(road->settingsWrites, 1);
}

TEST_F(FrameTest, PrintContentCancelledStillSavesTheSettings) {
    ASSERT_TRUE(frame->Action(cmd::kPrintContent)->isEnabled());
    const PrintSettings before = doc->m_printSetup;
    OnNextModal<CDlgPrintContentSet>([](CDlgPrintContentSet& dialog) {
        // Toggling a box first gives the cancel something to discard; without a change, the
        // comparison with the copy taken before would prove nothing.
        ClickOn(Control<QWidget>(dialog, "check", 1256));
        QTest::mouseClick(Control<QPushButton>(dialog, "button", 1122), Qt::LeftButton);
    });
    frame->Action(cmd::kPrintContent)->trigger();
    EXPECT_EQ(doc->m_printSetup, before);
    EXPECT_EQ(road->settingsWrites, 1);
}

// 确定 with nothing touched keeps the pile's own instrument model, which a
// keyword pile reads back in lower case, and leaves the pile unmodified; the
// content dialog shows that model.
TEST_F(FrameTest, PrintSettingsOkUntouchedKeepsThePilesModel) {
    testpile::PileSpec spec;
    spec.pileLength = 6.0f;
    spec.samples = 512;
    auto pile = testpile::BuildPile(spec);
    pile->header.m_strInstrument = "TKZ-MW5";
    const std::filesystem::path path = testpile::FreshFolder("model") / "MW5.CHT";
    testpile::WriteKeywordPile(*pile, path);
    ASSERT_TRUE(frame->OpenFile(path.string())) << Messages();
    // Taken after the file is opened, because reading back may change the letter case. The last
    // checks compare this exact string, while comparisons with "TKZ-MW5" go through asciiUpper.
    const std::string model = doc->m_header.m_strInstrument;
    ASSERT_EQ(platform::asciiUpper(model), "TKZ-MW5");
    // Were the two equal, a dialog that wrote the default over the pile's model would go
    // unnoticed.
    ASSERT_NE(doc->m_printSetup.instrumentModel, model);  // the settings' default

    QString shownModel;
    OnNextModal<CDlgPrintContentSet>([&shownModel](CDlgPrintContentSet& dialog) {
        shownModel = Control<QComboBox>(dialog, "combo", 1042)->currentText();
        QTest::mouseClick(Control<QPushButton>(dialog, "button", 1121), Qt::LeftButton);
    });
    frame->Action(cmd::kPrintContent)->trigger();
    EXPECT_EQ(platform::asciiUpper(shownModel.toStdString()), "TKZ-MW5");
    OnNextModal<DlgPrintSet0>([](DlgPrintSet0& dialog) {
        QTest::mouseClick(Control<QPushButton>(dialog, "button", 1121), Qt::LeftButton);
    });
    frame->Action(cmd::kPageSetup)->trigger();
    // Both dialogs have been accepted on the same document by now, so a change made by either one
    // shows here.
    EXPECT_EQ(doc->m_header.m_strInstrument, model);
    EXPECT_EQ(doc->m_outHeader.m_strInstrument, model);
    EXPECT_FALSE(doc->IsModified());
}
