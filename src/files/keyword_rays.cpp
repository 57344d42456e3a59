#include "files/keyword_rays.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "files/crs_hl_file.h"
#include "files/file_kind.h"
#include "files/keyword_text.h"
#include "files/written_geometry.h"
#include "files/written_rows.h"
#include "model/pile_header_record.h"
#include "model/sam_list.h"
#include "platform/message_format.h"
#include "platform/messages.h"
#include "platform/numbers.h"

namespace {

constexpr int kFirstOtherSection = 10;

// Cells 19..30 of a row: one 12-character and eleven 8-character "TEMP".
constexpr std::string_view kRowTail =
    "        TEMP    TEMP    TEMP    TEMP    TEMP    TEMP    TEMP    TEMP    TEMP    TEMP    TEMP    TEMP";
constexpr std::string_view kRawResultCells = "    TEMP    TEMP    TEMP    TEMP";

static_assert(kRawRayHeader.size() == 230 && kResultRayHeader.size() == 230);

// A row's transmitter and receiver depth cells, and the depths its reader
// takes back from them.
struct DepthCells {
    std::string text;
    RowDepths read;
};
DepthCells depthCells(const WrittenGeometry& geometry, std::optional<float> rangeTop) {
    const std::string sour =
        realCell("%8.2f", double(writtenDepth(geometry.sourDepth, rangeTop)), 8);
    const std::string dest =
        realCell("%8.2f", double(writtenDepth(geometry.destDepth, rangeTop)), 8);
    return {sour + dest, {keywordFloat(sour), keywordFloat(dest)}};
}

// Reader's column headers; each begins where its cells begin, except the
// SI cell, read 4 characters wide, and the Delay cell, found through the
// Gain header before it (the lookup shifts "   Gain   Dela" by 8).
struct RayColumns {
    static constexpr std::string_view si = "SI   SourL";
    static constexpr std::string_view sour = "   SourL";
    static constexpr std::string_view dest = "   DestL";
    static constexpr std::string_view time = "   T(us)";
    static constexpr std::string_view peakTime = "  Ta(us)";
    static constexpr std::string_view amplitude = "   A(dB)";
    static constexpr std::string_view seek = "    Seek    ";
    static constexpr std::string_view gain = "    Gain   Delay";
    static constexpr std::string_view delay = "   Gain   Dela";
    static constexpr std::string_view span = "    span";
    static constexpr std::string_view selectA = " selecta";
    static constexpr std::string_view mainFreq = "   mainf";
    static constexpr std::string_view psd = "    psdv";
};

std::string rowText(const CSamList& section, int sectionIndex, CSamNode& node,
                    const WrittenGeometry& geometry, const DepthCells& depths, long long seek,
                    float absMax, bool result, bool isLastPoint, int pointIndex) {
    const float dt = section.m_fSampleInterval;
    const float arrival = static_cast<float>(node.m_nArrival) * dt + node.m_fDelay;
    const float peak = static_cast<float>(node.m_nPeak) * dt + node.m_fDelay;
    std::string row = platform::formatC("%-2d", sectionIndex);
    row += depths.text;
    for (const double value : {double(arrival), double(peak), double(node.m_fAmplitude), 0.0, 0.0,
                               double(absMax)})
        row += realCell("%8.1f", value, 8);
    row += platform::formatC("%4d%12lld", 0, seek);
    row += realCell("%8.0f", double(node.m_fGain), 8);
    row += realCell("%8.0f", double(node.m_fDelay), 8);
    if (result) {
        row += realCell("%8.3f", double(geometry.distance), 8);
        row += platform::formatC("%8d", node.m_bAmpFromWave ? 1 : 0);
        row += realCell("%8.1f", double(section.GetMainFrequency(&node)), 8);
        float psd = 0.0f;
        const auto at = static_cast<size_t>(pointIndex);
        if (!isLastPoint && at < section.m_pPsdCurve.size()) psd = section.m_pPsdCurve[at];
        row += isLastPoint ? std::string("    0.00") : psdCell(psd);
    } else {
        row += kRawResultCells;
    }
    row += kRowTail;
    return row;
}

// Appends the S samples of the point's wave (short waves padded with the
// zero line) and returns the largest absolute sample.
float appendWave(const CSamNode& node, int samples, std::string& waves) {
    int smallest = 0;
    int largest = 0;
    bool first = true;
    for (int k = 0; k < samples; ++k) {
        const int value = k < node.m_pWave.size() ? node.m_pWave[k] : kWaveZeroLine;
        const auto raw = static_cast<int16_t>(static_cast<uint16_t>(value - kWaveZeroLine));
        smallest = first ? raw : std::min<int>(smallest, raw);
        largest = first ? raw : std::max<int>(largest, raw);
        first = false;
        const auto bits = static_cast<uint16_t>(raw);
        waves.push_back(static_cast<char>(bits & 0xFF));
        waves.push_back(static_cast<char>(bits >> 8));
    }
    return static_cast<float>(std::max(std::abs(smallest), std::abs(largest)));
}

// What may follow the last row of a whole table: line ends, padding, the
// end-of-file mark of old editors.
bool isTableEnd(char16_t c) {
    return c == u' ' || c == u'\r' || c == u'\n' || c == u'\t' || c == u'\0' || c == u'\x1a';
}

// How the ray table of `text` ends after `rowsRead` rows, the header line at
// `headerStart`: ranToEnd when the text holds no further whole row; cut
// when the last row read lacks characters or a partial row follows it;
// blanked when whole rows of blanks (zero bytes read as blanks) follow it
// to the end, which no writer leaves.
struct TableEnd {
    bool ranToEnd = false;
    bool cut = false;
    bool blanked = false;
};
TableEnd rayTableEnd(std::u16string_view text, long long headerStart, long long stride,
                     long long rowsRead) {
    const long long size = static_cast<long long>(text.size());
    const long long lastEnd = headerStart + (rowsRead + 1) * stride - 2;  // CR LF excluded
    TableEnd end;
    end.ranToEnd = size < lastEnd + stride;
    if (size < lastEnd) {
        end.cut = true;
        return end;
    }
    const std::u16string_view rest = text.substr(static_cast<size_t>(lastEnd));
    const bool blank = std::all_of(rest.begin(), rest.end(), isTableEnd);
    if (end.ranToEnd) {
        end.cut = !blank;
    } else {
        end.blanked = blank;
    }
    return end;
}

// Why the row `row` (0-based) of the ray table, its section cell at
// `siPosition`, names no wave: a row without a section number is no row
// (blanks or zero bytes after the table, as a copy padded to a block
// leaves), any other a row whose wave position is not in the companion.
std::string rowWithoutWaveText(std::u16string_view text, long long siPosition, long long row,
                               const std::string& path) {
    const std::string si = cellText(text, siPosition, 4);
    const bool numbered =
        std::any_of(si.begin(), si.end(), [](char c) { return c >= '0' && c <= '9'; });
    const auto rows =
        static_cast<int>(std::min<long long>(row, std::numeric_limits<int>::max() - 1));
    return numbered ? FormatMessage(msg::kRayRowSeekBad, {path, rows + 1})
                    : FormatMessage(msg::kRayTableTrailingBytes, {path, rows});
}

}  // namespace

std::string psdCell(float x) {
    if (x >= 1000000.0f) return realCell("%8.0f", double(x), 8);
    if (x >= 100000.0f) return platform::formatC("%8.1f", double(x));
    if (x < 0.0f) return "    0.00";
    return platform::formatC("%8.2f", double(x));
}

bool holdsSectionsBeyondTen(std::span<CSamList* const, 18> sections) {
    for (size_t i = kFirstOtherSection; i < sections.size(); ++i)
        if (sections[i] && sections[i]->m_bShown && sections[i]->GetCount() > 0) return true;
    return false;
}

namespace {

// Calls f(section's slot, section) for each shown section with points.
template <class F>
void forEachTableSection(std::span<CSamList* const, 18> sections, F&& f) {
    for (size_t i = 0; i < sections.size(); ++i) {
        CSamList* section = sections[i];
        if (section && section->m_bShown && section->GetCount() > 0)
            f(static_cast<int>(i), *section);
    }
}

// One row of a section's table, before its text.
struct TableRow {
    int index;  // the point's
    CSamNode& node;
    WrittenGeometry geometry;
    DepthCells depths;
    bool aboveSurface;  // its transmitter depth as written lies above 0
};

// Calls f(row) for each row the table holds of `section`: every point or
// the analysed range (its last point written at 0 m), points without a
// wave skipped.
template <class F>
void forEachTableRow(CSamList& section, bool rangeOnly, F&& f) {
    const int count = section.GetCount();
    int first = 0;
    int last = count - 1;
    std::optional<float> rangeTop;
    if (rangeOnly) {
        first = section.m_nFirstPoint;
        last = section.m_nLastPoint;
        rangeTop = section.GetNode(last)->m_fSourDepth;
    }
    for (int index = first; index <= last; ++index) {
        const int clamped = std::clamp(index, 0, count - 1);
        CSamNode* node = section.GetNode(clamped);
        if (!node->HasWave()) continue;
        const WrittenGeometry geometry = writtenGeometry(section, *node);
        f(TableRow{clamped, *node, geometry, depthCells(geometry, rangeTop),
                   writtenDepth(geometry.sourDepth, rangeTop) < 0.0f});
    }
}

}  // namespace

RayTableOutput rayTable(const PileHeaderRecord& header, std::span<CSamList* const, 18> sections,
                        bool rangeOnly, bool result) {
    RayTableOutput out;
    const int samples = std::max(0, header.m_nSamples);
    out.text = "\r\n";
    out.text += kRayParaKeyword;
    out.text += "\r\n";
    out.text += result ? kResultRayHeader : kRawRayHeader;
    out.text += "\r\n";
    long long seek = 1;
    forEachTableSection(sections, [&](int slot, CSamList& section) {
        WrittenSectionRows& written = out.sections.emplace_back(WrittenSectionRows{&section, {}});
        const int count = section.GetCount();
        forEachTableRow(section, rangeOnly, [&](const TableRow& row) {
            if (row.aboveSurface) out.aboveSurface = true;
            written.rows.push_back(row.depths.read);
            const float absMax = appendWave(row.node, samples, out.waves);
            out.text += rowText(section, slot, row.node, row.geometry, row.depths, seek, absMax,
                                result, row.index == count - 1, row.index);
            out.text += "\r\n";
            seek += 2LL * samples;
            ++out.rows;
        });
    });
    return out;
}

std::vector<WrittenSectionRows> rayTableRows(std::span<CSamList* const, 18> sections,
                                             bool rangeOnly) {
    std::vector<WrittenSectionRows> out;
    forEachTableSection(sections, [&](int, CSamList& section) {
        WrittenSectionRows& written = out.emplace_back(WrittenSectionRows{&section, {}});
        forEachTableRow(section, rangeOnly,
                        [&](const TableRow& row) { written.rows.push_back(row.depths.read); });
    });
    return out;
}

bool rayTableAboveSurface(std::span<CSamList* const, 18> sections, bool rangeOnly) {
    bool above = false;
    forEachTableSection(sections, [&](int, CSamList& section) {
        forEachTableRow(section, rangeOnly, [&](const TableRow& row) { above |= row.aboveSurface; });
    });
    return above;
}

void CCrsHlFile::WriteRayData(const PileHeaderRecord& header, SectionPointers sections, int rangeOnly) {
    if (holdsSectionsBeyondTen(sections)) throw FileError(msg::kKeywordTextHoldsTen);
    RayTableOutput table = rayTable(header, sections, rangeOnly != 0, isResultTextPath(m_strPath));
    // A table without rows would be read back as no pile at all.
    if (table.rows == 0) throw FileError(msg::kNothingToSave);
    // A container's text part is written under a temporary name.
    const bool part = extensionKind(m_strPath) == ExtensionKind::Chq;
    const std::string& named = part ? m_strResultPath : m_strPath;
    if (table.aboveSurface) throw FileError(FormatMessage(msg::kDepthAboveSurface, {named}));
    for (const WrittenSectionRows& written : table.sections)
        if (const std::optional<std::string> refusal =
                RowsReadBackRefusal(named, *written.section, written.rows))
            throw FileError(*refusal);
    WriteTextLine(m_file, table.text);
    m_fileCompanion.bytes += table.waves;
}

void CCrsHlFile::ReadRayData(int samplesPerWave, SectionPointers sections) {
    const int S = samplesPerWave;
    if (S <= 0) return;
    // The table needs its index, depth and wave-position columns; without
    // them it is absent and no point is read.
    const int siBase = FindLower(RayColumns::si);
    const int sourBase = FindLower(RayColumns::sour);
    const int seekBase = FindLower(RayColumns::seek);
    if (siBase < 0 || sourBase < 0 || seekBase < 0) {
        // Every writer puts the table last: a text that ends before its
        // column line is whole was cut short.
        const int keyword = FindLower(kRayParaKeyword);
        if (keyword < 0 || m_strTextLower.size() < static_cast<size_t>(keyword) +
                                                       kRayParaKeyword.size() + kOldRayRowStride)
            m_warnings.add(ReadWarningKind::PartRead, std::string(msg::kFileEndsEarly));
        return;
    }
    if (!m_fileCompanion.isOpen) throw FileError(msg::kReadChdFailed);

    const bool hasSpan = FindLower(RayColumns::span) >= 0;
    const bool hasSelectA = FindLower(RayColumns::selectA) >= 0;
    const bool hasMainFreq = FindLower(RayColumns::mainFreq) >= 0;
    const bool hasPsd = FindLower(RayColumns::psd) >= 0;

    // Header positions, found once for the whole table.
    struct Column {
        long long base;
        int width;
    };
    auto column = [this](std::string_view header, int width, int shift = 0) {
        const int base = FindLower(header);
        return Column{base < 0 ? -1 : base + static_cast<long long>(shift), width};
    };
    const Column si{siBase, 4}, sour{sourBase, 8}, seekColumn{seekBase, 12};
    const Column dest = column(RayColumns::dest, 8), time = column(RayColumns::time, 8),
                 peakTime = column(RayColumns::peakTime, 8), amplitude = column(RayColumns::amplitude, 8),
                 gain = column(RayColumns::gain, 8), delay = column(RayColumns::delay, 8, 8),
                 span = column(RayColumns::span, 8), selectA = column(RayColumns::selectA, 8),
                 mainFreq = column(RayColumns::mainFreq, 8), psd = column(RayColumns::psd, 8);

    const std::u16string_view text = m_strTextLower;
    const long long stride = m_nRayRowStride;
    auto cellPosition = [stride](const Column& c, long long row) { return c.base + (row + 1) * stride; };
    auto readFloat = [&](const Column& c, long long row, float& out) {
        if (c.base < 0) return;
        const std::string cell = cellText(text, cellPosition(c, row), c.width);
        if (!cell.empty()) out = keywordFloat(cell);
    };
    auto readInt = [&](const Column& c, long long row, int& out) {
        if (c.base < 0) return;
        const std::string cell = cellText(text, cellPosition(c, row), c.width);
        if (!cell.empty()) out = keywordInt(cell);
    };

    const std::string_view companion = m_fileCompanion.content();
    const size_t waveBytes = 2 * static_cast<size_t>(S);
    // Rows that name the same wave share its samples.
    std::unordered_map<long long, WaveBuffer> waves;
    long long completed = 0;
    size_t wavesNamedEnd = 0;  // one past the furthest wave a row names
    long long previousSeekPosition = 0;
    long long row = 0;
    for (;; ++row) {
        const long long room = static_cast<long long>(text.size()) - previousSeekPosition;
        if (room >= 0 && room < stride) break;

        int sectionIndex = -1;
        readInt(si, row, sectionIndex);
        if (sectionIndex < 0 || sectionIndex > 9) break;
        float sourDepth = 0.0f;
        readFloat(sour, row, sourDepth);
        if (sourDepth < 0) break;
        CSamList& section = *sections[static_cast<size_t>(sectionIndex)];
        if (section.GetCount() >= kMaxGridPoints) throw FileError(msg::kTooManyPoints);

        float gainValue = 0, delayValue = 0, arrival = 0, peak = 0, amp = 0, destDepth = 0;
        readFloat(gain, row, gainValue);
        readFloat(delay, row, delayValue);
        readFloat(time, row, arrival);
        readFloat(peakTime, row, peak);
        readFloat(amplitude, row, amp);
        readFloat(dest, row, destDepth);
        int seek = 0;
        readInt(seekColumn, row, seek);
        previousSeekPosition = cellPosition(seekColumn, row);

        float distance = section.m_fSpacing;
        int fromWave = 1;
        float frequency = 0, psdValue = 0;
        if (hasSpan) readFloat(span, row, distance);
        if (hasSelectA) readInt(selectA, row, fromWave);
        if (hasMainFreq) readFloat(mainFreq, row, frequency);
        if (hasPsd) readFloat(psd, row, psdValue);

        // A position before the companion's start cannot be read: the text
        // is at fault, not its companion. A wave that runs past the
        // companion's end is completed with the zero line.
        const long long offset = static_cast<long long>(m_nWaveBase) + seek - 1;
        if (offset < 0)
            throw FileError(rowWithoutWaveText(text, cellPosition(si, row), row, m_strPath));
        wavesNamedEnd = std::max(wavesNamedEnd, static_cast<size_t>(offset) + waveBytes);
        auto [known, added] = waves.try_emplace(offset);
        if (added) {
            const size_t start = std::min(static_cast<size_t>(offset), companion.size());
            const size_t available = std::min(waveBytes, companion.size() - start);
            if (available < waveBytes) ++completed;
            std::vector<uint16_t> wave(static_cast<size_t>(S));
            for (size_t k = 0; k < wave.size(); ++k) {
                uint16_t raw = 0;
                if (2 * k + 1 < available)
                    raw = static_cast<uint16_t>(
                        static_cast<unsigned char>(companion[start + 2 * k]) |
                        static_cast<unsigned char>(companion[start + 2 * k + 1]) << 8);
                wave[k] = static_cast<uint16_t>(raw + kWaveZeroLine);
            }
            known->second = WaveBuffer(std::move(wave));
        }

        const int arrivalIndex = section.TimeToIndex(arrival, delayValue);
        section.AppendNode(std::make_unique<CSamNode>(
            known->second, S, sourDepth, destDepth, distance, gainValue, delayValue, arrivalIndex,
            arrivalIndex, arrivalIndex, section.TimeToIndex(peak, delayValue), amp));
        CSamNode& point = *section.m_nodes.back();
        point.m_bAmpFromWave = fromWave != 0;
        point.m_fReadFreq = frequency;
        point.m_fReadPsd = psdValue;
        section.m_bShown = true;
        section.m_bHasData = true;
        if (section.m_nOutputState == -11) section.m_nOutputState = section.m_nReadOutputState = 1;
    }
    if (completed > 0)
        m_warnings.add(ReadWarningKind::PartRead, std::string(msg::kPointsCountBefore) +
                                                      std::to_string(completed) +
                                                      std::string(msg::kPointsWaveCompleted));

    // A text cut short ends inside a row, or before the rows of a section
    // its section table lists, or (its table running to its end) before
    // the rows naming the waves at the end of its wave file (a container's
    // binary part runs into its trailer).
    const TableEnd end = rayTableEnd(text, siBase, stride, row);
    bool rowsMissing = false;
    if (end.ranToEnd || end.blanked)
        for (int i = 0; i < kFirstOtherSection; ++i)
            if ((m_nListedSections >> i & 1u) && sections[static_cast<size_t>(i)]->GetCount() == 0)
                rowsMissing = true;
    if (end.cut || rowsMissing)
        m_warnings.add(ReadWarningKind::PartRead, std::string(msg::kFileEndsEarly));
    // Whole waves past the last one a row names: rows lost at the table's
    // end look the same as spare waves, so what was found is said.
    if (end.ranToEnd && extensionKind(m_strPath) != ExtensionKind::Chp &&
        companion.size() >= wavesNamedEnd + waveBytes) {
        const auto unnamed = static_cast<int>(std::min<size_t>(
            (companion.size() - wavesNamedEnd) / waveBytes, std::numeric_limits<int>::max()));
        m_warnings.add(
            ReadWarningKind::PartRead,
            FormatMessage(
                msg::kWavesNamedByNoRow,
                {std::filesystem::path(m_fileCompanion.path).filename().string(), unnamed}));
    }
    if (end.blanked) m_warnings.add(ReadWarningKind::PartRead, std::string(msg::kRowsBlanked));
}
