// The variants of the six operations that the ten standards share: the
// per-section and whole-pile velocity evaluations, the amplitude critical
// values, the maximum and the four-class grading.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "analysis/algorithm.h"
#include "analysis/lambda_tables.h"
#include "analysis/pile_participation.h"
#include "analysis/standard_iterations.h"
#include "model/sam_list.h"

namespace {

// Exact comparison works because the iterations return these very constants, not computed values.
bool failed(float result) { return result == kNoData || result == kNoConvergence; }

// Slot 3's outputs: zero unless an evaluation succeeded.
void writeStats(const PassStats& pass, float* mean, float* stdDev, float* cv) {
    // Each output may be null independently. A zero mean gives cv 0 instead of a division by zero,
    // which also lets an empty PassStats clear all three.
    if (mean) *mean = pass.mean;
    if (stdDev) *stdDev = pass.stdDev;
    if (cv) *cv = pass.mean != 0.0f ? pass.stdDev / pass.mean : 0.0f;
}

bool validSection(int index) { return index >= 0 && index < kSectionCount; }

// The velocities of a section's analysed range, never past its curve.
std::span<const float> rangeSpeeds(const CSamList& section) {
    // The count is cut to what the curve holds: first 10, last 19 and a curve of 15 values give 5.
    // A first point beyond the curve makes available negative and yields an empty span. The span
    // points into the section's own curve, so it is valid only while that curve is not resized.
    const int first = section.m_nFirstPoint;
    if (first < 0 || section.m_nLastPoint < first) return {};
    const int available = static_cast<int>(section.m_pSpeedCurve.size()) - first;
    const int count = std::min(section.m_nLastPoint - first + 1, available);
    if (count < 1) return {};
    return {section.m_pSpeedCurve.data() + first, static_cast<std::size_t>(count)};
}

// Everything a whole-pile run reads from one section.
struct SectionInput {
    const CSamList* section = nullptr;
    bool held = false;                // present and held in use (HeldInUse)
    bool takenWithoutValues = false;  // taken though its iteration gives none
    int first = -1;
    int last = -1;
    int points = 0;
    std::vector<float> speeds;  // the analysed range's velocities
    std::vector<bool> waves;    // every point's wave flag

    // Sizes are compared before memcmp so that one byte count fits both buffers. Bitwise
    // comparison treats 0.0 and -0.0 as different, which costs no more than a repeated run.
    bool operator==(const SectionInput& other) const {
        // Velocities bit for bit, so that nothing that could change a result
        // passes for equal.
        return section == other.section && held == other.held &&
               takenWithoutValues == other.takenWithoutValues && first == other.first &&
               last == other.last && points == other.points && waves == other.waves &&
               speeds.size() == other.speeds.size() &&
               (speeds.empty() || std::memcmp(speeds.data(), other.speeds.data(),
                                              speeds.size() * sizeof(float)) == 0);
    }
};

// The key under which a run is remembered. Whatever can change a run's outcome has to be a field
// here and be filled in describePile; otherwise a stale run would be found equal and reused.
struct WholePileInputs {
    LambdaKind table{};
    TwoSidedRule rule{};
    int step = 0;
    bool useLower = false;
    float lower = 0.0f;
    bool useUpper = false;
    float upper = 0.0f;
    std::array<SectionInput, kSectionCount> sections;

    bool operator==(const WholePileInputs&) const = default;
};

// Takes a snapshot by value, because a section can be changed in place while its pointer stays the
// same. Sections that are absent or not held in use keep the default fields, as the run skips them
// too.
WholePileInputs describePile(const CSamList* const* sections, int step, LambdaKind table,
                             TwoSidedRule rule, bool useLower, float lower, bool useUpper,
                             float upper) {
    // Positional initialisation: the order must follow the field declarations of WholePileInputs.
    WholePileInputs inputs{table, rule, step, useLower, lower, useUpper, upper, {}};
    for (int i = 0; i < kSectionCount; ++i) {
        const CSamList* section = sections[i];
        SectionInput& in = inputs.sections[i];
        in.section = section;
        if (!section || !HeldInUse(*section)) continue;
        in.held = true;
        in.takenWithoutValues = TakesPartInPile(*section, false);
        in.first = section->m_nFirstPoint;
        in.last = section->m_nLastPoint;
        in.points = section->GetCount();
        const std::span<const float> speeds = rangeSpeeds(*section);
        in.speeds.assign(speeds.begin(), speeds.end());
        in.waves.resize(static_cast<std::size_t>(in.points));
        for (int p = 0; p < in.points; ++p) {
            const CSamNode* node = section->m_nodes[p].get();
            in.waves[p] = node && node->HasWave();
        }
    }
    return inputs;
}

// One whole-pile run: its inputs and everything it produced.
struct WholePileRun {
    WholePileInputs inputs;
    std::array<PoolPart, kSectionCount> parts{};
    std::array<TwoSidedResult, kSectionCount> results;
    std::array<std::vector<bool>, kSectionCount> flags;  // kept flags per section
    int lastJudged = -1;
    float result = 0.0f;
};

}  // namespace

// The last two runs, most recent first: the document asks in turn for the
// values of its working sections and of their analysis copies.
struct CAlgorithm::WholePileMemo {
    std::array<std::unique_ptr<const WholePileRun>, 2> runs;

    // A hit in the second slot is swapped to the front, so that keep always evicts the run used
    // least recently. Two alternating inputs A and B therefore both stay remembered; a third one
    // replaces the older.
    const WholePileRun* find(const WholePileInputs& inputs) {
        if (runs[1] && runs[1]->inputs == inputs) std::swap(runs[0], runs[1]);
        return runs[0] && runs[0]->inputs == inputs ? runs[0].get() : nullptr;
    }
    // The front run must move to the second slot first, which destroys the run held there. The
    // returned pointer stays owned by the memo.
    const WholePileRun* keep(std::unique_ptr<const WholePileRun> run) {
        runs[1] = std::move(runs[0]);
        runs[0] = std::move(run);
        return runs[0].get();
    }
};

// The outputs are zeroed before any check, so every failure path leaves zeros behind.
float CAlgorithm::SectionLambdaSpeed(const float* values, int count,
                                     const CSamList* const* sections, int current, int step,
                                     LambdaKind table, float* mean, float* stdDev, float* cv) {
    writeStats({}, mean, stdDev, cv);
    if (!values || !sections || count < 1 || !validSection(current)) return kNoData;
    // The kept values go to the iteration as they come; unlike in SelectedLambdaCritical nothing
    // sorts them here, so this relies on KeptSpeeds delivering them largest first.
    const std::vector<float> kept = KeptSpeeds(values, count, sections[current], step);
    if (kept.empty()) return kNoData;
    PassStats pass;
    const float result = IterateOneSided(kept, BuildLambdaTable(table), &pass);
    if (!failed(result)) writeStats(pass, mean, stdDev, cv);
    return result;
}

// Same path as SectionLambdaSpeed, but the mean and deviation handed out are the ones rounded to
// three decimals, and cv is the quotient of those rounded values.
float CAlgorithm::SectionTwoSigmaSpeed(const float* values, int count,
                                       const CSamList* const* sections, int current, int step,
                                       bool tolerance, float* mean, float* stdDev, float* cv) {
    writeStats({}, mean, stdDev, cv);
    if (!values || !sections || count < 1 || !validSection(current)) return kNoData;
    const std::vector<float> kept = KeptSpeeds(values, count, sections[current], step);
    if (kept.empty()) return kNoData;
    PassStats pass;
    const float result = IterateMeanMinusTwoSigma(kept, tolerance, &pass);
    if (!failed(result)) writeStats(pass, mean, stdDev, cv);
    return result;
}

// Works in two stages: find or compute the run for these inputs, then copy its results into the
// object. The values and count arguments only serve as a guard; the velocities come from the
// sections. The current index is not part of the key, since it merely selects whose statistics are
// written, so asking for another section of the same pile reuses the run.
float CAlgorithm::WholePileSpeed(const float* values, int count, const CSamList* const* sections,
                                 int current, int step, LambdaKind table, TwoSidedRule rule,
                                 bool storeArrays, float* mean, float* stdDev, float* cv) {
    writeStats({}, mean, stdDev, cv);
    if (!values || !sections || count < 1) {
        // No run: nothing of an earlier one may pass for this pile's.
        std::fill(std::begin(m_nPoolPart), std::end(m_nPoolPart), PoolPart::None);
        return kNoData;
    }
    // The velocity limits are members rather than arguments, so they are copied into the key;
    // changing one forces a new run.
    WholePileInputs inputs = describePile(sections, step, table, rule, m_bUseSpeedLower,
                                          m_fSpeedLower, m_bUseSpeedUpper, m_fSpeedUpper);
    if (!m_wholePileMemo) m_wholePileMemo = std::make_shared<WholePileMemo>();
    const WholePileRun* run = m_wholePileMemo->find(inputs);
    if (!run) {
        auto fresh = std::make_unique<WholePileRun>();
        // inputs is moved from here on, so the loop below reads fresh->inputs.
        fresh->inputs = std::move(inputs);
        const std::span<const LambdaEntry> lambdas = BuildLambdaTable(table);
        float sum = 0.0f;
        int judged = 0;
        bool anyFailed = false;
        for (int i = 0; i < kSectionCount; ++i) {
            const CSamList* section = sections[i];
            const SectionInput& in = fresh->inputs.sections[i];
            if (!in.held) continue;
            // A section with nothing usable answers -998 with all three
            // limits 0 and sets nothing aside for its amplitude.
            TwoSidedResult& result = fresh->results[i];
            result.code = static_cast<int>(kNoData);
            const std::span<const float> speeds = rangeSpeeds(*section);
            if (!speeds.empty()) {
                const std::vector<float> kept =
                    KeptSpeeds(speeds.data(), static_cast<int>(speeds.size()), section, step);
                // The flags have to be copied before the next section's KeptSpeeds call replaces
                // m_vSelected.
                fresh->flags[i] = m_vSelected;
                if (!kept.empty()) result = IterateTwoSided(kept, lambdas, rule);
            }
            fresh->lastJudged = i;
            // Without values of its own a section lends the pile none: it
            // takes part only where printed, and then leaves it no value.
            const bool own = result.code >= 0;
            // Codes 1 and 0 both count as a value of the section's own; -998 and -999 do not.
            if (!own && !in.takenWithoutValues) continue;
            fresh->parts[i] = own ? PoolPart::Taken : PoolPart::Failed;
            anyFailed = anyFailed || !own;
            sum += result.vc;
            ++judged;
        }
        // One failed participant voids the whole average: 4.0 and 4.2 give 4.1, but with a failed
        // third section the result is 0. The limit a failed section added to the sum is thus never
        // used.
        fresh->result = judged == 0 || anyFailed ? 0.0f : sum / static_cast<float>(judged);
        run = m_wholePileMemo->keep(std::move(fresh));
    }

    const WholePileRun& done = *run;
    // From here on a remembered run and a fresh one are treated alike, so the members end up the
    // same whether or not anything was computed. Old flags are cleared first because only held
    // sections record new ones.
    ClearSectionFlags();
    for (int i = 0; i < kSectionCount; ++i) {
        // Set before the held check, so that a section no longer in use loses the part it had in
        // an earlier run.
        m_nPoolPart[i] = done.parts[i];
        if (!done.inputs.sections[i].held) continue;
        const TwoSidedResult& result = done.results[i];
        RecordSectionFlags(sections[i], done.flags[i]);
        if (storeArrays) {
            m_fV01[i] = result.v01;
            m_fV02[i] = result.v02;
            m_fVcj[i] = result.vc;
        }
        // current is not range-checked in this method; an index outside the sections matches no i
        // and leaves the statistics zero.
        if (i == current && result.code >= 0) writeStats(result.stats, mean, stdDev, cv);
    }
    // Leaves the flags of the last held section, on a remembered run as well, where KeptSpeeds was
    // not called.
    if (done.lastJudged >= 0) m_vSelected = done.flags[done.lastJudged];
    return done.result;
}

float CAlgorithm::AmpMeanMinus6(const float* values, int count, const CSamList* section, int step,
                                bool zeroBelowTwo) const {
    if (!values || !section || count < 1) return kNoData;
    const std::vector<float> selected = SelectedValues(values, count, section, step);
    // Tested before the empty check, so with zeroBelowTwo an empty selection gives 0 and not -998.
    // Without it, a single value is enough: 104 alone gives 98.
    if (zeroBelowTwo && selected.size() < 2) return 0.0f;
    if (selected.empty()) return kNoData;
    float sum = 0.0f;
    for (float x : selected) sum += x;
    return sum / static_cast<float>(selected.size()) - 6.0f;
}

float CAlgorithm::SelectedLambdaCritical(const float* values, int count, const CSamList* section,
                                         int step, LambdaKind table) const {
    if (!values || !section || count < 1) return kNoData;
    std::vector<float> selected = SelectedValues(values, count, section, step);
    if (selected.empty()) return kNoData;
    // IterateOneSided needs descending order, which SelectedValues is not relied on to provide.
    // The bounds are inclusive indices, so the empty case must have returned already.
    SortDescending(selected.data(), 0, static_cast<int>(selected.size()) - 1);
    return IterateOneSided(selected, BuildLambdaTable(table), nullptr);
}

float CAlgorithm::SelectedMax(const float* values, int count, const CSamList* section,
                              int step) const {
    if (!values || !section || count < 1) return kNoData;
    const std::vector<float> selected = SelectedValues(values, count, section, step);
    // max_element on an empty selection would return the end iterator, which must not be
    // dereferenced.
    if (selected.empty()) return kNoData;
    return *std::max_element(selected.begin(), selected.end());
}

void CAlgorithm::GradeFourClasses(float vc, float ac, int* classes, const CSamList* section,
                                  int n) {
    if (!section || !classes || n < 1) return;
    const int first = section->m_nFirstPoint;
    const int last = section->m_nLastPoint;
    // A last point of -1 means the range is unset; its size 0 can never equal n, which is at least
    // 1 here. On this and the other early returns classes is left untouched, so the caller keeps
    // whatever it held.
    const int rangeSize = last == -1 ? 0 : last - first + 1;
    if (n != rangeSize || first < 0) return;
    // The curves must cover the range; a section without them is left ungraded.
    const std::size_t end = static_cast<std::size_t>(first + n);
    if (section->m_pSpeedCurve.size() < end || section->m_pAmpCurve.size() < end) return;
    for (int i = 0; i < n; ++i) {
        // A point without velocity, or a section without a critical value,
        // has no class.
        if (!(vc > 0.0f) || !section->HasVelocity(section->GetNode(first + i))) {
            classes[i] = 0;
            continue;
        }
        const float v = section->m_pSpeedCurve[first + i];
        const float a = section->m_pAmpCurve[first + i];
        // The thresholds are strict, so a value equal to one falls into the worse class. With vc
        // 4.0 the velocity steps lie at 4.0, 3.7 and 3.4, so 3.6 is class 3; with ac 100 the
        // amplitude steps lie at 100, 96 and 92, so 97 is class 2.
        const int speedClass = v > vc ? 1 : v > 0.925f * vc ? 2 : v > 0.85f * vc ? 3 : 4;
        const int ampClass = a > ac ? 1 : a > ac - 4.0f ? 2 : a > ac - 8.0f ? 3 : 4;
        // The worse of the two classes decides, here 3.
        classes[i] = std::max(speedClass, ampClass);
    }
}
