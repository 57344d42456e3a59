// The display settings and the curve adjustment run from the main window on
// an opened pile: the wave train switched live to the colour image chosen
// in "显示设置", drawn as before again after "取消", and the curve
// adjustment titled with the section. Pictures for the README when
// VELTOR_SHOT_DIR is set (scripts/screenshot-display-settings).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>

#include "dialogs/dialog_adjust.h"
#include "dialogs/dlg_view_set.h"
#include "document/veltor_doc.h"
#include "shell/command_table.h"
#include "shell/frame_commands.h"
#include "shell/main_window.h"
#include "support/pile_files.h"
#include "views/wave_train_view.h"

namespace {

class DisplaySettingsFrameTest : public testing::Test {
protected:
    void SetUp() override {
        doc = std::make_unique<CVeltorDoc>();
        frame = BuildMainWindow(*doc);
        set = FindWaveTrainSet(*frame);
        frame->resize(1200, 800);
        frame->show();
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));

        testpile::PileSpec spec;
        spec.pileLength = 12.0f;
        spec.velocityScatter = 0.015f;
        spec.defects.push_back({8.0f, 9.0f, 0.8f, 12.0f, {}});
        auto pile = testpile::BuildPile(spec);
        const auto path = testpile::FreshFolder("display-settings") / "P1.CHT";
        testpile::WriteKeywordPile(*pile, path);
        ASSERT_TRUE(frame->OpenFile(path.string()));
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        doc->m_nTrainMode = 1;
        Settle();
    }
    void TearDown() override {
        // The settings the window writes on closing stay those of the tests after.
        doc->m_nTrainMode = 1;
        frame.reset();
        doc.reset();
    }
    void Settle() {
        frame->UpdateCommandStates();
        QApplication::processEvents();
        set->view->viewport()->repaint();
        QApplication::processEvents();
    }
    QImage Train() const { return set->view->viewport()->grab().toImage(); }
    // Runs command `id`, answering its dialog of type D with `answer`.
    template <class D>
    void RunWithDialog(int id, std::function<void(D&)> answer) {
        frame->UpdateCommandStates();
        ASSERT_TRUE(frame->Action(id)->isEnabled());
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            seen = true;
            answer(*dialog);
        });
        frame->Action(id)->trigger();
        EXPECT_TRUE(seen);
    }
    static void Save(QWidget& widget, const char* name) {
        const QString folder = qEnvironmentVariable("VELTOR_SHOT_DIR");
        if (!folder.isEmpty()) widget.grab().save(folder + QLatin1Char('/') + QLatin1String(name));
    }

    std::unique_ptr<CVeltorDoc> doc;
    std::unique_ptr<CMainFrame> frame;
    WaveTrainSet* set = nullptr;
};

}  // namespace

TEST_F(DisplaySettingsFrameTest, ColourImageChosenLiveAndKept) {
    const QImage curves = Train();
    RunWithDialog<CDlgViewSet>(cmd::kDisplaySettings, [&](CDlgViewSet& dialog) {
        QComboBox* mode = dialog.TrainModeCombo();
        mode->setFocus();
        QTest::keyClick(mode, Qt::Key_End);  // "彩色影像图"
        EXPECT_EQ(doc->m_nTrainMode, 5);
        EXPECT_NE(Train(), curves);  // drawn while the dialog is open
        Save(dialog, "display-settings.png");
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    });
    EXPECT_EQ(doc->m_nTrainMode, 5);
    Settle();
    Save(*frame, "main-window-colour-image.png");
}

TEST_F(DisplaySettingsFrameTest, CancelDrawsTheTrainAsBefore) {
    const QImage before = Train();
    RunWithDialog<CDlgViewSet>(cmd::kDisplaySettings, [&](CDlgViewSet& dialog) {
        QComboBox* mode = dialog.TrainModeCombo();
        mode->setFocus();
        QTest::keyClick(mode, Qt::Key_Down);  // "正相"
        QTest::keyClick(dialog.CheckCurrentWave(), Qt::Key_Space);
        EXPECT_NE(Train(), before);
        QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
    });
    Settle();
    EXPECT_EQ(doc->m_nTrainMode, 1);
    EXPECT_EQ(Train(), before);
}

TEST_F(DisplaySettingsFrameTest, CurveAdjustmentOfTheCurrentSection) {
    RunWithDialog<CDialogAdjust>(cmd::kCurveAdjust, [&](CDialogAdjust& dialog) {
        EXPECT_EQ(dialog.Group()->title(), QStringLiteral("剖面1-2"));
        Save(dialog, "curve-adjust.png");
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
}
