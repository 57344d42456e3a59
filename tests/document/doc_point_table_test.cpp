// The point table's document operations: typed times and amplitudes, the
// wave pane's picks, copy, paste, delete and the table's own undo of them,
// and the correction of abnormal points, each one undo step.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "doc_edit_fixture.h"
#include "platform/messages.h"
#include "platform/numbers.h"

namespace {

class DocPointTable : public DocFixture {
protected:
    void SetUp() override {
        DocFixture::SetUp();
        load(smallSpec());  // 11 points of 128 samples at 1 us, delay 10 us
        doc->m_nFileClass = 0;
        doc->m_header.m_bWaveEnhance = 0;
        doc->m_bAmpFollowsTime = 1;
    }
    CSamNode& node(int point) { return *section(0).m_nodes[static_cast<size_t>(point)]; }
    int undoSteps() const { return static_cast<int>(doc->m_undo.m_undoSteps.size()); }
    // The index of the first sample farthest from the zero line.
    static int firstLargestSample(const CSamNode& point) {
        int best = 0;
        for (int i = 1; i < point.m_pWave.size(); ++i)
            if (std::abs(point.m_pWave[i] - 2048) > std::abs(point.m_pWave[best] - 2048)) best = i;
        return best;
    }
};

}  // namespace

TEST(PeakIndexForAmplitude, ChoosesWhereTheWaveReachesTheAmplitude) {
    const std::vector<float> rising{10, 20, 30, 25, 30, 5};
    const std::vector<float> falling{30, 20, 10, 40};
    const struct {
        const std::vector<float>* amplitudes;
        float wanted;
        int peak;
    } cases[] = {
        {&rising, 35, 2},  {&rising, 30, 2},  // at or above the largest: its first sample
        {&rising, 5, 5},   {&rising, -1, 5},  // at or below the smallest: its first sample
        {&rising, 22, 2},  {&rising, 10, 1},  // between sample 0 and sample i
        {&falling, 15, 2}, {&falling, 25, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wanted);
        EXPECT_EQ(PeakIndexForAmplitude(*c.amplitudes, c.wanted), c.peak);
    }
    EXPECT_EQ(PeakIndexForAmplitude({}, 3.0f), 0);
}

TEST_F(DocPointTable, TypedTimeSetsTheArrivalWithinTheWaveAsOneUndoStep) {
    doc->m_nTimeCorr[0] = 3;  // 3 samples at 1 us
    const struct {
        const char* typed;
        int arrival;
    } cases[] = {{"10", 0},      {"10.49   ", 0}, {"10.99", 1},   {"137", 127},
                 {"136.6", 127}, {"45.7", 36},    {"137.0", 127}, {"\uFF14\uFF15\uFF0E\uFF13", 35}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const int steps = undoSteps();
        ASSERT_TRUE(doc->TableEditTime(4, c.typed));
        EXPECT_EQ(node(4).m_nArrival, c.arrival);
        EXPECT_EQ(node(4).m_nReadArrival, c.arrival + 3);  // as read: before the correction
        EXPECT_FLOAT_EQ(section(0).m_pTimeCurve[4], c.arrival * 1.0f + 10.0f);
        EXPECT_EQ(undoSteps(), steps + 1);
    }
    EXPECT_TRUE(doc->IsModified());
    doc->m_undo.Undo(true);
    EXPECT_EQ(section(0).m_nodes[4]->m_nArrival, 127);

    // A time outside the recorded window (the delay, 10 us, to the last of
    // 128 samples, 137 us) is refused naming it, not put at its edge.
    for (const char* typed : {"9.9", "-0", "-3", "137.5", "1e3", "99999"}) {
        SCOPED_TRACE(typed);
        port.messages.clear();
        const int steps = undoSteps();
        ASSERT_TRUE(doc->TableEditTime(4, typed));
        EXPECT_EQ(node(4).m_nArrival, 127);
        EXPECT_EQ(undoSteps(), steps);
        EXPECT_EQ(port.messages, std::vector<std::string>{"请输入一个介于 10 和 137 之间的数字。"});
    }
    port.messages.clear();

    // A text too long to be a number keeps the time, with the range message.
    const int before = section(0).m_nodes[4]->m_nArrival;
    ASSERT_TRUE(doc->TableEditTime(4, std::string(130, '7')));
    EXPECT_EQ(section(0).m_nodes[4]->m_nArrival, before);
    EXPECT_EQ(port.messages, std::vector<std::string>{std::string(msg::kTypedNumberOutOfRange)});

    section(0).m_nodes[5]->Clear();
    const int steps = undoSteps();
    EXPECT_FALSE(doc->TableEditTime(5, "40"));
    EXPECT_EQ(undoSteps(), steps);
}

// A typed time takes the nearest sample: a time shown in the table ("%.1f"
// of a sample's time) reads back as that sample, and half-way goes to the
// later sample.
TEST_F(DocPointTable, TypedTimeTakesTheNearestSample) {
    CSamList& list = section(0);
    list.m_fSampleInterval = 0.5f;
    const struct {
        const char* typed;
        int arrival;
    } cases[] = {{"50.4", 81}, {"50.2", 80}, {"50.25", 81}, {"50.24", 80}, {"73.5", 127}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(doc->TableEditTime(4, c.typed));
        EXPECT_EQ(node(4).m_nArrival, c.arrival);
    }
    for (const float interval : {0.5f, 0.4f, 0.3f, 0.1f}) {
        list.m_fSampleInterval = interval;
        for (int sample = 0; sample < 128; ++sample) {
            const std::string shown =
                platform::formatC("%.1f", static_cast<double>(sample * interval + 10.0f));
            SCOPED_TRACE(shown);
            ASSERT_TRUE(doc->TableEditTime(4, shown));
            ASSERT_EQ(node(4).m_nArrival, sample);
        }
    }
    EXPECT_TRUE(port.messages.empty());
}

TEST_F(DocPointTable, TypedAmplitudeAboveTheWavePutsThePeakAtItsLargestSample) {
    ASSERT_TRUE(doc->TableEditAmplitude(6, "400"));
    EXPECT_EQ(node(6).m_nPeak, firstLargestSample(node(6)));
    EXPECT_EQ(node(6).m_nReadPeak, node(6).m_nPeak);
    EXPECT_FALSE(node(6).m_bAmpFromWave);
    EXPECT_FLOAT_EQ(node(6).m_fAmplitude, 400.0f);
    EXPECT_FLOAT_EQ(section(0).m_pAmpCurve[6], 400.0f);
    EXPECT_EQ(undoSteps(), 1);
}

TEST_F(DocPointTable, PanePicksClampTheArrivalAndZeroAPeakOutsideTheWave) {
    ASSERT_TRUE(doc->TablePickArrival(3, 500));
    EXPECT_EQ(node(3).m_nArrival, 127);
    EXPECT_EQ(node(3).m_nPick2, 127);
    EXPECT_EQ(node(3).m_nPick3, 127);
    ASSERT_TRUE(doc->TablePickArrival(3, 40));
    EXPECT_EQ(node(3).m_nArrival, 40);
    EXPECT_GT(node(3).m_nPeak, 40);  // the amplitude follows the time
    EXPECT_EQ(node(3).m_nReadPeak, node(3).m_nPeak);

    doc->m_header.m_bWaveEnhance = 1;  // the enhancement split stays
    ASSERT_TRUE(doc->TablePickArrival(3, 30));
    EXPECT_EQ(node(3).m_nPick3, 40);

    for (int sample : {-1, 128}) {
        ASSERT_TRUE(doc->TablePickPeak(3, sample));
        EXPECT_EQ(node(3).m_nPeak, 0);
    }
    ASSERT_TRUE(doc->TablePickPeak(3, 50));
    EXPECT_EQ(node(3).m_nPeak, 50);
    EXPECT_TRUE(node(3).m_bAmpFromWave);
    EXPECT_EQ(undoSteps(), 6);
}

TEST_F(DocPointTable, DeleteGradesEveryEmptiedPoint) {
    doc->m_nCurPoint = 9;
    section(0).BuildClassCurve(4.0f, 100.0f);
    ASSERT_EQ(doc->TableDeletePoints(std::vector<int>{2, 5}), 2);
    for (int p : {2, 5}) {
        EXPECT_FALSE(node(p).HasWave());
        EXPECT_EQ(section(0).m_pClassCurve[static_cast<size_t>(p)], 0.0f) << p;
    }
    EXPECT_EQ(port.statusTexts.back(), "删除成功2项");
    EXPECT_EQ(undoSteps(), 1);
    doc->m_undo.Undo(true);
    EXPECT_TRUE(section(0).m_nodes[2]->HasWave());
}

TEST_F(DocPointTable, PasteAndItsUndoActOnTheGivenPointsOfACutRange) {
    section(0).m_nFirstPoint = 3;  // the range cut at the deep end
    const PileState before = capturePile(*doc);
    const std::vector<uint16_t> source = samplesOf(node(4).m_pWave);
    const float depth7 = node(7).m_fSourDepth;

    EXPECT_EQ(doc->TablePastePoints(std::vector<int>{7}), 0);  // nothing copied yet
    EXPECT_EQ(undoSteps(), 0);
    ASSERT_EQ(doc->TableCopyPoints(std::vector<int>{4, 5}), 2);
    ASSERT_EQ(doc->TablePastePoints(std::vector<int>{7, 8, 9}), 2);  // two were copied
    EXPECT_EQ(samplesOf(node(7).m_pWave), source);
    EXPECT_EQ(node(7).m_fSourDepth, depth7);
    EXPECT_EQ(node(7).m_nArrival, node(4).m_nArrival);
    EXPECT_EQ(doc->m_nCurPoint, 8);
    EXPECT_EQ(doc->TableSavedCount(), 2);

    EXPECT_EQ(doc->TableUndoPaste(), 2);
    EXPECT_EQ(firstDifference(capturePile(*doc), before), "none");
    EXPECT_EQ(port.statusTexts,
              (std::vector<std::string>{"成功复制2项", "粘贴成功2项", "粘贴撤销2项"}));
    EXPECT_EQ(undoSteps(), 1);  // only the paste recorded a step
}

TEST_F(DocPointTable, UndoOfPasteIsRefusedAfterASectionSwitchOrARangeChange) {
    ASSERT_EQ(doc->TableCopyPoints(std::vector<int>{1}), 1);
    ASSERT_EQ(doc->TablePastePoints(std::vector<int>{6}), 1);
    const PileState pasted = capturePile(*doc);

    doc->m_nCurSection = 1;
    EXPECT_EQ(doc->TableSavedCount(), 0);
    EXPECT_EQ(doc->TableUndoPaste(), 0);
    EXPECT_EQ(port.statusTexts.back(), "粘贴撤销0项");
    EXPECT_EQ(firstDifference(capturePile(*doc), pasted), "none");

    doc->m_nCurSection = 0;
    ASSERT_EQ(doc->TableCopyPoints(std::vector<int>{1}), 1);
    ASSERT_EQ(doc->TablePastePoints(std::vector<int>{6}), 1);
    section(0).m_nLastPoint = 8;
    EXPECT_EQ(doc->TableSavedCount(), 0);
    EXPECT_EQ(doc->TableUndoPaste(), 0);
}

TEST_F(DocPointTable, CorrectionGivesTheMeanVelocityUnlessAManualValueIsNotBelowIt) {
    const float mean = 4.2f;
    CSamNode& point = node(5);
    const std::vector<TableCorrection> rows{{5, true, true}};
    ASSERT_TRUE(doc->TableCorrectAbnormal(rows, mean, 80.0f));
    const float travel = point.m_fDistance / mean * 1000.0f;
    EXPECT_LE(std::fabs(section(0).GetArrivalTime(&point) - travel), 1.0f);  // one sample
    EXPECT_FLOAT_EQ(section(0).m_pAmpCurve[5], 80.0f);
    EXPECT_EQ(undoSteps(), 1);

    // A manual critical value at or above the mean makes the correction useless.
    doc->m_header.m_velRange[0].m_bManual = 1;
    section(0).m_fSpeedCritical = mean;
    EXPECT_FALSE(doc->TableCorrectAbnormal(rows, mean, 80.0f));
    EXPECT_EQ(port.messages,
              std::vector<std::string>{std::string(msg::kManualCriticalNotBelowMean)});
    EXPECT_EQ(undoSteps(), 1);
}
