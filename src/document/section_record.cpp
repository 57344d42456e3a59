/*
 * Turns a working section into a compact undo record and back. Make first asks the previous record
 * whether it already holds the section. If not, it shares that record's full copy where canShare
 * allows and stores the differences, or else starts a new full copy. Point values pass through one
 * table of 32-bit fields, so Make, Holds and Restore cover the same set. Everything the table and
 * PackedValues handle is compared and stored as bits, so restoring changes no float. Restore lays
 * the stored differences over a fresh copy of the full one.
 */
#include "document/section_record.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <type_traits>

namespace {

// A copy that restores the section as it was. The section's copy
// constructor rebuilds every point from its working wave and drops what a
// point was built with (third-pick reference, stored main frequency and
// PSD, read delay, sample count, second wave copy); undo must not lose them.
std::unique_ptr<CSamList> ExactCopy(const CSamList& source) {
    auto copy = std::make_unique<CSamList>();
    // Assigning through the base reference copies just the section's own values; the curves and
    // points have to follow one by one.
    static_cast<CSamListFields&>(*copy) = source;
    copy->m_pAmpCurve = source.m_pAmpCurve;
    copy->m_pTimeCurve = source.m_pTimeCurve;
    copy->m_pSpeedCurve = source.m_pSpeedCurve;
    copy->m_pFreqCurve = source.m_pFreqCurve;
    copy->m_pDepthCurve = source.m_pDepthCurve;
    copy->m_pPsdCurve = source.m_pPsdCurve;
    copy->m_pClassCurve = source.m_pClassCurve;
    copy->m_pDelayCurve = source.m_pDelayCurve;
    copy->m_nodes.reserve(source.m_nodes.size());
    for (const auto& from : source.m_nodes) {
        auto node = std::make_unique<CSamNode>();
        *node = *from;  // every value
        // SameWaves compares these three. If a copy's waves compared unequal to the source's,
        // Holds and canShare would answer false for an unchanged section.
        node->m_pWave = from->m_pWave;
        node->m_pWaveCopy = from->m_pWaveCopy;
        node->m_pWaveOrig = from->m_pWaveOrig;
        copy->m_nodes.push_back(std::move(node));
    }
    return copy;
}

// A point's value of one field as 32 bits (a float's bits, a flag 0 or 1).
struct PointField {
    std::uint32_t (*get)(const CSamNode&);
    void (*set)(CSamNode&, std::uint32_t);
    bool isFloat;
};

// Builds the table row for member M. M is a template argument, so the two lambdas capture nothing
// and convert to plain function pointers, which lets the table be constexpr.
template <auto M>
constexpr PointField pointField() {
    using V = std::remove_cvref_t<decltype(std::declval<CSamNode&>().*M)>;
    // Other types are refused because get and set carry exactly 32 bits: a wider member would lose
    // bits on the way through.
    static_assert(std::is_same_v<V, float> || std::is_same_v<V, std::int32_t> ||
                  std::is_same_v<V, bool>);
    return {[](const CSamNode& node) -> std::uint32_t {
                if constexpr (std::is_same_v<V, float>)
                    return std::bit_cast<std::uint32_t>(node.*M);
                // A negative number survives the round trip: -1 becomes 0xFFFFFFFF here, and set
                // casts that back to -1.
                return static_cast<std::uint32_t>(node.*M);
            },
            [](CSamNode& node, std::uint32_t value) {
                if constexpr (std::is_same_v<V, float>) {
                    node.*M = std::bit_cast<float>(value);
                } else if constexpr (std::is_same_v<V, bool>) {
                    node.*M = value != 0;
                } else {
                    node.*M = static_cast<V>(value);
                }
            },
            std::is_same_v<V, float>};
}

// Every value of a point besides its three waves.
constexpr std::array kPointFields = {
    pointField<&CSamNode::m_nCount>(),       pointField<&CSamNode::m_fSourDepth>(),
    pointField<&CSamNode::m_fDestDepth>(),   pointField<&CSamNode::m_fGain>(),
    pointField<&CSamNode::m_nArrival>(),     pointField<&CSamNode::m_nPick2>(),
    pointField<&CSamNode::m_nPick3>(),       pointField<&CSamNode::m_nPeak>(),
    pointField<&CSamNode::m_bAmpFromWave>(), pointField<&CSamNode::m_fReadFreq>(),
    pointField<&CSamNode::m_fReadPsd>(),     pointField<&CSamNode::m_nSpectrumIdx>(),
    pointField<&CSamNode::m_nReadArrival>(), pointField<&CSamNode::m_nReadPick2>(),
    pointField<&CSamNode::m_nReadPeak>(),    pointField<&CSamNode::m_nReadPick3>(),
    pointField<&CSamNode::m_fDistance>(),    pointField<&CSamNode::m_fAmplitude>(),
    pointField<&CSamNode::m_fDelay>(),       pointField<&CSamNode::m_fReadDelay>(),
};
// The point's layout: its sample count (padded), three waves and the other
// 19 four-byte values. A value added to the point must join the table above,
// or undo would lose it.
static_assert(sizeof(CSamNode) == 8 + 3 * sizeof(WaveBuffer) + 19 * 4 + 4,
              "every value of a point belongs in kPointFields");

bool SameWaves(const CSamNode& a, const CSamNode& b) {
    return a.m_pWave == b.m_pWave && a.m_pWaveCopy == b.m_pWaveCopy &&
           a.m_pWaveOrig == b.m_pWaveOrig;
}

// The curves a restored section in use with points gets rebuilt.
bool CurvesRebuilt(const CSamList& section) { return section.m_bShown && section.GetCount() >= 1; }

// The class curve is left out because Holds compares it for every section, bit by bit and against
// the record's own classes where it has them.
bool SameCurvesButClasses(const CSamList& a, const CSamList& b) {
    return a.m_pAmpCurve == b.m_pAmpCurve && a.m_pTimeCurve == b.m_pTimeCurve &&
           a.m_pSpeedCurve == b.m_pSpeedCurve && a.m_pFreqCurve == b.m_pFreqCurve &&
           a.m_pDepthCurve == b.m_pDepthCurve && a.m_pPsdCurve == b.m_pPsdCurve &&
           a.m_pDelayCurve == b.m_pDelayCurve;
}

std::vector<std::uint32_t> BitsOf(const std::vector<float>& curve) {
    std::vector<std::uint32_t> bits(curve.size());
    std::transform(curve.begin(), curve.end(), bits.begin(),
                   [](float value) { return std::bit_cast<std::uint32_t>(value); });
    return bits;
}

// Comparing bits instead of floats keeps 0 and -0 apart and lets a NaN equal itself. With float
// equality a curve containing a NaN would never match its own record.
bool SameBits(const std::vector<float>& curve, const std::vector<std::uint32_t>& bits) {
    // memcmp may not be handed the null data of an empty vector.
    return curve.size() == bits.size() &&
           (bits.empty() ||
            std::memcmp(curve.data(), bits.data(), bits.size() * sizeof(float)) == 0);
}

// A float whose bits a whole number gives back: not -0, NaN or a fraction.
bool IsWholeFloat(std::uint32_t bits) {
    const float value = std::bit_cast<float>(bits);
    // The range is tested first because casting a float outside it to a 32-bit integer is
    // undefined. The negated form also turns away NaN, for which both comparisons are false.
    if (!(value >= -2147483648.0f && value < 2147483648.0f)) return false;
    // The trip through an integer must give the same bits: 2.5 comes back as 2 and -0 as +0, so
    // both are refused, while 300 comes back unchanged.
    return std::bit_cast<std::uint32_t>(static_cast<float>(static_cast<std::int32_t>(value))) ==
           bits;
}

template <class T>
bool Fits(std::int32_t low, std::int32_t high) {
    return low >= std::numeric_limits<T>::min() && high <= std::numeric_limits<T>::max();
}

}  // namespace

PackedValues::PackedValues(const std::vector<std::uint32_t>& values, bool floats) {
    std::vector<std::int32_t> whole(values.size());
    // One value that is not whole makes the entire column keep raw float bits, since the flag
    // holds for all of them. It has to be set before the transform below, which reads it.
    m_wholeFloats = floats && std::all_of(values.begin(), values.end(), IsWholeFloat);
    std::transform(values.begin(), values.end(), whole.begin(), [this](std::uint32_t bits) {
        return m_wholeFloats ? static_cast<std::int32_t>(std::bit_cast<float>(bits))
                             : static_cast<std::int32_t>(bits);
    });
    const auto [low, high] = std::minmax_element(whole.begin(), whole.end());
    // For an empty column minmax_element returns the end iterator, which must not be dereferenced.
    // Zero stands in and gives width 1, so size() divides by 1 and answers 0.
    const std::int32_t lowest = whole.empty() ? 0 : *low;
    const std::int32_t highest = whole.empty() ? 0 : *high;
    // The extremes set one width for the whole column: 0 to 127 takes 1 byte per value, a highest
    // value of 300 takes 2, and 40000 takes 4. Whole floats gain most, as 300.0f kept as bits
    // would need all 4 bytes.
    m_width = Fits<std::int8_t>(lowest, highest) ? 1 : Fits<std::int16_t>(lowest, highest) ? 2 : 4;
    m_bytes.resize(whole.size() * static_cast<std::size_t>(m_width));
    std::byte* to = m_bytes.data();
    for (std::int32_t value : whole) {
        if (m_width == 1) {
            const auto narrow = static_cast<std::int8_t>(value);
            std::memcpy(to, &narrow, 1);
        } else if (m_width == 2) {
            const auto narrow = static_cast<std::int16_t>(value);
            std::memcpy(to, &narrow, 2);
        } else {
            std::memcpy(to, &value, 4);
        }
        to += m_width;
    }
}

// Reading into a signed type of the stored width restores the sign when it is widened to 32 bits.
// The index is not checked, so i must be below size().
std::uint32_t PackedValues::operator[](std::size_t i) const {
    const std::byte* from = m_bytes.data() + i * static_cast<std::size_t>(m_width);
    std::int32_t value = 0;
    if (m_width == 1) {
        std::int8_t narrow = 0;
        std::memcpy(&narrow, from, 1);
        value = narrow;
    } else if (m_width == 2) {
        std::int16_t narrow = 0;
        std::memcpy(&narrow, from, 2);
        value = narrow;
    } else {
        std::memcpy(&value, from, 4);
    }
    return m_wholeFloats ? std::bit_cast<std::uint32_t>(static_cast<float>(value))
                         : static_cast<std::uint32_t>(value);
}

std::shared_ptr<const SectionRecord> SectionRecord::Make(
    const CSamList& section, const std::shared_ptr<const SectionRecord>& previous) {
    // An unchanged section gets the very same record back, so consecutive undo entries can point
    // to one object.
    if (previous && previous->Holds(section)) return previous;
    std::shared_ptr<SectionRecord> record(new SectionRecord());
    record->m_fields = section;
    // A record with a full copy of its own leaves m_classes and m_columns empty, which Holds and
    // Restore read as "same as the full copy".
    if (!previous || !previous->canShare(section)) {
        record->m_full = ExactCopy(section);
        return record;
    }
    // Differences are always taken against the full copy, not against the previous record.
    // Restoring therefore never walks a chain of records, and the shared pointer keeps the copy
    // alive after the record that made it is gone.
    record->m_full = previous->m_full;
    const CSamList& full = *record->m_full;
    // A class curve that has become empty is still stored, as a PackedValues of size 0; an unset
    // m_classes means unchanged, not empty.
    if (!SameBits(section.m_pClassCurve, BitsOf(full.m_pClassCurve)))
        record->m_classes.emplace(BitsOf(section.m_pClassCurve), true);
    const std::size_t count = section.m_nodes.size();
    // A pick sets a pick and its reference alike: equal columns are kept once.
    std::vector<std::vector<std::uint32_t>> kept;
    for (std::size_t f = 0; f < kPointFields.size(); ++f) {
        const PointField& field = kPointFields[f];
        std::size_t i = 0;
        while (i < count && field.get(*section.m_nodes[i]) == field.get(*full.m_nodes[i])) ++i;
        // A column is kept whole as soon as one point differs. If m_nArrival goes from 100, 200,
        // 300 to 100, 250, 300, all three new values are stored, in 2 bytes each, so readers can
        // index the column by point.
        if (i == count) continue;
        std::vector<std::uint32_t> values(count);
        for (std::size_t k = 0; k < count; ++k) values[k] = field.get(*section.m_nodes[k]);
        const auto same = std::find(kept.begin(), kept.end(), values);
        record->m_columns.push_back(
            {f, same != kept.end()
                    ? record->m_columns[static_cast<std::size_t>(same - kept.begin())].values
                    : std::make_shared<const PackedValues>(values, field.isFloat)});
        // Pushed for shared columns too, so that kept and m_columns stay parallel and a position
        // found in one is valid in the other.
        kept.push_back(std::move(values));
    }
    return record;
}

// Sharing is refused where Restore could not give the section back: the record stores no waves and
// no curves but the classes, and its columns match points by position.
bool SectionRecord::canShare(const CSamList& section) const {
    const CSamList& full = *m_full;
    if (!CurvesRebuilt(section) || section.GetCount() != full.GetCount()) return false;
    for (std::size_t i = 0; i < section.m_nodes.size(); ++i)
        if (!SameWaves(*section.m_nodes[i], *full.m_nodes[i])) return false;
    return true;
}

std::vector<std::uint32_t> SectionRecord::classBits() const {
    if (!m_classes) return BitsOf(m_full->m_pClassCurve);
    std::vector<std::uint32_t> bits(m_classes->size());
    for (std::size_t i = 0; i < bits.size(); ++i) bits[i] = (*m_classes)[i];
    return bits;
}

bool SectionRecord::Holds(const CSamList& section) const {
    const CSamList& full = *m_full;
    // The counts are compared before the loop below, which uses the section's point positions to
    // index the full copy.
    if (!(static_cast<const CSamListFields&>(section) == m_fields) ||
        section.GetCount() != full.GetCount() || !SameBits(section.m_pClassCurve, classBits()))
        return false;
    // canShare refuses a section whose curves are not rebuilt, so its record has its own full
    // copy, and the curves there are the recorded ones.
    if (!CurvesRebuilt(section) && !SameCurvesButClasses(section, full)) return false;
    // Lookup by field: a null entry means the record has no column for that field, and the full
    // copy's value counts.
    std::array<const PackedValues*, kPointFields.size()> recorded{};
    for (const Column& column : m_columns) recorded[column.field] = column.values.get();
    for (std::size_t i = 0; i < section.m_nodes.size(); ++i) {
        const CSamNode& node = *section.m_nodes[i];
        const CSamNode& kept = *full.m_nodes[i];
        if (!SameWaves(node, kept)) return false;
        for (std::size_t f = 0; f < kPointFields.size(); ++f) {
            const std::uint32_t value = recorded[f] ? (*recorded[f])[i] : kPointFields[f].get(kept);
            if (kPointFields[f].get(node) != value) return false;
        }
    }
    return true;
}

std::unique_ptr<CSamList> SectionRecord::Restore() const {
    // Works on a new copy because other records may share m_full, which must stay as it is.
    auto section = ExactCopy(*m_full);
    // The copy brings the values of the time the full copy was made; the ones recorded for this
    // state replace them.
    static_cast<CSamListFields&>(*section) = m_fields;
    if (m_classes) {
        section->m_pClassCurve.resize(m_classes->size());
        for (std::size_t i = 0; i < m_classes->size(); ++i)
            section->m_pClassCurve[i] = std::bit_cast<float>((*m_classes)[i]);
    }
    // Fields without a column already have their recorded value from the full copy. Each column
    // has one value per point, since canShare required equal counts.
    for (const Column& column : m_columns)
        for (std::size_t i = 0; i < section->m_nodes.size(); ++i)
            kPointFields[column.field].set(*section->m_nodes[i], (*column.values)[i]);
    return section;
}
