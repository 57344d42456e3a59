// Every field of the output form against what each file format gives back,
// each checked by the format's own writer and reader: the raw text
// (*.CHT) has no key for the result values, the result text and the binary
// format keep them all, texts in the case they were typed.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "files/binary_kept_values.h"
#include "files/keyword_kept_values.h"
#include "model/pile_header_record.h"
#include "model/pile_values.h"

namespace {

struct Kept {
    bool raw, result, binary;
};

PileHeaderRecord baseHeader() {
    PileHeaderRecord header;
    header.m_fPileLength = 20.0f;
    header.m_fPileLent = 20.0f;
    header.m_fPointSpacing = 0.25f;
    return header;
}

Kept keptOf(const PileHeaderRecord& header, PileValue value) {
    const PileValueSet asked = PileValueSet().set(bitOf(value));
    return {keywordTextDrops(header, KeywordTextKind::Raw, asked).none(),
            keywordTextDrops(header, KeywordTextKind::Result, asked).none(),
            binaryFileDrops(header, asked).none()};
}

}  // namespace

TEST(HeaderKeptValues, EveryFieldOfTheFormByFormat) {
    const struct {
        PileValue value;
        std::function<void(PileHeaderRecord&)> type;
        Kept kept;
    } cases[] = {
        {PileValue::PileLent,
         [](PileHeaderRecord& h) { h.m_fPileLent = 25.0f; },
         {false, true, true}},
        {PileValue::Diameter,
         [](PileHeaderRecord& h) { h.m_fDiameter = 1250.0f; },
         {true, true, true}},
        {PileValue::TopElevation,
         [](PileHeaderRecord& h) { h.m_fTopElevation = 5.5f; },
         {false, true, true}},
        {PileValue::BottomElevation,
         [](PileHeaderRecord& h) { h.m_fBottomElevation = -9.5f; },
         {false, true, true}},
        {PileValue::TestedLength,
         [](PileHeaderRecord& h) { h.m_fTestedLength = 15.5f; },
         {false, true, true}},
        {PileValue::PileType,
         [](PileHeaderRecord& h) { h.m_strPileType = "PHC-500"; },
         {false, true, true}},
        {PileValue::Site,
         [](PileHeaderRecord& h) { h.m_strSite = "滨江K1大桥"; },
         {true, true, true}},
        {PileValue::TestUnit,
         [](PileHeaderRecord& h) { h.m_strUnit = "某某检测"; },
         {true, true, true}},
        {PileValue::Tester, [](PileHeaderRecord& h) { h.m_strPerson = "Li"; }, {true, true, true}},
        {PileValue::Client,
         [](PileHeaderRecord& h) { h.m_strClient = "某某建设集团"; },
         {false, true, true}},
        {PileValue::Supervisor,
         [](PileHeaderRecord& h) { h.m_strSupervisor = "某某监理"; },
         {false, true, true}},
        {PileValue::PileNo, [](PileHeaderRecord& h) { h.m_strPileNo = "P01"; }, {true, true, true}},
        {PileValue::Strength,
         [](PileHeaderRecord& h) { h.m_strStrength = "C40"; },
         {false, true, true}},
        {PileValue::PourDate,
         [](PileHeaderRecord& h) { h.m_strPourDate = "2026-5-1"; },
         {false, true, true}},
        {PileValue::TestDate,
         [](PileHeaderRecord& h) { h.m_strDate = "2026-6-1"; },
         {true, true, true}},
        {PileValue::Standard, [](PileHeaderRecord& h) { h.m_nStandard = 2; }, {false, true, true}},
        {PileValue::Integrity,
         [](PileHeaderRecord& h) { h.m_strIntegrity = "Ⅱ"; },
         {false, true, true}},
    };
    // No field of the form is left out.
    for (const PileValueRow& row : kPileValueRows) {
        if (row.kind == PileValueKind::FanHeld || row.kind == PileValueKind::Judgement) continue;
        EXPECT_TRUE(std::any_of(std::begin(cases), std::end(cases),
                                [&](const auto& c) { return c.value == row.value; }))
            << "no case for row " << bitOf(row.value);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(bitOf(c.value));
        PileHeaderRecord header = baseHeader();
        c.type(header);
        const Kept kept = keptOf(header, c.value);
        EXPECT_EQ(kept.raw, c.kept.raw);
        EXPECT_EQ(kept.result, c.kept.result);
        EXPECT_EQ(kept.binary, c.kept.binary);
    }
}

// The text formats hold the diameter in metres to the centimetre under the
// metre key; a pile that came with the millimetre key is written with it
// again and keeps 1255 whole.
TEST(HeaderKeptValues, TheMillimetreKeyKeepsTheDiameterWhole) {
    PileHeaderRecord header = baseHeader();
    header.m_fDiameter = 1255.0f;
    Kept kept = keptOf(header, PileValue::Diameter);
    EXPECT_FALSE(kept.raw);
    EXPECT_FALSE(kept.result);
    EXPECT_TRUE(kept.binary);
    header.m_bDiameterKeyMm = true;
    kept = keptOf(header, PileValue::Diameter);
    EXPECT_TRUE(kept.raw);
    EXPECT_TRUE(kept.result);
    EXPECT_TRUE(keywordTextGivesBack(header, KeywordTextKind::Raw, baseHeader()).m_bDiameterKeyMm);
    // A fraction of a millimetre no format keeps.
    header.m_fDiameter = 1255.5f;
    header.m_bDiameterKeyMm = false;
    kept = keptOf(header, PileValue::Diameter);
    EXPECT_FALSE(kept.raw || kept.result || kept.binary);
}

// A text longer than its binary field is cut after its last whole GBK
// character: 21 bytes of pile type give back the first 19.
TEST(BinaryKeptValues, ALongTextIsCutAtAWholeCharacter) {
    PileHeaderRecord header = baseHeader();
    header.m_strPileType = "A钻孔灌注桩挖成孔水下混";
    EXPECT_FALSE(keptOf(header, PileValue::PileType).binary);
    const std::optional<PileHeaderRecord> back = binaryFileGivesBack(header, baseHeader());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->m_strPileType, "A钻孔灌注桩挖成孔水");
    // A header the writer refuses is left to the save to report.
    header.m_fPileLength = 1e9f;
    EXPECT_FALSE(binaryFileGivesBack(header, baseHeader()));
    EXPECT_TRUE(binaryFileDrops(header, headerPileValues()).none());
}
