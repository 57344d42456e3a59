// Writing the CT analysis file (layout: files/ct_analysis_file.h). The file
// is put together in memory and placed over the target in one step; the
// straight sections take the statistics written only once it is in place.
#include "files/ct_analysis_file.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "files/crs_hl_file.h"
#include "files/section_statistics.h"
#include "model/pile_header_record.h"
#include "model/sam_list.h"
#include "platform/atomic_write.h"
#include "platform/messages.h"
#include "platform/text_codec.h"

using namespace ct_analysis;

namespace {

constexpr int kPairSectionCount = 3;  // straight, forward oblique, reverse oblique

// The low byte goes out first whatever the host's byte order, and the unsigned copy keeps the
// shifts well defined for negative values. 892 becomes 7C 03 00 00.
void appendInt32(std::string& out, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFFu));
}

void appendDouble(std::string& out, double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFFu));
}

void appendDoubles(std::string& out, const std::vector<double>& values) {
    for (double value : values) appendDouble(out, value);
}

// An int32 length (at most 48) and the text's GBK bytes in a 48-byte field.
void appendTextLine(std::string& out, std::string_view text) {
    // The length counts GBK bytes because that is what the field holds; a Chinese character takes
    // three bytes in UTF-8 but two in GBK. Length and field together make the 52 bytes that
    // datFormatLength() reckons with.
    const std::string ansi = platform::utf8ToGbk(text);
    appendInt32(out, static_cast<std::int32_t>(std::min<size_t>(ansi.size(), kNameSize)));
    CCrsHlFile::WriteFixedField(out, text, kNameSize);
}

// A present section may still have no points, so code that reads nodes also checks GetCount().
bool present(const CSamList& section) { return section.m_bShown || section.m_bHasData; }

bool validIndex(int index) { return index >= 0 && index < kSectionCount; }

// The header's CT layout lists as this file needs them: six straight
// sections with their three related sections each, every index a section.
bool layoutUsable(const PileHeaderRecord& header) {
    const auto& straight = header.m_vParallelSections;
    if (straight.size() < kStraightSections) return false;
    for (int j = 0; j < kStraightSections; ++j) {
        if (!validIndex(straight[static_cast<size_t>(j)])) return false;
        const auto& pair = header.m_vPairSections[static_cast<size_t>(j)];
        if (pair.size() < kPairSectionCount) return false;
        if (!std::all_of(pair.begin(), pair.begin() + kPairSectionCount, validIndex)) return false;
    }
    return std::all_of(header.m_vObliqueSections.begin(), header.m_vObliqueSections.end(), validIndex);
}

// Curve value at index p; 0 outside the curve (and beyond `limit`).
double curveAt(const std::vector<float>& curve, int p, int limit) {
    // The sign test comes first because a negative p would turn into a huge index in the cast
    // below.
    if (p < 0 || p >= limit || p >= static_cast<int>(curve.size())) return 0.0;
    return curve[static_cast<size_t>(p)];
}

// Puts the file together from sections and a header it only borrows. The constructor picks the
// straight sections to write, build() makes the bytes and gathers the statistics on the way, and
// commit() hands these to the sections. Call build() once, then commit(), which indexes what
// build() collected.
class CtAnalysisWriter {
public:
    CtAnalysisWriter(CSamList* const* sections, const PileHeaderRecord& header, CAlgorithm& algorithm)
        : m_sections(sections, kSectionCount), m_header(header), m_algorithm(algorithm) {
        // Keeps the list position j rather than the section index, since m_vPairSections is looked
        // up by j as well.
        for (int j = 0; j < kStraightSections; ++j) {
            const int slot = m_header.m_vParallelSections[static_cast<size_t>(j)];
            if (present(section(slot))) m_present.push_back(j);
        }
        // Takes in the oblique sections too, so P can exceed the point count of every straight
        // section.
        for (const CSamList* s : m_sections)
            if (present(*s)) m_mostPoints = std::max(m_mostPoints, s->GetCount());
    }

    std::string build() {
        const int n = static_cast<int>(m_present.size());
        std::string out(kMagic);
        out.append(kSectionCountOffset - kMagic.size(), '\0');
        appendInt32(out, static_cast<std::int32_t>(kSectionNames.size()));

        long long offset = kFirstSectionOffset;
        // With all six straight sections present the heads start at 16, 908, 1096, 1636, 1936 and
        // 2764. With none, the last four sections are bare 60-byte heads.
        const long long lengths[] = {datFormatLength(), pileParaLength(), sectionParaLength(n),
                                     nRowParaLength(n),  analysisLength(n), rayParaLength(n, m_mostPoints)};
        for (size_t s = 0; s < kSectionNames.size(); ++s) {
            appendSectionHead(out, offset, lengths[s], kSectionNames[s]);
            // The data must fill exactly the length announced in the head, or the offsets that
            // follow point to the wrong place. RayPara alone may fall short of its length; it
            // comes last, so no offset depends on it.
            appendSectionData(out, s);
            offset += lengths[s];
        }
        return out;
    }

    // The straight sections take the statistics the file holds.
    void commit() {
        // analysis() ran through m_present in this same order, so entry i belongs to straight
        // section m_present[i].
        for (size_t i = 0; i < m_present.size(); ++i) m_statistics[i].storeIn(straight(m_present[i]));
    }

private:
    CSamList& section(int slot) const { return *m_sections[static_cast<size_t>(slot)]; }
    int straightSlot(int j) const { return m_header.m_vParallelSections[static_cast<size_t>(j)]; }
    CSamList& straight(int j) const { return section(straightSlot(j)); }

    static void appendSectionHead(std::string& out, long long offset, long long length,
                                  std::string_view name) {
        appendInt32(out, static_cast<std::int32_t>(offset));
        // RayPara's length grows with n times P, so it is computed in a wider type and capped at
        // the largest int32.
        appendInt32(out, static_cast<std::int32_t>(std::min<long long>(length, INT32_MAX)));
        appendInt32(out, static_cast<std::int32_t>(name.size()));
        CCrsHlFile::WriteFixedField(out, name, kNameSize);
    }

    void appendSectionData(std::string& out, size_t s) {
        // The case numbers follow the order of kSectionNames and of the lengths in build(); change
        // all three together.
        switch (s) {
            case 0: appendDatFormat(out); break;
            case 1: appendPilePara(out); break;
            case 2: appendPerStraight(out, [&](int k, int j) { sectionPara(out, k, j); }); break;
            case 3: appendPerStraight(out, [&](int k, int j) { nRowPara(out, k, j); }); break;
            case 4: appendPerStraight(out, [&](int k, int j) { analysis(out, k, j); }); break;
            default: appendPerStraight(out, [&](int k, int j) { rayPara(out, k, j); }); break;
        }
    }

    void appendDatFormat(std::string& out) const {
        const std::string lines[kDatFormatLines] = {
            "Format   :DNVTKZ_RaVOHl_001",
            "SITE     :" + m_header.m_strSite,
            "DATE     :" + m_header.m_strDate,
            "UNIT     :" + m_header.m_strUnit,
            "PERSON   :" + m_header.m_strPerson,
            "INST     :" + m_header.m_strInstrument,
            "SOFT     :DNVTKZ_RaVO V1.0",
            "PILEID   :" + m_header.m_strPileNo,
        };
        for (int i = 0; i < kDatFormatLines; ++i)
            appendTextLine(out, i < 8 ? std::string_view(lines[i]) : std::string_view("TEMP     :********"));
    }

    void appendPilePara(std::string& out) const {
        std::vector<double> values(kPileParaValues, 0.0);
        values[0] = m_header.m_fDiameter / 1000.0;
        values[2] = m_header.m_fPileLength;
        values[3] = m_header.m_fPileLength;
        values[4] = m_header.m_fPointSpacing;
        // The first present oblique section with points supplies the height difference, without
        // its sign; if there is none the value stays 0.
        for (int slot : m_header.m_vObliqueSections) {
            const CSamList& oblique = section(slot);
            if (present(oblique) && oblique.GetCount() > 0) {
                values[5] = std::fabs(oblique.m_fHeightDiff);
                break;
            }
        }
        values[6] = m_header.m_fTubeOuterDia / 1000.0;
        values[7] = m_header.m_nTubeCount;
        values[8] = static_cast<double>(m_present.size());
        appendDoubles(out, values);
    }

    // Runs `record` for every present straight section with its ordinal k.
    template <class Record>
    void appendPerStraight(std::string&, Record record) {
        // k counts present sections only: with positions 0 and 2 present, they get k = 1 and 2.
        for (size_t i = 0; i < m_present.size(); ++i) record(static_cast<int>(i) + 1, m_present[i]);
    }

    void sectionPara(std::string& out, int k, int j) const {
        const CSamList& s = straight(j);
        std::vector<double> values(kSectionParaValues, 0.0);
        values[0] = k;
        values[1] = s.m_nTube1 + 1;
        values[2] = s.m_nTube2 + 1;
        values[3] = s.m_fSpacing;
        appendDoubles(out, values);
    }

    void nRowPara(std::string& out, int k, int j) const {
        const CSamList& s = straight(j);
        // The fourth value is the number of analysed points, both ends included: points 10 to 14
        // give 5. The remaining six are zero by aggregate initialisation.
        const std::int32_t values[kNRowParaValues] = {
            k, s.m_nTube1 + 1, s.m_nTube2 + 1, std::abs(s.m_nLastPoint - s.m_nFirstPoint) + 1};
        for (std::int32_t value : values) appendInt32(out, value);
    }

    void analysis(std::string& out, int k, int j) {
        const SectionStatistics stats =
            ComputeSectionStatistics(m_algorithm, m_sections, straightSlot(j), 0, m_header);
        // Kept for commit() instead of being stored in the section at once, because the file is
        // not written yet.
        m_statistics.push_back(stats);
        const CSamList& s = straight(j);
        std::vector<double> values(kAnalysisValues, 0.0);
        const double filled[] = {static_cast<double>(k), stats.vavg, stats.vc, stats.vsd,
                                 stats.vdis, static_cast<double>(s.m_nLevel),
                                 static_cast<double>(s.m_nType), stats.vmin, stats.aavg, stats.ac,
                                 stats.amin};
        std::copy(std::begin(filled), std::end(filled), values.begin());
        appendDoubles(out, values);
    }

    void rayPara(std::string& out, int k, int j) const {
        const CSamList& s = straight(j);
        // No points, no records: the section still has its NRowPara and Analysis entries, but
        // there is no node to take a base depth from.
        if (s.GetCount() == 0) return;
        const int first = s.m_nFirstPoint;
        const int count = std::abs(s.m_nLastPoint - first) + 1;
        const float base = s.GetNode(s.m_nLastPoint)->m_fSourDepth;
        const auto& related = m_header.m_vPairSections[static_cast<size_t>(j)];
        // Runs from the last analysed point back to the first. With points 10 to 14, p goes from
        // 14 to 10 and the fourth value from 1 to 5. Each record holds 4 + 3 * 6 + 1 = 23 values,
        // as kRayParaValues says.
        for (int p = first + count - 1; p >= first; --p) {
            std::vector<double> values;
            values.reserve(kRayParaValues);
            values.push_back(k);
            values.push_back(s.m_nTube1 + 1);
            values.push_back(s.m_nTube2 + 1);
            values.push_back(first + count - p);  // 1 for the last analysed point
            for (int g = 0; g < kPairSectionCount; ++g) appendGroup(values, section(related[static_cast<size_t>(g)]), p, base);
            values.push_back(curveAt(s.m_pFreqCurve, p, static_cast<int>(s.m_pFreqCurve.size())));
            appendDoubles(out, values);
        }
    }

    // Six values of related section `t` at point index p; zeros when it is
    // absent or has no point.
    static void appendGroup(std::vector<double>& values, const CSamList& t, int p, float base) {
        if (!present(t) || t.GetCount() == 0) {
            values.insert(values.end(), 6, 0.0);
            return;
        }
        const CSamNode* node = t.GetNode(p);
        // Arrival index times sample interval plus delay: 200 * 0.5 + 10 gives 110. Without a wave
        // the time is 0, and so is the value derived from it.
        const float time = node->HasWave()
                               ? static_cast<float>(node->m_nArrival) * t.m_fSampleInterval + node->m_fDelay
                               : 0.0f;
        // A point without transducer distance has no velocity path.
        const double timeOverPath = node->m_fDistance != 0.0f ? t.m_fSpacing / node->m_fDistance * time : 0.0;
        values.push_back(node->m_fSourDepth - base);
        values.push_back(t.m_fSpacing * 1000.0f);
        values.push_back(curveAt(t.m_pSpeedCurve, p, t.GetCount()));
        values.push_back(t.GetAmplitudeDb(node));
        values.push_back(timeOverPath);
        // The limit is one less than for the speed curve, so a section's last point gets 0: with
        // 100 points, index 99.
        values.push_back(curveAt(t.m_pPsdCurve, p, t.GetCount() - 1));
    }

    std::span<CSamList* const, kSectionCount> m_sections;
    const PileHeaderRecord& m_header;
    CAlgorithm& m_algorithm;
    std::vector<int> m_present;  // positions j of present straight sections
    int m_mostPoints = 0;        // P
    std::vector<SectionStatistics> m_statistics;  // one per present straight section
};

}  // namespace

// Returns false, with nothing written, for unusable arguments or an unusable layout. The sections
// get their new statistics after the write, so an exception from it leaves them without.
bool CCrsHlFile::SaveCtAnalysisFile(CSamList* const* sections, const PileHeaderRecord& header,
                                    const std::string& path, int count, CAlgorithm* algorithm) {
    // The count is checked before the null scan, which reads kSectionCount pointers.
    if (path.empty() || !algorithm || !sections || count != kSectionCount) return false;
    if (std::any_of(sections, sections + kSectionCount, [](const CSamList* s) { return !s; }))
        return false;
    if (!layoutUsable(header)) return false;
    CtAnalysisWriter writer(sections, header, *algorithm);
    const std::string bytes = writer.build();
    const std::string failText = std::string(msg::kCtpCannotWrite) + path;
    const PendingWrite write{path, bytes, failText};
    writeFilesAtomically(std::span(&write, 1));
    writer.commit();
    return true;
}
