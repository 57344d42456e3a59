#pragma once
// Everything about the tested pile and the test that is not a measuring
// point: identification texts, pile and tube geometry, sampling, the
// judgement standard, per-section curve ranges and manual critical values,
// instrument values of the binary format, the section-name aliases of the
// CT layout and its fixed groups of section indices. A plain value class.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/sam_list.h"  // kSectionCount

namespace platform {
class ArchiveWriter;
class ArchiveReader;
}  // namespace platform

// Model texts (m_strModel) of the cross-hole family and of the CT layout,
// compared exactly.
inline constexpr std::string_view kCrossHoleModel = "TKZ-MW";
inline constexpr std::string_view kCtModel = "TKZ-MWCT";

inline constexpr int kTubeDepthCount = 5;
inline constexpr int kTubePairCount = 6;
inline constexpr int kAliasTableCount = 3;

// One section's entry of a curve: axis range and manual critical value.
struct CurveRangeEntry {
    float m_fMax = 0.0f;         // upper end of the axis range
    float m_fMin = 0.0f;         // lower end of the axis range
    std::int32_t m_bManual = 0;  // 1: m_fCritical is set by hand
    float m_fCritical = 0.0f;    // the manual critical value
    float m_fSpare = 0.0f;       // carried by the archives, not interpreted

    bool operator==(const CurveRangeEntry&) const = default;
};

using CurveRanges = std::array<CurveRangeEntry, kSectionCount>;

class PileHeaderRecord {
public:
    PileHeaderRecord();  // every default, m_strVersion "V2.1.171010FX"

    // Writes every default except m_strVersion (the settings loader calls
    // it when the settings file cannot be read).
    void SetDefaults();

    // The record's items in the settings archive, one field order for both
    // directions. Loading throws platform::ArchiveError on a short or damaged
    // stream; fields read before the failure keep their new values.
    void Serialize(platform::ArchiveWriter& ar) const;
    void Serialize(platform::ArchiveReader& ar);

    bool operator==(const PileHeaderRecord&) const = default;

    std::string m_strInstrument;   // "INST     :"
    std::string m_strModel;        // "TKZ-MW" cross-hole, "TKZ-MWCT" CT layout
    std::string m_strSite;         // "SITE     :"
    std::string m_strDate;         // "DATE     :"
    std::string m_strUnit;         // testing unit, "UNIT     :"
    std::string m_strPerson;       // tester, "PERSON   :"
    std::string m_strPileNo;       // "PILEID   :"
    float m_fPileLength = 0.0f;    // m
    float m_fDiameter = 0.0f;      // mm, design pile diameter
    float m_fPointSpacing = 0.0f;  // m
    std::int32_t m_nTubeCount = 0;
    std::array<float, kTubeDepthCount> m_fTubeDepth{};  // m, tubes 1..5
    std::int32_t m_nAzimuth = 0;                        // degrees, tube layout
    float m_fPileL = 0.0f;                              // m, key "PILEL   m:"
    float m_fTubeOuterDia = 0.0f;                       // mm
    float m_fTubeInnerDia = 0.0f;                       // mm
    float m_fTubeVelocity = 0.0f;                       // m/s, tube wall
    float m_fWaterVelocity = 0.0f;                      // m/s, water in the tubes
    float m_fSensorDia = 0.0f;                          // mm
    float m_fWheelDia = 0.0f;                           // mm, depth-counter wheel
    float m_fCableDia = 0.0f;                           // mm
    float m_fSampleInterval = 0.0f;                     // µs
    std::int32_t m_nSamples = 0;                        // samples per wave
    std::int32_t m_nStandard = 0;                       // judgement standard 1..10
    std::int32_t m_nReserved1 = 0;                      // velocity axis reversed (curve views)
    std::int32_t m_nReserved2 = 0;                      // amplitude axis reversed (curve views)
    std::int32_t m_bSoftFilter = 0;                     // tens digit of "filt_Amp :"
    std::int32_t m_bWaveEnhance = 0;                    // units digit of "filt_Amp :"
    std::string m_strFormatTag;                         // "SOFT     :"
    std::string m_strSerialNo;                          // "serialnum :"
    std::string m_strDeviceNo;                          // "devicenum :"
    float m_fLongitude = 0.0f;
    float m_fLatitude = 0.0f;
    float m_fTopElevation = 0.0f;     // m, "BIAOGAO m:"
    float m_fBottomElevation = 0.0f;  // m, "BIAOGAO2m:"
    float m_fTestedLength = 0.0f;     // m, "DetDepth :"
    float m_fPileLent = 0.0f;         // m, "PileLent :"
    std::string m_strPourDate;        // "ReperfusionDate :"
    std::string m_strStrength;        // concrete grade, "Strength  :"
    std::string m_strIntegrity;       // "Ⅰ".."Ⅳ", "PileClass :"
    std::string m_strClient;          // "weituo    :"
    std::string m_strSupervisor;      // "jianli    :"
    std::string m_strPileType;        // "PileShap :"
    // The keyword text the pile came from holds the diameter under its
    // millimetre key ("PILED  mm:"): the keyword writer writes that key
    // again, which keeps the diameter whole. Not archived.
    bool m_bDiameterKeyMm = false;
    float m_fTestDepth = 0.0f;        // m, test depth of the output form; not archived
    CurveRanges m_velRange;
    CurveRanges m_freqRange;
    CurveRanges m_timeRange;
    CurveRanges m_ampRange;
    CurveRanges m_psdRange;
    std::string m_strTestTime;  // "hh:mm:ss"
    // Instrument values of the binary instrument format, carried unread.
    std::int32_t m_nInstrParam1 = 0;
    std::int32_t m_nInstrParam2 = 0;
    std::int32_t m_nInstrParam3 = 0;
    std::int32_t m_nInstrParam4 = 0;
    std::int32_t m_nInstrParam5 = 0;
    float m_fInstrParam6 = 0.0f;
    float m_fInstrParam7 = 0.0f;
    float m_fInstrParam8 = 0.0f;
    std::int32_t m_nInstrParam9 = 0;
    std::int32_t m_nInstrParam10 = 0;
    float m_fInstrParam11 = 0.0f;
    std::int32_t m_nInstrParam12 = 0;
    float m_fInstrParam13 = 0.0f;
    std::array<std::uint32_t, kSectionCount> m_secParamA{};  // raw 4-byte words
    std::array<float, kSectionCount> m_fSecZeroTime{};       // µs
    std::string m_strServer;  // result-collection server (20 bytes in the binary format)
    std::int32_t m_nServerPort = 0;
    std::int32_t m_nCurveSmooth = 0;  // the document's curve smoothing, stored with the pile
    // [table][section]: table 0 digits "1-2P", 1 upper letters "A-BP", 2 lower "a-bP".
    std::array<std::array<std::string, kSectionCount>, kAliasTableCount> m_strSecAlias;
    std::int32_t m_nCtDisplayMode = 0;  // CT output display 0..2; not archived
    std::int32_t m_nExpectedFreq = 0;   // kHz, automatic picking
    std::int32_t m_bAmpDivisor = 0;
    float m_fAmpDivisor = 0.0f;
    std::vector<int> m_vParallelSections;  // straight ("P") sections
    std::vector<int> m_vObliqueSections;   // all oblique ("X"), forward ones first
    std::vector<int> m_vObliqueForward;    // named from the lower tube number
    std::vector<int> m_vObliqueReverse;    // named from the higher tube number
    // Tube pairs 1-2, 1-3, 1-4, 2-3, 2-4, 3-4: straight, forward, reverse section.
    std::array<std::vector<int>, kTubePairCount> m_vPairSections;
    std::string m_strVersion;

private:
    // Every member at its zero or empty initialiser; SetDefaults starts here.
    struct ZeroTag {};
    explicit PileHeaderRecord(ZeroTag) {}

    template <class Self, class Archive>
    static void archivedFields(Self& self, Archive& ar);
};

// A pile diameter in mm from a data file value whose unit the file leaves
// open (the keyword files' metre key, the binary files' whole number): a
// value under 20 is metres (no pile is 20 m across, none 20 mm), a larger
// one millimetres already. The result is held to a thousandth of a mm, so
// that a metre figure read as float gives back its millimetres exactly. The
// settings file holds mm and is read as it stands.
float PileDiameterMm(double given);

// The five values of one curve entry in field order.
void SerializeSectionBlock(platform::ArchiveWriter& ar, const CurveRangeEntry& entry);
void SerializeSectionBlock(platform::ArchiveReader& ar, CurveRangeEntry& entry);

// The code text of the record's standard; an index outside 1..10 gives the
// text of standard 3.
std::string GetStandardCode(const PileHeaderRecord& header);

// Sets m_nStandard from a code or field word whose blanks the caller has
// removed: compact codes match without regard to A-Z case, field words
// exactly; anything else selects 3.
void ParseStandardCode(PileHeaderRecord& header, std::string_view text);

// Appends the three sections (straight, forward, reverse oblique) of the
// tube pair that `section` belongs to; appends nothing for other indices.
void GetTubePairGroup(int section, std::vector<int>& group);

// The first section whose digit, upper-letter or lower-letter alias equals
// `name` exactly; -1 when none does.
int FindSectionByName(std::string_view name, const PileHeaderRecord& header);
