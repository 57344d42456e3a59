// Undo records of sections: a record that keeps only the values changed
// since the section's full copy must give back exactly what a full copy
// would, for every value of every point, the section's own values and its
// classes, through undo and redo; changes such a record cannot carry (waves,
// points added, a section out of use) are recorded whole.
#include "document/section_record.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "document/undo_stack.h"

namespace {

// A section in use with `count` points of ramp waves offset by `seed`, its
// curves and classes built as after opening.
std::unique_ptr<CSamList> recSection(int count, int seed) {
    auto section = std::make_unique<CSamList>();
    section->m_bShown = true;
    section->m_nSamples = 64;
    section->m_fSampleInterval = 1.0f;
    for (int i = 0; i < count; ++i) {
        std::vector<uint16_t> wave(64);
        for (int s = 0; s < 64; ++s) wave[s] = static_cast<uint16_t>(2048 + seed + (s % 9) * 40);
        const float depth = static_cast<float>(count - i);
        section->AppendNode(std::make_unique<CSamNode>(wave.data(), 64, depth, depth, 1.0f, 1.0f,
                                                       0.0f, 10 + i, 12 + i, 10 + i, 20 + i, 3.0f));
    }
    section->ReallocCurves();
    section->BuildPointCurves();
    section->m_fSpeedCritical = 0.01f;
    section->m_fAmpCritical = 1.0f;
    section->BuildClassCurve(section->m_fSpeedCritical, section->m_fAmpCritical);
    return section;
}

// Every value of every point, the section's own values and its classes set
// anew from `salt`: whole numbers of one, two and four bytes, fractions,
// whole floats, a negative zero.
void recTouchEveryValue(CSamList& section, int salt) {
    for (int i = 0; i < section.GetCount(); ++i) {
        CSamNode& n = *section.m_nodes[static_cast<size_t>(i)];
        n.m_nCount = 1000 + salt;
        n.m_fSourDepth += 0.37f * static_cast<float>(salt);
        n.m_fDestDepth = 3.0f + static_cast<float>(salt);
        n.m_fGain = 2.5f * static_cast<float>(salt);
        n.m_nArrival = 100000 * salt + i;
        n.m_nPick2 = -3 - (i + salt) % 5;
        n.m_nPick3 = 300 + i + salt;
        n.m_nPeak = 40 + salt;
        n.m_bAmpFromWave = salt % 2 == 0;
        n.m_fReadFreq = 41.5f + static_cast<float>(i);
        n.m_fReadPsd = salt == 1 ? -0.0f : 1e30f;
        n.m_nSpectrumIdx = 7 + i + salt;
        n.m_nReadArrival = -70000 - salt;
        n.m_nReadPick2 = 2 * i + salt;
        n.m_nReadPeak = 127 + salt;
        n.m_nReadPick3 = -129 - salt;
        n.m_fDistance = 0.81f + 0.01f * static_cast<float>(salt);
        n.m_fAmplitude = 95.25f + static_cast<float>(i * salt);
        n.m_fDelay = 11.0f + static_cast<float>(salt);
        n.m_fReadDelay = std::numeric_limits<float>::infinity();
    }
    section.m_fSpeedCritical = 3.5f + 0.1f * static_cast<float>(salt);
    section.m_fAmpCritical = 80.0f;
    section.m_fVc = 4.25f;
    section.m_nFirstPoint = 1;
    section.m_fDefect[3] = static_cast<float>(salt);
    section.BuildClassCurve(section.m_fSpeedCritical, section.m_fAmpCritical);
    if (section.m_pClassCurve.size() > 1) section.m_pClassCurve[1] = 2.5f;  // kept as a float
}

// What undo must give back of a section: every value of its points with
// all three waves, its own values and classes, and the other curves where
// undo does not rebuild them.
struct RecPicture {
    CSamListFields fields;
    std::vector<CSamNode> points;
    std::vector<float> classes;
    std::vector<std::vector<float>> keptCurves;
    bool operator==(const RecPicture&) const = default;
};

std::vector<RecPicture> recPictureOf(const SectionSlots& sections) {
    std::vector<RecPicture> pictures;
    for (const auto& section : sections) {
        RecPicture picture{*section, {}, section->m_pClassCurve, {}};
        for (const auto& node : section->m_nodes) {
            CSamNode copy;
            copy = *node;
            copy.m_pWave = node->m_pWave;
            copy.m_pWaveCopy = node->m_pWaveCopy;
            copy.m_pWaveOrig = node->m_pWaveOrig;
            picture.points.push_back(std::move(copy));
        }
        if (!section->m_bShown || section->GetCount() == 0)
            picture.keptCurves = {section->m_pAmpCurve,   section->m_pTimeCurve,
                                  section->m_pSpeedCurve, section->m_pFreqCurve,
                                  section->m_pDepthCurve, section->m_pPsdCurve,
                                  section->m_pDelayCurve};
        pictures.push_back(std::move(picture));
    }
    return pictures;
}

using RecChange = std::function<void(SectionSlots&)>;

// Records a step over all sections before each change; then undoes every
// step and redoes them all, comparing the whole pile with its picture.
void recCheckHistory(SectionSlots& sections, const std::vector<RecChange>& changes) {
    CUndoStack stack(sections);
    std::vector<std::vector<RecPicture>> pictures{recPictureOf(sections)};
    for (const RecChange& change : changes) {
        ASSERT_TRUE(stack.MarkStep(true));
        for (int i = 0; i < kSectionCount; ++i) ASSERT_TRUE(stack.PushSamList(*sections[i], i));
        ASSERT_TRUE(stack.MarkStep(false));
        change(sections);
        pictures.push_back(recPictureOf(sections));
    }
    for (size_t k = changes.size(); k > 0; --k) {
        ASSERT_TRUE(stack.Undo(true));
        EXPECT_TRUE(recPictureOf(sections) == pictures[k - 1]) << "undone to state " << k - 1;
    }
    for (size_t k = 1; k <= changes.size(); ++k) {
        ASSERT_TRUE(stack.Redo());
        EXPECT_TRUE(recPictureOf(sections) == pictures[k]) << "redone to state " << k;
    }
}

SectionSlots recPile() {
    SectionSlots sections;
    for (int i = 0; i < kSectionCount; ++i) sections[i] = recSection(4 + i % 3, i);
    return sections;
}

RecChange recTouchAll(int salt) {
    return [salt](SectionSlots& sections) {
        for (auto& section : sections) recTouchEveryValue(*section, salt);
    };
}

}  // namespace

TEST(PackedValues, GiveEveryValueBackBitForBit) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<std::vector<float>> floatCases = {
        {0.0f, 1.0f, 4.0f, 2.0f},
        {0.0f, -0.0f, 3.0f},
        {-128.0f, 127.0f},
        {-129.0f, 40000.0f, 1e9f},
        {0.5f, 3.0f, nan},
        {std::numeric_limits<float>::infinity(), 1.0f},
        {2147483648.0f, -2147483648.0f},
        {},
    };
    for (const std::vector<float>& floats : floatCases) {
        std::vector<std::uint32_t> bits;
        for (float f : floats) bits.push_back(std::bit_cast<std::uint32_t>(f));
        const PackedValues packed(bits, true);
        ASSERT_EQ(packed.size(), bits.size());
        for (size_t i = 0; i < bits.size(); ++i) EXPECT_EQ(packed[i], bits[i]) << floats[i];
    }
    const std::vector<std::vector<std::int32_t>> intCases = {
        {0, 1, -1, 127, -128},
        {128, -129, 32767, -32768},
        {32768, -32769},
        {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()},
    };
    for (const std::vector<std::int32_t>& ints : intCases) {
        std::vector<std::uint32_t> bits(ints.begin(), ints.end());
        const PackedValues packed(bits, false);
        for (size_t i = 0; i < bits.size(); ++i) EXPECT_EQ(packed[i], bits[i]) << ints[i];
    }
}

// The second and third steps share the first step's full copies and keep
// every value of every point as changed.
TEST(SectionRecord, EveryPointValueTheSectionsValuesAndClassesComeBackThroughUndoAndRedo) {
    SectionSlots sections = recPile();
    recCheckHistory(sections, {recTouchAll(1), recTouchAll(2), recTouchAll(3)});
    // A negative zero kept among the changed values comes back negative.
    CUndoStack stack(sections);
    for (int salt : {2, 1}) {
        recTouchEveryValue(*sections[0], salt);
        ASSERT_TRUE(stack.MarkStep(true));
        ASSERT_TRUE(stack.PushSamList(*sections[0], 0));
        ASSERT_TRUE(stack.MarkStep(false));
    }
    recTouchEveryValue(*sections[0], 3);
    ASSERT_TRUE(stack.Undo(false));
    EXPECT_EQ(sections[0]->m_nodes[0]->m_fReadPsd, 0.0f);
    EXPECT_TRUE(std::signbit(sections[0]->m_nodes[0]->m_fReadPsd));
}

// Changes a record of the changed values cannot carry, each between steps
// that move the picks of every point.
TEST(SectionRecord, ChangedWavesPointsAddedAndSectionsOutOfUseComeBackWhole) {
    const std::vector<std::pair<const char*, RecChange>> edits = {
        {"a wave edited in place",
         [](SectionSlots& s) { s[3]->m_nodes[1]->m_pWave.mutableData()[5] = 100; }},
        {"an original wave replaced",
         [](SectionSlots& s) { s[4]->m_nodes[0]->m_pWaveOrig = WaveBuffer::filled(64, 2000); }},
        {"a point added",
         [](SectionSlots& s) { s[5]->AppendNode(std::make_unique<CSamNode>(*s[5]->m_nodes[0])); }},
        {"a point removed", [](SectionSlots& s) { s[6]->m_nodes.pop_back(); }},
        {"a section out of use with curves of its own",
         [](SectionSlots& s) {
             s[7]->m_bShown = false;
             std::fill(s[7]->m_pTimeCurve.begin(), s[7]->m_pTimeCurve.end(), 999.0f);
         }},
        {"a section emptied", [](SectionSlots& s) { s[8]->FreeAll(); }},
    };
    for (const auto& [name, edit] : edits) {
        SCOPED_TRACE(name);
        SectionSlots sections = recPile();
        recCheckHistory(sections, {recTouchAll(1), edit, recTouchAll(2), recTouchAll(3)});
    }
}
