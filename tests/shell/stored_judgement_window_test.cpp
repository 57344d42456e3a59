// A result saved under a valid-velocity range, opened in the window under
// none: the analysis output's statistics popup and the section panel show
// what the file stores. A hand pick in the wave train has the pile judged
// as today's, and Ctrl+Z back to the opened pile shows the stored figures
// again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QToolBar>
#include <filesystem>
#include <memory>
#include <string>

#include "analysis/algorithm.h"
#include "document/checked_pile.h"
#include "document/veltor_doc.h"
#include "drawing/bmp_out.h"
#include "drawing/qt_text.h"
#include "platform/numbers.h"
#include "shell/analysis_output_click.h"
#include "shell/command_table.h"
#include "shell/frame_commands.h"
#include "shell/main_frame.h"
#include "shell/main_window.h"
#include "support/pile_builder.h"
#include "support/pile_files.h"
#include "support/recording_port.h"
#include "views/section_form.h"
#include "views/wave_train_view.h"
#include "window_input.h"

namespace {

namespace fs = std::filesystem;

void setRange(CVeltorDoc& doc, const SpeedLimits& range) {
    doc.m_bUseSpeedLower = range.useLower;
    doc.m_fSpeedLower = range.lower;
    doc.m_bUseSpeedUpper = range.useUpper;
    doc.m_fSpeedUpper = range.upper;
    doc.m_pAlgorithm->SetLimits(range);
}

std::string threeDecimals(float value) { return platform::formatC("%.3f", value); }

class StoredJudgementWindow : public testing::Test {
protected:
    void SetUp() override {
        folder = testpile::FreshFolder("stored-judgement");
        testpile::WriteKeywordPile(*testpile::SlowPairPile(22), folder / "p.CHT");
        // Saved under 4.0-4.6 km/s as a binary result.
        RecordingPort quiet;
        quiet.answers = {PortAnswer::Yes, PortAnswer::Yes, PortAnswer::Yes};
        CVeltorDoc saver(DocumentRole::Private);
        saver.SetPort(quiet);
        setRange(saver, {true, 4.0f, true, 4.6f});
        ASSERT_TRUE(saver.OnOpenDocument(path("p.CHT")));
        ASSERT_TRUE(saver.OnSaveDocument(path("r.CHP")));
        ASSERT_FALSE(ReadWholePile(path("r.CHP"), stored, PackedMembers::ExactlyTwo,
                                   StatisticsBasis{0, SpeedLimits{}}));

        doc = std::make_unique<CVeltorDoc>();
        frame = BuildMainWindow(*doc);
        frame->resize(1200, 800);
        frame->show();
        activate(*frame);
    }
    void TearDown() override {
        frame.reset();
        doc.reset();
    }
    std::string path(const char* name) const { return (folder / name).string(); }
    void Settle() {
        frame->UpdateCommandStates();
        QApplication::processEvents();
    }
    // The popup's mean and critical velocity of the `column`-th shown section.
    static std::pair<std::string, std::string> popupSpeed(CVeltorDoc& of, int column) {
        const StatColumnTexts speeds = CBMPOut::FormatSpeedStats(of);
        return {speeds[0].at(static_cast<size_t>(column)),
                speeds[2].at(static_cast<size_t>(column))};
    }
    std::pair<std::string, std::string> storedSpeed(int slot) const {
        const CSamList& section = stored.sections[static_cast<size_t>(slot)];
        return {threeDecimals(section.m_fVavg), threeDecimals(section.m_fVc)};
    }
    std::string panel(PanelField field) const { return toUtf8(frame->SectionForm()->Field(field)); }

    fs::path folder;
    CheckedPile stored;
    std::unique_ptr<CVeltorDoc> doc;
    std::unique_ptr<CMainFrame> frame;
};

}  // namespace

TEST_F(StoredJudgementWindow, AnOpenedResultShowsWhatItStoresUntilAnEdit) {
    // Today's judgement of the same points, with no range.
    RecordingPort quiet;
    CVeltorDoc today(DocumentRole::Private);
    today.SetPort(quiet);
    setRange(today, SpeedLimits{});
    ASSERT_TRUE(today.OnOpenDocument(path("p.CHT")));

    setRange(*doc, SpeedLimits{});
    ASSERT_TRUE(frame->OpenFile(path("r.CHP")));
    activate(*frame);
    Settle();
    // The slow pair 2-3 (the third section shown) has other figures today.
    ASSERT_NE(popupSpeed(today, 2), storedSpeed(2));

    ClickIntoAnalysisOutput(*frame);
    for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(popupSpeed(*doc, slot), storedSpeed(slot));

    QTest::mouseClick(
        frame->NormalToolBar()->widgetForAction(frame->Action(cmd::kViewWaveTrain)),
        Qt::LeftButton);
    Settle();
    ASSERT_EQ(doc->m_nCurSection, 0);
    const std::string storedMean = storedSpeed(0).first + "km/s";
    EXPECT_EQ(panel(PanelField::SpeedMean), storedMean);

    // A hand pick on 1-2.
    WaveTrainSet* set = FindWaveTrainSet(*frame);
    ASSERT_NE(set, nullptr);
    set->view->viewport()->repaint();
    const wavetrain::TrainLayout& layout = set->view->Layout();
    const int x = static_cast<int>(300 * layout.pxPerSample) - layout.scrollX;
    QTest::mouseClick(set->view->viewport(), Qt::LeftButton, {}, {x, layout.bandHeight / 2});
    Settle();
    ASSERT_TRUE(doc->m_undo.CanUndo());
    EXPECT_EQ(popupSpeed(*doc, 2).first, popupSpeed(today, 2).first);

    QTest::keyClick(frame.get(), Qt::Key_Z, Qt::ControlModifier);
    Settle();
    for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(popupSpeed(*doc, slot), storedSpeed(slot));
    EXPECT_EQ(panel(PanelField::SpeedMean), storedMean);
}
