/*
 * Turns a described pile into the bytes of an instrument file and supplies ready-made piles to
 * describe. bytes() encodes each part into its own string by walking the layout tables, applies
 * the overrides, and only then joins the parts behind the model text and a table of offsets. That
 * order matters, because the offsets follow from the final part lengths. offsets() and writeTo()
 * both start from a fresh bytes() call, so they reflect the fixture as it is at that moment.
 * SamplePile fills the header, the sections and, through SamplePoint, the points.
 */
#include "binary_fixture.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <fstream>
#include <map>
#include <stdexcept>
#include <variant>

#include "platform/text_codec.h"

namespace binfix {

using namespace binary_layout;

namespace {

// Shifting makes the result independent of the host's byte order: 0x1234 in two bytes gives 34 12.
// Higher bytes are dropped, and bytes must not exceed 4, because shifting a 32-bit value by 32 is
// undefined.
void putLittleEndian(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// One field's bytes, from the value the table's accessor gives.
void encode(std::string& out, Wire wire, int size, const WireValue& value, int samples) {
    // The wire kind must match the type held in the value, otherwise std::get throws. Of the two
    // lengths, size matters only for text and samples only for waves.
    switch (wire) {
        case Wire::Text: {
            // The conversion comes first because the field width counts GBK bytes. resize then
            // pads with zeros or cuts, so a text that fills its field has no terminating zero.
            std::string text = platform::utf8ToGbk(std::get<std::string>(value));
            text.resize(static_cast<size_t>(size), '\0');
            out += text;
            return;
        }
        case Wire::Float32:
            putLittleEndian(out, std::bit_cast<uint32_t>(std::get<float>(value)), 4);
            return;
        case Wire::Int32:
            putLittleEndian(out, static_cast<uint32_t>(std::get<int32_t>(value)), 4);
            return;
        case Wire::Int8:
        case Wire::UInt8:
            // Both one-byte kinds arrive as int32_t and keep the low byte only: -2 is written as
            // FE.
            putLittleEndian(out, static_cast<uint32_t>(std::get<int32_t>(value)), 1);
            return;
        case Wire::Raw32:
            putLittleEndian(out, std::get<uint32_t>(value), 4);
            return;
        case Wire::Samples: {
            std::vector<int16_t> wave = std::get<std::vector<int16_t>>(value);
            // Missing samples become zeros and surplus ones are cut, so each wave takes exactly 2
            // * samples bytes whatever the point holds.
            wave.resize(static_cast<size_t>(samples), 0);
            for (int16_t s : wave) putLittleEndian(out, static_cast<uint16_t>(s), 2);
            return;
        }
    }
}

template <class T>
void encodeTable(std::string& out, Table<T> table, const T& target, int samples = 0) {
    // Fields are appended one after another with nothing between them, so the order of the table
    // is the order of the bytes.
    for (const Field<T>& field : table) {
        encode(out, field.wire, field.size, field.get(target), samples);
    }
}

// Replaces the first byte of a record (its slot) with a damaged value.
void overrideSlot(std::string& record, const std::optional<int>& slot) {
    if (slot && !record.empty()) record[0] = static_cast<char>(*slot & 0xFF);
}

}  // namespace

std::string BinaryFixture::bytes() const {
    // The table's targets are writable records: work on copies.
    PileHeaderRecord header = this->header;
    std::array<CSamList, kSectionCount> sections = this->sections;
    int shown = 0;
    for (const CSamList& s : sections) shown += s.m_bShown ? 1 : 0;

    std::array<std::string, kWrittenPartCount> parts;
    encodeTable(parts[0], identificationPart(), header);
    encodeTable(parts[1], geometryPart(), header);
    encodeTable(parts[2], samplingPart(), header);
    encodeTable(parts[3], tubesPart(), header);

    // An override changes only the number announced in the head. The records that follow keep
    // their real count and size, which is how head and content can be made to disagree.
    encodeTable(parts[4], sectionTableHead(),
                RecordTableHead{sectionCount.value_or(shown),
                                sectionRecordLength.value_or(kSectionRecordSize)});
    // The statistics are collected apart because their records are made in the same loop as the
    // section records, after the pile data and the head.
    std::string statistics;
    encodeTable(statistics, pileDataPart(), header);
    encodeTable(statistics, statisticsHead(),
                RecordTableHead{0, statisticsRecordLength.value_or(kStatisticsRecordSize)});
    for (int slot = 0; slot < kSectionCount; ++slot) {
        if (!sections[slot].m_bShown) continue;
        SectionSlot target{header, sections[static_cast<size_t>(slot)], slot};
        std::string record;
        encodeTable(record, sectionRecord(), target);
        // The damaged slot goes into both records of the section, so the two tables still agree
        // with each other.
        overrideSlot(record, slotByte[slot]);
        parts[4] += record;
        // encodeTable appends, so without this the statistics record would start with a copy of
        // the section record.
        record.clear();
        encodeTable(record, statisticsRecord(), target);
        overrideSlot(record, slotByte[slot]);
        statistics += record;
    }
    encodeTable(parts[5], locationPart(), header);
    parts[6] = statistics;

    // Each point counts here, even one whose section is not shown, and each is written below too.
    // The highest count of a single slot is the number announced by default.
    std::map<int, int> perSlot;
    for (const PointRecord& p : points) ++perSlot[p.slot];
    int most = 0;
    for (const auto& [slot, count] : perSlot) most = std::max(most, count);
    const int samples = header.m_nSamples;
    // The default length follows the header's sample count, to which encode also fits the waves:
    // 1024 samples give 2048 bytes plus the fixed part.
    encodeTable(parts[kPointsPart], pointsHead(),
                RecordTableHead{pointsPerSection.value_or(most),
                                pointRecordLength.value_or(2 * samples + kPointFixedSize)});
    for (const PointRecord& p : points) encodeTable(parts[kPointsPart], pointRecord(), p, samples);

    // This must happen before the offsets are computed. A length beyond the part's own size
    // lengthens it with zeros.
    for (int k = 0; k < kWrittenPartCount; ++k)
        if (partLength[k]) parts[k].resize(static_cast<size_t>(*partLength[k]));

    std::string file = platform::utf8ToGbk(model);
    file.resize(kModelTextSize, '\0');
    int at = kFirstPartOffset;
    // A part left empty gets the same offset as the part after it. kFirstPartOffset has to equal
    // the size of the model text, the table and the single zero byte together, or all offsets
    // would be shifted.
    for (int k = 0; k < kWrittenPartCount; ++k) {
        putLittleEndian(file, static_cast<uint32_t>(at), 4);
        at += static_cast<int>(parts[k].size());
    }
    file.push_back('\0');  // byte 92
    for (const std::string& part : parts) file += part;
    return file;
}

std::array<int, kWrittenPartCount> BinaryFixture::offsets() const {
    const std::string file = bytes();
    std::array<int, kWrittenPartCount> result{};
    for (int k = 0; k < kWrittenPartCount; ++k) {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= static_cast<uint32_t>(static_cast<uint8_t>(file[40 + 4 * k + i])) << (8 * i);
        result[k] = static_cast<int>(value);
    }
    return result;
}

void BinaryFixture::writeTo(const std::string& path) const {
    // Binary mode matters on Windows, where text mode would write each byte 0A as 0D 0A and move
    // everything after it.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::string data = bytes();
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    // A failed open ends up here as well, since writing to a failed stream leaves it failed.
    if (!out) throw std::runtime_error("cannot write fixture " + path);
}

// All values follow from the arguments, so a test can rebuild the expected point. The seed must
// not be negative, because % would then give negative remainders and samples below -2048.
PointRecord SamplePoint(int slot, float depth, int samples, int seed) {
    PointRecord p;
    p.slot = slot;
    p.sourDepth = depth;
    p.destDepth = depth + 0.25f;
    p.delay = 10.0f + static_cast<float>(seed % 3);
    // The arrival lies 20..69 whole samples after the delay. The factor 0.5 has to agree with the
    // sample interval that SamplePile sets.
    p.arrivalTime = p.delay + 0.5f * static_cast<float>(20 + seed % 50);  // dt 0.5 us
    p.peakTime = p.arrivalTime + 6.0f;
    p.pick2Time = p.arrivalTime + 2.0f;
    p.amplitude = 90.0f + static_cast<float>(seed % 20);
    p.gain = 2.0f + static_cast<float>(seed % 4);
    p.samples.resize(static_cast<size_t>(samples));
    // Seed 1000 starts at 101000 % 4096 - 2048 = 648 and rises by 37 per sample, wrapping within
    // -2048..2047.
    for (int i = 0; i < samples; ++i)
        p.samples[static_cast<size_t>(i)] =
            static_cast<int16_t>(((i * 37 + seed * 101) % 4096) - 2048);
    p.distance = 0.812f;
    p.ampFromWave = seed % 2;
    p.mainFrequency = 40.0f + static_cast<float>(seed % 7);
    p.psd = 0.125f * static_cast<float>(seed % 9);
    return p;
}

// Slots index the arrays unchecked, so they must lie in 0..kSectionCount - 1. A slot listed twice
// still gives one section but two sets of points.
BinaryFixture SamplePile(const std::vector<int>& slots, int pointsEach, int samples) {
    BinaryFixture f;
    PileHeaderRecord& h = f.header;
    h.m_strSite = "跨孔 site";
    h.m_strPileNo = "P-17";
    h.m_strUnit = "测试单位";
    h.m_strPerson = "Li";
    h.m_strDate = "2026-12-01";
    h.m_strTestTime = "09:30:15";
    h.m_fTubeDepth.fill(12.5f);
    h.m_fDiameter = 1500.0f;
    h.m_fPileLength = 12.25f;
    h.m_nTubeCount = 4;
    h.m_fPointSpacing = 0.25f;
    h.m_nAzimuth = 45;
    h.m_nInstrParam1 = 1;
    h.m_nInstrParam2 = -2;
    h.m_nInstrParam3 = 3;
    h.m_nInstrParam4 = 4;
    h.m_bSoftFilter = 1;
    h.m_bWaveEnhance = 0;
    h.m_nInstrParam5 = 5;
    h.m_fInstrParam6 = 6.5f;
    h.m_fInstrParam7 = -7.25f;
    h.m_fInstrParam8 = 3500.0f;
    h.m_nInstrParam9 = 123456;
    h.m_nInstrParam10 = 10;
    h.m_nStandard = 5;
    h.m_fSampleInterval = 0.5f;
    h.m_nSamples = samples;
    h.m_fInstrParam11 = 20.0f;
    h.m_nInstrParam12 = 44;
    h.m_fWheelDia = 61.9f;
    h.m_fCableDia = 10.5f;
    h.m_bAmpDivisor = 1;
    h.m_fAmpDivisor = 2.5f;
    h.m_fTubeOuterDia = 57.0f;
    h.m_fTubeInnerDia = 50.0f;
    h.m_fTubeVelocity = 5120.0f;
    h.m_fWaterVelocity = 1480.0f;
    h.m_fSensorDia = 35.0f;
    h.m_fInstrParam13 = 0.3f;
    h.m_fLongitude = 121.5f;
    h.m_fLatitude = 31.25f;
    h.m_strDeviceNo = "DEV-0042";
    h.m_strSerialNo = "SN-7";
    h.m_strServer = "192.0.2.10";
    h.m_nServerPort = 5006;
    h.m_nCurveSmooth = 1;
    h.m_fTopElevation = 3.5f;
    h.m_fBottomElevation = -8.75f;
    h.m_fTestedLength = 12.0f;
    h.m_fPileLent = 12.1f;
    h.m_strPourDate = "2026-10-01";
    h.m_strStrength = "C35";
    h.m_strIntegrity = "Ⅱ";
    h.m_strClient = "委托单位";
    h.m_strSupervisor = "监理单位";
    h.m_strPileType = "钻孔灌注";

    // Several slots share a pair, such as 0 and 1 with tubes 0 and 1, so the tubes alone do not
    // identify a section.
    const std::pair<int, int> tubes[kSectionCount] = {
        {0, 1}, {0, 1}, {0, 2}, {1, 2}, {0, 3}, {0, 3}, {1, 0}, {1, 2}, {1, 2},
        {1, 3}, {1, 3}, {2, 0}, {2, 1}, {2, 3}, {2, 3}, {3, 0}, {3, 1}, {3, 2}};
    for (int slot : slots) {
        CSamList& s = f.sections[static_cast<size_t>(slot)];
        s.m_bShown = s.m_bHasData = true;
        s.m_nTube1 = tubes[slot].first;
        s.m_nTube2 = tubes[slot].second;
        s.m_fSpacing = 0.75f + 0.01f * static_cast<float>(slot);
        s.m_fGain = static_cast<float>(8 + slot);
        s.m_fDelay = 10.0f;
        s.m_fHighPass = 20.0f;
        s.m_fLowPass = 30.0f;
        s.m_fHeightDiff = slot % 2 ? 0.5f : 0.0f;
        s.m_nOutputState = 1;
        s.m_nReadOutputState = 1;
        s.m_fVavg = 4.25f;
        s.m_fVc = 3.75f + 0.01f * static_cast<float>(slot);
        s.m_fVsd = 0.125f;
        s.m_fVdis = 0.03f;
        s.m_nLevel = 2;
        s.m_nType = 3;
        s.m_fVmin = 3.5f;
        s.m_fAavg = 110.5f;
        s.m_fAc = 104.5f;
        s.m_fAmin = 98.25f;
        s.m_fDefect[0] = 4.0f;
        s.m_fDefect[5] = 4.5f;
        // The slot sits in the lowest byte, so a value read for the wrong section is easy to spot:
        // slot 5 gives A0B0C005.
        h.m_secParamA[static_cast<size_t>(slot)] = 0xA0B0C000u + static_cast<uint32_t>(slot);
        h.m_fSecZeroTime[static_cast<size_t>(slot)] = 1.5f + static_cast<float>(slot);
        h.m_velRange[static_cast<size_t>(slot)] = {6.5f, 1.0f, 1, 3.0f + slot, 2.0f};
        h.m_freqRange[static_cast<size_t>(slot)] = {90.0f, 5.0f, 0, 0.0f, 0.0f};
        h.m_timeRange[static_cast<size_t>(slot)] = {400.0f, 0.0f, 0, 0.0f, 1.0f};
        h.m_ampRange[static_cast<size_t>(slot)] = {140.0f, 20.0f, 1, 60.0f + slot, 50.0f};
        h.m_psdRange[static_cast<size_t>(slot)] = {50000.0f, 0.0f, 0, 0.0f, 0.0f};
        // Depths fall from 12.0 in steps of 0.25. Seeds stay distinct between slots as long as
        // pointsEach is at most 1000.
        for (int i = 0; i < pointsEach; ++i)
            f.points.push_back(SamplePoint(
                slot, 12.0f - 0.25f * static_cast<float>(i), samples, slot * 1000 + i));
    }
    return f;
}

}  // namespace binfix
