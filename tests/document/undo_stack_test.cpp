#include "document/undo_stack.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/messages.h"
#include "support/recording_port.h"

namespace {

// 18 empty sections, as a document holds them.
SectionSlots emptySections() {
    SectionSlots slots;
    for (auto& slot : slots) slot = std::make_unique<CSamList>();
    return slots;
}

// A section in use with `count` points whose waves are ramps offset by
// `seed`, arrivals at sample 10 + i, interval 1 us, distance 1 m.
std::unique_ptr<CSamList> sectionWithPoints(int count, int seed) {
    auto section = std::make_unique<CSamList>();
    section->m_bShown = true;
    section->m_nSamples = 64;
    section->m_fSampleInterval = 1.0f;
    for (int i = 0; i < count; ++i) {
        std::vector<uint16_t> wave(64);
        for (int s = 0; s < 64; ++s) wave[s] = static_cast<uint16_t>(2048 + seed + s);
        section->AppendNode(std::make_unique<CSamNode>(wave.data(), 64, 10.0f - i, 10.0f - i, 1.0f,
                                                       1.0f, 0.0f, 10 + i, 10 + i, 10 + i, 20 + i,
                                                       0.0f));
    }
    return section;
}

struct UndoStack : testing::Test {
    SectionSlots sections = emptySections();
    RecordingPort port;
    CUndoStack stack{sections, port};

    // One closed step recording `x`, then x = value.
    void step(int& x, int value) {
        ASSERT_TRUE(stack.MarkStep(true));
        ASSERT_TRUE(stack.PushInt(&x));
        ASSERT_TRUE(stack.MarkStep(false));
        x = value;
    }
};

}  // namespace

TEST_F(UndoStack, NothingToUndoOrRedo) {
    int x = 5;
    EXPECT_FALSE(stack.Undo(true));
    EXPECT_FALSE(stack.Redo());
    step(x, 6);
    EXPECT_FALSE(stack.Redo());  // recording emptied the redo side
    EXPECT_EQ(x, 6);
    EXPECT_TRUE(port.messages.empty());
}

TEST_F(UndoStack, EveryValueKindIsPutBackAndRedone) {
    bool flag = true;
    int number = 7;
    float value = 2.5f;
    std::string text = "旧值";
    std::uint16_t word = 4095;

    ASSERT_TRUE(stack.MarkStep(true));
    EXPECT_TRUE(stack.PushBool(&flag));
    EXPECT_TRUE(stack.PushInt(&number));
    EXPECT_TRUE(stack.PushFloat(&value));
    EXPECT_TRUE(stack.PushString(&text));
    EXPECT_TRUE(stack.PushWord(&word));
    ASSERT_TRUE(stack.MarkStep(false));
    EXPECT_EQ(stack.m_undoKinds,
              (std::deque<std::string>{"bool", "int", "float", "cstring", "word"}));
    flag = false, number = -1, value = -0.5f, text = "新值", word = 0;

    ASSERT_TRUE(stack.Undo(true));
    EXPECT_EQ(flag, true);
    EXPECT_EQ(number, 7);
    EXPECT_EQ(value, 2.5f);
    EXPECT_EQ(text, "旧值");
    EXPECT_EQ(word, 4095);

    ASSERT_TRUE(stack.Redo());
    EXPECT_EQ(flag, false);
    EXPECT_EQ(number, -1);
    EXPECT_EQ(value, -0.5f);
    EXPECT_EQ(text, "新值");
    EXPECT_EQ(word, 0);
    EXPECT_TRUE(stack.CanUndo());
    EXPECT_FALSE(stack.CanRedo());
}

TEST_F(UndoStack, SameVariableTwicePutsBackTheOlderValue) {
    int x = 1;
    ASSERT_TRUE(stack.MarkStep(true));
    stack.PushInt(&x);
    x = 2;
    stack.PushInt(&x);
    x = 3;
    ASSERT_TRUE(stack.MarkStep(false));
    ASSERT_TRUE(stack.Undo(true));
    EXPECT_EQ(x, 1);
    ASSERT_TRUE(stack.Redo());
    EXPECT_EQ(x, 3);
}

TEST_F(UndoStack, EmptyStepIsKeptAndUndoneWhileEntriesRemain) {
    int x = 1;
    step(x, 2);
    ASSERT_TRUE(stack.MarkStep(true));
    ASSERT_TRUE(stack.MarkStep(false));
    EXPECT_EQ(stack.m_undoSteps, (std::deque<int>{1, 0}));
    EXPECT_TRUE(stack.Undo(true));  // removes the empty step
    EXPECT_EQ(x, 2);
    EXPECT_TRUE(stack.Undo(true));
    EXPECT_EQ(x, 1);

    // With no entry on the side at all, an empty step is not undone.
    CUndoStack fresh(sections, port);
    ASSERT_TRUE(fresh.MarkStep(true));
    ASSERT_TRUE(fresh.MarkStep(false));
    EXPECT_FALSE(fresh.Undo(true));
    EXPECT_TRUE(fresh.m_undoSteps.empty());
}

TEST_F(UndoStack, UndoWithoutRedoLeavesTheRedoSideAlone) {
    int x = 0;
    step(x, 1);
    step(x, 2);
    ASSERT_TRUE(stack.Undo(true));   // x = 1, one redo step
    ASSERT_TRUE(stack.Undo(false));  // x = 0, redo side unchanged
    EXPECT_EQ(x, 0);
    EXPECT_EQ(stack.m_redoSteps.size(), 1u);
    ASSERT_TRUE(stack.Redo());
    EXPECT_EQ(x, 2);  // the redo step holds the value before the first undo
}

TEST_F(UndoStack, RedoKeepsTheRestOfTheRedoSide) {
    int x = 0;
    step(x, 1);
    step(x, 2);
    ASSERT_TRUE(stack.Undo(true));
    ASSERT_TRUE(stack.Undo(true));
    ASSERT_TRUE(stack.Redo());
    EXPECT_EQ(x, 1);
    ASSERT_TRUE(stack.Redo());
    EXPECT_EQ(x, 2);
    EXPECT_FALSE(stack.Redo());
}

TEST_F(UndoStack, AfterThirtyTwoStepsThirtyOneCanBeUndone) {
    int x = 0;
    for (int k = 1; k <= 32; ++k) step(x, k);
    EXPECT_EQ(stack.m_undoSteps.size(), 31u);
    for (int k = 31; k >= 1; --k) {
        ASSERT_TRUE(stack.Undo(true)) << k;
        EXPECT_EQ(x, k);
    }
    EXPECT_FALSE(stack.Undo(true));  // step 1 was dropped
    EXPECT_EQ(x, 1);
    EXPECT_EQ(stack.m_redoSteps.size(), 30u);  // trimmed at the end of each undo
}

// The position names the state: undo and redo come back to the position
// each value had, also across the depth limit; a step dropped or taken back
// without redo goes back to where it started; a new step after undoing
// leads to a position never seen before.
TEST_F(UndoStack, PositionsNameTheStatesUndoAndRedoReach) {
    int x = 0;
    std::map<int, std::uint64_t> positions{{0, stack.Position()}};
    for (int k = 1; k <= 32; ++k) {
        step(x, k);
        positions[k] = stack.Position();
    }
    while (stack.Undo(true)) EXPECT_EQ(stack.Position(), positions[x]) << x;
    EXPECT_EQ(x, 1);
    while (stack.Redo()) EXPECT_EQ(stack.Position(), positions[x]) << x;
    const int top = x;  // the redo side kept the depth limit's steps
    for (const bool drop : {true, false}) {
        step(x, 40);
        if (drop) {
            ASSERT_TRUE(stack.DiscardLastStep());
            x = top;  // what the caller puts back itself
        } else {
            ASSERT_TRUE(stack.Undo(false));
        }
        EXPECT_EQ(stack.Position(), positions[top]);
    }
    ASSERT_TRUE(stack.Undo(true));
    step(x, 50);
    for (const auto& [value, position] : positions) EXPECT_NE(stack.Position(), position) << value;
}

TEST_F(UndoStack, BoolHoldingTwoIsPutBackAsOne) {
    bool flag = false;
    const unsigned char two = 2;
    std::memcpy(&flag, &two, 1);  // a flag byte set by an outside writer
    ASSERT_TRUE(stack.MarkStep(true));
    stack.PushBool(&flag);
    ASSERT_TRUE(stack.MarkStep(false));
    flag = false;
    ASSERT_TRUE(stack.Undo(false));
    unsigned char byte = 0;
    std::memcpy(&byte, &flag, 1);
    EXPECT_EQ(byte, 1);
}

TEST_F(UndoStack, MarkErrorsShowTheirMessages) {
    int x = 0;

    // Begin twice, then end once: one step with both operations' entries.
    ASSERT_TRUE(stack.MarkStep(true));
    stack.PushInt(&x);
    EXPECT_FALSE(stack.MarkStep(true));
    stack.PushInt(&x);
    EXPECT_TRUE(stack.MarkStep(false));
    EXPECT_EQ(stack.m_undoSteps, (std::deque<int>{2}));
    EXPECT_EQ(port.messages, (std::vector<std::string>{std::string(msg::kUndoBeginWhileOpen)}));

    // End and push with no step open.
    port.messages.clear();
    EXPECT_FALSE(stack.MarkStep(false));
    EXPECT_FALSE(stack.PushInt(&x));
    EXPECT_EQ(port.messages,
              (std::vector<std::string>{"结束操作一步的入栈错误，这一步操作的入栈没有开始！",
                                        "延续操作一步的入栈错误，此次操作的入栈没有开始！"}));
    EXPECT_EQ(stack.m_undoKinds.size(), 2u);  // the refused push recorded nothing
    EXPECT_EQ(msg::kUndoBeginWhileOpen, "开始操作一步的入栈错误，上一步操作的入栈没有结束！");
}

TEST_F(UndoStack, DiscardDropsTheStepWithoutPuttingBack) {
    int x = 0;
    step(x, 1);
    step(x, 2);
    ASSERT_TRUE(stack.Undo(true));
    ASSERT_TRUE(stack.DiscardLastStep());
    EXPECT_EQ(x, 1);
    EXPECT_FALSE(stack.CanUndo());
    EXPECT_TRUE(stack.CanRedo());  // discarding leaves the redo side alone
    EXPECT_FALSE(stack.DiscardLastStep());
}

TEST_F(UndoStack, UnknownKindTextEmptiesTheSide) {
    int x = 0;
    step(x, 1);
    step(x, 2);
    stack.m_undoKinds.back() = "double";
    EXPECT_FALSE(stack.Undo(true));
    EXPECT_EQ(port.messages, (std::vector<std::string>{"撤销出错！"}));
    EXPECT_TRUE(stack.m_undoKinds.empty());
    EXPECT_TRUE(stack.m_undoInts.empty());
    EXPECT_FALSE(stack.CanRedo());
    EXPECT_EQ(x, 2);
}

TEST_F(UndoStack, UnknownKindWhileTrimmingEmptiesTheSide) {
    int x = 0;
    for (int k = 1; k <= 31; ++k) step(x, k);
    ASSERT_EQ(stack.m_undoSteps.size(), 31u);
    stack.m_undoKinds.front() = "double";
    ASSERT_TRUE(stack.MarkStep(true));
    stack.PushInt(&x);  // trims the oldest step and meets the bad text
    EXPECT_EQ(port.messages, (std::vector<std::string>{"删除撤销容器的数据出错！"}));
    EXPECT_TRUE(stack.m_undoKinds.empty());
    EXPECT_TRUE(stack.MarkStep(false));
}

TEST_F(UndoStack, SectionEntryRestoresPointsAndWavesAndRebuildsCurves) {
    sections[2] = sectionWithPoints(3, 0);
    CSamList& original = *sections[2];
    // Curve values that no builder gives: a put-back section must not keep them.
    original.ReallocCurves();
    std::fill(original.m_pTimeCurve.begin(), original.m_pTimeCurve.end(), 999.0f);

    ASSERT_TRUE(stack.MarkStep(true));
    ASSERT_TRUE(stack.PushSamList(original, 2));
    ASSERT_TRUE(stack.MarkStep(false));
    // The change: a wave edited in place, a point removed, a pick moved.
    original.GetNode(0)->m_pWave.mutableData()[5] = 100;
    original.m_nodes.pop_back();
    original.GetNode(1)->m_nArrival = 40;

    ASSERT_TRUE(stack.Undo(true));
    const CSamList& restored = *sections[2];
    ASSERT_EQ(restored.GetCount(), 3);
    EXPECT_EQ(restored.GetNode(0)->m_pWave[5], 2048 + 5);
    EXPECT_EQ(restored.GetNode(1)->m_nArrival, 11);
    int length = 0;
    const float* times = restored.GetTimeCurve(length);
    ASSERT_NE(times, nullptr);
    ASSERT_EQ(length, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(times[i], restored.GetArrivalTime(restored.GetNode(i))) << i;
    }

    // Redo brings back the edited section.
    ASSERT_TRUE(stack.Redo());
    ASSERT_EQ(sections[2]->GetCount(), 2);
    EXPECT_EQ(sections[2]->GetNode(0)->m_pWave[5], 100);
    EXPECT_EQ(sections[2]->GetNode(1)->m_nArrival, 40);
    ASSERT_TRUE(stack.Undo(true));
    EXPECT_EQ(sections[2]->GetCount(), 3);
}

TEST_F(UndoStack, SectionNotInUseKeepsTheCurvesOfItsCopy) {
    sections[4] = sectionWithPoints(3, 7);
    sections[4]->m_bShown = false;
    sections[4]->ReallocCurves();
    std::fill(sections[4]->m_pTimeCurve.begin(), sections[4]->m_pTimeCurve.end(), 999.0f);
    ASSERT_TRUE(stack.MarkStep(true));
    ASSERT_TRUE(stack.PushSamList(*sections[4], 4));
    ASSERT_TRUE(stack.MarkStep(false));
    sections[4] = std::make_unique<CSamList>();
    ASSERT_TRUE(stack.Undo(false));
    int length = 0;
    const float* times = sections[4]->GetTimeCurve(length);
    ASSERT_NE(times, nullptr);
    EXPECT_EQ(times[0], 999.0f);

    // A section in use without points has nothing to rebuild from.
    sections[5] = std::make_unique<CSamList>();
    sections[5]->m_bShown = true;
    sections[5]->m_nFirstPoint = 7;
    ASSERT_TRUE(stack.MarkStep(true));
    ASSERT_TRUE(stack.PushSamList(*sections[5], 5));
    ASSERT_TRUE(stack.MarkStep(false));
    sections[5]->m_bShown = false;
    ASSERT_TRUE(stack.Undo(false));
    EXPECT_TRUE(sections[5]->m_bShown);
    EXPECT_EQ(sections[5]->GetCount(), 0);
}

TEST_F(UndoStack, SectionIndexOutsideTheSlotsIsRefused) {
    ASSERT_TRUE(stack.MarkStep(true));
    EXPECT_FALSE(stack.PushSamList(*sections[0], 18));
    EXPECT_FALSE(stack.PushSamList(*sections[0], -1));
    ASSERT_TRUE(stack.MarkStep(false));
    EXPECT_TRUE(stack.m_undoKinds.empty());
}
