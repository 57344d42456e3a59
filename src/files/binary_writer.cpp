// Writing the binary instrument file (layout: files/binary_layout.h). The
// parts before the points are put together from the layout's field tables,
// with each shown section's statistics computed now by the standard in use;
// the point records, the bulk of the file, follow in large pieces converted
// straight from the wave buffers. Everything goes to a temporary that
// replaces the target only when complete and on disk. Only then do the
// sections take the statistics written (and, for enhanced waves, their
// second copies), so a failed write leaves both the old file and the
// document as they were.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "analysis/algorithm.h"
#include "files/binary_layout.h"
#include "files/chz_slot_order.h"
#include "files/crs_hl_file.h"
#include "files/listed_sections.h"
#include "files/section_statistics.h"
#include "files/written_defects.h"
#include "files/written_geometry.h"
#include "files/written_pile_checks.h"
#include "files/written_points.h"
#include "files/written_rows.h"
#include "model/instrument_model.h"
#include "model/pile_header_record.h"
#include "model/sam_list.h"
#include "platform/atomic_write.h"
#include "platform/message_format.h"
#include "platform/messages.h"
#include "platform/text_codec.h"

using namespace binary_layout;

namespace {

constexpr int kMaxSample = 4095;
// Point records are gathered into pieces of about this size before each
// write: large enough for few system calls, small enough to stay in the
// processor's cache instead of filling fresh memory.
constexpr size_t kPieceBytes = 1 << 20;

// Waves are written enhanced only into result files.
bool isResultBinaryPath(std::string_view path) {
    return path.ends_with(".CHP") || path.ends_with(".chp");
}

// The family ("TKZ-MW" or "TKZ-MWCT") and its version that begin the model
// text. Readers of the family stop at the dash after it.
std::string familyText(const PileHeaderRecord& header) {
    return (header.m_strModel == "TKZ-MWCT" ? "TKZ-MWCT" : "TKZ-MW") + std::string(kModelSuffix);
}

// The pile's own model as the model text holds it after the family, in
// upper case; empty for a pile that names none, or only the family the text
// begins with (a CT file read without a model of its own).
std::string ownModel(const PileHeaderRecord& header) {
    if (!NamesInstrumentModel(header.m_strInstrument)) return {};
    std::string own = platform::asciiUpper(header.m_strInstrument);
    if (familyText(header).starts_with(own + "-")) return {};
    return own;
}

// The model text: the family, then the pile's own model where it fits whole
// (see CCrsHlFile::BinaryModelTextHolds), so that a result names the
// instrument it was recorded with.
std::string modelText(const PileHeaderRecord& header) {
    std::string text = familyText(header);
    if (CCrsHlFile::BinaryModelTextHolds(header)) text += ownModel(header);
    return text;
}

void appendLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
}

// The bulk of the file: written in place, not byte by byte.
void appendSamples(std::string& out, std::span<const std::int16_t> samples) {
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
        case Wire::Samples:
            appendSamples(out, std::get<std::vector<std::int16_t>>(value));
            break;
    }
}

// Every field of `table`, in order, from `source`. A point's wave is taken
// from the record itself rather than from a copy in a wire value.
template <class T>
void appendFields(std::string& out, Table<T> table, const T& source) {
    for (const Field<T>& field : table) {
        if constexpr (std::is_same_v<T, PointRecord>) {
            if (field.wire == Wire::Samples) {
                appendSamples(out, source.samples);
                continue;
            }
        }
        appendWire(out, field.wire, field.size, field.get(source));
    }
}

// Each of `count` samples less the zero line, as the file stores them; the
// largest distance of a stored value from the line. The samples go in
// blocks of a fixed length with a lowest and highest value per lane, which
// the compiler turns into vector code.
int toWireSamples(const uint16_t* __restrict from, std::int16_t* __restrict to, int count) {
    constexpr int kLanes = 16;
    std::array<std::int16_t, kLanes> lowest{};
    std::array<std::int16_t, kLanes> highest{};
    int j = 0;
    for (; j + kLanes <= count; j += kLanes) {
        for (int k = 0; k < kLanes; ++k) {
            const auto value = static_cast<std::int16_t>(from[j + k] - kWaveZeroLine);
            to[j + k] = value;
            lowest[k] = std::min(lowest[k], value);
            highest[k] = std::max(highest[k], value);
        }
    }
    for (int k = 0; j < count; ++j, ++k) {
        const auto value = static_cast<std::int16_t>(from[j] - kWaveZeroLine);
        to[j] = value;
        lowest[k] = std::min(lowest[k], value);
        highest[k] = std::max(highest[k], value);
    }
    const int low = *std::min_element(lowest.begin(), lowest.end());
    const int high = *std::max_element(highest.begin(), highest.end());
    return std::max(high, -low);
}

// The enhanced value of sample `s` at index j for third pick `pick3`.
int enhancedSample(int s, int j, int pick3) {
    const int e = j < pick3 ? 2047 + (s - 2047) / 3 : 3 * s - 4094;
    return std::clamp(e, 0, kMaxSample);
}

class BinaryWriter {
public:
    BinaryWriter(CAlgorithm& algorithm, std::string_view path, const PileHeaderRecord& header,
                 SectionPointers sections, bool rangeOnly, int step,
                 const StoredStatistics* stored = nullptr)
        : m_algorithm(algorithm),
          m_copy(header),
          m_sections(sections),
          m_rangeOnly(rangeOnly),
          m_step(std::max(step, 0)),
          m_stored(stored) {
        m_enhance = m_copy.m_bWaveEnhance != 0 && isResultBinaryPath(path);
        for (int slot = 0; slot < kSectionCount; ++slot)
            if (section(slot).m_bShown) m_shown.push_back(slot);
        m_slotsAsWritten = IsChzPath(path) && HoldsTwoThreeInSlotThree(m_sections);
    }

    // The file's bytes before the point records; the statistics wait in
    // the writer until commit().
    std::string head() {
        prepareHeaderCopy();
        checkDepthGridFits(m_copy);
        const auto offsets = partOffsets(static_cast<int>(m_shown.size()), m_slotsAsWritten);
        std::string out;
        CCrsHlFile::WriteFixedField(out, modelText(m_copy), kModelTextSize);
        for (std::int32_t offset : offsets)
            appendLittleEndian(out, static_cast<std::uint32_t>(offset), 4);
        out.push_back('\0');  // pad byte before part 0

        appendFields(out, identificationPart(), m_copy);
        appendFields(out, geometryPart(), m_copy);
        appendFields(out, samplingPart(), m_copy);
        appendFields(out, tubesPart(), m_copy);
        appendSectionTable(out);
        appendFields(out, locationPart(), m_copy);
        appendStatistics(out);
        if (m_slotsAsWritten) out.push_back(static_cast<char>(kSlotsAsWritten));
        appendPointsHead(out);
        return out;
    }

    // Points with a wave that writePoints() writes.
    int pointsToWrite() const {
        int count = 0;
        for (int slot : m_shown) forEachWrittenPoint(slot, [&](CSamNode&, int) { ++count; });
        return count;
    }

    // The shallowest depth of a fan's held receiver that would be written
    // above 0 m, where the reader takes it for the surface and its slant
    // paths would read wrong; none when every one lies within the range.
    std::optional<float> fanHeldAboveTop() const {
        std::optional<float> shallowest;
        for (int slot : m_shown) {
            const CSamList& list = section(slot);
            if (list.m_nMeasureMode != -2) continue;
            const float top = rangeTop(list).value_or(0.0f);
            forEachWrittenPoint(slot, [&](CSamNode& node, int) {
                const float held =
                    writtenGeometry(list, node, FanDepths::TransmitterMoving).destDepth;
                if (held < top && (!shallowest || held < *shallowest)) shallowest = held;
            });
        }
        return shallowest;
    }

    // The depths the records hold of each shown section.
    std::vector<WrittenSectionRows> writtenRows() const {
        std::vector<WrittenSectionRows> out;
        for (int slot : m_shown) {
            const CSamList& list = section(slot);
            const std::optional<float> top = rangeTop(list);
            WrittenSectionRows& written = out.emplace_back(WrittenSectionRows{&list, {}});
            forEachWrittenPoint(slot, [&](CSamNode& node, int) {
                const WrittenGeometry geometry =
                    writtenGeometry(list, node, FanDepths::TransmitterMoving);
                written.rows.push_back(
                    {writtenDepth(geometry.sourDepth, top), writtenDepth(geometry.destDepth, top)});
            });
        }
        return out;
    }

    // Why the records of a section would open again as fewer points, or
    // nothing when none would.
    std::optional<std::string> rowsReadBackRefusal(const std::string& path) const {
        for (const WrittenSectionRows& written : writtenRows())
            if (std::optional<std::string> refusal =
                    RowsReadBackRefusal(path, *written.section, written.rows))
                return refusal;
        return std::nullopt;
    }

    // The point records after `head`, piece by piece.
    void write(std::string head, StreamedFileWrite& file) {
        std::string& out = head;
        out.reserve(kPieceBytes + 2 * static_cast<size_t>(samplesPerWave()) + kPointFixedSize);
        for (int slot : m_shown) {
            CSamList& list = section(slot);
            const std::optional<float> top = rangeTop(list);
            forEachWrittenPoint(slot, [&](CSamNode& node, int index) {
                fillPointRecord(list, node, index, slot, top);
                appendFields(out, pointRecord(), m_point);
                if (out.size() < kPieceBytes) return;
                file.append(out);
                out.clear();
            });
        }
        file.append(out);
    }

    // Stores in the sections what the file now holds.
    void commit() {
        for (size_t i = 0; i < m_shown.size(); ++i) m_statistics[i].storeIn(section(m_shown[i]));
        for (CSamNode* node : m_enhanced) node->m_pWaveCopy = node->m_pWave;
    }

private:
    CSamList& section(int slot) const { return *m_sections[static_cast<size_t>(slot)]; }
    // The depth written as 0 m: a range is written from its own last point
    // up (writtenDepth); none for every point at its own depth.
    std::optional<float> rangeTop(const CSamList& list) const {
        if (!m_rangeOnly || list.GetCount() == 0) return std::nullopt;
        return list.GetNode(list.m_nLastPoint)->m_fSourDepth;
    }
    int samplesPerWave() const { return std::max(m_copy.m_nSamples, 0); }

    // Calls f(point, index) for each point of `slot` that the file holds:
    // over the analysed range (when asked), every (step + 1)-th, with a wave.
    template <class F>
    void forEachWrittenPoint(int slot, F&& f) const {
        CSamList& list = section(slot);
        const WrittenPointSpan span = WrittenSpanOf(list, m_rangeOnly);
        for (int index = span.first; index <= span.last; index += m_step + 1) {
            CSamNode* node = list.NodeAt(index);
            if (node && node->HasWave()) f(*node, index);
        }
    }

    // Range fitting, point spacing, the tube-depth field and the enhance byte.
    void prepareHeaderCopy() {
        // Every range is written from its own last point up: the longest
        // gives the pile length, so that no point lies below it when the
        // file is opened again.
        const std::optional<float> span = analysedRangesLength(m_sections);
        if (m_rangeOnly && span && *span != m_copy.m_fPileLength) {
            m_copy.m_fPileLength = *span;
            const int tubes = std::clamp(m_copy.m_nTubeCount, 0, kTubeDepthCount);
            for (int i = 0; i < tubes; ++i) m_copy.m_fTubeDepth[static_cast<size_t>(i)] = *span;
        }
        m_copy.m_fPointSpacing *= static_cast<float>(m_step + 1);
        // The file keeps one tube depth: that of the first shown section's
        // first tube (a CT slot number is no tube index).
        m_copy.m_fTubeDepth[0] =
            m_shown.empty() ? m_copy.m_fPileLength
                            : m_copy.m_fTubeDepth[static_cast<size_t>(std::clamp(
                                  section(m_shown.front()).m_nTube1, 0, kTubeDepthCount - 1))];
        m_copy.m_bWaveEnhance = 0;  // the file holds the enhanced waves themselves
    }

    void appendSectionTable(std::string& out) {
        appendFields(
            out, sectionTableHead(),
            RecordTableHead{static_cast<std::int32_t>(m_shown.size()), kSectionRecordSize});
        for (int slot : m_shown)
            appendFields(out, sectionRecord(), SectionSlot{m_copy, section(slot), slot});
    }

    void appendStatistics(std::string& out) {
        appendFields(out, pileDataPart(), m_copy);
        appendFields(out, statisticsHead(), RecordTableHead{0, kStatisticsRecordSize});
        for (int slot : m_shown) {
            const SectionStatistics* kept = KeptStatistics(m_stored, slot);
            const SectionStatistics stats =
                kept ? *kept
                     : ComputeSectionStatistics(m_algorithm, m_sections, slot, m_step, m_copy);
            m_statistics.push_back(stats);
            // The record is written from a copy of the section's values that
            // carries the new statistics; the section takes them on commit.
            CSamList written;
            static_cast<CSamListFields&>(written) = section(slot);
            stats.storeIn(written);
            const std::array<float, 10> defects = writtenDefectDepths(section(slot), m_rangeOnly);
            std::copy(defects.begin(), defects.end(), std::begin(written.m_fDefect));
            appendFields(out, statisticsRecord(), SectionSlot{m_copy, written, slot});
        }
    }

    void appendPointsHead(std::string& out) const {
        std::int32_t most = 0;
        for (int slot : m_shown) most = std::max(most, section(slot).GetCount());
        appendFields(out, pointsHead(),
                     RecordTableHead{most, 2 * samplesPerWave() + kPointFixedSize});
    }

    // m_point as the file holds the point; its wave in the writer's own
    // sample buffer, reused from point to point.
    void fillPointRecord(CSamList& list, CSamNode& node, int index, int slot,
                         std::optional<float> rangeTop) {
        PointRecord& record = m_point;
        record.slot = slot;
        const WrittenGeometry geometry = writtenGeometry(list, node, FanDepths::TransmitterMoving);
        record.sourDepth = writtenDepth(geometry.sourDepth, rangeTop);
        record.destDepth = writtenDepth(geometry.destDepth, rangeTop);
        const float dt = list.m_fSampleInterval;
        record.arrivalTime = static_cast<float>(node.m_nArrival) * dt + node.m_fDelay;
        record.peakTime = static_cast<float>(node.m_nPeak) * dt + node.m_fDelay;
        record.pick2Time = static_cast<float>(node.m_nPick2) * dt + node.m_fDelay;
        record.amplitude = node.m_fAmplitude;
        record.gain = node.m_fGain;
        record.delay = node.m_fDelay;
        record.distance = geometry.distance;
        record.ampFromWave = node.m_bAmpFromWave ? 1 : 0;

        // The main frequency of the wave as written, on a probe point so
        // that the section's point keeps its own wave and spectrum line.
        CSamNode probe(node);
        if (m_enhance) {
            probe.m_pWave = enhancedWave(node);
            m_enhanced.push_back(&node);
            record.largestSample = storeSamples(probe.m_pWave);
        } else {
            record.largestSample = storeSamples(node.m_pWave);
        }
        record.mainFrequency = list.GetMainFrequency(&probe);
        const bool lastOfList = index == list.GetCount() - 1;
        record.psd = !lastOfList && index < static_cast<int>(list.m_pPsdCurve.size())
                         ? list.m_pPsdCurve[static_cast<size_t>(index)]
                         : 0.0f;
    }

    // The point's wave enhanced sample by sample; samples it lacks are the
    // zero line before enhancing.
    WaveBuffer enhancedWave(const CSamNode& node) const {
        const int n = samplesPerWave();
        std::vector<uint16_t> wave(static_cast<size_t>(n), kWaveZeroLine);
        std::copy_n(node.m_pWave.data(), std::min(n, node.m_pWave.size()), wave.begin());
        for (int j = 0; j < n; ++j)
            wave[static_cast<size_t>(j)] = static_cast<uint16_t>(
                enhancedSample(wave[static_cast<size_t>(j)], j, node.m_nPick3));
        return WaveBuffer(std::move(wave));
    }

    // Stores `wave` in the record as the file holds it (samples it lacks on
    // the zero line); the largest distance of a stored value from the line.
    float storeSamples(const WaveBuffer& wave) {
        const int n = samplesPerWave();
        m_point.samples.resize(static_cast<size_t>(n));
        const int present = std::min(n, wave.size());
        const int largest = toWireSamples(wave.data(), m_point.samples.data(), present);
        std::fill(m_point.samples.begin() + present, m_point.samples.end(), std::int16_t{0});
        return static_cast<float>(largest);
    }

    CAlgorithm& m_algorithm;
    PileHeaderRecord m_copy;
    SectionPointers m_sections;
    bool m_rangeOnly;
    int m_step;
    const StoredStatistics* m_stored;
    bool m_enhance = false;
    bool m_slotsAsWritten = false;                // a *.CHZ marking its slots as the pile's
    std::vector<int> m_shown;                     // shown slots, ascending
    std::vector<SectionStatistics> m_statistics;  // one per shown slot
    std::vector<CSamNode*> m_enhanced;            // points written enhanced
    PointRecord m_point;                          // the record being written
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

bool CCrsHlFile::BinaryModelTextHolds(const PileHeaderRecord& header) {
    const std::string own = ownModel(header);
    // A NUL still ends the field: readers stop at the first one, and the
    // offset table follows the field directly.
    const size_t room = kModelTextSize - familyText(header).size() - 1;
    return own.find('\0') == std::string::npos && platform::utf8ToGbk(own).size() <= room;
}

void CCrsHlFile::WriteFixedField(std::string& bytes, std::string_view text, int width) {
    const std::string ansi = platform::utf8ToGbk(text);
    const size_t room = static_cast<size_t>(std::max(width, 0));
    // A text longer than its field is cut after its last whole character
    // (a GBK lead byte, 0x81 and up, starts two bytes).
    size_t used = 0;
    while (used < ansi.size()) {
        const size_t next = used + (static_cast<unsigned char>(ansi[used]) >= 0x81 ? 2 : 1);
        if (next > room) break;
        used = next;
    }
    used = std::min(used, ansi.size());
    bytes.append(ansi, 0, used);
    bytes.append(static_cast<size_t>(std::max(width, 0)) - used, '\0');
}

std::string CCrsHlFile::BinaryHeadBytes(const PileHeaderRecord& header) {
    // Without sections no statistics are computed: any standard serves.
    CAlgorithm unused;
    CSamList none;
    std::array<CSamList*, kSectionCount> sections{};
    sections.fill(&none);
    return BinaryWriter(unused, "pile.CHP", header, sections, true, 0).head();
}

std::vector<WrittenSectionRows> CCrsHlFile::BinaryFileRows(SectionPointers sections, bool rangeOnly,
                                                           int step) {
    // The rows' depths need no statistics: any standard serves.
    CAlgorithm unused;
    return BinaryWriter(unused, "pile.CHZ", PileHeaderRecord(), sections, rangeOnly, step)
        .writtenRows();
}

std::optional<float> CCrsHlFile::BinaryFanHeldAboveTop(SectionPointers sections, bool rangeOnly,
                                                       int step) {
    CAlgorithm unused;
    return BinaryWriter(unused, "pile.CHZ", PileHeaderRecord(), sections, rangeOnly, step)
        .fanHeldAboveTop();
}

std::string CCrsHlFile::BinaryFanHeldAboveTopRefusal(const std::string& path, float held,
                                                     bool resultFileSaves) {
    std::string text = FormatMessage(msg::kFanHeldAboveTop, {path, double{held}});
    // No range reaches above 0 m.
    if (held >= 0.0f)
        return text + FormatMessage(resultFileSaves ? msg::kFanHeldSavesWithRangeTop
                                                    : msg::kFanHeldSavesWithRangeTopAlone,
                                    {double{held}});
    return resultFileSaves ? text + std::string(msg::kFanHeldSavesAsResult) : text;
}

bool CCrsHlFile::SaveBinaryDataFile(CAlgorithm& algorithm, std::string path,
                                    const PileHeaderRecord& header, SectionPointers shown,
                                    const std::vector<Polylinenum>& /*obliqueDefects*/,
                                    bool rangeOnly, int step, const StoredStatistics* stored) {
    const ListedSections listed(shown, BinaryFileRows(shown, rangeOnly, step));
    BinaryWriter writer(algorithm, path, header, listed.pointers(), rangeOnly, step, stored);
    std::string head = writer.head();
    // A file without a wave would open as no pile at all.
    if (writer.pointsToWrite() == 0) throw FileError(msg::kNothingToSave);
    if (const std::optional<float> held = writer.fanHeldAboveTop())
        throw FileError(BinaryFanHeldAboveTopRefusal(path, *held, false));
    if (const std::optional<std::string> refusal = writer.rowsReadBackRefusal(path))
        throw FileError(*refusal);
    StreamedFileWrite file(path, createFailedText(path));
    writer.write(std::move(head), file);
    file.place();
    writer.commit();
    return true;
}
