// What the user does in the wave train, with real mouse and key events:
// picks in the band land on the sample under the cursor (clamped), a click
// on a trace chooses the current point, the range markers are dragged and
// double-clicked, the keys move the current point, the readouts follow the
// mouse and survive scrolling, a zoom step keeps the current point in
// sight, and a pile's first zoom does not depend on the pile before it.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <memory>
#include <vector>

#include "document/veltor_doc.h"
#include "platform/messages.h"
#include "support/recording_port.h"
#include "views/view_fixture.h"
#include "views/wave_train_view.h"

namespace {

// The tests change the document first and then call Show(), which builds the view on it. The
// document is declared before the view, so it is destroyed after it and the view never outlives
// what it refers to.
class EditTest : public testing::Test {
protected:
    void SetUp() override {
        doc.SetPort(port);
        LoadGeneratedPile(doc);
        doc.m_nFileClass = 0;
        doc.m_bAmpFollowsTime = 0;
        doc.m_header.m_bWaveEnhance = 0;
    }

    // The final repaint paints at once instead of waiting for the event loop. The tests read
    // positions from Layout() straight afterwards, so the layout must have been computed for this
    // window size by then.
    CMainView& Show(int width = 1200, int height = 900) {
        view = std::make_unique<CMainView>(doc);
        view->cursorSink = [this](const CursorInfo& info) { records.push_back(info); };
        view->resize(width, height);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->viewport()->repaint();
        return *view;
    }
    QWidget* Port() const { return view->viewport(); }
    const wavetrain::TrainLayout& Layout() const { return view->Layout(); }
    CSamList& Section() { return *doc.m_pSections[0]; }
    int Count() { return Section().GetCount(); }
    // The middle of trace k's slot in client coordinates.
    QPoint OnTrace(int k, int x = 300) const {
        // Slot positions count from the top of the whole train, so the scroll position is
        // subtracted to get a place in the window. Adding 0.5 before the cast rounds: a slot of 7
        // px starting at 200 gives 204.
        const float top = Layout().SlotTop(k) - static_cast<float>(Layout().scrollY);
        return {x, static_cast<int>(top + Layout().pxPerPoint / 2 + 0.5f)};
    }
    QPoint OnMarker(const wavetrain::MarkerPlace& marker) const {
        // The marker's y also belongs to the whole train and needs the same subtraction.
        return {kMarkerX, marker.y - Layout().scrollY};
    }
    std::size_t Steps() const { return doc.m_undo.m_undoSteps.size(); }

    static constexpr int kMarkerX = 8;
    CVeltorDoc doc{DocumentRole::Private};
    RecordingPort port;
    std::unique_ptr<CMainView> view;
    std::vector<CursorInfo> records;
};

}  // namespace

// The sample is the cursor's x over the pixels per sample, rounded up, and is limited to the last
// index. With 1200 px for 1024 samples, x = 117 gives 99.8 and so sample 100, while x = 1199 gives
// 1023.1, which rounds up to 1024 and is cut to 1023.
TEST_F(EditTest, BandClickPicksTheSampleUnderTheCursorClamped) {
    Show();
    const int band = Layout().bandHeight;
    const float pxs = Layout().pxPerSample;
    for (const int x : {1, 2, 117, 600, 1199}) {
        SCOPED_TRACE(x);
        // The flag is cleared in each round, so every click has to set it again by itself.
        doc.SetModifiedFlag(false);
        const std::size_t steps = Steps();
        QTest::mouseClick(Port(), Qt::LeftButton, {}, {x, band / 2});
        const int expected = std::min(static_cast<int>(std::ceil(x / pxs)), 1023);
        const CSamNode& current = *Section().NodeAt(doc.m_nCurPoint);
        EXPECT_EQ(current.m_nArrival, expected);
        EXPECT_EQ(current.m_nReadArrival, expected);  // no time correction
        EXPECT_EQ(Steps(), steps + 1);
        EXPECT_TRUE(doc.IsModified());
        int length = 0;
        // The section's time curve must follow the pick at once, otherwise it would show a time
        // that no longer matches the node.
        EXPECT_FLOAT_EQ(Section().GetTimeCurve(length)[doc.m_nCurPoint],
                        Section().GetArrivalTime(&current));
    }
}

// A pick needs a y strictly between 0 and the band's height. Clicks on the two limits must neither
// move the pick nor fall through to the traces and choose another point.
TEST_F(EditTest, TheBandsEdgeRowsAreNoPick) {
    Show();
    const int band = Layout().bandHeight;
    const int arrival = Section().NodeAt(doc.m_nCurPoint)->m_nArrival;
    const int current = doc.m_nCurPoint;
    for (const int y : {0, band}) {
        QTest::mouseClick(Port(), Qt::LeftButton, {}, {500, y});
        EXPECT_EQ(Section().NodeAt(doc.m_nCurPoint)->m_nArrival, arrival);
    }
    EXPECT_EQ(Steps(), 0u);
    EXPECT_EQ(doc.m_nCurPoint, current);
}

TEST_F(EditTest, RightClickInTheBandPicksTheFirstPeak) {
    Show();
    // The flag starts out false, so the click itself must be what sets it.
    Section().NodeAt(doc.m_nCurPoint)->m_bAmpFromWave = false;
    QTest::mouseClick(Port(), Qt::RightButton, {}, {234, Layout().bandHeight / 2});
    const CSamNode& current = *Section().NodeAt(doc.m_nCurPoint);
    // The peak follows the same rule as the arrival: 234 px at 1200 / 1024 px per sample is 199.7,
    // hence sample 200.
    EXPECT_EQ(current.m_nPeak, static_cast<int>(std::ceil(234 / Layout().pxPerSample)));
    EXPECT_TRUE(current.m_bAmpFromWave);
    EXPECT_EQ(Steps(), 1u);
}

TEST_F(EditTest, AClickOnATraceChoosesItAndCtrlAlsoPicks) {
    Show();
    QTest::mouseClick(Port(), Qt::LeftButton, {}, OnTrace(10));
    // Traces count from the top and the list starts with the deepest point, so the two run in
    // opposite directions: with 100 points, trace 10 is list index 89.
    EXPECT_EQ(doc.m_nCurPoint, Count() - 10 - 1);
    EXPECT_EQ(Steps(), 0u);
    EXPECT_EQ(records.back().kind, CursorInfo::kReadouts);
    ASSERT_GE(records.size(), 2u);

    // One Ctrl click does both steps, and the order matters: the pick has to land on the point
    // just chosen, not on the one that was current before.
    const QPoint at = OnTrace(20, 400);
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::ControlModifier, at);
    EXPECT_EQ(doc.m_nCurPoint, Count() - 20 - 1);
    EXPECT_EQ(Section().NodeAt(doc.m_nCurPoint)->m_nArrival,
              static_cast<int>(std::ceil(400 / Layout().pxPerSample)));
    EXPECT_EQ(Steps(), 1u);
}

TEST_F(EditTest, WithoutTheBandClicksAndArrowsChooseNothing) {
    doc.m_bShowCurWave = 0;
    Show();
    const int current = doc.m_nCurPoint;
    QTest::mouseClick(Port(), Qt::LeftButton, {}, OnTrace(10));
    QTest::keyClick(view.get(), Qt::Key_Up);
    QTest::keyClick(view.get(), Qt::Key_Down);
    EXPECT_EQ(doc.m_nCurPoint, current);
}

TEST_F(EditTest, ArrowsMoveTheCurrentPointWithinTheRange) {
    Section().m_nFirstPoint = 55;
    Section().m_nLastPoint = 61;
    doc.m_nCurPoint = 60;
    Show();
    QTest::keyClick(view.get(), Qt::Key_Up);  // one trace up: the shallower point
    EXPECT_EQ(doc.m_nCurPoint, 61);
    QTest::keyClick(view.get(), Qt::Key_Up);  // the range ends there
    EXPECT_EQ(doc.m_nCurPoint, 61);
    // Six steps lead from 61 to 55, so the remaining four presses must stop at the end of the
    // range.
    for (int i = 0; i < 10; ++i) QTest::keyClick(view.get(), Qt::Key_Down);
    EXPECT_EQ(doc.m_nCurPoint, 55);
    EXPECT_EQ(records.back().kind, CursorInfo::kVerticalScroll);  // the drawing after it
}

TEST_F(EditTest, DraggingTheTopMarkerSetsTheShallowEndOfEveryShownSection) {
    Show();
    ASSERT_TRUE(Layout().topMarker.shown);
    const int start = Section().m_nFirstPoint;
    // Ten points: the trace whose list index is start + 9.
    const int target = Count() - (start + 9) - 1;
    QTest::mousePress(Port(), Qt::LeftButton, {}, OnMarker(Layout().topMarker));
    EXPECT_TRUE(view->Dragging());
    QTest::mouseMove(Port(), OnTrace(target));
    QTest::mouseRelease(Port(), Qt::LeftButton, {}, OnTrace(target));
    EXPECT_FALSE(view->Dragging());
    EXPECT_EQ(Section().m_nLastPoint, start + 9);
    // The other section gets the same end from one drag, and the whole change is a single undo
    // step.
    EXPECT_EQ(doc.m_pSections[1]->m_nLastPoint, start + 9);
    EXPECT_EQ(Steps(), 1u);
    EXPECT_TRUE(port.messages.empty());

    // Nine points are refused; the range stays.
    view->viewport()->repaint();
    QTest::mousePress(Port(), Qt::LeftButton, {}, OnMarker(Layout().topMarker));
    // One trace further down is one list index less, start + 8, which would leave nine points.
    QTest::mouseRelease(Port(), Qt::LeftButton, {}, OnTrace(target + 1));
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_EQ(port.messages[0], msg::kRangeTooShort);
    EXPECT_EQ(Section().m_nLastPoint, start + 9);
    EXPECT_EQ(Steps(), 1u);
}

TEST_F(EditTest, MarkersDroppedOutsideTheTracesChangeNothing) {
    doc.m_bShowCurWave = 0;  // room above the first trace
    Show(1200, 900);
    const int first = Section().m_nFirstPoint;
    const int last = Section().m_nLastPoint;
    // Below the last trace the bottom marker says why it stays.
    QTest::mousePress(Port(), Qt::LeftButton, {}, OnMarker(Layout().bottomMarker));
    // Two pixels above the window's lower edge is below the last trace, so no point belongs to the
    // drop.
    QTest::mouseRelease(Port(), Qt::LeftButton, {}, {300, view->viewport()->height() - 2});
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_EQ(port.messages[0], msg::kMarkerBeyondPile);
    // Above the first trace the top marker stays silently.
    view->viewport()->repaint();
    QTest::mousePress(Port(), Qt::LeftButton, {}, OnMarker(Layout().topMarker));
    QTest::mouseRelease(Port(), Qt::LeftButton, {}, {300, 0});
    // The count is still the one from the bottom marker, which shows that the top marker added no
    // message.
    EXPECT_EQ(port.messages.size(), 1u);
    EXPECT_EQ(Section().m_nFirstPoint, first);
    EXPECT_EQ(Section().m_nLastPoint, last);
    EXPECT_EQ(Steps(), 0u);
}

TEST_F(EditTest, DoubleClickOnAMarkerAsksForItsDialog) {
    Show();
    QSignalSpy asked(view.get(), &CMainView::rangeMarkerDoubleClicked);
    QTest::mouseDClick(Port(), Qt::LeftButton, {}, OnMarker(Layout().topMarker));
    view->viewport()->repaint();
    QTest::mouseDClick(Port(), Qt::LeftButton, {}, OnMarker(Layout().bottomMarker));
    ASSERT_EQ(asked.count(), 2);
    // The signal's argument is true for the top marker and false for the bottom one.
    EXPECT_TRUE(asked[0][0].toBool());
    EXPECT_FALSE(asked[1][0].toBool());
    QTest::mouseDClick(Port(), Qt::LeftButton, {}, OnTrace(5));
    EXPECT_EQ(asked.count(), 2);
}

TEST_F(EditTest, ReadoutsFollowTheMouseAndSurviveScrolling) {
    Show(1200, 700);
    doc.OnZoomInArea();  // a train taller than the window
    doc.OnZoomInArea();
    view->Redraw(true);
    // Without a scroll range the page step further down would do nothing and the test would prove
    // nothing.
    ASSERT_GT(view->verticalScrollBar()->maximum(), 0);
    const int k = Layout().firstOrdinal + 12;
    const QPoint mouse = OnTrace(k);
    QTest::mouseMove(Port(), mouse);
    const CSamNode& under = *Section().NodeAt(Layout().ListIndexOf(k));
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().kind, CursorInfo::kReadouts);
    EXPECT_FLOAT_EQ(records.back().depth, under.m_fSourDepth);
    EXPECT_NE(records.back().time, 0.0f);

    // Scrolled by a page: the readouts are those of the trace now under the mouse.
    view->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    view->viewport()->repaint();
    EXPECT_NE(records.back().kind, CursorInfo::kReadouts);
    const int now = Layout().OrdinalAtClientY(mouse.y());
    // A negative ordinal would mean that there is no trace at this height, and the lookup after it
    // needs a valid one.
    ASSERT_GE(now, 0);
    EXPECT_FLOAT_EQ(records.back().depth,
                    Section().NodeAt(Layout().ListIndexOf(now))->m_fSourDepth);
    EXPECT_NE(records.back().time, 0.0f);
}

TEST_F(EditTest, ZoomingKeepsTheCurrentPointInSight) {
    // Index 8 of 100 is trace 91 from the top, which a larger slot height pushes out of the window
    // unless the view scrolls along.
    doc.m_nCurPoint = 8;  // deep in the train
    Show(1200, 700);
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        doc.OnZoomInArea();  // what Ctrl+D runs
        view->Redraw(true);
        const int k = Layout().CurrentOrdinal0();
        const float top = Layout().SlotTop(k) - Layout().scrollY;
        const float bottom = Layout().Baseline(k) - Layout().scrollY;
        // The band covers the upper part of the window, so being in sight means lying below the
        // band, not just below the window's top edge.
        EXPECT_GE(top, Layout().bandHeight);
        EXPECT_LE(bottom, view->viewport()->height());
    }
}

TEST_F(EditTest, APilesFirstZoomDoesNotDependOnThePileBefore) {
    // A dense pile opened fresh.
    LoadGeneratedPile(doc, 60.0f, 256, 0.05f);
    // The flag marks the train as not yet fitted, so the next paint works out the scale for this
    // pile.
    doc.m_bTrainPending = true;
    Show(1000, 600);
    const float fresh = doc.m_fDepthScale;
    const int level = doc.m_nZoomLevel;
    // The 1200 points must have been zoomed beyond level 1, otherwise the comparison at the end
    // would not cover the dense case.
    ASSERT_GT(level, 1);

    // The same pile after a short one that fitted with wide slots.
    LoadGeneratedPile(doc, 1.0f, 256, 0.2f);
    doc.m_bTrainPending = true;
    // The short pile must really be painted, since only then does its wide scale stand in the
    // document when the dense pile comes back.
    view->viewport()->repaint();
    ASSERT_GT(doc.m_fDepthScale, 50.0f);
    LoadGeneratedPile(doc, 60.0f, 256, 0.05f);
    doc.m_bTrainPending = true;
    view->viewport()->repaint();
    EXPECT_EQ(doc.m_nZoomLevel, level);
    EXPECT_FLOAT_EQ(doc.m_fDepthScale, fresh);
}

TEST_F(EditTest, EnteringTheWaveTrainTakesThePointAtItsDepthInsideTheRange) {
    Show();
    const float depth = view->CurrentDepth();
    // The index is changed behind the view's back. The view still holds the depth, and the sync
    // has to find the point from that.
    doc.m_nCurPoint = 3;  // the data table chose another point
    view->SyncCurrentPointFromDepth();
    EXPECT_EQ(Section().NodeAt(doc.m_nCurPoint)->m_fSourDepth, depth);

    Section().m_nFirstPoint = 70;
    Section().m_nLastPoint = 90;
    view->SyncCurrentPointFromDepth();
    // The depth belongs to index 60, outside the range of 70 to 90, so the nearer end is taken.
    // The count from the other end must follow: 100 - 70 = 30.
    EXPECT_EQ(doc.m_nCurPoint, 70);
    EXPECT_EQ(doc.m_nPointFromEnd, Count() - 70);
}
