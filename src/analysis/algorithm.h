#pragma once
// The judgement-standard interface and the stateless section operations
// that belong with it. Each block below is filled by the source files named
// beside it.
#include <cstdint>
#include <memory>
#include <vector>

#include "analysis/pile_participation.h"
#include "analysis/speed_limits.h"

class CSamList;
class CSamNode;
enum class LambdaKind;    // analysis/lambda_tables.h
enum class TwoSidedRule;  // analysis/standard_iterations.h

class CAlgorithm {
public:
    virtual ~CAlgorithm() = default;

    // --- Depth order (depth_order.cpp): static, no object state ---

    // Merges points less than 1 mm apart (the first keeps the wave of the
    // last), orders the rest deepest first and resets the analysed range.
    // samples: wave length of the pile header. Null section: nothing.
    static void SortSamNodesByDepth(CSamList* section, int samples);
    // True when points at depths a and b (m) are merged as one.
    static bool MergedAsOneDepth(float a, float b);

    // --- Tube-inclination correction (tube_slope.cpp) ---
    //
    // Both change the section's velocity curve in place and give every
    // changed point the distance its new velocity implies over its travel
    // time (0 without wave); the caller records the section for undo first
    // and recomputes the critical values after. Null sections, indices
    // outside the built curves and empty ranges change nothing.

    // Spreads the velocity difference between points a >= b linearly over
    // depth from a to b; points above b keep the shift reached at b, points
    // after a are not changed. Two points at one depth change nothing.
    static void CorrectTubeSlopeLinear(CSamList* section, int a, int b);
    // Replaces a robust sliding-line trend of the velocities of the analysed
    // range by its mean (window in points, limits in km/s: values outside
    // them never shape the trend). Points outside the range are not changed.
    static void CorrectTubeSlopeByTemplate(CSamList* section, int window, float upper,
                                           float lower);

    // --- Judgement standards (algorithm.cpp and the standard_*.cpp files) ---
    //
    // A standard object answers a section's critical values. Value arrays
    // cover a section's analysed range: value k belongs to point
    // m_nFirstPoint + k. step 0 takes every point, s > 0 every (s+1)-th.
    // Failures: -998 no data, -999 no convergence. A section's amplitude
    // evaluation uses the kept flags of that section's velocity evaluation,
    // so callers evaluate velocity first. One thread, one evaluation at a time.

    float m_fSpeedUpper = 9.999f;  // km/s, upper bound of the valid velocity range
    float m_fSpeedLower = 0.0f;    // km/s, lower bound
    float m_fV01[18] = {};         // per section: lower limit of the last whole-pile run
    float m_fV02[18] = {};         // per section: upper limit of the last whole-pile run
    float m_fVcj[18] = {};         // per section: Vc of the last whole-pile run
    PoolPart m_nPoolPart[18] = {}; // per section: what it was to the last whole-pile run
    bool m_bUseSpeedUpper = false; // velocities above m_fSpeedUpper are left out
    bool m_bUseSpeedLower = false; // velocities below m_fSpeedLower are left out
    SpeedLimits Limits() const {
        return {m_bUseSpeedLower, m_fSpeedLower, m_bUseSpeedUpper, m_fSpeedUpper};
    }
    void SetLimits(const SpeedLimits& limits) {
        m_bUseSpeedLower = limits.useLower;
        m_fSpeedLower = limits.lower;
        m_bUseSpeedUpper = limits.useUpper;
        m_fSpeedUpper = limits.upper;
    }
    // Kept flags of the last velocity evaluation, one per value Samlistpro left.
    std::vector<bool> m_vSelected;

    // Slot 0: amplitude critical value in dB of amplitudes (dB). Base: 0.
    virtual float CalcAmpCritical(const float* values, int count, const CSamList* section,
                                  int step);
    // Slot 1: maximum of the values Samlistpro keeps. Base: 0 when none.
    virtual float CalcMaxValue(const float* values, int count, const CSamList* section, int step);
    // Slot 2: statistical critical value of the kept values. Base: 0.
    virtual float CalcStatCritical(const float* values, int count, const CSamList* section,
                                   int step);
    // Slot 3: as slot 4, and the mean, deviation and Cv of the current section's
    // final kept values (all 0 when its evaluation failed). Base: 0.
    virtual float CalcSpeedCriticalEx(const float* values, int count,
                                      const CSamList* const* sections, int current, float& mean,
                                      float& stdDev, float& cv, int step);
    // Slot 4: velocity critical value in km/s of section `current` (0..17) of
    // the 18 `sections`; whole-pile standards judge every section taking
    // part (TakesPartInPile), each run recording m_nPoolPart.
    // Base: 0.
    virtual float CalcSpeedCritical(const float* values, int count,
                                    const CSamList* const* sections, int current, int step);
    // Slot 5: classes 1..4 of the n points of the section's analysed range
    // against vc (km/s) and ac (dB). Base: nothing.
    virtual void GradePoints(float vc, float ac, int* classes, const CSamList* section, int n,
                             int unused);

    // Compacts values[0..count-1] in place to the points that count: those
    // with a velocity (CSamList::HasVelocity) among every point (step 0) or
    // every (s+1)-th point (step s); the section's last point never counts
    // when the range reaches it.
    // Null input or count < 1: nothing.
    static void Samlistpro(int& count, float* values, const CSamList* section, int step);
    // Statistics of the values Samlistpro keeps; 0 for null input, count < 1
    // or nothing kept. MaxSelected throws std::runtime_error with
    // msg::kAllocFailed when its working copy cannot be allocated.
    static float MeanSelected(const float* values, int count, const CSamList* section, int step);
    static float StdDevSelected(const float* values, int count, const CSamList* section, int step);
    static float CvSelected(const float* values, int count, const CSamList* section, int step);
    static float MaxSelected(const float* values, int count, const CSamList* section, int step);
    static float MinSelected(const float* values, int count, const CSamList* section, int step);
    // The same over values[0..count-1]; 0 for null or count < 1 (deviation:
    // count < 2).
    static float MeanValue(const float* values, int count);
    static float StdDevValue(const float* values, int count);
    static float MaxValue(const float* values, int count);
    static float MinValue(const float* values, int count);
    // Sorts values[first..last] in place, largest first (partition sort,
    // middle pivot); equal values may end in any order.
    static void SortDescending(float* values, int first, int last);

    // The kept flags the amplitude evaluation of `section` uses: after a
    // whole-pile run the record of that section (empty when it was not
    // judged), otherwise m_vSelected. Empty means every value counts.
    const std::vector<bool>& KeptFlagsFor(const CSamList* section) const;

protected:
    // Velocity front end: copy, Samlistpro, the valid-range filter (which
    // rewrites m_vSelected), kept values sorted largest first. Empty when
    // nothing usable is left or the input is null.
    std::vector<float> KeptSpeeds(const float* values, int count, const CSamList* section,
                                  int step);
    // The reduced values whose kept flag (KeptFlagsFor) is set, in order.
    std::vector<float> SelectedValues(const float* values, int count, const CSamList* section,
                                      int step) const;
    // Whole-pile runs record each judged section's flags for its amplitude.
    void ClearSectionFlags();
    void RecordSectionFlags(const CSamList* section, std::vector<bool> flags);

    // The variants the ten standards share (standard_variants.cpp). The
    // statistics outputs may be null (slot 4).
    // Velocity of sections[current] by the one-sided lambda iteration.
    float SectionLambdaSpeed(const float* values, int count, const CSamList* const* sections,
                             int current, int step, LambdaKind table, float* mean,
                             float* stdDev, float* cv);
    // Velocity of sections[current] by mean minus two deviations.
    float SectionTwoSigmaSpeed(const float* values, int count, const CSamList* const* sections,
                               int current, int step, bool tolerance, float* mean,
                               float* stdDev, float* cv);
    // Whole-pile velocity: every section taking part (TakesPartInPile) by
    // the two-sided iteration; `storeArrays` writes m_fV01, m_fVcj and m_fV02.
    float WholePileSpeed(const float* values, int count, const CSamList* const* sections,
                         int current, int step, LambdaKind table, TwoSidedRule rule,
                         bool storeArrays, float* mean, float* stdDev, float* cv);
    // Mean of the selected amplitudes minus 6 dB: -998 when none is selected,
    // or with `zeroBelowTwo` 0 when fewer than two are.
    float AmpMeanMinus6(const float* values, int count, const CSamList* section, int step,
                        bool zeroBelowTwo) const;
    // One-sided lambda iteration on the selected values.
    float SelectedLambdaCritical(const float* values, int count, const CSamList* section,
                                 int step, LambdaKind table) const;
    // Maximum of the selected values; -998 when none.
    float SelectedMax(const float* values, int count, const CSamList* section, int step) const;
    // Four-class grading of the section's analysed range (velocity from
    // 1.0/0.925/0.85 x vc, amplitude from ac/ac-4/ac-8; the worse counts);
    // 0 for a point without velocity and for every point when vc <= 0.
    static void GradeFourClasses(float vc, float ac, int* classes, const CSamList* section,
                                 int n);

private:
    struct SectionFlags {
        const CSamList* section;
        std::vector<bool> flags;
    };
    std::vector<SectionFlags> m_sectionFlags;
    // The inputs and results of the last whole-pile run. The document asks
    // for every section's value in turn and each answer judges the whole
    // pile; an unchanged pile gives the stored results (standard_variants.cpp).
    struct WholePileMemo;
    std::shared_ptr<WholePileMemo> m_wholePileMemo;
};

// Number of points the analysed range of a section yields when every
// (step + 1)-th point is taken (step 0: every point); 0 for a null or empty
// section. Sizes the report tables (depth_order.cpp).
int CountSectionPoints(const CSamList* section, int step);
