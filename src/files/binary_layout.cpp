// The field tables of the binary instrument file. Each row states where a
// field lies, how it is stored, and how it maps to the record member; the
// static_asserts at the end hold every table to its documented size.
#include "files/binary_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "model/pile_header_record.h"
#include "model/sam_list.h"

namespace binary_layout {

std::array<std::int32_t, kWrittenPartCount> partOffsets(int shownSections, bool slotOrder) {
    const int sizes[kWrittenPartCount - 1] = {
        kIdentificationSize,
        kGeometrySize,
        kSamplingSize,
        kTubesSize,
        kTableHeadSize + kSectionRecordSize * shownSections,
        kLocationSize,
        kStatisticsHeadSize + kStatisticsRecordSize * shownSections,
        slotOrder ? kSlotOrderSize : 0,
        0, 0, 0, 0,  // parts 8..11 are empty
    };
    std::array<std::int32_t, kWrittenPartCount> offsets{};
    offsets[0] = kFirstPartOffset;
    for (int k = 1; k < kWrittenPartCount; ++k) offsets[k] = offsets[k - 1] + sizes[k - 1];
    return offsets;
}

namespace {

// Truncation toward zero into an int32 field; values the field cannot hold
// become its nearest limit and NaN becomes 0, so no float-to-int conversion
// is ever out of range.
std::int32_t truncToInt32(double x) {
    if (std::isnan(x)) return 0;
    if (x >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (x <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(x);
}

// Metres from an int32 count of thousandths.
float fromThousandths(std::int32_t value, double bias = 0.0) {
    return static_cast<float>(value / 1000.0 + bias);
}

template <class>
struct MemberOf;
template <class C, class V>
struct MemberOf<V C::*> {
    using Class = C;
    using Value = V;
};

// A member stored as it is (float, int32 or text).
template <auto M>
struct Plain {
    using Target = typename MemberOf<decltype(M)>::Class;
    using Value = typename MemberOf<decltype(M)>::Value;
    static WireValue get(const Target& t) { return WireValue{t.*M}; }
    static void set(Target& t, WireValue v) { t.*M = std::get<Value>(std::move(v)); }
};

// A float member stored as an int32 truncated toward zero.
template <auto M>
struct Whole {
    using Target = typename MemberOf<decltype(M)>::Class;
    static WireValue get(const Target& t) { return truncToInt32(t.*M); }
    static void set(Target& t, WireValue v) { t.*M = static_cast<float>(std::get<std::int32_t>(v)); }
};

// Four bytes of a float or int32 member carried bit for bit.
template <auto M>
struct RawBits {
    using Target = typename MemberOf<decltype(M)>::Class;
    using Value = typename MemberOf<decltype(M)>::Value;
    static WireValue get(const Target& t) { return std::bit_cast<std::uint32_t>(t.*M); }
    static void set(Target& t, WireValue v) {
        t.*M = std::bit_cast<Value>(std::get<std::uint32_t>(v));
    }
};

// A member of the slot's section, stored as it is.
template <auto M>
struct InSection {
    using Target = SectionSlot;
    using Value = typename MemberOf<decltype(M)>::Value;
    static WireValue get(const SectionSlot& s) { return WireValue{s.section.*M}; }
    static void set(SectionSlot& s, WireValue v) { s.section.*M = std::get<Value>(std::move(v)); }
};

// A float member of the slot's section stored as a truncated int32.
template <auto M>
struct WholeInSection {
    using Target = SectionSlot;
    static WireValue get(const SectionSlot& s) { return truncToInt32(s.section.*M); }
    static void set(SectionSlot& s, WireValue v) {
        s.section.*M = static_cast<float>(std::get<std::int32_t>(v));
    }
};

// One value of the slot's entry of a curve block of the header.
template <auto Curve, auto M>
struct CurveValue {
    using Target = SectionSlot;
    using Value = typename MemberOf<decltype(M)>::Value;
    static WireValue get(const SectionSlot& s) { return WireValue{(s.header.*Curve)[s.slot].*M}; }
    static void set(SectionSlot& s, WireValue v) {
        (s.header.*Curve)[s.slot].*M = std::get<Value>(std::move(v));
    }
};

// Defect depth k of the section: five starts, then five ends.
template <int K>
struct Defect {
    using Target = SectionSlot;
    static WireValue get(const SectionSlot& s) { return s.section.m_fDefect[K]; }
    static void set(SectionSlot& s, WireValue v) { s.section.m_fDefect[K] = std::get<float>(v); }
};

// The slot byte of a record: written from the slot, read by the reader
// itself (it decides which section the rest of the record goes to).
template <class T>
struct SlotByte {
    using Target = T;
    static WireValue get(const T& t) { return std::int32_t{t.slot}; }
    static void set(T&, WireValue) {}
};

// --- fields with their own conversions ---

// Readers copy the test date into the pour date as well (part 6 overrides it).
struct TestDate {
    using Target = PileHeaderRecord;
    static WireValue get(const PileHeaderRecord& h) { return h.m_strDate; }
    static void set(PileHeaderRecord& h, WireValue v) {
        h.m_strDate = std::get<std::string>(std::move(v));
        h.m_strPourDate = h.m_strDate;
    }
};

// One depth in the file, given to all five tubes when read.
struct TubeDepth {
    using Target = PileHeaderRecord;
    static WireValue get(const PileHeaderRecord& h) { return h.m_fTubeDepth[0]; }
    static void set(PileHeaderRecord& h, WireValue v) { h.m_fTubeDepth.fill(std::get<float>(v)); }
};

// The record keeps at most five tube depths: a larger count from a file is
// clamped so that no loop over the tubes runs past them.
struct TubeCount {
    using Target = PileHeaderRecord;
    static WireValue get(const PileHeaderRecord& h) { return h.m_nTubeCount; }
    static void set(PileHeaderRecord& h, WireValue v) {
        h.m_nTubeCount = std::clamp(std::get<std::int32_t>(v), 0, kTubeDepthCount);
    }
};

// The pile diameter as a whole number of mm, rounded so that no diameter
// loses a millimetre. Read as it stands: the reader takes the figure
// through PileDiameterMm (older files hold whole metres).
struct DiameterMm {
    using Target = PileHeaderRecord;
    static WireValue get(const PileHeaderRecord& h) {
        return truncToInt32(std::round(static_cast<double>(h.m_fDiameter)));
    }
    static void set(PileHeaderRecord& h, WireValue v) {
        h.m_fDiameter = static_cast<float>(std::get<std::int32_t>(v));
    }
};

// Point spacing in thousandths, rounded half up; the float at offset 125
// replaces it when present.
struct PointSpacingThousandths {
    using Target = PileHeaderRecord;
    static WireValue get(const PileHeaderRecord& h) {
        return truncToInt32(static_cast<double>(h.m_fPointSpacing * 1000.0f) + 0.5);
    }
    static void set(PileHeaderRecord& h, WireValue v) {
        h.m_fPointSpacing = fromThousandths(std::get<std::int32_t>(v));
    }
};

// The standard as its code text; read back with every blank removed.
struct StandardCode {
    using Target = PileHeaderRecord;
    static WireValue get(const PileHeaderRecord& h) { return GetStandardCode(h); }
    static void set(PileHeaderRecord& h, WireValue v) {
        std::string text = std::get<std::string>(std::move(v));
        std::erase(text, ' ');
        ParseStandardCode(h, text);
    }
};

// Samples per wave size every wave of the file: a value outside 1..65536
// leaves the record's value, so no later step allocates or reads by it.
struct SamplesPerWave {
    using Target = PileHeaderRecord;
    static WireValue get(const PileHeaderRecord& h) { return h.m_nSamples; }
    static void set(PileHeaderRecord& h, WireValue v) {
        const std::int32_t samples = std::get<std::int32_t>(v);
        if (samples >= 1 && samples <= kMaxSamplesPerWave) h.m_nSamples = samples;
    }
};

// A divisor too small to divide by reads as 1.
struct AmpDivisor {
    using Target = PileHeaderRecord;
    static WireValue get(const PileHeaderRecord& h) { return h.m_fAmpDivisor; }
    static void set(PileHeaderRecord& h, WireValue v) {
        const float value = std::get<float>(v);
        h.m_fAmpDivisor = value < 0.000005 ? 1.0f : value;
    }
};

// Sound velocities: m/s in the record, km/s in the file.
template <auto M>
struct KilometresPerSecond {
    using Target = PileHeaderRecord;
    static WireValue get(const PileHeaderRecord& h) { return h.*M / 1000.0f; }
    static void set(PileHeaderRecord& h, WireValue v) { h.*M = std::get<float>(v) * 1000.0f; }
};

// One byte of the curve-smoothing switch: only the lowest byte is replaced.
struct CurveSmoothByte {
    using Target = PileHeaderRecord;
    static WireValue get(const PileHeaderRecord& h) { return h.m_nCurveSmooth; }
    static void set(PileHeaderRecord& h, WireValue v) {
        h.m_nCurveSmooth = static_cast<std::int32_t>(
            (static_cast<std::uint32_t>(h.m_nCurveSmooth) & ~0xFFu) |
            (static_cast<std::uint32_t>(std::get<std::int32_t>(v)) & 0xFFu));
    }
};

// Shown flag of the section table: shown and has-data both follow it; raw
// files also take their output states from it.
struct ShownFlag {
    using Target = SectionSlot;
    static WireValue get(const SectionSlot& s) { return std::int32_t{s.section.m_bShown ? 1 : 0}; }
    static void set(SectionSlot& s, WireValue v) {
        const std::int32_t flag = std::get<std::int32_t>(v);
        s.section.m_bShown = s.section.m_bHasData = flag != 0;
        if (s.flagSetsOutputState) s.section.m_nOutputState = s.section.m_nReadOutputState = flag;
    }
};

// Tube spacing in thousandths: written trunc((x + 0.000005) * 1000), read
// back with the same 0.000005 added.
struct TubeSpacing {
    using Target = SectionSlot;
    static WireValue get(const SectionSlot& s) {
        return truncToInt32((s.section.m_fSpacing + 0.000005) * 1000.0);
    }
    static void set(SectionSlot& s, WireValue v) {
        s.section.m_fSpacing = fromThousandths(std::get<std::int32_t>(v), 0.000005);
    }
};

// Transducer height difference in thousandths, truncated.
struct HeightDiff {
    using Target = SectionSlot;
    static WireValue get(const SectionSlot& s) {
        return truncToInt32(s.section.m_fHeightDiff * 1000.0f);
    }
    static void set(SectionSlot& s, WireValue v) {
        s.section.m_fHeightDiff = fromThousandths(std::get<std::int32_t>(v));
    }
};

struct SectionParamA {
    using Target = SectionSlot;
    static WireValue get(const SectionSlot& s) { return s.header.m_secParamA[s.slot]; }
    static void set(SectionSlot& s, WireValue v) {
        s.header.m_secParamA[s.slot] = std::get<std::uint32_t>(v);
    }
};

// The section's zero time lives in the header's per-slot table; the reader
// copies it into the section after each record.
struct SectionZeroTime {
    using Target = SectionSlot;
    static WireValue get(const SectionSlot& s) { return s.header.m_fSecZeroTime[s.slot]; }
    static void set(SectionSlot& s, WireValue v) {
        s.header.m_fSecZeroTime[s.slot] = std::get<float>(v);
    }
};

// Transducer distance of a point in thousandths.
struct PointDistance {
    using Target = PointRecord;
    static WireValue get(const PointRecord& p) {
        return truncToInt32((p.distance + 0.000005) * 1000.0);
    }
    static void set(PointRecord& p, WireValue v) {
        p.distance = fromThousandths(std::get<std::int32_t>(v));
    }
};

template <class Acc>
constexpr Field<typename Acc::Target> row(std::string_view name, int offset, int size, Wire wire,
                                          bool followsWave = false) {
    return {name, offset, size, wire, &Acc::get, &Acc::set, followsWave};
}

using H = PileHeaderRecord;
using W = Wire;

constexpr std::array kIdentification = {
    row<Plain<&H::m_strSite>>("site", 0, 80, W::Text),
    row<Plain<&H::m_strPileNo>>("pile number", 80, 80, W::Text),
    row<Plain<&H::m_strUnit>>("testing unit", 160, 80, W::Text),
    row<Plain<&H::m_strPerson>>("tester", 240, 80, W::Text),
    row<TestDate>("test date", 320, 10, W::Text),
    row<Plain<&H::m_strTestTime>>("test time", 330, 8, W::Text),
};

constexpr std::array kGeometry = {
    row<TubeDepth>("tube depth, m", 0, 4, W::Float32),
    row<DiameterMm>("pile diameter, mm", 4, 4, W::Int32),
    row<Plain<&H::m_fPileLength>>("pile length, m", 8, 4, W::Float32),
    row<TubeCount>("tube count", 12, 1, W::Int8),
    row<PointSpacingThousandths>("point spacing, mm", 13, 4, W::Int32),
    row<Plain<&H::m_nAzimuth>>("azimuth, degrees", 17, 4, W::Int32),
    row<Plain<&H::m_nInstrParam1>>("instrument setting 1", 21, 1, W::Int8),
    row<Plain<&H::m_nInstrParam2>>("instrument setting 2", 22, 1, W::Int8),
    row<Plain<&H::m_nInstrParam3>>("instrument setting 3", 23, 1, W::Int8),
    row<Plain<&H::m_nInstrParam4>>("instrument setting 4", 24, 1, W::Int8),
    row<Plain<&H::m_bSoftFilter>>("software-filter request", 25, 1, W::Int8),
    row<Plain<&H::m_bWaveEnhance>>("wave enhance", 26, 1, W::Int8),
    row<Plain<&H::m_nInstrParam5>>("instrument setting 5", 27, 1, W::Int8),
    row<RawBits<&H::m_fInstrParam6>>("instrument value 6", 28, 4, W::Raw32),
    row<RawBits<&H::m_fInstrParam7>>("instrument value 7", 32, 4, W::Raw32),
    row<RawBits<&H::m_fInstrParam8>>("instrument value 8", 36, 4, W::Raw32),
    row<RawBits<&H::m_nInstrParam9>>("instrument value 9", 40, 4, W::Raw32),
    row<Plain<&H::m_nInstrParam10>>("instrument setting 10", 44, 1, W::Int8),
    row<StandardCode>("standard code", 45, 80, W::Text),
    row<Plain<&H::m_fPointSpacing>>("point spacing, m", 125, 4, W::Float32),
};

constexpr std::array kSampling = {
    row<Plain<&H::m_fSampleInterval>>("sample interval, us", 0, 4, W::Float32),
    row<SamplesPerWave>("samples per wave", 4, 4, W::Int32),
    row<Whole<&H::m_fInstrParam11>>("instrument value 11, whole", 8, 4, W::Int32),
    row<Plain<&H::m_nInstrParam12>>("instrument setting 12", 12, 1, W::Int8),
    row<Plain<&H::m_fWheelDia>>("wheel diameter, mm", 13, 4, W::Float32),
    row<Plain<&H::m_fCableDia>>("cable diameter, mm", 17, 4, W::Float32),
    row<Plain<&H::m_bAmpDivisor>>("amplitude-divisor switch", 21, 1, W::Int8),
    row<AmpDivisor>("amplitude divisor", 22, 4, W::Float32),
};

constexpr std::array kTubes = {
    row<Whole<&H::m_fTubeOuterDia>>("tube outer diameter, mm", 0, 4, W::Int32),
    row<Whole<&H::m_fTubeInnerDia>>("tube inner diameter, mm", 4, 4, W::Int32),
    row<KilometresPerSecond<&H::m_fTubeVelocity>>("tube-wall velocity, km/s", 8, 4, W::Float32),
    row<Whole<&H::m_fSensorDia>>("transducer diameter, mm", 12, 4, W::Int32),
    row<KilometresPerSecond<&H::m_fWaterVelocity>>("water velocity, km/s", 16, 4, W::Float32),
    row<RawBits<&H::m_fInstrParam13>>("instrument value 13", 20, 4, W::Raw32),
};

constexpr std::array kSectionTableHead = {
    row<Plain<&RecordTableHead::count>>("section count", 0, 1, W::Int8),
    row<Plain<&RecordTableHead::recordLength>>("record length", 1, 4, W::Int32),
};

constexpr std::array kSectionRecord = {
    row<SlotByte<SectionSlot>>("slot", 0, 1, W::Int8),
    row<ShownFlag>("shown flag", 1, 1, W::Int8),
    row<InSection<&CSamList::m_nTube1>>("first tube", 2, 1, W::Int8),
    row<InSection<&CSamList::m_nTube2>>("second tube", 3, 1, W::Int8),
    row<TubeSpacing>("tube spacing, mm", 4, 4, W::Int32),
    row<WholeInSection<&CSamList::m_fGain>>("section gain, whole", 8, 4, W::Int32),
    row<InSection<&CSamList::m_fDelay>>("common delay, us", 12, 4, W::Float32),
    row<InSection<&CSamList::m_fHighPass>>("high-pass, kHz", 16, 4, W::Float32),
    row<InSection<&CSamList::m_fLowPass>>("low-pass, kHz", 20, 4, W::Float32),
    row<SectionParamA>("section instrument value", 24, 4, W::Raw32),
    row<HeightDiff>("height difference, mm", 28, 4, W::Int32),
    row<SectionZeroTime>("zero time, us", 32, 4, W::Float32),
};

constexpr std::array kLocation = {
    row<Plain<&H::m_fLongitude>>("longitude", 0, 4, W::Float32),
    row<Plain<&H::m_fLatitude>>("latitude", 4, 4, W::Float32),
    row<Plain<&H::m_strDeviceNo>>("device number", 8, 40, W::Text),
    row<Plain<&H::m_strSerialNo>>("serial number", 48, 40, W::Text),
    row<Plain<&H::m_strServer>>("server address", 88, 20, W::Text),
    row<Plain<&H::m_nServerPort>>("server port", 108, 4, W::Int32),
    row<CurveSmoothByte>("curve smoothing", 112, 1, W::UInt8),
};

constexpr std::array kPileData = {
    row<Plain<&H::m_fTopElevation>>("top elevation, m", 0, 4, W::Float32),
    row<Plain<&H::m_fBottomElevation>>("bottom elevation, m", 4, 4, W::Float32),
    row<Plain<&H::m_fTestedLength>>("tested length, m", 8, 4, W::Float32),
    row<Plain<&H::m_fPileLent>>("PileLent, m", 12, 4, W::Float32),
    row<Plain<&H::m_strPourDate>>("pour date", 16, 10, W::Text),
    row<Plain<&H::m_strStrength>>("strength grade", 26, 10, W::Text),
    row<Plain<&H::m_strIntegrity>>("integrity class", 36, 10, W::Text),
    row<Plain<&H::m_strClient>>("client", 46, 100, W::Text),
    row<Plain<&H::m_strSupervisor>>("supervisor", 146, 100, W::Text),
    row<Plain<&H::m_strPileType>>("pile type", 246, 20, W::Text),
};

constexpr std::array kStatisticsHead = {
    row<Plain<&RecordTableHead::recordLength>>("record length", kPileDataSize, 4, W::Int32),
};

// The five values of one curve-range entry at `base`.
template <auto Curve>
constexpr std::array<Field<SectionSlot>, 5> curveEntry(std::string_view name, int base) {
    using E = CurveRangeEntry;
    return {
        row<CurveValue<Curve, &E::m_fMax>>(name, base, 4, W::Float32),
        row<CurveValue<Curve, &E::m_fMin>>(name, base + 4, 4, W::Float32),
        row<CurveValue<Curve, &E::m_bManual>>(name, base + 8, 1, W::Int8),
        row<CurveValue<Curve, &E::m_fCritical>>(name, base + 9, 4, W::Float32),
        row<CurveValue<Curve, &E::m_fSpare>>(name, base + 13, 4, W::Float32),
    };
}

template <class T, std::size_t... N>
constexpr auto join(const std::array<T, N>&... parts) {
    std::array<T, (N + ...)> all{};
    std::size_t i = 0;
    ((std::copy(parts.begin(), parts.end(), all.begin() + i), i += N), ...);
    return all;
}

template <int... K>
constexpr std::array<Field<SectionSlot>, sizeof...(K)> defects(std::integer_sequence<int, K...>) {
    return {row<Defect<K>>("defect depth, m", 127 + 4 * K, 4, W::Float32)...};
}

constexpr std::array kStatisticsFront = {
    row<SlotByte<SectionSlot>>("slot", 0, 1, W::Int8),
    row<InSection<&CSamList::m_nOutputState>>("output state", 1, 1, W::Int8),
    row<InSection<&CSamList::m_fVavg>>("mean velocity, km/s", 2, 4, W::Float32),
    row<InSection<&CSamList::m_fVc>>("velocity critical, km/s", 6, 4, W::Float32),
    row<InSection<&CSamList::m_fVsd>>("velocity deviation", 10, 4, W::Float32),
    row<InSection<&CSamList::m_fVdis>>("velocity dispersion", 14, 4, W::Float32),
    row<InSection<&CSamList::m_nLevel>>("level", 18, 4, W::Int32),
    row<InSection<&CSamList::m_nType>>("type", 22, 4, W::Int32),
    row<InSection<&CSamList::m_fVmin>>("minimum velocity, km/s", 26, 4, W::Float32),
    row<InSection<&CSamList::m_fAavg>>("mean amplitude, dB", 30, 4, W::Float32),
    row<InSection<&CSamList::m_fAc>>("amplitude critical, dB", 34, 4, W::Float32),
    row<InSection<&CSamList::m_fAmin>>("minimum amplitude, dB", 38, 4, W::Float32),
};

constexpr std::array kStatisticsBack = {
    row<InSection<&CSamList::m_nReadOutputState>>("output state as read", 167, 1, W::Int8),
};

constexpr auto kStatisticsRecord =
    join(kStatisticsFront,
         curveEntry<&H::m_velRange>("velocity range", 42),
         curveEntry<&H::m_freqRange>("frequency range", 42 + kCurveEntrySize),
         curveEntry<&H::m_timeRange>("travel-time range", 42 + 2 * kCurveEntrySize),
         curveEntry<&H::m_ampRange>("amplitude range", 42 + 3 * kCurveEntrySize),
         curveEntry<&H::m_psdRange>("PSD range", 42 + 4 * kCurveEntrySize),
         defects(std::make_integer_sequence<int, 10>{}), kStatisticsBack);

constexpr std::array kPointsHead = {
    row<Plain<&RecordTableHead::count>>("points per section", 0, 4, W::Int32),
    row<Plain<&RecordTableHead::recordLength>>("record length", 4, 4, W::Int32),
};

using P = PointRecord;
constexpr std::array kPointRecord = {
    row<SlotByte<PointRecord>>("slot", 0, 1, W::Int8),
    row<Plain<&P::sourDepth>>("transmitter depth, m", 1, 4, W::Float32),
    row<Plain<&P::destDepth>>("receiver depth, m", 5, 4, W::Float32),
    row<Plain<&P::arrivalTime>>("first arrival, us", 9, 4, W::Float32),
    row<Plain<&P::peakTime>>("first peak, us", 13, 4, W::Float32),
    row<Plain<&P::amplitude>>("stored amplitude, dB", 17, 4, W::Float32),
    row<Plain<&P::pick2Time>>("second pick, us", 21, 4, W::Float32),
    row<Plain<&P::reserved1>>("reserved", 25, 4, W::Float32),
    row<Plain<&P::largestSample>>("largest sample", 29, 4, W::Float32),
    row<Plain<&P::reserved2>>("reserved", 33, 4, W::Float32),
    row<Plain<&P::gain>>("gain", 37, 4, W::Float32),
    row<Plain<&P::delay>>("delay, us", 41, 4, W::Float32),
    row<Plain<&P::samples>>("wave", 45, 2, W::Samples),
    row<PointDistance>("transducer distance, mm", 45, 4, W::Int32, true),
    row<Plain<&P::ampFromWave>>("amplitude from wave", 49, 1, W::UInt8, true),
    row<Plain<&P::mainFrequency>>("main frequency, kHz", 50, 4, W::Float32, true),
    row<Plain<&P::psd>>("PSD", 54, 4, W::Float32, true),
};

// Every table's fields follow each other without gap or overlap and fill
// the record's documented size (for point records with waves of no sample,
// and again with one sample).
template <class T, std::size_t N>
constexpr bool contiguous(const std::array<Field<T>, N>& table, int start, int size,
                          long long samples = 0) {
    long long at = start;
    for (const Field<T>& f : table) {
        if (fieldOffset(f, samples) != at) return false;
        at += fieldSize(f, samples);
    }
    return at == start + size + (samples > 0 ? 2 * samples : 0);
}

static_assert(contiguous(kIdentification, 0, kIdentificationSize));
static_assert(contiguous(kGeometry, 0, kGeometrySize));
static_assert(kGeometry[kDiameterRow].offset == 4 && kGeometry[kDiameterRow].wire == Wire::Int32);
static_assert(contiguous(kSampling, 0, kSamplingSize));
static_assert(contiguous(kTubes, 0, kTubesSize));
static_assert(contiguous(kSectionTableHead, 0, kTableHeadSize));
static_assert(contiguous(kSectionRecord, 0, kSectionRecordSize));
static_assert(contiguous(kLocation, 0, kLocationSize));
static_assert(contiguous(kPileData, 0, kPileDataSize));
static_assert(contiguous(kStatisticsHead, kPileDataSize, kStatisticsHeadSize - kPileDataSize));
static_assert(contiguous(kStatisticsRecord, 0, kStatisticsRecordSize));
static_assert(contiguous(kPointsHead, 0, kPointsHeadSize));
static_assert(contiguous(kPointRecord, 0, kPointFixedSize));
static_assert(contiguous(kPointRecord, 0, kPointFixedSize, 512));
// The reader finds the defect depths and the wave's followers by position.
static_assert(kStatisticsRecord[kStatisticsRecord.size() - 11].name == "defect depth, m" &&
              kStatisticsRecord[kStatisticsRecord.size() - 12].name != "defect depth, m" &&
              kStatisticsRecord.back().name == "output state as read");
static_assert(kPointRecord[kPointRecord.size() - 5].wire == Wire::Samples);
static_assert(kSectionRecord[kSlotRow].name == "slot" &&
              kStatisticsRecord[kSlotRow].name == "slot" && kPointRecord[kSlotRow].name == "slot");

}  // namespace

Table<PileHeaderRecord> identificationPart() { return kIdentification; }
Table<PileHeaderRecord> geometryPart() { return kGeometry; }
Table<PileHeaderRecord> samplingPart() { return kSampling; }
Table<PileHeaderRecord> tubesPart() { return kTubes; }
Table<RecordTableHead> sectionTableHead() { return kSectionTableHead; }
Table<SectionSlot> sectionRecord() { return kSectionRecord; }
Table<PileHeaderRecord> locationPart() { return kLocation; }
Table<PileHeaderRecord> pileDataPart() { return kPileData; }
Table<RecordTableHead> statisticsHead() { return kStatisticsHead; }
Table<SectionSlot> statisticsRecord() { return kStatisticsRecord; }
Table<RecordTableHead> pointsHead() { return kPointsHead; }
Table<PointRecord> pointRecord() { return kPointRecord; }

}  // namespace binary_layout
