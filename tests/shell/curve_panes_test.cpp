// The curve views in the main window: one in the wave-train and one in the
// data-table set, the one of the mode in use following the wave train's
// current point and moving it, the curve menu's commands run by the main
// window, the readouts handed on, and the document's port reaching the view.
// Pictures of the window for the README when VELTOR_SHOT_DIR is set.
#include "shell/curve_panes.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "shell/command_table.h"
#include "shell/frame_commands.h"
#include "shell/frame_fixture.h"
#include "shell/veltor_app.h"
#include "support/pile_document.h"
#include "support/pile_files.h"
#include "support_gui/recording_paint_device.h"
#include "views/analysis_view.h"
#include "views/section_form.h"
#include "views/wave_train_view.h"

namespace {

class CurvePanesTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        set = FindWaveTrainSet(*frame);
        panes = FindCurvePanes(*frame);
    }
    void Open() {
        OpenPile();
        QApplication::processEvents();
    }
    static void Send(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButton button) {
        QMouseEvent event(
            type, QPointF(at), widget.mapToGlobal(QPointF(at)), button,
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button),
            Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
    }

    WaveTrainSet* set = nullptr;
    CurvePanes* panes = nullptr;
};

}  // namespace

TEST_F(CurvePanesTest, EachModeHasItsCurveView) {
    ASSERT_NE(panes, nullptr);
    EXPECT_EQ(frame->Pane(PaneSlot::WaveCurve), panes->waveCurve);
    EXPECT_EQ(frame->Pane(PaneSlot::TableCurve), panes->tableCurve);
    EXPECT_NE(panes->waveCurve, panes->tableCurve);
    EXPECT_EQ(panes->ActiveView(), panes->waveCurve);
    Open();
    frame->OnViewDataTable();
    EXPECT_EQ(panes->ActiveView(), panes->tableCurve);
    frame->OnViewAnalysisOutput();
    EXPECT_EQ(panes->ActiveView(), nullptr);
    frame->OnViewReturnMain();
    frame->OnViewWaveTrain();
    EXPECT_EQ(panes->ActiveView(), panes->waveCurve);
}

TEST_F(CurvePanesTest, ClickOnTheCurvesMovesTheWaveTrainsPoint) {
    Open();
    CAnalysisView& curves = *panes->waveCurve;
    ASSERT_GT(curves.height(), 100);
    const int before = doc->m_nCurPoint;
    Send(curves, QEvent::MouseButtonPress, {curves.width() / 2, curves.height() / 2},
         Qt::LeftButton);
    Send(curves, QEvent::MouseButtonRelease, {curves.width() / 2, curves.height() / 2},
         Qt::LeftButton);
    EXPECT_NE(doc->m_nCurPoint, before);
    const int count = doc->m_pSections[0]->GetCount();
    EXPECT_EQ(set->view->Layout().curOrdinal, count - doc->m_nCurPoint);
}

TEST_F(CurvePanesTest, WaveTrainsCurrentPointMovesTheMarkerOnly) {
    Open();
    CAnalysisView& curves = *panes->waveCurve;
    curves.repaint();
    const int renders = curves.RenderCount();
    doc->m_nCurPoint = 12;
    CursorInfo info;
    info.kind = CursorInfo::kCurrentPoint;
    info.pointIndex = 12;
    set->UpdateCursorInfo(info);
    EXPECT_EQ(curves.Marker().point, 12);
    EXPECT_EQ(curves.RenderCount(), renders);
}

TEST_F(CurvePanesTest, CurveMenuCommandsRunWhereTheirWorkExists) {
    Open();
    frame->UpdateCommandStates();
    // Smoothing is the main window's command, run through its action.
    ASSERT_TRUE(panes->MenuAvailable(curvecmd::kCurveSmooth));
    const int smooth = doc->m_bCurveSmooth;
    emit panes->waveCurve->menuCommand(curvecmd::kCurveSmooth);
    EXPECT_NE(doc->m_bCurveSmooth, smooth);
    EXPECT_EQ(frame->Action(cmd::kCurveSmooth)->isChecked(), doc->m_bCurveSmooth != 0);
    // Dialogs not built yet: greyed, and asking for them does nothing.
    EXPECT_FALSE(panes->MenuAvailable(curvecmd::kUndoLiftError));
    // The velocity range and the curve adjustment are the main window's commands.
    EXPECT_TRUE(panes->MenuAvailable(curvecmd::kSpeedRange));
    EXPECT_TRUE(panes->MenuAvailable(curvecmd::kCurveAdjust));
    // The tube-inclination template is offered with a file open; the
    // confirmation only while the curve view shows a chord.
    EXPECT_TRUE(panes->MenuAvailable(curvecmd::kAutoSlope));
    EXPECT_FALSE(panes->MenuAvailable(curvecmd::kConfirmSlope));
    // Cut selection runs the analysed-range dialog.
    int dialogs = 0;
    set->rangeDialog = [&dialogs](bool) { ++dialogs; };
    ASSERT_TRUE(panes->MenuAvailable(curvecmd::kCutSelection));
    panes->RunMenuCommand(curvecmd::kCutSelection);
    EXPECT_EQ(dialogs, 1);
    // The shift distance: x 2 (one undo step), then / 8 ("缩小3倍", not the
    // report of the same number), and the panel shows the new spacing.
    const float spacing = doc->m_header.m_fPointSpacing;
    const int points = doc->m_pSections[0]->GetCount();
    panes->RunMenuCommand(curvecmd::kShiftIncrease1);
    EXPECT_FLOAT_EQ(doc->m_header.m_fPointSpacing, 2 * spacing);
    EXPECT_EQ(doc->m_pSections[0]->GetCount(), (points + 1) / 2);
    EXPECT_TRUE(doc->m_undo.CanUndo());
    panes->RunMenuCommand(curvecmd::kShiftDecrease3);
    EXPECT_FLOAT_EQ(doc->m_header.m_fPointSpacing, 2 * spacing / 8);
    // Lifting-error correction of a grid without empty ends changes nothing
    // but is offered.
    EXPECT_TRUE(panes->MenuAvailable(curvecmd::kLiftError));
}

TEST_F(CurvePanesTest, CrossHairReadoutsGoToTheSectionPanel) {
    Open();
    CAnalysisView& curves = *panes->waveCurve;
    Send(curves, QEvent::MouseMove, {curves.width() / 2, 100}, Qt::NoButton);
    const CSectionForm& form = *frame->SectionForm();
    const curveview::CurveReadouts& r = panes->readouts;
    ASSERT_TRUE(r.pointRead);
    const std::pair<PanelField, std::string> shown[] = {
        {PanelField::CurveDepth, r.depth},
        {PanelField::CurveTime, r.time},
        {PanelField::CurveAmplitude, r.amplitude},
        {PanelField::CurveVelocity, r.velocity},
        {PanelField::CurvePsd, r.psd},
        {PanelField::CurveFrequency, r.frequency},
        {PanelField::Distance, r.distance},
        {PanelField::PointSpacing, "0.20m"},
        {PanelField::PointSpacingAgain, "0.20m"},
        {PanelField::HeightDiff, "0.00m"},
    };
    for (const auto& [field, text] : shown)
        EXPECT_EQ(form.Field(field).toStdString(), text) << static_cast<int>(field);
    EXPECT_EQ(r.distance, "800mm");
}

TEST_F(CurvePanesTest, DocumentPortReachesTheCurveViewOfTheMode) {
    frame.reset();
    frame = BuildMainWindow(*doc);  // the window's own port
    frame->resize(1200, 800);
    frame->show();
    ASSERT_TRUE(frame->OpenFile(PilePath()));
    QApplication::processEvents();
    CAnalysisView& curves = *FindCurvePanes(*frame)->waveCurve;
    Send(curves, QEvent::MouseMove, {curves.width() / 2, 200}, Qt::NoButton);
    ASSERT_TRUE(curves.CrossShown());
    doc->Port().resetCurveCursor();
    EXPECT_FALSE(curves.CrossShown());
    doc->Port().clearTubeSlopeSelection();
    EXPECT_FALSE(curves.SelectionShown());
}

// The curve view's axis numbers in the window on the two screens the program
// is made for: about as tall as the window's own digits, each one inside
// the view.
TEST_F(CurvePanesTest, AxisNumbersAreReadableAndInsideTheView) {
    const std::filesystem::path pileFolder = testpile::FreshFolder("curve-axes");
    testpile::WriteKeywordPile(*testpile::BuildPile(testpile::ZonedPileSpec(20.0f, 0.1f)),
                               pileFolder / "P20.CHT");
    for (const QSize size : {QSize(1366, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        frame.reset();
        frame = BuildMainWindow(*doc);
        frame->resize(size);
        frame->show();
        ASSERT_TRUE(frame->OpenFile((pileFolder / "P20.CHT").string()));
        QApplication::processEvents();
        CAnalysisView& curves = *FindCurvePanes(*frame)->waveCurve;
        curves.ShownFrame();  // lays the page out as the screen shows it
        RecordingPaintDevice device(curves.width(), curves.height());
        {
            QPainter painter(&device);
            curves.DrawPage(painter, curves::kLayoutScreen, curves.m_rcClient,
                            WorkingSections(*doc), doc->m_nCurSection, doc->m_nShowCurves);
        }
        const int windowDigit = QFontMetrics(curves.font()).tightBoundingRect("0").height();
        int labels = 0;
        for (const RecordedCall& call : device.calls) {
            if (call.kind != RecordedCall::Kind::Text) continue;
            SCOPED_TRACE(call.text.toStdString());
            ++labels;
            const QFontMetrics metrics(call.font);
            EXPECT_GE(metrics.tightBoundingRect("0").height() * 10, windowDigit * 8);
            const QPointF baseline = call.points.front();
            EXPECT_GE(baseline.x(), 0);
            EXPECT_LE(baseline.x() + metrics.horizontalAdvance(call.text), curves.width());
            EXPECT_GE(baseline.y() - metrics.ascent(), 0);
            EXPECT_LE(baseline.y() + metrics.descent(), curves.height());
        }
        EXPECT_GE(labels, 10);  // depths, velocities and amplitudes
    }
}

// Under standards 7 and 10 the class strip's numbers stand clear of the
// amplitude axis's numbers beside them, on both screens the program is made
// for.
TEST_F(CurvePanesTest, TheClassStripsNumbersStandClearOfTheAmplitudeAxis) {
    const std::filesystem::path pileFolder = testpile::FreshFolder("curve-strip");
    testpile::WriteKeywordPile(*testpile::BuildPile(testpile::ZonedPileSpec(20.0f, 0.1f)),
                               pileFolder / "P20.CHT");
    for (const int standard : {7, 10})
        for (const QSize size : {QSize(1366, 768), QSize(1920, 1080)}) {
            SCOPED_TRACE(std::to_string(standard) + " at " + std::to_string(size.width()));
            frame.reset();
            frame = BuildMainWindow(*doc);
            frame->resize(size);
            frame->show();
            ASSERT_TRUE(frame->OpenFile((pileFolder / "P20.CHT").string()));
            doc->SetStandard(standard);
            frame->RefreshFromDocument();
            QApplication::processEvents();
            CAnalysisView& curves = *FindCurvePanes(*frame)->waveCurve;
            curves.ShownFrame();  // lays the page and the strip out as the screen shows them
            const int w = curves.width();
            const int h = curves.height();
            ASSERT_LT(curves.m_rcClient.right, w - w / 30);  // the strip is shown
            RecordingPaintDevice device(w, h);
            {
                QPainter painter(&device);
                CSamList& section = *doc->m_pSections[static_cast<size_t>(doc->m_nCurSection)];
                curves.DrawPage(painter, curves::kLayoutScreen, curves.m_rcClient,
                                WorkingSections(*doc), doc->m_nCurSection, doc->m_nShowCurves);
                curves.DrawCurvePanel(
                    curves::DepthSpan(section),
                    {curves.m_rcClient.right, curves.m_nTopBand, w - w / 30, h - 1}, painter,
                    section);
            }
            // The numbers of the bottom band, left to right.
            std::vector<std::pair<QRectF, QString>> bottom;
            for (const RecordedCall& call : device.calls) {
                if (call.kind != RecordedCall::Kind::Text) continue;
                const QPointF at = call.points.front();
                if (at.y() < h - curves.m_nAxisSize) continue;
                const QFontMetrics metrics(call.font);
                const QRect inked = metrics.tightBoundingRect(call.text.trimmed());
                const qreal blanks = metrics.horizontalAdvance(call.text) -
                                     metrics.horizontalAdvance(call.text.trimmed());
                bottom.push_back({QRectF(inked).translated(at.x() + blanks, at.y()), call.text});
            }
            std::sort(bottom.begin(), bottom.end(),
                      [](const auto& a, const auto& b) { return a.first.left() < b.first.left(); });
            ASSERT_GE(bottom.size(), 4u);  // 0 of the amplitudes, the strip's 3 and 2 at least
            for (size_t i = 1; i < bottom.size(); ++i)
                EXPECT_GE(bottom[i].first.left(), bottom[i - 1].first.right() + 1)
                    << "\"" << bottom[i - 1].second.toStdString() << "\" runs into \""
                    << bottom[i].second.toStdString() << "\"";
        }
}

// The window with the generated pile's slow zone under standard 7: the
// curves beside the wave train with the class strip. VELTOR_SHOT_DIR=<folder>
// writes it (scripts/screenshot-curves takes it under Xvfb).
TEST_F(CurvePanesTest, Pictures) {
    const QString shots = qEnvironmentVariable("VELTOR_SHOT_DIR");
    if (shots.isEmpty()) GTEST_SKIP() << "VELTOR_SHOT_DIR not set";
    const std::filesystem::path pileFolder = testpile::FreshFolder("curve-pictures");
    auto pile = testpile::BuildPile(testpile::ZonedPileSpec(20.0f, 0.015f));
    pile->header.m_strPileNo = "P3";
    testpile::WriteKeywordPile(*pile, pileFolder / "P3.CHT");

    frame.reset();
    frame = BuildMainWindow(*doc);
    frame->resize(1400, 860);
    frame->show();
    ASSERT_TRUE(frame->OpenFile((pileFolder / "P3.CHT").string()));
    doc->SetStandard(7);
    doc->m_nCurPoint = doc->m_pSections[0]->m_nLastPoint - 43;  // 8.6 m, in the zone
    frame->RefreshFromDocument();
    QApplication::processEvents();
    CAnalysisView& curves = *FindCurvePanes(*frame)->waveCurve;
    Send(curves, QEvent::MouseMove, {curves.width() / 3, curves.height() * 3 / 4}, Qt::NoButton);
    ASSERT_TRUE(frame->grab().save(
        QDir(shots).filePath(QStringLiteral("curve-view-window-standard7.png"))));
}
