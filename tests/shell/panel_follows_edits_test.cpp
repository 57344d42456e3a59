// The section panel and the point table follow every change of the pile in
// the window as the program builds it: a hand pick refreshes the panel's
// statistics and readouts; the panel and the
// statistics popup show one critical value; a tube-inclination correction
// in the data-table mode refills the table and the panel.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "document/veltor_doc.h"
#include "drawing/bmp_out.h"
#include "drawing/qt_text.h"
#include "shell/command_table.h"
#include "shell/curve_panes.h"
#include "shell/frame_commands.h"
#include "shell/main_frame.h"
#include "shell/main_window.h"
#include "shell/point_table_set.h"
#include "shell/veltor_app.h"
#include "support/pile_builder.h"
#include "support/pile_files.h"
#include "views/analysis_view.h"
#include "views/chart_view.h"
#include "views/curve_marker.h"
#include "views/point_table_model.h"
#include "views/point_table_readouts.h"
#include "views/section_form.h"
#include "views/wave_train_view.h"

namespace {

class PanelFollowsEdits : public testing::Test {
protected:
    void SetUp() override {
        doc = std::make_unique<CVeltorDoc>();
        // The window as the program's start builds it.
        frame = BuildMainWindow(*doc);
        set = FindWaveTrainSet(*frame);
        table = FindPointTable(*frame);
        frame->resize(1400, 900);
        frame->show();
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    }
    void TearDown() override {
        frame.reset();
        doc.reset();
    }

    // A generated three-tube pile with a weak zone (so the standards keep
    // only part of the points) written and opened from the window.
    void Open(const std::string& name, float length = 8.0f) {
        testpile::PileSpec spec;
        spec.pileLength = length;
        spec.samples = 512;
        spec.velocityScatter = 0.03f;
        spec.defects.push_back({3.0f, 3.6f, 0.8f, 12.0f, {0}});
        auto pile = testpile::BuildPile(spec);
        const std::filesystem::path path = testpile::FreshFolder("panel") / (name + ".CHT");
        testpile::WriteKeywordPile(*pile, path);
        ASSERT_TRUE(frame->OpenFile(path.string()));
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        Settle();
    }
    void Settle() {
        frame->UpdateCommandStates();
        QApplication::processEvents();
        set->view->viewport()->repaint();
        QApplication::processEvents();
    }
    std::string Field(PanelField field) const {
        return toUtf8(frame->SectionForm()->Field(field));
    }
    // The panel's statistics and current-point readouts as the document
    // gives them now.
    SectionStatisticsTexts Fresh() const {
        SectionStatisticsTexts texts;
        EXPECT_TRUE(ComputeSectionStatistics(*doc, texts));
        return texts;
    }
    void ExpectPanelShows(const SectionStatisticsTexts& texts) const {
        EXPECT_EQ(Field(PanelField::Time), texts.time);
        EXPECT_EQ(Field(PanelField::Velocity), texts.velocity);
        EXPECT_EQ(Field(PanelField::SpeedMean), texts.speedMean);
        EXPECT_EQ(Field(PanelField::SpeedCritical), texts.speedCritical);
        EXPECT_EQ(Field(PanelField::SpeedStdDev), texts.speedStdDev);
        EXPECT_EQ(Field(PanelField::AmpCritical), texts.ampCritical);
    }

    std::unique_ptr<CVeltorDoc> doc;
    std::unique_ptr<CMainFrame> frame;
    WaveTrainSet* set = nullptr;
    CChartView* table = nullptr;
};

}  // namespace

// A hand pick in the band refreshes the panel, whether the train is drawn
// trace by trace (curves) or from its cached picture (fast drawing of an
// image mode), where no later drawing recomputes the statistics by itself.
TEST_F(PanelFollowsEdits, HandPickRefreshesThePanel) {
    for (const int trainMode : {1, 4}) {
        SCOPED_TRACE(trainMode);
        doc->m_nTrainMode = trainMode;
        Open("P" + std::to_string(trainMode));
        const CSamList& section = *doc->m_pSections[0];
        const SectionStatisticsTexts opened = Fresh();
        ExpectPanelShows(opened);

        // A click in the band picks the arrival far later than it was.
        const int before = section.NodeAt(doc->m_nCurPoint)->m_nArrival;
        const auto& layout = set->view->Layout();
        const int x = static_cast<int>((before + 150) * layout.pxPerSample) - layout.scrollX;
        QTest::mouseClick(set->view->viewport(), Qt::LeftButton, {}, {x, layout.bandHeight / 2});
        Settle();
        ASSERT_NE(section.NodeAt(doc->m_nCurPoint)->m_nArrival, before);
        const SectionStatisticsTexts picked = Fresh();
        ASSERT_NE(picked.time, opened.time);
        ASSERT_NE(picked.speedMean, opened.speedMean);
        ExpectPanelShows(picked);
        // The image was drawn from the cached picture, the curves not.
        EXPECT_EQ(set->view->CacheBuilds() > 0, trainMode == 4);
        doc->SetModifiedFlag(false);  // the next pile opens without the question
    }
}

// The statistics popup's cells beside the panel's texts: the same numbers
// in their own formats.
TEST_F(PanelFollowsEdits, PanelAndPopupShowOneCriticalValue) {
    for (const int standard : {1, 2, 3, 6, 7}) {
        SCOPED_TRACE("standard " + std::to_string(standard));
        doc->m_header.m_nStandard = standard;
        Open("S" + std::to_string(standard));
        for (const int current : {0, 2}) {
            SCOPED_TRACE("section " + std::to_string(current));
            doc->m_nCurSection = current;
            frame->RefreshFromDocument();
            Settle();
            const std::string panelSpeed = Field(PanelField::SpeedCritical);
            const std::string panelAmp = Field(PanelField::AmpCritical);

            // Every section's evaluation in the popup, then an unrelated
            // refresh (what a colour change does): the panel stays.
            const StatColumnTexts speeds = CBMPOut::FormatSpeedStats(*doc);
            const StatColumnTexts amps = CBMPOut::FormatAmpStats(*doc);
            frame->RefreshFromDocument();
            Settle();
            EXPECT_EQ(Field(PanelField::SpeedCritical), panelSpeed);
            EXPECT_EQ(Field(PanelField::AmpCritical), panelAmp);

            const std::size_t column = static_cast<std::size_t>(current);
            ASSERT_LT(column, speeds[2].size());
            EXPECT_NEAR(std::atof(speeds[2][column].c_str()), std::atof(panelSpeed.c_str()),
                        0.0006);
            EXPECT_NEAR(std::atof(amps[2][column].c_str()), std::atof(panelAmp.c_str()), 0.051);
        }
    }
}

// The data-table mode: a chord chosen with the right button on the curve
// view beside the table, then 32890: the table's velocities and the panel's
// statistics are those of the corrected section.
TEST_F(PanelFollowsEdits, TubeSlopeCorrectionRefillsTheTableAndThePanel) {
    Open("P1", 12.0f);
    frame->OnViewDataTable();
    Settle();
    ASSERT_TRUE(table->isVisible());
    auto* curve = qobject_cast<CAnalysisView*>(frame->Pane(PaneSlot::TableCurve));
    ASSERT_TRUE(curve && curve->isVisible());
    const CSamList& section = *doc->m_pSections[0];
    const auto rowY = [&](int row) {
        for (int y = 0; y < curve->height(); ++y)
            if (curveview::RowAt(section, y, curve->height(), doc->m_header.m_fPointSpacing,
                                 curve->Margins()) == row)
                return y;
        return -1;
    };
    const auto mouse = [&](QEvent::Type type, QPoint at, Qt::MouseButton button,
                           Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(at), curve->mapToGlobal(QPointF(at)), button, held,
                          Qt::NoModifier);
        QApplication::sendEvent(curve, &event);
    };
    const int x = curve->width() / 2;
    const QPoint from(x, rowY(5)), to(x, rowY(40));
    ASSERT_GE(from.y(), 0);
    ASSERT_GE(to.y(), 0);
    mouse(QEvent::MouseButtonPress, from, Qt::RightButton, Qt::RightButton);
    mouse(QEvent::MouseMove, {x, (from.y() + to.y()) / 2}, Qt::NoButton, Qt::RightButton);
    mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::RightButton);
    mouse(QEvent::MouseButtonRelease, to, Qt::RightButton, Qt::NoButton);
    ASSERT_TRUE(curve->SelectionShown());

    const int row = 20;  // inside the chord
    const QString velocityBefore =
        table->Model()->index(row, pointtable::kVelocity).data().toString();
    const std::string meanBefore = Field(PanelField::SpeedMean);
    frame->UpdateCommandStates();
    frame->Action(cmd::kConfirmSlope)->trigger();
    Settle();

    TablePanelTexts fresh;
    TableStatistics statistics;
    ASSERT_TRUE(ComputeTableStatistics(*doc, statistics, fresh));
    ASSERT_NE(fresh.speedMean, meanBefore);
    EXPECT_EQ(Field(PanelField::SpeedMean), fresh.speedMean);
    EXPECT_EQ(Field(PanelField::SpeedCritical), fresh.speedCritical);
    const int point = section.m_nLastPoint - row;
    const QString velocityAfter =
        table->Model()->index(row, pointtable::kVelocity).data().toString();
    EXPECT_NE(velocityAfter, velocityBefore);
    EXPECT_NEAR(velocityAfter.toDouble(), section.m_pSpeedCurve[static_cast<std::size_t>(point)],
                0.0006);
}

// With the caret still in 深度修正 after Enter applied the value, Ctrl+Z
// and Ctrl+Y undo and redo it in the document; before Enter, Ctrl+Z is the
// field's own.
TEST_F(PanelFollowsEdits, UndoAndRedoFromAnAppliedPanelField) {
    Open("U1");
    QLineEdit* field = frame->SectionForm()->DepthCorrectionEdit();
    const QString start = field->text();
    QTest::mouseClick(field, Qt::LeftButton);
    ASSERT_TRUE(field->hasFocus());
    const auto key = [this](Qt::Key which, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        frame->UpdateCommandStates();  // as the window's idle update does between keys
        QTest::keyClick(frame->windowHandle(), which, modifiers);
        QApplication::processEvents();
    };
    key(Qt::Key_A, Qt::ControlModifier);
    for (const Qt::Key typed : {Qt::Key_0, Qt::Key_Period, Qt::Key_4}) key(typed);
    key(Qt::Key_Return);
    ASSERT_EQ(field->text(), QStringLiteral("0.40"));
    ASSERT_TRUE(field->hasFocus());
    ASSERT_TRUE(doc->m_undo.CanUndo());

    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->text(), start);
    EXPECT_TRUE(doc->m_undo.CanRedo());
    key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QStringLiteral("0.40"));
    EXPECT_FALSE(doc->m_undo.CanRedo());

    // Typing, not yet applied: the field takes its own text back.
    key(Qt::Key_5);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QStringLiteral("0.40"));
    EXPECT_FALSE(doc->m_undo.CanRedo());
}
