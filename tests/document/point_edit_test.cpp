// Hand picks and copy/paste of single points: the sample each pick lands
// on (clamped into the wave), the references that follow it, one undo step
// per edit that undo and redo put back exactly, the curves, critical values
// and classes computed again, and the modified mark.
#include "document/point_edit.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "document/doc_edit_fixture.h"
#include "document/section_judgement.h"
#include "platform/messages.h"
#include "support/exact_pile.h"
#include "support/pile_files.h"

namespace {

// GoogleTest builds a new fixture for each test, so switches, corrections and edits made in one
// test do not reach the next.
class PointEdit : public DocFixture {
protected:
    void SetUp() override {
        DocFixture::SetUp();
        testpile::PileSpec spec = smallSpec();
        // The valid samples are therefore 0 to 127 and the valid point indices 0 to 19; the
        // clamping cases and the refused index 99 below rest on these two limits.
        spec.pileLength = 4.0f;  // 20 points of 128 samples at 1 us
        load(spec);
        doc->m_nFileClass = 0;
        // Both switches start off, so a test meets their effect only after turning them on: this
        // one moves the peak along with an arrival pick, the next one holds the third pick.
        doc->m_bAmpFollowsTime = 0;
        doc->m_header.m_bWaveEnhance = 0;
        doc->m_nCurPoint = 5;
    }

    // Reads the live node at each call, so a test that needs a value from before an edit must copy
    // it into a plain variable first.
    CSamNode& point(int index) { return *section(0).m_nodes[index]; }
};

}  // namespace

TEST_F(PointEdit, ArrivalPickLandsOnTheClampedSampleAndItsReferencesFollow) {
    struct Case {
        int sample, expected;
    };
    // The cases run in turn on the same point. 128 and 900 both land on 127, where the point
    // already stands, and each must still add one undo step and set the modified mark.
    for (const Case c :
         {Case{50, 50}, Case{127, 127}, Case{128, 127}, Case{900, 127}, Case{-4, 0}}) {
        SCOPED_TRACE(c.sample);
        doc->SetModifiedFlag(false);
        const std::size_t steps = doc->m_undo.m_undoSteps.size();
        ASSERT_TRUE(PickArrivalByHand(*doc, 5, c.sample, ArrivalClick::Band));
        const CSamNode& picked = point(5);
        EXPECT_EQ(picked.m_nArrival, c.expected);
        EXPECT_EQ(picked.m_nPick2, c.expected);
        EXPECT_EQ(picked.m_nPick3, c.expected);
        // Without a time correction the references equal the picks.
        EXPECT_EQ(picked.m_nReadArrival, c.expected);
        EXPECT_EQ(picked.m_nReadPick2, c.expected);
        EXPECT_EQ(doc->m_undo.m_undoSteps.size(), steps + 1);
        EXPECT_TRUE(doc->IsModified());
        int length = 0;
        // The stored curve must already hold the time worked out from the new pick; a curve left
        // from before the edit would differ. The length is only an output the call requires.
        EXPECT_FLOAT_EQ(section(0).GetTimeCurve(length)[5], section(0).GetArrivalTime(&picked));
    }
}

TEST_F(PointEdit, ReferencesCarryTheTimeCorrection) {
    // At 1 us per sample this shifts the references by 5 samples, so a pick at 40 reads 45 and one
    // at 41 reads 46.
    doc->m_nTimeCorr[0] = 5;  // us at 1 us per sample
    const int readPick3 = point(5).m_nReadPick3;
    ASSERT_TRUE(PickArrivalByHand(*doc, 5, 40, ArrivalClick::Band));
    EXPECT_EQ(point(5).m_nArrival, 40);
    EXPECT_EQ(point(5).m_nReadArrival, 45);
    EXPECT_EQ(point(5).m_nReadPick2, 45);
    EXPECT_EQ(point(5).m_nReadPick3, readPick3);  // a band pick leaves it
    // The peak itself was not picked, yet its reference is brought up to date with the same shift.
    EXPECT_EQ(point(5).m_nReadPeak, point(5).m_nPeak + 5);

    ASSERT_TRUE(PickArrivalByHand(*doc, 6, 41, ArrivalClick::Trace));
    EXPECT_EQ(point(6).m_nReadPick3, 46);  // a Ctrl+click moves it too

    // Set only after the pick on point 6, which needs the switch off for its third pick to move.
    doc->m_header.m_bWaveEnhance = 1;  // the third pick then stays
    const int pick3 = point(7).m_nPick3;
    ASSERT_TRUE(PickArrivalByHand(*doc, 7, 42, ArrivalClick::Trace));
    EXPECT_EQ(point(7).m_nPick3, pick3);
}

TEST_F(PointEdit, AmplitudeFollowsTheArrivalWhenAsked) {
    doc->m_bAmpFollowsTime = 1;
    const int peak = point(5).m_nPeak;
    // Only the order is checked: the peak has to leave its old sample and lie after the new
    // arrival, wherever the wave puts it.
    ASSERT_TRUE(PickArrivalByHand(*doc, 5, point(5).m_nArrival - 10, ArrivalClick::Band));
    EXPECT_NE(point(5).m_nPeak, peak);
    EXPECT_GT(point(5).m_nPeak, point(5).m_nArrival);
}

TEST_F(PointEdit, PickUndoRedoLeavesThePileExactlyAsItWas) {
    // The generated pile as the program opens it, graded under standard 7.
    auto pile = testpile::BuildPile(smallSpec());
    const std::filesystem::path path = testpile::FreshFolder("point_edit") / "P.CHT";
    testpile::WriteKeywordPile(*pile, path);
    ASSERT_TRUE(doc->OnOpenDocument(path.string()));
    // Standard and judgement come before the first copy, so that copy already holds the computed
    // results that undo has to bring back.
    doc->SetStandard(7);
    JudgeSection(*doc, 0);
    doc->m_nCurPoint = 5;

    const ExactPile before(*doc);
    ASSERT_TRUE(PickArrivalByHand(*doc, 5, 77, ArrivalClick::Band));
    const ExactPile after(*doc);
    // Without a real difference here, the undo comparison below would pass even if undo did
    // nothing.
    ASSERT_NE(after.FirstDifference(before), "none");
    doc->OnEditUndo();
    EXPECT_EQ(ExactPile(*doc).FirstDifference(before), "none");
    doc->OnEditRedo();
    EXPECT_EQ(ExactPile(*doc).FirstDifference(after), "none");
    ASSERT_TRUE(PickPeakByHand(*doc, 5, 90));
    // Takes back the peak pick alone: the pile must match the state after the arrival pick, not
    // the opened one.
    doc->OnEditUndo();
    EXPECT_EQ(ExactPile(*doc).FirstDifference(after), "none");
}

TEST_F(PointEdit, PeakPickReadsTheAmplitudeFromTheWave) {
    // Cleared first, so that finding it set afterwards can only come from the pick.
    point(5).m_bAmpFromWave = false;
    ASSERT_TRUE(PickPeakByHand(*doc, 5, 200));
    EXPECT_EQ(point(5).m_nPeak, 127);
    EXPECT_EQ(point(5).m_nReadPeak, 127);
    EXPECT_TRUE(point(5).m_bAmpFromWave);
    int length = 0;
    EXPECT_FLOAT_EQ(section(0).GetAmplitudeCurve(length)[5], section(0).GetAmplitudeDb(&point(5)));
}

TEST_F(PointEdit, APointWithoutWaveIsNeverPicked) {
    point(5).Clear();
    const std::size_t steps = doc->m_undo.m_undoSteps.size();
    EXPECT_FALSE(PickArrivalByHand(*doc, 5, 40, ArrivalClick::Band));
    EXPECT_FALSE(PickPeakByHand(*doc, 5, 40));
    EXPECT_FALSE(PickArrivalByHand(*doc, 99, 40, ArrivalClick::Band));
    // A refused pick must leave no step behind, or the user's next undo would appear to do
    // nothing.
    EXPECT_EQ(doc->m_undo.m_undoSteps.size(), steps);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(PointEdit, LatePicksLowerTheCriticalValueAndGradeThePoint) {
    doc->SetStandard(3);
    JudgeSection(*doc, 0);
    const float critical = section(0).m_fSpeedCritical;
    int length = 0;
    // Point 5 has to start in class 1, so that the 4 expected at the end is due to the picks.
    ASSERT_EQ(section(0).GetClassCurve(length)[5], 1.0f);
    // Slower concrete around point 5, and point 5 itself at a third of the
    // velocity.
    for (int i = 2; i <= 9; ++i)
        ASSERT_TRUE(PickArrivalByHand(*doc, i, point(i).m_nArrival * 23 / 20, ArrivalClick::Band));
    // The loop has already moved point 5, so the factors multiply: an arrival of 40 would become
    // 46, then 138, which is clamped to 127.
    ASSERT_TRUE(PickArrivalByHand(*doc, 5, point(5).m_nArrival * 3, ArrivalClick::Band));
    EXPECT_LT(section(0).m_fSpeedCritical, critical);
    EXPECT_EQ(section(0).GetClassCurve(length)[5], 4.0f);
    // Point 12 lies outside the picked points 2 to 9 and must keep its class although the
    // section's critical value has changed.
    EXPECT_EQ(section(0).GetClassCurve(length)[12], 1.0f);
}

TEST_F(PointEdit, PasteKeepsTheTargetsDepthsAndTakesEverythingElse) {
    // Nothing has been copied yet, so the paste is refused with its own status text.
    EXPECT_FALSE(PasteOverCurrentPoint(*doc));
    ASSERT_EQ(port.statusTexts.back(), msg::kPasteNothing);

    doc->m_nCurPoint = 3;
    // Written straight into the node to give the source recognisable values; the same 61 and 7.0
    // are looked for in point 12 after the paste.
    point(3).m_nArrival = 61;
    point(3).m_fGain = 7.0f;
    ASSERT_TRUE(CopyCurrentPoint(*doc));
    EXPECT_EQ(port.statusTexts.back(), msg::kCopyDone);

    doc->m_nCurPoint = 12;
    const float source = point(12).m_fSourDepth;
    const float destination = point(12).m_fDestDepth;
    // Mark and step count are taken after the copy, so the checks below measure the paste alone.
    doc->SetModifiedFlag(false);
    const std::size_t steps = doc->m_undo.m_undoSteps.size();
    ASSERT_TRUE(PasteOverCurrentPoint(*doc));
    EXPECT_EQ(port.statusTexts.back(), msg::kPasteDone);
    EXPECT_EQ(point(12).m_fSourDepth, source);
    EXPECT_EQ(point(12).m_fDestDepth, destination);
    EXPECT_EQ(point(12).m_nArrival, 61);
    EXPECT_EQ(point(12).m_fGain, 7.0f);
    EXPECT_EQ(point(12).m_pWave, point(3).m_pWave);
    EXPECT_EQ(doc->m_undo.m_undoSteps.size(), steps + 1);
    EXPECT_TRUE(doc->IsModified());  // the pasted point is saved with the pile
}
