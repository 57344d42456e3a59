#pragma once
// Every pile field of the analysis-output form ("分析输出信息栏"): its
// numbers, texts and lists, in one table that says where the header holds
// each. Not every file kind holds every field; the saves walk the whole
// table against what the file about to be written gives back, so that no
// field the form edits is left out of that check. One more row stands for
// what a fan section's record says beside its rays: which transducer was
// held while it was measured.
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>

#include "model/pile_header_record.h"

enum class PileValue : std::uint8_t {
    PileLent,            // m_fPileLent, "桩长"
    Diameter,            // m_fDiameter, "设计桩径", mm
    TopElevation,        // m_fTopElevation, "桩顶标高"
    BottomElevation,     // m_fBottomElevation, "桩底标高"
    TestedLength,        // m_fTestedLength, "检测长度"
    PileType,            // m_strPileType, "桩类型"
    Site,                // m_strSite, "工程名称"
    TestUnit,            // m_strUnit, "检测单位"
    Tester,              // m_strPerson, "检测人员"
    Client,              // m_strClient, "委托单位"
    Supervisor,          // m_strSupervisor, "监理单位"
    PileNo,              // m_strPileNo, "桩号"
    Strength,            // m_strStrength, "设计强度"
    PourDate,            // m_strPourDate, "灌注日期"
    TestDate,            // m_strDate, "检测日期"
    Standard,            // m_nStandard, "检测标准"
    Integrity,           // m_strIntegrity, "完整性类别"
    FanTransmitterHeld,  // a shown fan section's m_bFanTransmitterHeld; no header field
    // What a result's judgement rests on beside the form: critical values
    // typed by hand (the header's curve entries), an instrument's amplitude
    // divisor and which sections the whole-pile critical value averages
    // (the sections'), where a file cannot give them back.
    TypedCriticalValues,
    AmpDivisor,
    WholePileSections,
};
inline constexpr std::size_t kPileValueCount = 21;

// How a field is held and named.
enum class PileValueKind : std::uint8_t {
    Metres,
    Millimetres,
    Text,
    Standard,
    FanHeld,
    Judgement,  // the values a result is judged by beside the form
};

struct PileValueRow {
    PileValue value;
    PileValueKind kind;
    float PileHeaderRecord::*number = nullptr;
    std::string PileHeaderRecord::*text = nullptr;
};

// In the order a question names them.
inline constexpr std::array<PileValueRow, kPileValueCount> kPileValueRows = {{
    {PileValue::PileLent, PileValueKind::Metres, &PileHeaderRecord::m_fPileLent},
    {PileValue::Diameter, PileValueKind::Millimetres, &PileHeaderRecord::m_fDiameter},
    {PileValue::TopElevation, PileValueKind::Metres, &PileHeaderRecord::m_fTopElevation},
    {PileValue::BottomElevation, PileValueKind::Metres, &PileHeaderRecord::m_fBottomElevation},
    {PileValue::TestedLength, PileValueKind::Metres, &PileHeaderRecord::m_fTestedLength},
    {PileValue::PileType, PileValueKind::Text, nullptr, &PileHeaderRecord::m_strPileType},
    {PileValue::Site, PileValueKind::Text, nullptr, &PileHeaderRecord::m_strSite},
    {PileValue::TestUnit, PileValueKind::Text, nullptr, &PileHeaderRecord::m_strUnit},
    {PileValue::Tester, PileValueKind::Text, nullptr, &PileHeaderRecord::m_strPerson},
    {PileValue::Client, PileValueKind::Text, nullptr, &PileHeaderRecord::m_strClient},
    {PileValue::Supervisor, PileValueKind::Text, nullptr, &PileHeaderRecord::m_strSupervisor},
    {PileValue::PileNo, PileValueKind::Text, nullptr, &PileHeaderRecord::m_strPileNo},
    {PileValue::Strength, PileValueKind::Text, nullptr, &PileHeaderRecord::m_strStrength},
    {PileValue::PourDate, PileValueKind::Text, nullptr, &PileHeaderRecord::m_strPourDate},
    {PileValue::TestDate, PileValueKind::Text, nullptr, &PileHeaderRecord::m_strDate},
    {PileValue::Standard, PileValueKind::Standard},
    {PileValue::Integrity, PileValueKind::Text, nullptr, &PileHeaderRecord::m_strIntegrity},
    {PileValue::FanTransmitterHeld, PileValueKind::FanHeld},
    {PileValue::TypedCriticalValues, PileValueKind::Judgement},
    {PileValue::AmpDivisor, PileValueKind::Judgement},
    {PileValue::WholePileSections, PileValueKind::Judgement},
}};

using PileValueSet = std::bitset<kPileValueCount>;
inline std::size_t bitOf(PileValue value) { return static_cast<std::size_t>(value); }
// Every row of the form's fields (all but the fan's and the judgement's).
PileValueSet headerPileValues();
// The values that describe one pile alone (its type, elevations, tested
// length, strength, class and dates): a file opened without them has the
// record's defaults, never the previous pile's. The others (the project,
// the people and units the form lists earlier entries of, the standard)
// carry from pile to pile.
PileValueSet pileOwnValues();

// The header's number field of `value`; null for a text, a list or the fan.
float PileHeaderRecord::*pileValueNumber(PileValue value);
const PileValueRow& pileValueRow(PileValue value);
// Both headers hold `value` alike (numbers compared exactly); the fan's row
// is alike in any two headers.
bool samePileValue(const PileHeaderRecord& a, const PileHeaderRecord& b, PileValue value);
// `header` with every header value set to what no reader gives back:
// numbers NaN, texts a line end (a keyword value runs to its line's end, a
// binary text is trimmed), the standard 0, so that a value a file does not
// give back stays apart from the pile's own.
PileHeaderRecord withUnreadablePileValues(const PileHeaderRecord& header);
// Of `values`, those the two headers hold differently.
PileValueSet differingPileValues(const PileHeaderRecord& a, const PileHeaderRecord& b,
                                 PileValueSet values);
// `to` takes `values` from `from`.
void copyPileValues(PileHeaderRecord& to, const PileHeaderRecord& from, PileValueSet values);
