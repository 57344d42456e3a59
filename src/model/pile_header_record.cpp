/*
 * Fills a pile record with its defaults and brings diameters of unstated unit to millimetres.
 * Defaults are laid over a fully zeroed record, so a member not named in SetDefaults ends at its
 * initialiser, and only the version text survives the reset.
 */
#include "model/pile_header_record.h"

#include <cmath>

#include "model/section_names.h"

namespace {

// Server address offered until a file or the user gives another; it must fit
// the binary format's 20-byte field.
constexpr std::string_view kDefaultServer = "127.0.0.1";
constexpr int kDefaultServerPort = 5006;

// Gives every section the same entry, with minimum 0 and the manual flag off from the fresh entry:
// filledRanges(6, 2) yields the range 0 to 6 with 2 as both critical and spare value.
CurveRanges filledRanges(float max, float critical) {
    CurveRanges ranges;
    for (CurveRangeEntry& entry : ranges) {
        entry = CurveRangeEntry{};
        entry.m_fMax = max;
        entry.m_fCritical = critical;
        entry.m_fSpare = critical;
    }
    return ranges;
}

}  // namespace

PileHeaderRecord::PileHeaderRecord() : m_strVersion("V2.1.171010FX") { SetDefaults(); }

void PileHeaderRecord::SetDefaults() {
    // The assignment below clears the version too, so it is kept aside. That assignment needs the
    // ZeroTag constructor, as the default one calls SetDefaults and would recurse without end.
    const std::string version = m_strVersion;
    *this = PileHeaderRecord(ZeroTag{});
    m_strVersion = version;

    m_strInstrument = "***";
    m_strModel = "TKZ-MW";
    m_strSite = "***";
    m_strDate = "***";
    m_strUnit = "***";
    m_strPerson = "***";
    m_strPileNo = "***";
    m_fPileLength = 22.0f;
    m_fDiameter = 1800.0f;
    m_fPointSpacing = 0.2f;
    m_nTubeCount = 3;
    m_fTubeDepth.fill(22.0f);
    m_fTubeOuterDia = 57.0f;
    m_fTubeInnerDia = 50.0f;
    m_fTubeVelocity = 5120.0f;
    m_fWaterVelocity = 1500.0f;
    m_fSensorDia = 35.0f;
    m_fWheelDia = 61.9f;
    m_fCableDia = 10.0f;
    m_fSampleInterval = 1.0f;
    m_nSamples = 1024;
    m_nStandard = 3;
    m_strFormatTag = "tkz_crshl__v2.0";
    m_fTestedLength = -1.0f;
    m_strPourDate = "2009-1-1";
    m_strStrength = "C30";
    m_strIntegrity = "Ⅰ";
    m_strPileType = "钻孔灌注";
    m_velRange = filledRanges(6.0f, 2.0f);
    m_freqRange = filledRanges(100.0f, 0.0f);
    m_timeRange = filledRanges(500.0f, 0.0f);
    m_ampRange = filledRanges(150.0f, 50.0f);
    m_psdRange = filledRanges(50000.0f, 0.0f);
    m_strTestTime = "10:00:00";
    m_fInstrParam8 = 3500.0f;
    m_fInstrParam11 = 20.0f;
    m_nInstrParam12 = 300;
    m_fInstrParam13 = 0.3f;
    m_strServer = kDefaultServer;
    m_nServerPort = kDefaultServerPort;
    for (int table = 0; table < kAliasTableCount; ++table) {
        for (int section = 0; section < kSectionCount; ++section) {
            m_strSecAlias[table][section] = std::string(sectionAlias(table, section));
        }
    }
    m_nExpectedFreq = 45;
    m_fAmpDivisor = 1.0f;
    // The straight and oblique lists together hold each index from 0 to 17 once. The oblique list
    // repeats the forward and then the reverse list, so a change to one of these must be made in
    // both places.
    m_vParallelSections = {0, 2, 4, 7, 9, 13};
    m_vObliqueSections = {1, 3, 5, 8, 10, 14, 6, 11, 15, 12, 16, 17};
    m_vObliqueForward = {1, 3, 5, 8, 10, 14};
    m_vObliqueReverse = {6, 11, 15, 12, 16, 17};
    for (int pair = 0; pair < kTubePairCount; ++pair) {
        m_vPairSections[pair].assign(kTubePairSections[pair].begin(),
                                     kTubePairSections[pair].end());
    }
}

float PileDiameterMm(double given) {
    constexpr double kLargestMetres = 20.0;
    // A metre figure of 0.8 read as float is about 0.80000001 and gives 800.00001, which the
    // rounding brings to 800. Exactly 20 already counts as millimetres, and a negative value keeps
    // its sign.
    const double mm = std::fabs(given) < kLargestMetres ? given * 1000.0 : given;
    return static_cast<float>(std::round(mm * 1000.0) / 1000.0);
}
