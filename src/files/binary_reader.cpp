// Reading the binary instrument file (layout: files/binary_layout.h).
//
// The reader is tolerant: older instruments wrote shorter parts and records,
// so every field is read only when it lies inside its part, and whatever the
// file lacks keeps the value the caller put in the record. Within a part the
// position q is the last byte read and b the first byte of the next part
// (the file length for part 12); a field of s bytes is read when q + s <= b,
// and a field that is not read does not move q, so every later field of the
// part is tested against the same q. Record tables add the record length R:
// a field is begun only while fewer than R bytes of the record were read.
//
// Guards for damaged files: a field must also lie inside the file; slot
// numbers outside 0..17 drop their record; a samples-per-wave value outside
// 1..65536 is not taken; the tube count is clamped to 0..5; a point record
// cut off by the end of the file inside its wave keeps its point, with the
// samples present and the rest on the zero line (only the file's last
// record can be cut, so points cost no more memory than the file holds); a
// record that reads nothing ends the part; a section of more points than
// any depth grid holds refuses the file. Points dropped or completed are
// counted for the caller, and a file that ends inside a part or a record,
// or where a record ends but before what the file lists (cut short), is
// told as such.
#include <algorithm>
#include <bit>
#include <bitset>
#include <cstdint>
#include <cstring>
#include <optional>

#include "files/binary_layout.h"
#include "files/byte_cursor.h"
#include "files/chz_slot_order.h"
#include "files/crs_hl_file.h"
#include "files/file_kind.h"
#include "model/pile_header_record.h"
#include "model/sam_list.h"
#include "platform/file_bytes.h"
#include "platform/messages.h"
#include "platform/read_failure.h"
#include "platform/text_codec.h"

using namespace binary_layout;

namespace {

// Rows read from one record; the longest table (statistics) has 48 rows.
using RowsRead = std::bitset<64>;

// Depths closer than this are the same depth (m).
constexpr double kSameDepth = 0.000005;
// Depths nearer the surface than this read as 0 (m).
constexpr double kSurfaceDepth = 0.01;

// One part of the file under the field rule q + s <= b.
class PartReader {
public:
    PartReader(std::string_view file, long long offset, long long bound)
        : m_file(file), m_next(offset), m_bound(bound) {}

    // The next `size` bytes when the field fits the part and the file.
    std::optional<std::string_view> take(long long size) {
        const long long end = m_next + size;  // one past the field
        if (m_next < 0 || size < 0 || end - 1 > m_bound ||
            end > static_cast<long long>(m_file.size()))
            return std::nullopt;
        const std::string_view bytes = m_file.substr(static_cast<size_t>(m_next),
                                                     static_cast<size_t>(size));
        m_next = end;
        return bytes;
    }

    // What is left of the part and the file, at most `size` bytes.
    std::string_view takeRest(long long size) {
        const long long end = std::min({m_next + size, m_bound + 1,
                                         static_cast<long long>(m_file.size())});
        if (m_next < 0 || end <= m_next) return {};
        const std::string_view bytes = m_file.substr(static_cast<size_t>(m_next),
                                                     static_cast<size_t>(end - m_next));
        m_next = end;
        return bytes;
    }

    // A record is begun only while a byte of the part remains (q + 1 < b).
    bool byteLeft() const {
        return m_next >= 0 && m_next < m_bound && m_next < static_cast<long long>(m_file.size());
    }

    // Fewer than `size` bytes of the file are left to read.
    bool fileEndsWithin(long long size) const {
        return m_next + size > static_cast<long long>(m_file.size());
    }

private:
    std::string_view m_file;
    long long m_next;  // q + 1
    long long m_bound;
};

// Bytes of one record read so far (c) against its length R.
struct RecordBudget {
    long long length;
    long long used = 0;
};

std::string withoutOuterBlanks(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(kSpace) - first + 1));
}

std::string decodeText(std::string_view bytes) {
    const size_t nul = bytes.find('\0');
    return withoutOuterBlanks(platform::gbkToUtf8(bytes.substr(0, nul)));
}

WireValue decode(Wire wire, std::string_view bytes) {
    ByteCursor cursor(bytes, msg::kBinaryOpenFailed);
    switch (wire) {
        case Wire::Text: return decodeText(bytes);
        case Wire::Float32: return cursor.f32le();
        case Wire::Int32: return cursor.i32le();
        case Wire::Int8: return std::int32_t{cursor.i8()};
        case Wire::UInt8: return std::int32_t{cursor.u8()};
        case Wire::Raw32: return cursor.u32le();
        case Wire::Samples: {
            // The bulk of the file: little-endian words, copied at once where
            // the machine's words are little-endian too.
            std::vector<std::int16_t> samples(bytes.size() / 2);
            if (samples.empty()) return samples;  // a wave cut off before its first sample
            if constexpr (std::endian::native == std::endian::little)
                std::memcpy(samples.data(), bytes.data(), 2 * samples.size());
            else
                for (auto& sample : samples) sample = cursor.i16le();
            return samples;
        }
    }
    return std::int32_t{0};
}

// Reads the rows of `table` from `firstRow` on into `target` under the field
// rule (and the record's budget, when given). `samples` sizes a wave field;
// 0 leaves it unread.
template <class T>
RowsRead readFields(PartReader& part, Table<T> table, T& target, RecordBudget* record = nullptr,
                    long long samples = 0, size_t firstRow = 0, size_t endRow = SIZE_MAX) {
    RowsRead read;
    for (size_t i = firstRow; i < std::min(endRow, table.size()); ++i) {
        const Field<T>& field = table[i];
        if (record && record->used >= record->length) break;
        if (field.wire == Wire::Samples && samples <= 0) continue;
        const long long size = fieldSize(field, samples);
        const std::optional<std::string_view> bytes = part.take(size);
        if (!bytes) continue;
        if (record) record->used += size;
        field.set(target, decode(field.wire, *bytes));
        read.set(i);
    }
    return read;
}

// The slot byte that opens a record; the previous record's slot when the
// byte is not read.
int readSlot(PartReader& part, RecordBudget& record, int previous) {
    if (record.used >= record.length) return previous;
    const std::optional<std::string_view> byte = part.take(1);
    if (!byte) return previous;
    record.used += 1;
    return std::get<std::int32_t>(decode(Wire::Int8, *byte));
}

bool validSlot(int slot) { return slot >= 0 && slot < kSectionCount; }

class BinaryReader {
public:
    BinaryReader(std::string_view file, std::string_view path, PileHeaderRecord& header,
                 SectionPointers sections, ReadWarnings* warnings)
        : m_file(file), m_path(path), m_header(header), m_sections(sections),
          m_warnings(warnings) {}

    void read() {
        readModel();
        readOffsetTable();
        checkPartsInFile();
        if (partPresent(0)) readHeaderPart(0, identificationPart());
        if (partPresent(1)) readGeometry();
        if (partPresent(2)) readSampling();
        if (partPresent(3)) readHeaderPart(3, tubesPart());
        if (partPresent(4)) readSectionTable();
        if (partPresent(5)) readHeaderPart(5, locationPart());
        if (partPresent(6)) readStatistics();
        if (partPresent(kSlotOrderPart)) readSlotOrder();
        if (m_offsets[kPointsPart] != -1) readPoints();
        checkListedSections();
        checkLastSection();
        repairSecondPicks();
        swapChzSlots();
        reportPoints();
    }

private:
    // Model text: accepted when it begins with "TKZ-"; the family runs up
    // to the first "-" after those four characters. The instrument is the
    // model written after the family's version, the family where none is.
    void readModel() {
        std::string_view raw = m_file.substr(0, kModelTextSize);
        raw = raw.substr(0, raw.find('\0'));
        if (!raw.starts_with(kModelPrefix)) throw FileError(msg::kBinaryWrongType);
        const std::string text = platform::gbkToUtf8(raw);
        const size_t dash = text.find('-', kModelPrefix.size());
        const std::string family = dash != std::string::npos ? text.substr(0, dash)
                                                             : text.substr(0, 3);
        const std::string_view afterFamily = std::string_view(text).substr(family.size());
        const std::string own = afterFamily.starts_with(kModelSuffix)
                                    ? withoutOuterBlanks(afterFamily.substr(kModelSuffix.size()))
                                    : std::string();
        m_header.m_strInstrument = own.empty() ? family : own;
        if (family == "TKZ-MWCT" || family == "TKZ-MW")
            m_header.m_strModel = family;
        else if (family.starts_with("TKZ-CT") || family.starts_with("TKZ-MW8"))
            m_header.m_strModel = "TKZ-MWCT";
        else
            m_header.m_strModel = "TKZ-MW";
    }

    // The table runs from byte 40 up to part 0, at most 50 entries; an
    // entry 0 of -1 gives a table of none.
    void readOffsetTable() {
        m_offsets.fill(-1);
        PartReader table(m_file, kOffsetTableStart, static_cast<long long>(m_file.size()));
        std::optional<std::string_view> first = table.take(4);
        if (!first) return;
        m_offsets[0] = std::get<std::int32_t>(decode(Wire::Int32, *first));
        for (int k = 1; k < kMaxOffsetEntries; ++k) {
            if (kOffsetTableStart + 4 + 4LL * k > m_offsets[0]) break;
            const std::optional<std::string_view> entry = table.take(4);
            if (!entry) break;
            m_offsets[k] = std::get<std::int32_t>(decode(Wire::Int32, *entry));
        }
    }

    bool partPresent(int k) const { return m_offsets[k] != -1 && m_offsets[k + 1] != -1; }

    // A part the table places past the end of the file (or points without
    // their head) was cut off with the file's end.
    void checkPartsInFile() {
        const long long size = static_cast<long long>(m_file.size());
        for (int k = 0; k < kPointsPart; ++k)
            if (m_offsets[k] > size) m_endsEarly = true;
        if (m_offsets[kPointsPart] != -1 &&
            static_cast<long long>(m_offsets[kPointsPart]) + kPointsHeadSize > size)
            m_endsEarly = true;
    }

    PartReader part(int k) const { return PartReader(m_file, m_offsets[k], m_offsets[k + 1]); }

    RowsRead readHeaderPart(int k, Table<PileHeaderRecord> table) {
        PartReader reader = part(k);
        return readFields(reader, table, m_header);
    }

    // The diameter field holds whole metres in files of older programs and
    // of the instruments, whole millimetres in those this program writes;
    // no pile is under 20 mm across, so the output form keeps every
    // diameter it takes clear of the metres' range.
    void readGeometry() {
        const RowsRead rows = readHeaderPart(1, geometryPart());
        if (rows[kDiameterRow]) m_header.m_fDiameter = PileDiameterMm(m_header.m_fDiameter);
    }

    void readSampling() {
        readHeaderPart(2, samplingPart());
        for (CSamList* section : m_sections) {
            section->m_bAmpDivisor = m_header.m_bAmpDivisor;
            section->m_fAmpDivisor = m_header.m_fAmpDivisor;
        }
    }

    // Reads a table of section records; `finish` runs after each record
    // whose slot is valid, with the rows that were read.
    template <class Finish>
    void readSectionRecords(PartReader& reader, Table<SectionSlot> table, long long length,
                            bool flagSetsOutputState, Finish finish) {
        int slot = 0;
        for (int r = 0; r < m_recordCount && reader.byteLeft(); ++r) {
            RecordBudget record{length};
            slot = readSlot(reader, record, slot);
            if (validSlot(slot)) {
                SectionSlot target{m_header, *m_sections[slot], slot, flagSetsOutputState};
                finish(target, readFields(reader, table, target, &record, 0, kSlotRow + 1));
            } else {
                // Read into scratch records so that the position moves on
                // exactly as for a valid record.
                PileHeaderRecord scratchHeader;
                CSamList scratchSection;
                SectionSlot scratch{scratchHeader, scratchSection, 0, false};
                readFields(reader, table, scratch, &record, 0, kSlotRow + 1);
            }
        }
    }

    void readSectionTable() {
        PartReader reader = part(4);
        RecordTableHead head;
        readFields(reader, sectionTableHead(), head);
        m_recordCount = head.count >= 1 && head.count <= kSectionCount ? head.count : kSectionCount;
        const bool rawFile =
            m_path.ends_with(".CT") || m_path.ends_with(".CHZ") || m_path.ends_with(".CHT");
        readSectionRecords(reader, sectionRecord(), head.recordLength, rawFile,
                           [this](SectionSlot& s, const RowsRead&) {
                               s.section.m_nSamples = m_header.m_nSamples;
                               s.section.m_fSampleInterval = m_header.m_fSampleInterval;
                               s.section.m_fZeroTime = m_header.m_fSecZeroTime[s.slot];
                           });
    }

    void readStatistics() {
        PartReader reader = part(6);
        const RowsRead head = readFields(reader, pileDataPart(), m_header);
        // Head fields a short part lacks: elevation 0, the lengths follow the pile.
        if (!head[0]) m_header.m_fTopElevation = 0.0f;
        if (!head[1]) m_header.m_fBottomElevation = m_header.m_fPileLength;
        if (!head[2]) m_header.m_fTestedLength = m_header.m_fPileLength;
        if (!head[3]) m_header.m_fPileLent = m_header.m_fPileLength;
        RecordTableHead length;
        readFields(reader, statisticsHead(), length);

        // The record ends with the ten defect depths and the output state as read.
        const Table<SectionSlot> table = statisticsRecord();
        const size_t readStateRow = table.size() - 1;
        const size_t firstDefect = readStateRow - 10;
        readSectionRecords(reader, table, length.recordLength, false,
                           [&](SectionSlot& s, const RowsRead& rows) {
                               bool allDefects = true;
                               for (size_t i = firstDefect; i < readStateRow; ++i)
                                   allDefects = allDefects && rows[i];
                               if (allDefects) clearDefectGaps(s.section);
                               if (!rows[readStateRow])
                                   s.section.m_nReadOutputState = s.section.m_bShown ? 1 : 0;
                           });
    }

    // Defect zones run in pairs (start k, end 5 + k); the first pair without
    // a real zone ends the list, and it and every later pair become -1. A
    // zone may start at the range's top point, at 0 m.
    static void clearDefectGaps(CSamList& section) {
        bool cleared = !section.m_bShown;
        for (int k = 0; k < 5; ++k) {
            float& start = section.m_fDefect[k];
            float& end = section.m_fDefect[5 + k];
            if (!cleared && (!(start >= 0.0f) || !(end > kSameDepth))) cleared = true;
            if (cleared) start = end = -1.0f;
        }
    }

    void readPoints() {
        PartReader reader(m_file, m_offsets[kPointsPart], static_cast<long long>(m_file.size()));
        RecordTableHead head;
        readFields(reader, pointsHead(), head);
        const long long perSection = std::max<std::int32_t>(head.count, 0);
        m_pointsPerSection = perSection;
        const long long maxRecords = perSection * m_recordCount;
        const long long samples = m_header.m_nSamples;
        // The wave is followed by distance, amplitude flag, frequency and PSD.
        const Table<PointRecord> table = pointRecord();
        const size_t waveRow = static_cast<size_t>(
            std::find_if(table.begin(), table.end(),
                         [](const auto& f) { return f.wire == Wire::Samples; }) -
            table.begin());

        std::array<double, kSectionCount> lastDepth;
        lastDepth.fill(-1.0);
        PointRecord point;
        std::vector<uint16_t> wave;
        for (long long r = 0; r < maxRecords && reader.byteLeft(); ++r) {
            RecordBudget record{head.recordLength};
            point.slot = readSlot(reader, record, point.slot);
            RowsRead rows = readFields(reader, table, point, &record, samples, kSlotRow + 1,
                                       waveRow + 1);
            const bool waveCut =
                !rows[waveRow] && takePartialWave(reader, record, rows, waveRow, samples, point);
            if (waveCut)
                rows.set(waveRow);  // the file ended inside the wave: nothing follows it
            else
                rows |= readFields(reader, table, point, &record, samples, waveRow + 1);
            if (record.used == 0) break;  // nothing more can be read
            // The file ended inside the record's fields (a cut wave is counted apart).
            if (!waveCut && reader.fileEndsWithin(record.length - record.used)) m_endsEarly = true;
            if (!rows[waveRow]) continue;
            ++m_recordsRead;
            if (!validSlot(point.slot)) {
                ++m_badSlot;
                continue;
            }
            CSamList& section = *m_sections[point.slot];
            if (!rows[waveRow + 1]) point.distance = section.m_fSpacing;
            if (!rows[waveRow + 2]) point.ampFromWave = 1;
            if (!rows[waveRow + 3]) point.mainFrequency = 0.0f;
            if (!rows[waveRow + 4]) point.psd = 0.0f;
            ++m_recordsOf[static_cast<size_t>(point.slot)];
            m_lastRecord = {point.slot, point.psd, point.sourDepth};
            addPoint(section, point, r, perSection, lastDepth[point.slot], wave);
        }
    }

    // The section table lists the sections the file holds data of, and
    // their points follow in the table's (ascending) order: a listed section
    // without a point record after the last section holding some, where the
    // points part gives its longest section points (P), lost them with the
    // end of the file. A result file lists only sections it holds points of.
    void checkListedSections() {
        const bool result = extensionKind(m_path) == ExtensionKind::Chp;
        const int lastWithRecords = m_lastRecord ? m_lastRecord->slot : -1;
        for (int slot = 0; slot < kSectionCount; ++slot) {
            const CSamList& section = *m_sections[static_cast<size_t>(slot)];
            if (section.m_bShown && m_recordsOf[static_cast<size_t>(slot)] == 0 &&
                (result || (slot > lastWithRecords && m_pointsPerSection > 0)))
                m_endsEarly = true;
        }
    }

    // Writers store a PSD of 0 with the last point a section's records hold
    // (the PSD joins a point to the next one with a wave): a file whose last
    // record carries another, and which holds fewer records than P for each
    // section it holds points of, ended before the points after it. A last
    // record at the surface has no point above it, whatever its PSD: a range
    // narrowed at its head is written from its own last point at 0 m, that
    // point keeping the PSD to the point above the range.
    void checkLastSection() {
        if (!m_lastRecord || m_lastRecord->psd == 0.0f ||
            m_lastRecord->sourDepth < kSurfaceDepth)
            return;
        const auto sections = std::ranges::count_if(m_recordsOf, [](long long n) { return n > 0; });
        if (m_recordsRead < m_pointsPerSection * sections) m_endsEarly = true;
    }

    // A record cut off by the end of the file inside its wave, every field
    // before the wave read: the samples present are its wave.
    bool takePartialWave(PartReader& reader, RecordBudget& record, const RowsRead& rows,
                         size_t waveRow, long long samples, PointRecord& point) {
        if (samples <= 0 || record.used >= record.length) return false;
        for (size_t i = kSlotRow + 1; i < waveRow; ++i)
            if (!rows[i]) return false;
        const std::string_view rest = reader.takeRest(2 * samples);
        record.used += static_cast<long long>(rest.size());
        point.samples = std::get<std::vector<std::int16_t>>(decode(Wire::Samples, rest));
        ++m_completed;
        return true;
    }

    // Adds one record to its section unless the depth order rejects it:
    // after its first point a section takes only points shallower than the
    // last one by at least 0.000005 m (a point at the surface lets anything
    // follow).
    void addPoint(CSamList& section, const PointRecord& point, long long r, long long perSection,
                  double& last, std::vector<uint16_t>& wave) {
        double a = point.sourDepth;
        if (last > kSameDepth) {
            const bool repeated = a - kSameDepth < last && last < a + kSameDepth;
            if (repeated || a > last + kSameDepth) {  // repeated, or deeper than before
                ++m_outOfOrder;
                return;
            }
        }
        if (section.GetCount() >= kMaxGridPoints) throw FileError(msg::kTooManyPoints);
        // The surface point of each section's block of P records.
        if (a < kSurfaceDepth && (r + 1) % perSection == 0) a = 0.0;
        const float dest = point.destDepth < kSurfaceDepth ? 0.0f : point.destDepth;

        const int count = m_header.m_nSamples;
        const uint16_t* samples = nullptr;
        if (count <= kMaxKeptSamples) {
            // Samples a cut-off record lacks are the zero line.
            wave.assign(static_cast<size_t>(std::max(count, 0)), 2048u);
            for (size_t i = 0; i < std::min(wave.size(), point.samples.size()); ++i)
                wave[i] = static_cast<uint16_t>(static_cast<uint16_t>(point.samples[i]) + 2048u);
            samples = wave.data();
        } else {
            ++m_withoutWave;
        }
        section.AddPoint(samples, count, static_cast<float>(a), dest, point.distance, point.gain,
                         point.delay, point.arrivalTime, point.pick2Time, point.peakTime,
                         point.amplitude);
        CSamNode& node = *section.m_nodes.back();
        node.m_bAmpFromWave = point.ampFromWave != 0;
        node.m_fReadFreq = point.mainFrequency;
        node.m_fReadPsd = point.psd;
        last = static_cast<float>(a);
    }

    // A file whose first section with points has no positive second pick
    // carries none: every second pick becomes the first arrival.
    void repairSecondPicks() {
        auto inUse = [](const CSamList* s) { return s->m_bShown || s->m_bHasData; };
        const auto first = std::find_if(m_sections.begin(), m_sections.end(), [&](CSamList* s) {
            return inUse(s) && s->GetCount() > 0;
        });
        if (first == m_sections.end()) return;
        for (const auto& node : (*first)->m_nodes)
            if (node->m_nPick2 > 0) return;
        for (CSamList* section : m_sections) {
            if (!inUse(section)) continue;
            for (const auto& node : section->m_nodes)
                node->m_nPick2 = node->m_nReadPick2 = node->m_nArrival;
        }
    }

    // A *.CHZ in the instruments' order (2-3 in slot 3) opens in the
    // program's; one this program marked keeps the slots it was saved in.
    void swapChzSlots() {
        if (IsChzPath(m_path) && !m_slotsAsWritten && HoldsTwoThreeInSlotThree(m_sections))
            ExchangeChzSlots(m_header, m_sections);
    }

    // The slot-order part holds its byte only in files this program marked;
    // an empty part (every other file) reads nothing.
    void readSlotOrder() {
        // In 64 bits: a damaged table's offsets lie anywhere in 32.
        const long long length = static_cast<long long>(m_offsets[kSlotOrderPart + 1]) -
                                 m_offsets[kSlotOrderPart];
        if (length < kSlotOrderSize) return;
        PartReader reader = part(kSlotOrderPart);
        const std::optional<std::string_view> byte = reader.take(kSlotOrderSize);
        m_slotsAsWritten = byte && static_cast<unsigned char>((*byte)[0]) == kSlotsAsWritten;
    }

    // Tells the caller how many points were dropped or completed, and why.
    // Points out of depth order fall to the format's rule (a repeated or
    // deeper reading follows the one it repeats); a record naming no
    // section, a wave cut off or too long to keep, were not read as written.
    void reportPoints() const {
        if (!m_warnings) return;
        auto report = [this](ReadWarningKind kind, long long count, std::string_view reason) {
            if (count == 0) return;
            m_warnings->add(kind, std::string(msg::kPointsCountBefore) + std::to_string(count) +
                                      std::string(reason));
        };
        report(ReadWarningKind::Trimmed, m_outOfOrder, msg::kPointsOutOfOrder);
        report(ReadWarningKind::PartRead, m_badSlot, msg::kPointsBadSlot);
        report(ReadWarningKind::PartRead, m_completed, msg::kPointsWaveCompleted);
        report(ReadWarningKind::PartRead, m_withoutWave, msg::kPointsWithoutWave);
        if (m_endsEarly)
            m_warnings->add(ReadWarningKind::PartRead, std::string(msg::kFileEndsEarly));
    }

    std::string_view m_file;
    std::string_view m_path;
    PileHeaderRecord& m_header;
    SectionPointers m_sections;
    ReadWarnings* m_warnings;
    long long m_outOfOrder = 0, m_badSlot = 0, m_completed = 0, m_withoutWave = 0;
    bool m_endsEarly = false;  // the file ends inside a part or record it lists
    bool m_slotsAsWritten = false;  // a *.CHZ whose slots are the pile's own
    // Point records read (of a valid slot or not) and of each slot, the
    // part's P, and the file's last record of a valid slot.
    long long m_recordsRead = 0;
    std::array<long long, kSectionCount> m_recordsOf{};
    long long m_pointsPerSection = 0;
    struct LastRecord {
        int slot;
        float psd;
        float sourDepth;  // as stored, m
    };
    std::optional<LastRecord> m_lastRecord;
    std::array<std::int32_t, kMaxOffsetEntries> m_offsets{};
    int m_recordCount = kSectionCount;  // K: records of parts 4, 6 and points per P
};

}  // namespace

void CCrsHlFile::ReadBinaryData(std::string_view bytes, std::string_view path,
                                PileHeaderRecord& header, SectionPointers sections,
                                ReadWarnings* warnings) {
    BinaryReader(bytes, path, header, sections, warnings).read();
}

bool CCrsHlFile::ReadBinaryDataFile(std::string path, PileHeaderRecord& header,
                                    SectionPointers sections, ReadWarnings* warnings) {
    // Read into memory, never mapped: a file cut by someone else while it is
    // read must fail this read, not end the program.
    FileBytes file;
    switch (file.read(path)) {
        case FileBytes::Result::Read:
            break;
        case FileBytes::Result::Changed:
            throw FileError(msg::kFileChangedWhileReading);
        case FileBytes::Result::CannotRead:
            throw FileError(std::string(msg::kBinaryOpenFailed) +
                            platform::ReadErrorReason(file.error()));
    }
    ReadBinaryData(file.view(), path, header, sections, warnings);
    return true;
}
