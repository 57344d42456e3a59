// Editing on the output view's screen page by real mouse and key events:
// title clicks select sections; Ctrl with left and right clicks places a
// defect interval that one press of the key owns (kept on release, or put
// back when unfinished); a release lost to a focus change ends the edit;
// oblique areas are marked in the ray schematic; the popups are asked for.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include "print/print_view.h"
#include "print_piles.h"
#include "support_gui/recording_paint_device.h"

namespace {

constexpr QSize kEditClient(1200, 800);
constexpr float kLength = 20.0f;  // the three-tube pile's length

class PrintViewEditingTest : public testing::Test {
protected:
    void SetUp() override { Show(&printpiles::LoadThreeTube); }

    void Show(std::unique_ptr<testpile::BuiltPile> (*load)(CVeltorDoc&, int)) {
        pile = load(doc, 3);
        view = std::make_unique<CPrintView>(doc);
        view->resize(kEditClient);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->activateWindow();
        view->setFocus();
        view->viewport()->repaint();  // the page lays out its columns
    }
    QWidget* Surface() { return view->viewport(); }

    // A point in the curve area of screen column `column` at `depth` metres,
    // between the page's bands as the window's font sizes them.
    QPoint AtDepth(int column, float depth) const {
        const double top = static_cast<int>(0.036 * kEditClient.height()) + view->m_nScreenTopBand;
        const double bottom =
            static_cast<int>(0.8 * kEditClient.height()) - view->m_nScreenAxisBand;
        return {column * kEditClient.width() / 3 + 150,
                static_cast<int>(std::lround(top + depth / kLength * (bottom - top)))};
    }
    static QPoint Title(int column) { return {column * kEditClient.width() / 3 + 200, 10}; }

    void CtrlDown() { QTest::keyPress(view.get(), Qt::Key_Control); }
    void CtrlUp() { QTest::keyRelease(view.get(), Qt::Key_Control, Qt::ControlModifier); }
    void CtrlClick(Qt::MouseButton button, QPoint at) {
        QTest::mouseClick(Surface(), button, Qt::ControlModifier, at);
    }
    void Click(Qt::MouseButton button, QPoint at) {
        QTest::mouseClick(Surface(), button, Qt::NoModifier, at);
    }
    // Section `section`'s starts and ends as they stand.
    std::array<float, 10> Defects(int section) const {
        std::array<float, 10> values{};
        const CSamList& list = *doc.m_pSections[static_cast<size_t>(section)];
        std::copy(std::begin(list.m_fDefect), std::end(list.m_fDefect), values.begin());
        return values;
    }
    // One complete interval placed in one press of the key.
    void PlaceInterval(int column, float start, float end) {
        CtrlDown();
        CtrlClick(Qt::LeftButton, AtDepth(column, start));
        CtrlClick(Qt::RightButton, AtDepth(column, end));
        CtrlUp();
    }
    size_t UndoSteps() const { return doc.m_undo.m_undoSteps.size(); }
    // The texts of section 0's statistics table as the screen page draws it
    // now, in one string (the device gets them in runs of one font).
    QString TableTexts() {
        RecordingPaintDevice device(kEditClient.width(), kEditClient.height());
        QPainter painter(&device);
        view->DrawStatisticsTable(painter, WorkingSections(doc), 0, -1, {10, 600, 390, 780});
        painter.end();
        QString texts;
        for (const RecordedCall& call : device.calls)
            if (call.kind == RecordedCall::Kind::Text) texts += call.text;
        return texts;
    }

    CVeltorDoc doc{DocumentRole::Private};
    std::unique_ptr<testpile::BuiltPile> pile;
    std::unique_ptr<CPrintView> view;
};

std::unique_ptr<testpile::BuiltPile> LoadPair(CVeltorDoc& doc, int) {
    return printpiles::LoadObliquePair(doc);
}
std::unique_ptr<testpile::BuiltPile> LoadCt(CVeltorDoc& doc, int) {
    auto pile = printpiles::LoadCtPile(doc);
    doc.m_header.m_nCtDisplayMode = 1;
    return pile;
}

}  // namespace

TEST_F(PrintViewEditingTest, AStartWithoutAnEndIsShownWhileCtrlIsHeldAndGoneAfterwards) {
    const auto before = Defects(0);
    CtrlDown();
    CtrlClick(Qt::LeftButton, AtDepth(0, 4.0f));
    EXPECT_TRUE(view->m_bEditPending);
    EXPECT_FLOAT_EQ(Defects(0)[0], 4.0f);  // snapped to the 0.2 m grid
    EXPECT_EQ(Defects(0)[5], -1.0f);
    EXPECT_EQ(view->m_nDefectLabels[0], 1);
    CtrlUp();
    EXPECT_EQ(Defects(0), before);
    EXPECT_EQ(view->m_nDefectLabels[0], 0);
    EXPECT_FALSE(doc.m_undo.CanUndo());
    EXPECT_FALSE(view->m_bEditPending);
    EXPECT_FALSE(doc.IsModified());
}

// The defect row of the statistics table shows the start while its end is to come,
// and the whole interval once its end is placed.
TEST_F(PrintViewEditingTest, ThePendingStartShowsInTheDefectRow) {
    doc.m_printSetup.defectColumn = 1;
    CtrlDown();
    CtrlClick(Qt::LeftButton, AtDepth(0, 4.0f));
    EXPECT_TRUE(TableTexts().contains(QStringLiteral("4.00-")));
    EXPECT_FALSE(TableTexts().contains(QStringLiteral("4.00-5")));
    CtrlClick(Qt::RightButton, AtDepth(0, 5.0f));
    EXPECT_TRUE(
        TableTexts().contains(QStringLiteral("4.00-5.0")));  // the end as the click placed it
    CtrlUp();
}

TEST_F(PrintViewEditingTest, ACompletedIntervalStaysAndLeavesNoUndoStep) {
    PlaceInterval(0, 4.03f, 6.31f);
    const auto defects = Defects(0);
    EXPECT_FLOAT_EQ(defects[0], 4.0f);               // the start snaps to a measuring depth
    EXPECT_NEAR(defects[5], 6.31f, 0.04f);           // the end is where the click was
    EXPECT_GT(std::fabs(defects[5] - 6.2f), 0.05f);  // not snapped
    EXPECT_FALSE(doc.m_undo.CanUndo());
    EXPECT_TRUE(doc.IsModified());
    doc.m_undo.Undo(true);  // "撤销" has nothing of the interval to take back
    EXPECT_EQ(Defects(0), defects);
    // Other sections are untouched.
    EXPECT_EQ(Defects(1)[0], -1.0f);
}

TEST_F(PrintViewEditingTest, SecondClicksOfOnePressReplaceTheFirst) {
    PlaceInterval(0, 2.0f, 3.0f);
    CtrlDown();
    CtrlClick(Qt::LeftButton, AtDepth(0, 8.0f));
    CtrlClick(Qt::LeftButton, AtDepth(0, 9.0f));  // the start moves
    CtrlClick(Qt::RightButton, AtDepth(0, 10.0f));
    CtrlClick(Qt::RightButton, AtDepth(0, 11.0f));  // the end moves
    CtrlClick(Qt::LeftButton, AtDepth(0, 12.0f));   // refused once the end is placed
    CtrlUp();
    const auto defects = Defects(0);
    EXPECT_FLOAT_EQ(defects[0], 2.0f);
    EXPECT_NEAR(defects[5], 3.0f, 0.04f);
    EXPECT_FLOAT_EQ(defects[1], 9.0f);
    EXPECT_NEAR(defects[6], 11.0f, 0.04f);
    EXPECT_EQ(defects[2], -1.0f);
    EXPECT_FALSE(doc.m_undo.CanUndo());
}

TEST_F(PrintViewEditingTest, AFourthIntervalDropsTheOldest) {
    for (int n = 0; n < 4; ++n) PlaceInterval(1, 2.0f + 3 * n, 3.0f + 3 * n);
    const auto defects = Defects(1);
    EXPECT_FLOAT_EQ(defects[0], 5.0f);
    EXPECT_FLOAT_EQ(defects[1], 8.0f);
    EXPECT_FLOAT_EQ(defects[2], 11.0f);
    EXPECT_NEAR(defects[7], 12.0f, 0.04f);
    EXPECT_EQ(defects[3], -1.0f);
    EXPECT_EQ(view->m_nDefectLabels[1], 3);
    EXPECT_EQ(view->m_nBracketBase[1], 0);  // the bracket cycle 0, 1, 2, 0
    EXPECT_FALSE(doc.m_undo.CanUndo());
}

TEST_F(PrintViewEditingTest, ClicksThatChangeNothing) {
    const auto before = Defects(0);
    // Ctrl pressed and released with no click; a right click in another
    // column; an end above its start is stored the right way round.
    CtrlDown();
    CtrlUp();
    EXPECT_EQ(Defects(0), before);
    CtrlDown();
    CtrlClick(Qt::LeftButton, AtDepth(0, 6.0f));
    CtrlClick(Qt::RightButton, AtDepth(1, 7.0f));
    EXPECT_EQ(Defects(0)[5], -1.0f);
    EXPECT_EQ(Defects(1), before);
    CtrlClick(Qt::RightButton, AtDepth(0, 5.0f));
    CtrlUp();
    EXPECT_NEAR(Defects(0)[0], 5.0f, 0.04f);
    EXPECT_FLOAT_EQ(Defects(0)[5], 6.0f);
    // A start on an existing start is refused.
    PlaceInterval(1, 4.0f, 5.0f);
    CtrlDown();
    CtrlClick(Qt::LeftButton, AtDepth(1, 4.0f));
    EXPECT_FALSE(view->m_bEditPending);
    CtrlUp();
    EXPECT_EQ(view->m_nDefectLabels[1], 1);
    EXPECT_FALSE(doc.m_undo.CanUndo());
}

TEST_F(PrintViewEditingTest, LosingTheFocusWhileCtrlIsHeldEndsTheEdit) {
    QLineEdit other;
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    const auto focus = [](QWidget& widget) {
        widget.activateWindow();
        widget.setFocus();
        return QTest::qWaitFor([&widget] { return widget.hasFocus(); });
    };
    const auto leave = [&] {
        ASSERT_TRUE(focus(other));
        ASSERT_TRUE(focus(*view));
    };
    ASSERT_TRUE(focus(*view));
    // An unfinished start is put back, as on a release.
    CtrlDown();
    CtrlClick(Qt::LeftButton, AtDepth(0, 4.0f));
    leave();
    EXPECT_EQ(Defects(0)[0], -1.0f);
    EXPECT_FALSE(view->IsCtrlHeld());
    Click(Qt::LeftButton, AtDepth(0, 7.0f));  // no longer edits
    EXPECT_EQ(Defects(0)[0], -1.0f);

    // A completed interval stays, and the next press counts again.
    CtrlDown();
    CtrlClick(Qt::LeftButton, AtDepth(0, 4.0f));
    CtrlClick(Qt::RightButton, AtDepth(0, 5.0f));
    leave();
    EXPECT_FLOAT_EQ(Defects(0)[0], 4.0f);
    EXPECT_FALSE(doc.m_undo.CanUndo());
    PlaceInterval(0, 8.0f, 9.0f);
    EXPECT_FLOAT_EQ(Defects(0)[1], 8.0f);
}

TEST_F(PrintViewEditingTest, MouseEventsCarryTheKeyStateTheViewMissed) {
    // A release that never reached the view: the next plain click ends the
    // edit first and then only selects.
    CtrlDown();
    CtrlClick(Qt::LeftButton, AtDepth(0, 4.0f));
    Click(Qt::LeftButton, AtDepth(0, 7.0f));
    EXPECT_EQ(Defects(0)[0], -1.0f);
    EXPECT_FALSE(doc.m_undo.CanUndo());
    // A press that never reached the view counts with the click's Ctrl.
    CtrlClick(Qt::LeftButton, AtDepth(0, 4.0f));
    EXPECT_TRUE(view->m_bEditPending);
    CtrlUp();
    EXPECT_EQ(Defects(0)[0], -1.0f);
}

TEST_F(PrintViewEditingTest, CountsWrapAfterTenThousandAndTheKeyStillCountsAsHeld) {
    view->m_nCtrlDownCount = view->m_nCtrlUpCount = 10000;
    CtrlDown();
    EXPECT_EQ(view->m_nCtrlDownCount, 0);
    EXPECT_TRUE(view->IsCtrlHeld());
    CtrlClick(Qt::LeftButton, AtDepth(2, 4.0f));
    CtrlClick(Qt::RightButton, AtDepth(2, 5.0f));
    CtrlUp();
    EXPECT_EQ(view->m_nCtrlUpCount, 0);
    EXPECT_FALSE(view->IsCtrlHeld());
    EXPECT_FLOAT_EQ(Defects(2)[0], 4.0f);
}

TEST_F(PrintViewEditingTest, AnUndoTakenWhileCtrlIsHeldIsNotTakenAgain) {
    int earlier = 1;  // an earlier step of the history
    doc.m_undo.MarkStep(true);
    doc.m_undo.PushInt(&earlier);
    doc.m_undo.MarkStep(false);
    earlier = 2;
    CtrlDown();
    CtrlClick(Qt::LeftButton, AtDepth(0, 4.0f));
    doc.m_undo.Undo(false);  // Ctrl+Z: the start goes
    CtrlUp();
    EXPECT_EQ(earlier, 2);
    EXPECT_EQ(UndoSteps(), 1u);
    EXPECT_EQ(Defects(0)[0], -1.0f);
}

TEST_F(PrintViewEditingTest, TitleClicksSelectAndTheOtherButtonsAskForThePopups) {
    Click(Qt::LeftButton, Title(2));
    EXPECT_EQ(doc.m_nCurSection, view->m_nListedSections[2]);
    EXPECT_EQ(view->m_nCurrentColumn, 2);
    Click(Qt::LeftButton, Title(1));
    EXPECT_EQ(doc.m_nCurSection, view->m_nListedSections[1]);

    QSignalSpy sections(view.get(), &CPrintView::allSectionsPopupRequested);
    QSignalSpy critical(view.get(), &CPrintView::criticalValuesPopupRequested);
    QSignalSpy schematic(view.get(), &CPrintView::obliqueSchematicRequested);
    Click(Qt::RightButton, AtDepth(0, 4.0f));
    EXPECT_EQ(sections.count(), 1);
    QTest::mouseDClick(Surface(), Qt::LeftButton, Qt::NoModifier, AtDepth(0, 4.0f));
    EXPECT_EQ(critical.count(), 0);  // standard 3 has no such popup
    for (int standard : {2, 7}) {
        doc.m_header.m_nStandard = standard;
        QTest::mouseDClick(Surface(), Qt::LeftButton, Qt::NoModifier, AtDepth(0, 4.0f));
    }
    EXPECT_EQ(critical.count(), 2);
    CtrlDown();
    QTest::mouseDClick(Surface(), Qt::LeftButton, Qt::ControlModifier, Title(0));
    CtrlClick(Qt::RightButton, Title(0));
    CtrlUp();
    EXPECT_EQ(critical.count(), 2);
    EXPECT_EQ(sections.count(), 1);
    EXPECT_EQ(schematic.count(), 0);
}

TEST_F(PrintViewEditingTest, TheTitleOfASectionLeftOutOfTheOutputKeepsTheCurrentSection) {
    // Unticking "参与打印" hides the working section while its column can
    // still be on the screen page: its title must not close the pile.
    Click(Qt::LeftButton, Title(1));
    const int current = doc.m_nCurSection;
    doc.m_pSections[static_cast<size_t>(view->m_nListedSections[2])]->m_bShown = false;
    Click(Qt::LeftButton, Title(2));
    EXPECT_EQ(doc.m_nCurSection, current);
}

TEST_F(PrintViewEditingTest, ObliquePairMarksAreasAndOpensTheSchematic) {
    Show(&LoadPair);
    ASSERT_EQ(view->m_bObliquePair, 1);
    const gdi::Rect& rays = view->m_rcObliqueArea;
    const QPoint inside((rays.left + rays.right) / 2, (rays.top + rays.bottom) / 2);
    Click(Qt::LeftButton, inside);
    Click(Qt::LeftButton, inside);
    ASSERT_EQ(doc.m_polylines.size(), 1u);
    EXPECT_EQ(doc.m_polylines[0].m_nChouyan, 0);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_FALSE(doc.m_undo.CanUndo());

    // No defect intervals on the pair's page; the second section's title
    // lies in the third column.
    CtrlDown();
    CtrlClick(Qt::LeftButton, AtDepth(0, 4.0f));
    CtrlUp();
    EXPECT_EQ(Defects(0)[0], -1.0f);
    Click(Qt::LeftButton, Title(2));
    EXPECT_EQ(doc.m_nCurSection, 1);

    QSignalSpy schematic(view.get(), &CPrintView::obliqueSchematicRequested);
    QSignalSpy sections(view.get(), &CPrintView::allSectionsPopupRequested);
    Click(Qt::RightButton, inside);
    Click(Qt::RightButton, Title(0));
    EXPECT_EQ(schematic.count(), 1);
    EXPECT_EQ(sections.count(), 1);
}

TEST_F(PrintViewEditingTest, CtTitlesSelectTheirPairsForwardSection) {
    Show(&LoadCt);
    Click(Qt::LeftButton, Title(1));  // pair 1-3: forward section 3
    EXPECT_EQ(doc.m_nCurSection, 3);
    EXPECT_EQ(view->m_nCurrentColumn, 1);
    Click(Qt::LeftButton, Title(0));
    EXPECT_EQ(doc.m_nCurSection, 1);
}
