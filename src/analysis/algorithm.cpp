// CAlgorithm's judgement-standard half: the base variants of the six
// operations, the reduction of a section's values to the points that count,
// the valid-velocity filter with its kept flags, and plain statistics.
#include "analysis/algorithm.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

#include "model/sam_list.h"
#include "platform/messages.h"

namespace {

bool hasVelocity(const CSamList& section, int index) {
    return section.HasVelocity(section.GetNode(index));
}

// A copy of values[0..count-1] reduced by Samlistpro; empty for null input.
std::vector<float> reducedCopy(const float* values, int count, const CSamList* section, int step) {
    // Rejecting these inputs first matters because Samlistpro would leave the count unchanged for
    // them, and the copy would then pass for a reduced array.
    if (!values || !section || count < 1) return {};
    std::vector<float> copy(values, values + count);
    int kept = count;
    // Samlistpro compacts in place and returns the new length through `kept`, so it works on the
    // copy and the caller's array stays as it was. The resize then cuts off the stale tail.
    CAlgorithm::Samlistpro(kept, copy.data(), section, step);
    copy.resize(static_cast<std::size_t>(kept));
    return copy;
}

// Mean with a double-precision sum, stored as float.
float meanOf(const float* values, int n) {
    // Needs n >= 1, because the sum is divided by n; the callers here check for an empty array
    // first.
    double sum = 0.0;
    for (int i = 0; i < n; ++i) sum += values[i];
    return static_cast<float>(sum / n);
}

// Sample standard deviation around the float mean, terms summed in float.
float stdDevOf(const float* values, int n) {
    // One value has no spread, and n - 1 would be a zero divisor. For 4.0, 4.2 and 4.4 the mean is
    // 4.2, the squares add up to 0.08, and the root of 0.08 / 2 gives 0.2.
    if (n < 2) return 0.0f;
    const float mean = meanOf(values, n);
    float squares = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float d = values[i] - mean;
        squares += d * d;
    }
    return std::sqrt(squares / static_cast<float>(n - 1));
}

// Needs n >= 1, since values[0] is the starting best. A NaN in first place is returned, while a
// later NaN loses its comparison and is passed over.
float maxOf(const float* values, int n) {
    float best = values[0];
    for (int i = 1; i < n; ++i) {
        if (values[i] > best) best = values[i];
    }
    return best;
}

float minOf(const float* values, int n) {
    float best = values[0];
    for (int i = 1; i < n; ++i) {
        if (values[i] < best) best = values[i];
    }
    return best;
}

// The statistics of the kept values answer 0 for every failure, an
// allocation failure included.
template <typename Statistic>
float keptStatistic(const float* values, int count, const CSamList* section, int step,
                    Statistic statistic) {
    std::vector<float> kept;
    // Only the copy is inside the try block, so an exception from the statistic itself would still
    // reach the caller.
    try {
        kept = reducedCopy(values, count, section, step);
    } catch (const std::bad_alloc&) {
        return 0.0f;
    }
    if (kept.empty()) return 0.0f;
    return statistic(kept.data(), static_cast<int>(kept.size()));
}

}  // namespace

float CAlgorithm::CalcAmpCritical(const float*, int, const CSamList*, int) { return 0.0f; }

float CAlgorithm::CalcMaxValue(const float* values, int count, const CSamList* section, int step) {
    // An allocation failure passes through here as std::bad_alloc, unlike in MaxSelected, which
    // translates it, and in the other kept statistics, which answer 0.
    const std::vector<float> reduced = reducedCopy(values, count, section, step);
    return reduced.empty() ? 0.0f : maxOf(reduced.data(), static_cast<int>(reduced.size()));
}

float CAlgorithm::CalcStatCritical(const float*, int, const CSamList*, int) { return 0.0f; }

float CAlgorithm::CalcSpeedCriticalEx(const float*, int, const CSamList* const*, int, float& mean,
                                      float& stdDev, float& cv, int) {
    // The outputs are set even though nothing is evaluated, so a caller that reads them after the
    // base variant finds zeros.
    mean = stdDev = cv = 0.0f;
    return 0.0f;
}

float CAlgorithm::CalcSpeedCritical(const float*, int, const CSamList* const*, int, int) {
    return 0.0f;
}

void CAlgorithm::GradePoints(float, float, int*, const CSamList*, int, int) {}

void CAlgorithm::Samlistpro(int& count, float* values, const CSamList* section, int step) {
    if (!values || !section || count < 1) return;
    const int range = section->m_nLastPoint - section->m_nFirstPoint;
    // The loop is bounded by both the range and the array: points 2 to 11 give range 9, but with
    // count 8 the last offset read is 7.
    const int lastK = std::min(range, count - 1);
    int kept = 0;
    int lastSampled = -1;
    // A point without a velocity (no wave, no picked arrival or no distance)
    // was not measured: none of its values counts, whether every point or
    // every (step+1)-th one is taken.
    const int stride = step <= 0 ? 1 : step + 1;
    for (int k = 0; k <= lastK; k += stride) {
        // `kept` never runs ahead of k, so writing in place cannot overwrite a value that is still
        // to be read.
        if (hasVelocity(*section, section->m_nFirstPoint + k)) values[kept++] = values[k];
        // Recorded even for a point without velocity, because the end test below asks which offset
        // was visited, not which was kept.
        lastSampled = k;
    }
    // The section's last point never enters the statistics when the analysed
    // range reaches it (with sampling: only when it was sampled).
    const int lastPoint = section->GetCount() - 1;
    // The last point must have a velocity itself; otherwise its value was already skipped and the
    // decrement would discard another point's value. With ten points, range 9 and step 2, offsets
    // 0, 3, 6 and 9 are visited and the value at 9 is dropped. With step 3 the visits end at 8, so
    // nothing is dropped.
    const bool rangeReachesEnd =
        section->m_nLastPoint == lastPoint && hasVelocity(*section, lastPoint);
    if (rangeReachesEnd && kept > 0 && (step <= 0 || lastSampled == range)) --kept;
    count = kept;
}

float CAlgorithm::MeanSelected(const float* values, int count, const CSamList* section, int step) {
    return keptStatistic(values, count, section, step, meanOf);
}

float CAlgorithm::StdDevSelected(const float* values, int count, const CSamList* section,
                                 int step) {
    return keptStatistic(values, count, section, step, stdDevOf);
}

float CAlgorithm::CvSelected(const float* values, int count, const CSamList* section, int step) {
    return keptStatistic(values, count, section, step, [](const float* kept, int n) {
        const float deviation = stdDevOf(kept, n);
        // Fewer than two values, or equal ones, have deviation 0 and answer 0 without dividing,
        // which also covers values that are all zero.
        return deviation > 0.0f ? deviation / meanOf(kept, n) : 0.0f;
    });
}

float CAlgorithm::MaxSelected(const float* values, int count, const CSamList* section, int step) {
    std::vector<float> kept;
    try {
        kept = reducedCopy(values, count, section, step);
    } catch (const std::bad_alloc&) {
        // Reported as an error instead of 0, so the caller can tell a failed allocation from a
        // section with nothing kept.
        throw std::runtime_error(std::string(msg::kAllocFailed));
    }
    return kept.empty() ? 0.0f : maxOf(kept.data(), static_cast<int>(kept.size()));
}

float CAlgorithm::MinSelected(const float* values, int count, const CSamList* section, int step) {
    return keptStatistic(values, count, section, step, minOf);
}

float CAlgorithm::MeanValue(const float* values, int count) {
    return values && count >= 1 ? meanOf(values, count) : 0.0f;
}

float CAlgorithm::StdDevValue(const float* values, int count) {
    return values && count >= 2 ? stdDevOf(values, count) : 0.0f;
}

float CAlgorithm::MaxValue(const float* values, int count) {
    return values && count >= 1 ? maxOf(values, count) : 0.0f;
}

float CAlgorithm::MinValue(const float* values, int count) {
    return values && count >= 1 ? minOf(values, count) : 0.0f;
}

// Both bounds are inclusive, so a caller with n values passes 0 and n - 1.
void CAlgorithm::SortDescending(float* values, int first, int last) {
    if (!values) return;
    // Recurses into the smaller part and loops on the larger, so the depth
    // stays logarithmic whatever the data.
    while (first < last) {
        // Adding half the distance to `first` avoids the overflow that first + last could reach.
        // The pivot is held by value because the swaps may move its element.
        const float pivot = values[first + (last - first) / 2];
        int i = first;
        int j = last;
        // The scans stop at values equal to the pivot, which keeps them inside the range.
        // Afterwards first..j holds nothing smaller than the pivot and i..last nothing larger. For
        // 3, 5, 4 the pivot is 5; one swap gives 5, 3, 4 with j = 0 and i = 1, and only the pair
        // 3, 4 is left to sort.
        while (i <= j) {
            while (values[i] > pivot) ++i;
            while (values[j] < pivot) --j;
            if (i <= j) std::swap(values[i++], values[j--]);
        }
        if (j - first < last - i) {
            SortDescending(values, first, j);
            first = i;
        } else {
            SortDescending(values, i, last);
            last = j;
        }
    }
}

const std::vector<bool>& CAlgorithm::KeptFlagsFor(const CSamList* section) const {
    // Static because a reference to it is returned and must outlive the call.
    static const std::vector<bool> kNoneSetAside;
    // Without whole-pile records the flags of the latest velocity evaluation apply, whichever
    // section they came from. That is why a section's velocity must be evaluated directly before
    // its amplitude.
    if (m_sectionFlags.empty()) return m_vSelected;
    for (const SectionFlags& record : m_sectionFlags) {
        if (record.section == section) return record.flags;
    }
    return kNoneSetAside;
}

std::vector<float> CAlgorithm::KeptSpeeds(const float* values, int count, const CSamList* section,
                                          int step) {
    if (!values || count < 1) return {};
    std::vector<float> copy(values, values + count);
    int reduced = count;
    Samlistpro(reduced, copy.data(), section, step);
    // Flags are indexed by position after the reduction, not by point number. SelectedValues
    // repeats the same reduction, so both calls need the same section and step for the flags to
    // line up.
    m_vSelected.assign(static_cast<std::size_t>(reduced), false);
    const SpeedLimits limits = Limits();
    int kept = 0;
    for (int k = 0; k < std::min(count, reduced); ++k) {
        const float x = copy[k];
        if (!limits.admits(x)) continue;
        copy[kept++] = x;
        m_vSelected[k] = true;
    }
    copy.resize(static_cast<std::size_t>(kept));
    // Sorting comes after the flags are set, so these stay in point order while the result does
    // not. Reduced values 4.1, 6.5 and 4.3 under an upper limit of 6.0 give the flags true, false,
    // true and the result 4.3, 4.1.
    if (kept > 0) SortDescending(copy.data(), 0, kept - 1);
    return copy;
}

std::vector<float> CAlgorithm::SelectedValues(const float* values, int count,
                                              const CSamList* section, int step) const {
    std::vector<float> reduced = reducedCopy(values, count, section, step);
    const std::vector<bool>& flags = KeptFlagsFor(section);
    if (flags.empty()) return reduced;
    const int n = static_cast<int>(reduced.size());
    // The flags may come from an evaluation that left a different number of values, so the
    // shortest length bounds the loop; values without a flag are dropped.
    const int limit = std::min({count, n, static_cast<int>(flags.size())});
    int kept = 0;
    for (int j = 0; j < limit; ++j) {
        if (flags[j]) reduced[kept++] = reduced[j];
    }
    reduced.resize(static_cast<std::size_t>(kept));
    return reduced;
}

// Once the records are gone, KeptFlagsFor falls back to m_vSelected.
void CAlgorithm::ClearSectionFlags() { m_sectionFlags.clear(); }

// Appends without looking for an existing record of the section, and KeptFlagsFor returns the
// first match, so old records must be cleared before a new run. The pointer serves as the lookup
// key.
void CAlgorithm::RecordSectionFlags(const CSamList* section, std::vector<bool> flags) {
    m_sectionFlags.push_back({section, std::move(flags)});
}
