// The document's wave editing: shifting by the time correction, restoring
// original waves, delay normalisation and its restore, the first-peak pick,
// and the filter, time-correction, undo and redo commands with their steps.
#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "analysis/algorithm.h"
#include "doc_edit_fixture.h"
#include "document/wave_snapshot.h"
#include "platform/messages.h"

namespace {

// Drives the document through edits of its sampled waves and compares waves, picks, references and
// delays before and after. The first tests call the shift, delay and peak functions directly; the
// later ones go through the commands, where hooks set on port play the dialogs, editing the
// document before they answer OK or Cancel. capturePile returns its state by value, so a capture
// taken ahead of an edit stays usable for comparison. Two rules run through the expectations:
// places a shift empties are filled with 2048, the zero line, and shifted picks are computed from
// the stored m_nRead references.
class DocWaveEdit : public DocFixture {};

// A point of eight samples 1..8 (or `count` of them) with every pick and
// reference set.
std::unique_ptr<CSamNode> countingPoint(int count, int arrival, int peak) {
    std::vector<uint16_t> wave(count);
    // The ramp starts at 1, so a sample's value tells its old index plus one and cannot be taken
    // for the 2048 filler. That makes the direction and the size of a shift readable from the
    // result.
    std::iota(wave.begin(), wave.end(), uint16_t{1});
    return std::make_unique<CSamNode>(wave.data(), count, 1.0f, 1.0f, 0.2f, 1.0f, 0.0f, arrival,
                                      arrival, arrival, peak, 0.0f);
}

}  // namespace

TEST_F(DocWaveEdit, ShiftMovesTheWaveAndSetsPicksFromTheirReferences) {
    doc->m_header.m_nSamples = 8;
    // A positive shift moves samples to lower indices: with 3, the value 4 from index 3 lands at
    // index 0 and the last three places get 2048. A negative shift moves them up, so with -3 the
    // value 1 lands at index 3. Shifts of 20 either way exceed the eight samples, leave nothing
    // but filler and push the picks to index 0 or 7.
    const struct {
        int shift;
        std::vector<uint16_t> wave;
        int arrival, peak;  // references 2 and 6
    } cases[] = {
        {3, {4, 5, 6, 7, 8, 2048, 2048, 2048}, 0, 3},   // picks 2-3 clamped to 0
        {-3, {2048, 2048, 2048, 1, 2, 3, 4, 5}, 5, 7},  // picks +3, 9 clamped to 7
        {0, {1, 2, 3, 4, 5, 6, 7, 8}, 2, 6},           {20, std::vector<uint16_t>(8, 2048), 0, 0},
        {-20, std::vector<uint16_t>(8, 2048), 7, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("shift " + std::to_string(c.shift));
        auto node = countingPoint(8, 2, 6);
        doc->ShiftPointWave(node.get(), c.shift, false);
        EXPECT_EQ(samplesOf(node->m_pWave), c.wave);
        EXPECT_EQ(node->m_nArrival, c.arrival);
        EXPECT_EQ(node->m_nPick2, c.arrival);
        EXPECT_EQ(node->m_nPick3, c.arrival);
        EXPECT_EQ(node->m_nPeak, c.peak);
        EXPECT_EQ(node->m_nReadArrival, 2);  // references stay without keep
        // Without keep the original still holds 1..8, so the shift can be taken back;
        // RestoreAllWaves depends on this in a test further down.
        EXPECT_EQ(samplesOf(node->m_pWaveOrig), (std::vector<uint16_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    }
}

TEST_F(DocWaveEdit, ShiftWithKeepMakesTheResultTheReferenceState) {
    doc->m_header.m_nSamples = 8;
    auto node = countingPoint(8, 2, 6);
    // With keep set the references move along: 2 + 1 = 3 for the three arrival picks and 6 + 1 = 7
    // for the peak, which is the last index and needs no clamping. The shifted wave, filler
    // included, becomes the new original.
    doc->ShiftPointWave(node.get(), -1, true);
    EXPECT_EQ(node->m_nReadArrival, 3);
    EXPECT_EQ(node->m_nReadPick2, 3);
    EXPECT_EQ(node->m_nReadPick3, 3);
    EXPECT_EQ(node->m_nReadPeak, 7);
    EXPECT_EQ(samplesOf(node->m_pWaveOrig), samplesOf(node->m_pWave));
}

TEST_F(DocWaveEdit, ShiftNeverTouchesSamplesBeyondThePointsOwn) {
    doc->m_header.m_nSamples = 8;
    // The header says eight samples but this point holds five, so the shift has to be bounded by
    // the point's own length. Using the header's count here would read and write past the end of
    // the five samples.
    auto node = countingPoint(5, 1, 2);
    doc->ShiftPointWave(node.get(), -2, false);
    EXPECT_EQ(samplesOf(node->m_pWave), (std::vector<uint16_t>{2048, 2048, 1, 2, 3}));
    doc->ShiftPointWave(node.get(), 9, false);
    EXPECT_EQ(samplesOf(node->m_pWave), std::vector<uint16_t>(5, 2048));
}

// The result is the correction in nanoseconds divided by the interval rounded to whole
// nanoseconds, in integer arithmetic. For -1 us at 0.4 us that is -1000 / 400 = -2.5, giving -2
// where rounding down would give -3. For 699 us at 0.7 us it is 699000 / 700 = 998; an interval
// truncated to 699 would give 1000.
TEST_F(DocWaveEdit, TimeCorrectionSamplesTruncateTowardZeroAtWholeNanoseconds) {
    const struct {
        int correctionUs;
        float intervalUs;
        int samples;
    } cases[] = {
        {5, 0.4f, 12},                      // 5000 / 400
        {1, 0.4f, 2},                       // 2.5 truncated
        {-1, 0.4f, -2},                     // toward zero
        {-3, 1.0f, -3},  {699, 0.7f, 998},  // 700 ns per sample, not the truncated 699
        {5, 0.0004f, 0},                    // under a nanosecond: no shift, no division by zero
        {5, 0.0f, 0},    {5, -0.4f, 0},
    };
    doc->m_nCurSection = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.correctionUs) + " us at " + std::to_string(c.intervalUs));
        doc->m_header.m_fSampleInterval = c.intervalUs;
        doc->m_nTimeCorr[2] = c.correctionUs;
        EXPECT_EQ(doc->TimeCorrectionSamples(), c.samples);
    }
    // With no current section there is no entry of m_nTimeCorr to read, so the answer is 0 samples
    // and the index -1 must not reach the array.
    doc->m_nCurSection = -1;
    EXPECT_EQ(doc->TimeCorrectionSamples(), 0);
}

TEST_F(DocWaveEdit, TimeCorrectionShiftsOnlyTheAnalysedPoints) {
    load(smallSpec());
    CSamList& s = section(0);
    s.m_nFirstPoint = 2;
    s.m_nLastPoint = 8;
    // Captured after the analysed range is set, so the range itself does not show up as a
    // difference. Both ends of the range belong to it: points 2 and 8 are shifted, 1 and 9 are
    // not.
    const PileState before = capturePile(*doc);
    doc->m_nTimeCorr[0] = -3;  // three samples at 1 us
    doc->ApplyTimeCorrection();

    const PileState after = capturePile(*doc);
    for (int i = 0; i < s.GetCount(); ++i) {
        SCOPED_TRACE("point " + std::to_string(i));
        const PointState& was = before.sections[0].points[i];
        const PointState& now = after.sections[0].points[i];
        if (i < 2 || i > 8) {
            EXPECT_EQ(now, was);
            continue;
        }
        EXPECT_EQ(std::vector<uint16_t>(now.wave.begin(), now.wave.begin() + 3),
                  std::vector<uint16_t>(3, 2048));
        // A correction of -3 moves the wave up by three places, so its old last three samples drop
        // out and the rest follows the filler unchanged. The original keeps them.
        EXPECT_EQ(std::vector<uint16_t>(now.wave.begin() + 3, now.wave.end()),
                  std::vector<uint16_t>(was.wave.begin(), was.wave.end() - 3));
        EXPECT_EQ(now.arrival, was.readArrival + 3);
        EXPECT_EQ(now.peak, was.readPeak + 3);
        EXPECT_EQ(now.original, was.original);
        // The time curve has to follow the moved pick: arrival index times the 1 us interval plus
        // the point's delay. A stale curve would still show the time from before the correction.
        EXPECT_FLOAT_EQ(s.m_pTimeCurve[i], now.arrival * 1.0f + now.delay);
    }
    // The correction works on the current section alone, so the neighbouring section must compare
    // equal as a whole.
    EXPECT_EQ(after.sections[1], before.sections[1]);
}

TEST_F(DocWaveEdit, RestoreAllWavesPutsOriginalsBackInEveryShownSection) {
    load(smallSpec());
    const PileState before = capturePile(*doc);
    // The shifts run without keep, so the originals stay intact and there is something to restore
    // from. Section 1 is hidden afterwards, which makes it the one that must keep its shifted
    // wave.
    for (int i : {0, 1, 2}) doc->ShiftPointWave(section(i).GetNode(4), 5, false);
    section(1).m_bShown = false;
    doc->m_nCurSection = 2;
    doc->SetModifiedFlag(true);

    doc->RestoreAllWaves();

    const PileState after = capturePile(*doc);
    for (int i : {0, 2}) {
        SCOPED_TRACE("section " + std::to_string(i));
        for (std::size_t p = 0; p < after.sections[i].points.size(); ++p)
            EXPECT_EQ(after.sections[i].points[p].wave, before.sections[i].points[p].wave);
    }
    EXPECT_NE(after.sections[1].points[4].wave, before.sections[1].points[4].wave);
    // The restore goes through several sections, yet the user's selection, set to 2 above, must
    // come out as it went in.
    EXPECT_EQ(doc->m_nCurSection, 2);
    EXPECT_TRUE(doc->IsModified());  // other unsaved edits are not forgotten
}

// --- delay normalisation ---

namespace {

// Point delays of 10, 12 and 14 us in turn (at 0.4 us per sample, 5 and 10
// samples apart), with the arrival index keeping every travel time.
void staggerDelays(CSamList& s) {
    // The arrival loses as much time as the delay gains: for i % 3 == 2 the delay grows by 4 us
    // and the arrival drops by 4 * 5 / 2 = 10 samples, which is 4 us at 0.4 us each. The reference
    // arrival is set as well because shifted picks are computed from it.
    for (int i = 0; i < s.GetCount(); ++i) {
        CSamNode& n = *s.m_nodes[i];
        const int extra = 2 * (i % 3);
        n.m_fDelay = 10.0f + static_cast<float>(extra);
        n.m_nArrival -= extra * 5 / 2;
        n.m_nReadArrival = n.m_nArrival;
    }
}

}  // namespace

TEST_F(DocWaveEdit, NormalisingRebasesOnTheSmallestDelayAndRestoringGivesTheBackupBack) {
    testpile::PileSpec spec = smallSpec();
    // The interval must be 0.4 us for staggerDelays to work out: its 2 us steps then equal five
    // whole samples, with no remainder to blur the comparison.
    spec.sampleInterval = 0.4f;
    spec.samples = 256;
    load(spec);
    staggerDelays(section(0));
    const PileState before = capturePile(*doc);
    std::vector<float> timesBefore;
    for (const auto& n : section(0).m_nodes)
        timesBefore.push_back(section(0).GetArrivalTime(n.get()));

    doc->NormalizeDelays();

    const CSamList& s = section(0);
    EXPECT_FLOAT_EQ(s.m_fDelay, 10.0f);
    for (int i = 0; i < s.GetCount(); ++i) {
        SCOPED_TRACE("point " + std::to_string(i));
        const CSamNode& n = *s.m_nodes[i];
        const PointState& was = before.sections[0].points[i];
        // Expected shift in samples: delays of 10, 12 and 14 us against the smallest, 10, give 0,
        // 2 / 0.4 = 5 and 4 / 0.4 = 10. The picks move up by the same number, so the travel time
        // stays what it was.
        const int diff = 5 * (i % 3);
        EXPECT_FLOAT_EQ(n.m_fDelay, 10.0f);
        EXPECT_EQ(n.m_nArrival, was.arrival + diff);
        EXPECT_EQ(n.m_nPeak, was.peak + diff);
        EXPECT_NEAR(s.GetArrivalTime(&n), timesBefore[i], 1e-3f);
        const std::vector<uint16_t> wave = samplesOf(n.m_pWave);
        EXPECT_EQ(std::vector<uint16_t>(wave.begin(), wave.begin() + diff),
                  std::vector<uint16_t>(diff, 2048));
        EXPECT_EQ(std::vector<uint16_t>(wave.begin() + diff, wave.end()),
                  std::vector<uint16_t>(was.wave.begin(), was.wave.end() - diff));
        // The shifted wave also becomes the original. The samples pushed off its end are then in
        // neither copy, so shifting back could not recover them and RestoreDelays has to take the
        // waves from the backup.
        EXPECT_EQ(samplesOf(n.m_pWaveOrig), wave);
    }
    // Sections with uniform delays change nothing but get their backup.
    EXPECT_EQ(capturePile(*doc).sections[1], before.sections[1]);
    EXPECT_NE(doc->m_pDelayBackup[1], nullptr);

    doc->RestoreDelays();

    const PileState after = capturePile(*doc);
    for (int i = 0; i < s.GetCount(); ++i) {
        SCOPED_TRACE("restored point " + std::to_string(i));
        const PointState& was = before.sections[0].points[i];
        const PointState& now = after.sections[0].points[i];
        EXPECT_EQ(now.arrival, was.arrival);
        EXPECT_EQ(now.pick2, was.pick2);
        EXPECT_EQ(now.pick3, was.pick3);
        EXPECT_EQ(now.peak, was.peak);
        // Compared with the old arrival, since staggerDelays made pick and reference equal before
        // the capture. Likewise the original is expected to equal the old wave.
        EXPECT_EQ(now.readArrival, was.arrival);
        EXPECT_EQ(now.delay, was.delay);
        EXPECT_EQ(now.wave, was.wave);
        EXPECT_EQ(now.original, was.wave);
    }
    EXPECT_EQ(after.sections[0].delay, before.sections[0].delay);
    EXPECT_NE(doc->m_pDelayBackup[0], nullptr);  // the backups stay
}

TEST_F(DocWaveEdit, NormalisingADelaySpreadLongerThanTheWaveLeavesTheZeroLine) {
    testpile::PileSpec spec = smallSpec();
    spec.samples = 128;
    load(spec);
    CSamNode& far = *section(0).m_nodes[3];
    far.m_fDelay = 10.0f + 500.0f;  // 500 samples later than the rest at 1 us
    // Read before normalising, because the pick itself is overwritten by the clamped 127 and could
    // no longer show where the reference started.
    const int arrival = far.m_nArrival;

    doc->NormalizeDelays();

    EXPECT_EQ(samplesOf(far.m_pWave), std::vector<uint16_t>(128, 2048));
    EXPECT_EQ(far.m_nArrival, 127);
    EXPECT_EQ(far.m_nPeak, 127);
    EXPECT_EQ(far.m_nReadArrival, arrival + 500);  // references are not clamped
}

TEST_F(DocWaveEdit, RestoringDelaysSkipsSectionsWithoutBackupAndPointsAddedSince) {
    load(smallSpec());
    staggerDelays(section(0));
    // Hidden while the delays are normalised, so this section gets no backup. Once it is shown
    // again, the restore meets a shown section with a null backup and must leave it alone.
    section(2).m_bShown = false;
    doc->NormalizeDelays();
    EXPECT_EQ(doc->m_pDelayBackup[2], nullptr);

    section(2).m_bShown = true;  // shown after the normalisation
    const SectionState third = capturePile(*doc).sections[2];
    const int count = section(0).GetCount();
    // A copy of point 1 taken after normalisation, so it carries the rebased delay of 10 us. The
    // backup was made for the shorter list and holds nothing for it; the restore must stop at the
    // backup's points. Point 1 itself goes back to 12 us.
    section(0).AppendNode(std::make_unique<CSamNode>(*section(0).m_nodes[1]));
    const CSamNode added = *section(0).m_nodes[count];

    doc->RestoreDelays();

    EXPECT_EQ(capturePile(*doc).sections[2], third);
    EXPECT_EQ(section(0).m_nodes[count]->m_nArrival, added.m_nArrival);
    EXPECT_EQ(section(0).m_nodes[count]->m_fDelay, added.m_fDelay);
    EXPECT_FLOAT_EQ(section(0).m_nodes[1]->m_fDelay, 12.0f);
}

// --- first peak ---

TEST_F(DocWaveEdit, FirstPeakIsTheFirstMaximumAfterTheArrival) {
    CSamList s;
    s.m_nSamples = 10;
    // Rebuilds the list with a single point for each case. The returned pointer belongs to the
    // list and is dead after the next call, which frees the nodes.
    auto point = [&](std::vector<uint16_t> wave, int arrival, int peak) {
        s.FreeAll();
        s.AppendNode(std::make_unique<CSamNode>(wave.data(), static_cast<int>(wave.size()), 1.0f,
                                                1.0f, 0.2f, 1.0f, 0.0f, arrival, arrival, arrival,
                                                peak, 0.0f));
        // A stored amplitude at the old peak must not pass for a sample.
        s.m_nodes[0]->m_bAmpFromWave = false;
        s.m_nodes[0]->m_fAmplitude = 0.0f;
        return s.m_nodes[0].get();
    };
    // The size of a sample is its distance from 2048. In the first case the distances run 52, 252,
    // 552, 352, so index 4 is the first one followed by a smaller value. The plateau case rises
    // from 0 to 300 at index 2 and counts; the flat case already stands at 300 on the arrival,
    // never rises, and keeps the old peak 7. In the trough case 548 at index 3 wins.
    const struct {
        const char* name;
        std::vector<uint16_t> wave;
        int arrival, expectedPeak;
    } cases[] = {
        {"peak after a rise", {2048, 2048, 2100, 2300, 2600, 2400, 2100, 2048, 2048, 2048}, 1, 4},
        {"only rising: peak stays",
         {2048, 2048, 2050, 2100, 2200, 2400, 2600, 2800, 3000, 3300},
         1,
         7},
        {"a plateau's first sample",
         {2048, 2048, 2300, 2300, 2300, 2300, 2300, 2300, 2300, 2300},
         1,
         2},
        {"flat is no peak", {2048, 2300, 2300, 2300, 2300, 2300, 2300, 2300, 2300, 2300}, 1, 7},
        {"arrival on the last sample",
         {2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048, 2100},
         9,
         9},
        {"a trough counts by its size",
         {2048, 2048, 1900, 1500, 1800, 2048, 2048, 2048, 2048, 2048},
         1,
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSamNode* node = point(c.wave, c.arrival, 7);
        doc->PickFirstPeak(5, &s);  // clamped to the only point
        EXPECT_EQ(node->m_nPeak, c.expectedPeak);
        EXPECT_EQ(node->m_nReadPeak, c.expectedPeak);
        // The picked peak reads its amplitude from the wave again, although the point was set up
        // with a stored one.
        EXPECT_TRUE(node->m_bAmpFromWave);
    }
}

// --- commands and their undo steps ---

TEST_F(DocWaveEdit, CommandsWithoutAFileOnlyTellTheUser) {
    doc->OnDigitalFilter();
    doc->OnTimeCorrection();
    EXPECT_EQ(port.messages, (std::vector<std::string>{std::string(msg::kFilterNeedsFile),
                                                       std::string(msg::kOpenFileFirstFull)}));
    EXPECT_FALSE(doc->m_undo.CanUndo());
    EXPECT_TRUE(port.viewCalls.empty());
}

TEST_F(DocWaveEdit, FilterStepUndoesEveryShownSectionAndTheFilterValues) {
    load(smallSpec());
    const PileState before = capturePile(*doc);
    // The dialog switches the filters on and re-filters every section.
    port.filterDialog = [](CVeltorDoc& d) {
        d.m_bHighPass = true;
        d.m_fHighPass = 35.0f;
        for (int i = 0; i < 3; ++i) {
            // ApplyTimeCorrection acts on the current section, so the hook has to walk the
            // selection through all three and put it back to 0 before it answers.
            d.m_nCurSection = i;
            d.m_nTimeCorr[i] = 2;
            d.ApplyTimeCorrection();
        }
        d.m_nCurSection = 0;
        return true;
    };
    doc->OnDigitalFilter();
    const PileState edited = capturePile(*doc);
    ASSERT_NE(edited, before);

    doc->OnEditUndo();
    PileState undone = capturePile(*doc);
    // The hook leaves 2 in each time correction and undoing the filter step does not reset them.
    // They are levelled out here so that the comparison covers what the step does record.
    undone.timeCorrections = before.timeCorrections;  // not part of the filter step
    EXPECT_EQ(firstDifference(undone, before), "none");

    doc->OnEditRedo();
    PileState redone = capturePile(*doc);
    redone.timeCorrections = edited.timeCorrections;
    EXPECT_EQ(firstDifference(redone, edited), "none");
}

TEST_F(DocWaveEdit, TimeCorrectionStepUndoesAndRedoesExactly) {
    load(smallSpec());
    doc->m_nCurSection = 1;
    const PileState before = capturePile(*doc);
    port.timeDialog = [](CVeltorDoc& d) {
        d.m_nTimeCorr[1] = -3;
        d.ApplyTimeCorrection();
        return true;
    };
    doc->OnTimeCorrection();
    const PileState edited = capturePile(*doc);
    ASSERT_NE(edited, before);

    // Undo, redo and undo again: the second undo shows that redoing saved a full earlier state.
    // The time corrections are compared too, as this step includes them.
    doc->OnEditUndo();
    EXPECT_EQ(firstDifference(capturePile(*doc), before), "none");
    doc->OnEditRedo();
    EXPECT_EQ(firstDifference(capturePile(*doc), edited), "none");
    doc->OnEditUndo();
    EXPECT_EQ(firstDifference(capturePile(*doc), before), "none");
}

TEST_F(DocWaveEdit, CancelledDialogsLeaveNoStepButKeepWhatTheyApplied) {
    load(smallSpec());
    port.timeDialog = [](CVeltorDoc& d) {
        d.m_nTimeCorr[0] = 4;
        d.ApplyTimeCorrection();
        return false;
    };
    doc->OnTimeCorrection();
    doc->OnDigitalFilter();  // no hook: the dialog answers Cancel
    EXPECT_FALSE(doc->m_undo.CanUndo());
    EXPECT_EQ(doc->m_nTimeCorr[0], 4);
    // Running the two dialogs is the whole list of view calls, so a cancelled command asks for no
    // redraw.
    EXPECT_EQ(port.viewCalls, (std::vector<std::string>{"runTimeDialog", "runFilterDialog"}));
}

// The filter command marks the pile only when the dialog leaves the filter
// changed: OK with the filter switched on (undo takes the mark back again),
// not OK with the filter as it was, nor Cancel, which puts everything back.
TEST_F(DocWaveEdit, TheFilterMarksThePileOnlyWhenItChangesIt) {
    load(smallSpec());
    const auto switchOn = [](CVeltorDoc& d) {
        d.m_bHighPass = true;
        d.FilterAllSections();
    };
    const struct {
        const char* name;
        std::function<bool(CVeltorDoc&)> dialog;
        bool modified;
    } cases[] = {
        {"OK, switched on",
         [&](CVeltorDoc& d) {
             switchOn(d);
             return true;
         },
         true},
        {"OK, as it was",
         [&](CVeltorDoc& d) {
             switchOn(d);
             d.m_bHighPass = false;
             d.FilterAllSections();
             return true;
         },
         false},
        {"Cancel",
         [&](CVeltorDoc& d) {
             // The snapshot must be taken before the filter is switched on, since Restore puts
             // back the state held at its construction.
             const WaveSnapshot opening(d);
             switchOn(d);
             opening.Restore(d);
             return false;
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        port.filterDialog = c.dialog;
        doc->OnDigitalFilter();
        EXPECT_EQ(doc->IsModified(), c.modified);
        // The cases share one document, so this undo also prepares the next one: after the first
        // case it switches the filter off again and clears the mark.
        doc->OnEditUndo();
        EXPECT_FALSE(doc->IsModified());
    }
}

TEST_F(DocWaveEdit, UndoAndRedoRefreshTheViewsOfTheViewSetInUse) {
    load(smallSpec());
    port.timeDialog = [](CVeltorDoc& d) {
        d.m_nTimeCorr[0] = 1;
        return true;
    };
    doc->OnTimeCorrection();
    port.viewCalls.clear();
    // Reset by hand so that the 1 expected below can come from the undo and not from the command
    // before it.
    doc->m_bTrainDirty = 0;

    doc->OnEditUndo();  // wave-train set: redrawn at the zoom the user chose
    EXPECT_EQ(port.viewCalls, (std::vector<std::string>{"clearTubeSlopeSelection",
                                                        "redrawView:WaveTrain"}));
    EXPECT_EQ(doc->m_bTrainDirty, 1);
    EXPECT_EQ(port.panels.size(), 1u);
    EXPECT_EQ(port.refreshCount, 1);

    port.viewCalls.clear();
    doc->OnEditUndo();  // nothing left: no wave-train refresh
    EXPECT_EQ(port.viewCalls, (std::vector<std::string>{"clearTubeSlopeSelection"}));

    port.viewKindValue = 1;  // data-table set: the curve view's choice stays
    port.viewCalls.clear();
    doc->OnEditRedo();
    EXPECT_TRUE(port.viewCalls.empty());
    EXPECT_EQ(doc->m_nTimeCorr[0], 1);
    // The count was 1 after the first undo; the empty undo and the redo bring it to 3. The panel
    // refresh therefore does not depend on the view set in use.
    EXPECT_EQ(port.refreshCount, 3);

    // A grid of another size taken back: the train's scales are fitted anew.
    port.viewKindValue = 0;
    // A longer test depth changes the number of points, so the undo brings back a grid of another
    // size. The views then get an initial update instead of a plain redraw; the calls are cleared
    // first to leave out those of the change itself.
    doc->SetTestDepth(doc->m_header.m_fPileLength + 1.0f);
    port.viewCalls.clear();
    doc->OnEditUndo();
    EXPECT_EQ(port.viewCalls, (std::vector<std::string>{"clearTubeSlopeSelection",
                                                        "initialUpdateAndDraw:WaveTrain"}));
}

TEST_F(DocWaveEdit, TubeSlopeCorrectionStepsAreUndoneExactly) {
    load(smallSpec());
    CSamList& s = section(0);
    // Stretches the distances by 2 % more per point, 10 % at point 5, to give the corrections a
    // slope to work on. The velocity curve depends on the distances and is rebuilt before the
    // capture.
    for (int i = 0; i < s.GetCount(); ++i) s.m_nodes[i]->m_fDistance *= 1.0f + 0.02f * i;
    s.BuildVelocityCurve();
    const PileState before = capturePile(*doc);

    // As the curve view records its corrections: the current section, then
    // the correction.
    auto step = [&](auto correct) {
        // The section is pushed between the opening and closing marks and before the correction
        // runs. Pushed afterwards, the step would hold the corrected section and undo would change
        // nothing.
        doc->m_undo.MarkStep(true);
        doc->m_undo.PushSamList(s, 0);
        doc->m_undo.MarkStep(false);
        correct();
    };
    step([&] { CAlgorithm::CorrectTubeSlopeLinear(&section(0), 9, 1); });
    const PileState linear = capturePile(*doc);
    ASSERT_NE(firstDifference(linear, before), "none");
    step([&] {
        CAlgorithm::CorrectTubeSlopeByTemplate(&section(0), doc->m_nSlopeTemplateSpan,
                                               doc->m_fSlopeTemplateValue,
                                               doc->m_fSlopeTemplateLower);
    });
    ASSERT_NE(firstDifference(capturePile(*doc), linear), "none");

    doc->OnEditUndo();
    EXPECT_EQ(firstDifference(capturePile(*doc), linear), "none");
    doc->OnEditUndo();
    EXPECT_EQ(firstDifference(capturePile(*doc), before), "none");
    doc->OnEditRedo();
    EXPECT_EQ(firstDifference(capturePile(*doc), linear), "none");
}

TEST_F(DocWaveEdit, DialogsThatRefilterEverySectionAreUndoneWhole) {
    load(smallSpec());
    doc->m_nCurSection = 1;
    const PileState before = capturePile(*doc);
    // As the real dialogs apply their values: every shown section re-filtered
    // from its originals with its own time correction.
    port.filterDialog = [](CVeltorDoc& d) {
        d.m_bLowPass = true;
        d.m_fLowPass = 30.0f;
        d.FilterAllSections();
        return true;
    };
    port.timeDialog = [](CVeltorDoc& d) {
        // The value changes for section 1 alone, but the refiltering rewrites the waves of every
        // shown section with the low-pass still on. The two steps therefore overlap, and each undo
        // or redo has to land exactly on filtered, before or corrected.
        d.m_nTimeCorr[1] = -3;
        d.FilterAllSections();
        return true;
    };
    doc->OnDigitalFilter();
    const PileState filtered = capturePile(*doc);
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(filtered.sections[i].points[5].wave, before.sections[i].points[5].wave) << i;
    doc->OnTimeCorrection();
    const PileState corrected = capturePile(*doc);
    ASSERT_NE(firstDifference(corrected, filtered), "none");

    doc->OnEditUndo();
    EXPECT_EQ(firstDifference(capturePile(*doc), filtered), "none");
    doc->OnEditUndo();
    EXPECT_EQ(firstDifference(capturePile(*doc), before), "none");
    doc->OnEditRedo();
    EXPECT_EQ(firstDifference(capturePile(*doc), filtered), "none");
    doc->OnEditRedo();
    EXPECT_EQ(firstDifference(capturePile(*doc), corrected), "none");
}
