// Writing the binary instrument file (layout: files/binary_layout.h). The
// whole file is put together in memory from the layout's field tables, with
// each shown section's statistics computed now by the standard in use, and
// placed over the target in one step. Only then do the sections take the
// statistics written (and, for enhanced waves, their second copies), so a
// failed write leaves both the old file and the document as they were.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "files/binary_layout.h"
#include "files/crs_hl_file.h"
#include "files/section_statistics.h"
#include "files/written_pile_checks.h"
#include "model/pile_header_record.h"
#include "model/sam_list.h"
#include "platform/atomic_write.h"
#include "platform/messages.h"
#include "platform/text_codec.h"

using namespace binary_layout;

namespace {

constexpr int kZeroLine = 2048;
constexpr int kMaxSample = 4095;

bool endsWith(std::string_view text, std::string_view ending) {
    return text.size() >= ending.size() && text.substr(text.size() - ending.size()) == ending;
}

// Waves are written enhanced only into result files.
bool isResultBinaryPath(std::string_view path) {
    return endsWith(path, ".CHP") || endsWith(path, ".chp");
}

void appendLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
}

void appendWire(std::string& out, Wire wire, int size, const WireValue& value) {
    switch (wire) {
        case Wire::Text:
            CCrsHlFile::WriteFixedField(out, std::get<std::string>(value), size);
            break;
        case Wire::Float32:
            appendLittleEndian(out, std::bit_cast<std::uint32_t>(std::get<float>(value)), 4);
            break;
        case Wire::Int32:
            appendLittleEndian(out, static_cast<std::uint32_t>(std::get<std::int32_t>(value)), 4);
            break;
        case Wire::Int8:
        case Wire::UInt8:  // both keep the low 8 bits
            appendLittleEndian(out, static_cast<std::uint32_t>(std::get<std::int32_t>(value)), 1);
            break;
        case Wire::Raw32:
            appendLittleEndian(out, std::get<std::uint32_t>(value), 4);
            break;
        case Wire::Samples: {
            // The bulk of the file: written in place, not byte by byte.
            const auto& samples = std::get<std::vector<std::int16_t>>(value);
            const std::size_t at = out.size();
            out.resize(at + 2 * samples.size());
            char* to = out.data() + at;
            if constexpr (std::endian::native == std::endian::little) {
                std::memcpy(to, samples.data(), 2 * samples.size());
            } else {
                for (std::int16_t sample : samples) {
                    const auto word = static_cast<std::uint16_t>(sample);
                    *to++ = static_cast<char>(word & 0xFFu);
                    *to++ = static_cast<char>(word >> 8);
                }
            }
            break;
        }
    }
}

// Every field of `table`, in order, from `source`.
template <class T>
void appendFields(std::string& out, Table<T> table, const T& source) {
    for (const Field<T>& field : table) appendWire(out, field.wire, field.size, field.get(source));
}

// The enhanced value of sample `s` at index j for third pick `pick3`.
int enhancedSample(int s, int j, int pick3) {
    const int e = j < pick3 ? 2047 + (s - 2047) / 3 : 3 * s - 4094;
    return std::clamp(e, 0, kMaxSample);
}

class BinaryWriter {
public:
    BinaryWriter(CAlgorithm& algorithm, std::string_view path, const PileHeaderRecord& header,
                 SectionPointers sections, bool rangeOnly, int step)
        : m_algorithm(algorithm), m_copy(header), m_sections(sections), m_rangeOnly(rangeOnly),
          m_step(std::max(step, 0)) {
        m_enhance = m_copy.m_bWaveEnhance != 0 && isResultBinaryPath(path);
        for (int slot = 0; slot < kSectionCount; ++slot)
            if (section(slot).m_bShown) m_shown.push_back(slot);
    }

    // The file's bytes; the statistics and enhanced points wait in the
    // writer until commit().
    std::string build() {
        prepareHeaderCopy();
        checkDepthGridFits(m_copy);
        const auto offsets = partOffsets(static_cast<int>(m_shown.size()));
        std::string out;
        out.reserve(expectedSize(offsets.back()));
        std::string model = m_copy.m_strModel == "TKZ-MW" || m_copy.m_strModel == "TKZ-MWCT"
                                ? m_copy.m_strModel
                                : std::string("TKZ-MW");
        model = platform::asciiUpper(model + std::string(kModelSuffix));
        CCrsHlFile::WriteFixedField(out, model, kModelTextSize);
        for (std::int32_t offset : offsets) appendLittleEndian(out, static_cast<std::uint32_t>(offset), 4);
        out.push_back('\0');  // pad byte before part 0

        appendFields(out, identificationPart(), m_copy);
        appendFields(out, geometryPart(), m_copy);
        appendFields(out, samplingPart(), m_copy);
        appendFields(out, tubesPart(), m_copy);
        appendSectionTable(out);
        appendFields(out, locationPart(), m_copy);
        appendStatistics(out);
        appendPoints(out);
        return out;
    }

    // Points with a wave written by build().
    int pointsWritten() const { return m_pointsWritten; }

    // Stores in the sections what the file now holds.
    void commit() {
        for (size_t i = 0; i < m_shown.size(); ++i) m_statistics[i].storeIn(section(m_shown[i]));
        for (CSamNode* node : m_enhanced) node->m_pWaveCopy = node->m_pWave;
    }

private:
    CSamList& section(int slot) const { return *m_sections[static_cast<size_t>(slot)]; }

    // Bytes of the file at most, so that it is built in one allocation: the
    // parts up to the points, then a record for every point.
    size_t expectedSize(std::int32_t pointsOffset) const {
        size_t points = 0;
        for (int slot : m_shown) points += static_cast<size_t>(section(slot).GetCount());
        const size_t record = 2 * static_cast<size_t>(std::max(m_copy.m_nSamples, 0)) + kPointFixedSize;
        return static_cast<size_t>(std::max(pointsOffset, 0)) + kPointsHeadSize + points * record;
    }

    // Range fitting, point spacing, the tube-depth field and the enhance byte.
    void prepareHeaderCopy() {
        // The span of the first shown section whose range holds a wave, so
        // that its points are kept when the file is opened again.
        const auto spanned = std::find_if(m_shown.begin(), m_shown.end(),
                                          [this](int slot) { return rangeHoldsWave(section(slot)); });
        if (m_rangeOnly && spanned != m_shown.end()) {
            const CSamList& first = section(*spanned);
            const float span = first.GetNode(first.m_nFirstPoint)->m_fSourDepth -
                               first.GetNode(first.m_nLastPoint)->m_fSourDepth;
            if (span != m_copy.m_fPileLength) {
                m_copy.m_fPileLength = span;
                const int tubes = std::clamp(m_copy.m_nTubeCount, 0, kTubeDepthCount);
                for (int i = 0; i < tubes; ++i) m_copy.m_fTubeDepth[static_cast<size_t>(i)] = span;
            }
        }
        m_copy.m_fPointSpacing *= static_cast<float>(m_step + 1);
        // The file keeps one tube depth: that of the first shown section's
        // first tube (a CT slot number is no tube index).
        m_copy.m_fTubeDepth[0] =
            m_shown.empty()
                ? m_copy.m_fPileLength
                : m_copy.m_fTubeDepth[static_cast<size_t>(
                      std::clamp(section(m_shown.front()).m_nTube1, 0, kTubeDepthCount - 1))];
        m_copy.m_bWaveEnhance = 0;  // the file holds the enhanced waves themselves
    }

    void appendSectionTable(std::string& out) {
        appendFields(out, sectionTableHead(),
                     RecordTableHead{static_cast<std::int32_t>(m_shown.size()), kSectionRecordSize});
        for (int slot : m_shown) appendFields(out, sectionRecord(), SectionSlot{m_copy, section(slot), slot});
    }

    void appendStatistics(std::string& out) {
        appendFields(out, pileDataPart(), m_copy);
        appendFields(out, statisticsHead(), RecordTableHead{0, kStatisticsRecordSize});
        for (int slot : m_shown) {
            const SectionStatistics stats =
                ComputeSectionStatistics(m_algorithm, m_sections, slot, m_step, m_copy);
            m_statistics.push_back(stats);
            // The record is written from a copy of the section's values that
            // carries the new statistics; the section takes them on commit.
            CSamList written;
            static_cast<CSamListFields&>(written) = section(slot);
            stats.storeIn(written);
            appendFields(out, statisticsRecord(), SectionSlot{m_copy, written, slot});
        }
    }

    void appendPoints(std::string& out) {
        std::int32_t most = 0;
        for (int slot : m_shown) most = std::max(most, section(slot).GetCount());
        const int n = std::max(m_copy.m_nSamples, 0);
        appendFields(out, pointsHead(), RecordTableHead{most, 2 * n + kPointFixedSize});
        for (int slot : m_shown) appendSectionPoints(out, slot, n);
    }

    void appendSectionPoints(std::string& out, int slot, int n) {
        CSamList& list = section(slot);
        if (list.GetCount() == 0) return;
        int first = 0;
        int last = list.GetCount() - 1;
        float base = 0.0f;
        if (m_rangeOnly) {
            first = list.m_nFirstPoint;
            last = list.m_nLastPoint;
            base = list.GetNode(list.m_nLastPoint)->m_fSourDepth;
        }
        if (first < 0) return;  // no analysed range: nothing to write
        for (int index = first; index <= last; index += m_step + 1) {
            CSamNode* node = list.NodeAt(index);
            if (!node || !node->HasWave()) continue;
            appendFields(out, pointRecord(), pointRecordOf(list, *node, index, slot, n, base));
            ++m_pointsWritten;
        }
    }

    PointRecord pointRecordOf(CSamList& list, CSamNode& node, int index, int slot, int n,
                              float base) {
        PointRecord record;
        record.slot = slot;
        record.sourDepth = node.m_fSourDepth - base;
        record.destDepth = node.m_fDestDepth - base;
        const float dt = list.m_fSampleInterval;
        record.arrivalTime = static_cast<float>(node.m_nArrival) * dt + node.m_fDelay;
        record.peakTime = static_cast<float>(node.m_nPeak) * dt + node.m_fDelay;
        record.pick2Time = static_cast<float>(node.m_nPick2) * dt + node.m_fDelay;
        record.amplitude = node.m_fAmplitude;
        record.gain = node.m_fGain;
        record.delay = node.m_fDelay;
        record.distance = node.m_fDistance;
        record.ampFromWave = node.m_bAmpFromWave ? 1 : 0;

        // Samples the wave lacks are the zero line.
        std::vector<uint16_t> wave(static_cast<size_t>(n), kZeroLine);
        std::copy_n(node.m_pWave.data(), std::min(n, node.m_pWave.size()), wave.begin());
        if (m_enhance) {
            for (int j = 0; j < n; ++j)
                wave[static_cast<size_t>(j)] =
                    static_cast<uint16_t>(enhancedSample(wave[static_cast<size_t>(j)], j, node.m_nPick3));
            m_enhanced.push_back(&node);
        }
        int lowest = 0, highest = 0;
        record.samples.resize(static_cast<size_t>(n));
        for (int j = 0; j < n; ++j) {
            const int value = static_cast<std::int16_t>(wave[static_cast<size_t>(j)] - kZeroLine);
            record.samples[static_cast<size_t>(j)] = static_cast<std::int16_t>(value);
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
        }
        record.largestSample = static_cast<float>(std::max(highest, -lowest));

        // The main frequency of the wave as written, on a probe point so
        // that the section's point keeps its own wave and spectrum line.
        CSamNode probe(node);
        if (m_enhance) probe.m_pWave = WaveBuffer(std::move(wave));
        record.mainFrequency = list.GetMainFrequency(&probe);
        const bool lastOfList = index == list.GetCount() - 1;
        if (!lastOfList && index < static_cast<int>(list.m_pPsdCurve.size()))
            record.psd = list.m_pPsdCurve[static_cast<size_t>(index)];
        return record;
    }

    CAlgorithm& m_algorithm;
    PileHeaderRecord m_copy;
    SectionPointers m_sections;
    bool m_rangeOnly;
    int m_step;
    bool m_enhance = false;
    std::vector<int> m_shown;                    // shown slots, ascending
    std::vector<SectionStatistics> m_statistics;  // one per shown slot
    std::vector<CSamNode*> m_enhanced;           // points written enhanced
    int m_pointsWritten = 0;
};

// "创建CHZ文件失败 o_o ！" and so on: the kind written is named by the
// target's extension.
std::string createFailedText(const std::string& path) {
    std::string kind = platform::asciiUpper(std::filesystem::path(path).extension().string());
    if (!kind.empty()) kind.erase(0, 1);
    return std::string(msg::kCreateBinaryFailedBefore) + kind +
           std::string(msg::kCreateBinaryFailedAfter);
}

}  // namespace

void CCrsHlFile::WriteFixedField(std::string& bytes, std::string_view text, int width) {
    const std::string ansi = platform::utf8ToGbk(text);
    const size_t used = std::min(ansi.size(), static_cast<size_t>(std::max(width, 0)));
    bytes.append(ansi, 0, used);
    bytes.append(static_cast<size_t>(std::max(width, 0)) - used, '\0');
}

bool CCrsHlFile::SaveBinaryDataFile(CAlgorithm& algorithm, std::string path,
                                    const PileHeaderRecord& header, SectionPointers sections,
                                    const std::vector<Polylinenum>& /*obliqueDefects*/,
                                    bool rangeOnly, int step) {
    BinaryWriter writer(algorithm, path, header, sections, rangeOnly, step);
    const std::string bytes = writer.build();
    // A file without a wave would open as no pile at all.
    if (writer.pointsWritten() == 0) throw FileError(msg::kNothingToSave);
    const std::string failText = createFailedText(path);
    const PendingWrite write{path, bytes, failText};
    writeFilesAtomically(std::span(&write, 1));
    writer.commit();
    return true;
}
