/*
 * Binds each judgement standard to the calculations that CAlgorithm shares among them: an override
 * does no arithmetic itself but picks one building block and fixes its table, rule and flags.
 * Speed overrides come in pairs, where the Ex form hands over the addresses of mean, stdDev and cv
 * and the plain form passes null pointers in their place. CreateAlgorithm turns a stored index
 * into an object, and StandardIndexOf goes back from the object's dynamic type to the index. The
 * yes/no questions at the end test that type too, so they must be kept in step with the building
 * blocks the overrides choose.
 */
#include "analysis/standard_classes.h"

#include "analysis/lambda_tables.h"
#include "analysis/standard_iterations.h"
#include "model/standard_codes.h"

// --- 1: CAlgorithm_DGJ08_218_2003 ---

float CAlgorithm_DGJ08_218_2003::CalcAmpCritical(const float* values, int count,
                                                 const CSamList* section, int step) {
    // The last argument is false here and in every other AmpMeanMinus6 call below except those of
    // standards 3 and 5, which pass true.
    return AmpMeanMinus6(values, count, section, step, false);
}

// Nothing is written to mean, stdDev or cv before the call, so afterwards they hold whatever
// SectionLambdaSpeed left in them. Being references, they always give it non-null addresses.
float CAlgorithm_DGJ08_218_2003::CalcSpeedCriticalEx(const float* values, int count,
                                                     const CSamList* const* sections, int current,
                                                     float& mean, float& stdDev, float& cv,
                                                     int step) {
    return SectionLambdaSpeed(values, count, sections, current, step, LambdaKind::kTableA, &mean,
                              &stdDev, &cv);
}

// Names the same LambdaKind as the Ex form. A change of table has to be made in both, or the two
// would judge one section by different factors.
float CAlgorithm_DGJ08_218_2003::CalcSpeedCritical(const float* values, int count,
                                                   const CSamList* const* sections, int current,
                                                   int step) {
    return SectionLambdaSpeed(values, count, sections, current, step, LambdaKind::kTableA, nullptr,
                              nullptr, nullptr);
}

// --- 2: CAlgorithm_JGJ106_2014 ---

float CAlgorithm_JGJ106_2014::CalcAmpCritical(const float* values, int count,
                                              const CSamList* section, int step) {
    return AmpMeanMinus6(values, count, section, step, false);
}

float CAlgorithm_JGJ106_2014::CalcSpeedCriticalEx(const float* values, int count,
                                                  const CSamList* const* sections, int current,
                                                  float& mean, float& stdDev, float& cv, int step) {
    // kCvLimited is what parts this standard from 7 and 8, beside its own lambda kind. The true
    // after it is shared with standard 7 and goes with the per-section values that
    // AveragesWholePileRun reports; standard 8 passes false.
    return WholePileSpeed(values, count, sections, current, step, LambdaKind::kJgj106_2014,
                          TwoSidedRule::kCvLimited, true, &mean, &stdDev, &cv);
}

float CAlgorithm_JGJ106_2014::CalcSpeedCritical(const float* values, int count,
                                                const CSamList* const* sections, int current,
                                                int step) {
    // The whole-pile block works across the sections in use, so the array has to describe the pile
    // and not just the entry at current.
    return WholePileSpeed(values, count, sections, current, step, LambdaKind::kJgj106_2014,
                          TwoSidedRule::kCvLimited, true, nullptr, nullptr, nullptr);
}

// --- 3: CAlgorithm_JTGF81012004 ---

float CAlgorithm_JTGF81012004::CalcAmpCritical(const float* values, int count,
                                               const CSamList* section, int step) {
    // True here, as in standard 5; the other standards that use this block pass false, so the call
    // cannot simply be copied from them.
    return AmpMeanMinus6(values, count, section, step, true);
}

float CAlgorithm_JTGF81012004::CalcSpeedCriticalEx(const float* values, int count,
                                                   const CSamList* const* sections, int current,
                                                   float& mean, float& stdDev, float& cv,
                                                   int step) {
    // No LambdaKind is needed, because the deviation is multiplied by a fixed two instead of a
    // factor looked up by the number of values. With a mean of 4.2 and a deviation of 0.1 the rule
    // gives 4.2 - 2 * 0.1 = 4.0.
    return SectionTwoSigmaSpeed(values, count, sections, current, step, true, &mean, &stdDev, &cv);
}

float CAlgorithm_JTGF81012004::CalcSpeedCritical(const float* values, int count,
                                                 const CSamList* const* sections, int current,
                                                 int step) {
    return SectionTwoSigmaSpeed(values, count, sections, current, step, true, nullptr, nullptr,
                                nullptr);
}

// --- 4: CAlgorithm_SJG09_2015 ---

float CAlgorithm_SJG09_2015::CalcAmpCritical(const float* values, int count,
                                             const CSamList* section, int step) {
    // Amplitudes go through the lambda iteration with the same kind as this standard's velocities,
    // not through AmpMeanMinus6. IteratesAmplitudes names this class for that reason, so the two
    // must change together.
    return SelectedLambdaCritical(values, count, section, step, LambdaKind::kJgj106_2003);
}

float CAlgorithm_SJG09_2015::CalcSpeedCriticalEx(const float* values, int count,
                                                 const CSamList* const* sections, int current,
                                                 float& mean, float& stdDev, float& cv, int step) {
    return SectionLambdaSpeed(values, count, sections, current, step, LambdaKind::kJgj106_2003,
                              &mean, &stdDev, &cv);
}

float CAlgorithm_SJG09_2015::CalcSpeedCritical(const float* values, int count,
                                               const CSamList* const* sections, int current,
                                               int step) {
    return SectionLambdaSpeed(values, count, sections, current, step, LambdaKind::kJgj106_2003,
                              nullptr, nullptr, nullptr);
}

// --- 5: CAlgorithm_TB10218_2008 ---

float CAlgorithm_TB10218_2008::CalcAmpCritical(const float* values, int count,
                                               const CSamList* section, int step) {
    return AmpMeanMinus6(values, count, section, step, true);
}

float CAlgorithm_TB10218_2008::CalcSpeedCriticalEx(const float* values, int count,
                                                   const CSamList* const* sections, int current,
                                                   float& mean, float& stdDev, float& cv,
                                                   int step) {
    // The flag is false here but true in the plain form, and this is the one difference from the
    // calls of standard 3. The two forms can therefore return different limits for the same
    // values, and a caller must not expect them to agree.
    return SectionTwoSigmaSpeed(values, count, sections, current, step, false, &mean, &stdDev, &cv);
}

float CAlgorithm_TB10218_2008::CalcSpeedCritical(const float* values, int count,
                                                 const CSamList* const* sections, int current,
                                                 int step) {
    return SectionTwoSigmaSpeed(values, count, sections, current, step, true, nullptr, nullptr,
                                nullptr);
}

// --- 6: CAlgorithm_CECS21_2000 ---

float CAlgorithm_CECS21_2000::CalcAmpCritical(const float* values, int count,
                                              const CSamList* section, int step) {
    return AmpMeanMinus6(values, count, section, step, false);
}

// This override and CalcStatCritical have no counterpart in the other nine standards, which keep
// what CAlgorithm supplies for both.
float CAlgorithm_CECS21_2000::CalcMaxValue(const float* values, int count, const CSamList* section,
                                           int step) {
    return SelectedMax(values, count, section, step);
}

float CAlgorithm_CECS21_2000::CalcStatCritical(const float* values, int count,
                                               const CSamList* section, int step) {
    // Works on one section, not on the array of sections, and takes table A like the velocity
    // methods of this class, so a change of table concerns all three calls.
    return SelectedLambdaCritical(values, count, section, step, LambdaKind::kTableA);
}

float CAlgorithm_CECS21_2000::CalcSpeedCriticalEx(const float* values, int count,
                                                  const CSamList* const* sections, int current,
                                                  float& mean, float& stdDev, float& cv, int step) {
    return SectionLambdaSpeed(values, count, sections, current, step, LambdaKind::kTableA, &mean,
                              &stdDev, &cv);
}

float CAlgorithm_CECS21_2000::CalcSpeedCritical(const float* values, int count,
                                                const CSamList* const* sections, int current,
                                                int step) {
    return SectionLambdaSpeed(values, count, sections, current, step, LambdaKind::kTableA, nullptr,
                              nullptr, nullptr);
}

// --- 7: CAlgorithm_DBJ15_60_2008 ---

float CAlgorithm_DBJ15_60_2008::CalcAmpCritical(const float* values, int count,
                                                const CSamList* section, int step) {
    return AmpMeanMinus6(values, count, section, step, false);
}

float CAlgorithm_DBJ15_60_2008::CalcSpeedCriticalEx(const float* values, int count,
                                                    const CSamList* const* sections, int current,
                                                    float& mean, float& stdDev, float& cv,
                                                    int step) {
    // The same block as standard 2, but kPlain leaves out the limiting by Cv, so V01 itself
    // becomes the critical value. The true again goes with the class being listed in
    // AveragesWholePileRun.
    return WholePileSpeed(values, count, sections, current, step, LambdaKind::kDbj15_60_2008,
                          TwoSidedRule::kPlain, true, &mean, &stdDev, &cv);
}

float CAlgorithm_DBJ15_60_2008::CalcSpeedCritical(const float* values, int count,
                                                  const CSamList* const* sections, int current,
                                                  int step) {
    return WholePileSpeed(values, count, sections, current, step, LambdaKind::kDbj15_60_2008,
                          TwoSidedRule::kPlain, true, nullptr, nullptr, nullptr);
}

// The last parameter has no name because the four-class grading does not use it; it stays so that
// the signature matches the virtual method. vc and ac are both plain floats, so swapping them
// would compile without a word.
void CAlgorithm_DBJ15_60_2008::GradePoints(float vc, float ac, int* classes,
                                           const CSamList* section, int n, int) {
    GradeFourClasses(vc, ac, classes, section, n);
}

// --- 8: CAlgorithm_DGJ32TJ142_2012 ---

float CAlgorithm_DGJ32TJ142_2012::CalcAmpCritical(const float* values, int count,
                                                  const CSamList* section, int step) {
    return AmpMeanMinus6(values, count, section, step, false);
}

float CAlgorithm_DGJ32TJ142_2012::CalcSpeedCriticalEx(const float* values, int count,
                                                      const CSamList* const* sections, int current,
                                                      float& mean, float& stdDev, float& cv,
                                                      int step) {
    // The false keeps this run from touching the per-section arrays. That is why the class counts
    // in JudgesWholePile but not in AveragesWholePileRun: there are no per-section values of its
    // run to average.
    return WholePileSpeed(values, count, sections, current, step, LambdaKind::kDgj32Tj142,
                          TwoSidedRule::kDivisorOne, false, &mean, &stdDev, &cv);
}

float CAlgorithm_DGJ32TJ142_2012::CalcSpeedCritical(const float* values, int count,
                                                    const CSamList* const* sections, int current,
                                                    int step) {
    // False here as well, so neither velocity method of this standard touches the per-section
    // arrays.
    return WholePileSpeed(values, count, sections, current, step, LambdaKind::kDgj32Tj142,
                          TwoSidedRule::kDivisorOne, false, nullptr, nullptr, nullptr);
}

// --- 9: CAlgorithm_JGJ106_2003 ---

float CAlgorithm_JGJ106_2003::CalcAmpCritical(const float* values, int count,
                                              const CSamList* section, int step) {
    return AmpMeanMinus6(values, count, section, step, false);
}

float CAlgorithm_JGJ106_2003::CalcSpeedCriticalEx(const float* values, int count,
                                                  const CSamList* const* sections, int current,
                                                  float& mean, float& stdDev, float& cv, int step) {
    // Standards 4, 9 and 10 make this identical call. Standard 4 parts from this one in its
    // amplitude rule, and standard 10 in its grading.
    return SectionLambdaSpeed(values, count, sections, current, step, LambdaKind::kJgj106_2003,
                              &mean, &stdDev, &cv);
}

float CAlgorithm_JGJ106_2003::CalcSpeedCritical(const float* values, int count,
                                                const CSamList* const* sections, int current,
                                                int step) {
    return SectionLambdaSpeed(values, count, sections, current, step, LambdaKind::kJgj106_2003,
                              nullptr, nullptr, nullptr);
}

// --- 10: CAlgorithm_DBJ15_60_2008_DiXiaLianXuQaing ---

float CAlgorithm_DBJ15_60_2008_DiXiaLianXuQaing::CalcAmpCritical(const float* values, int count,
                                                                 const CSamList* section,
                                                                 int step) {
    return AmpMeanMinus6(values, count, section, step, false);
}

float CAlgorithm_DBJ15_60_2008_DiXiaLianXuQaing::CalcSpeedCriticalEx(
    const float* values, int count, const CSamList* const* sections, int current, float& mean,
    float& stdDev, float& cv, int step) {
    // Despite sharing most of its name with standard 7, this class judges section by section, so
    // it belongs in neither AveragesWholePileRun nor JudgesWholePile.
    return SectionLambdaSpeed(values, count, sections, current, step, LambdaKind::kJgj106_2003,
                              &mean, &stdDev, &cv);
}

float CAlgorithm_DBJ15_60_2008_DiXiaLianXuQaing::CalcSpeedCritical(const float* values, int count,
                                                                   const CSamList* const* sections,
                                                                   int current, int step) {
    return SectionLambdaSpeed(values, count, sections, current, step, LambdaKind::kJgj106_2003,
                              nullptr, nullptr, nullptr);
}

// Repeats the override of standard 7 because both classes are final and derive directly from
// CAlgorithm, so neither can inherit it from the other.
void CAlgorithm_DBJ15_60_2008_DiXiaLianXuQaing::GradePoints(float vc, float ac, int* classes,
                                                            const CSamList* section, int n, int) {
    GradeFourClasses(vc, ac, classes, section, n);
}

// --- factory ---

std::unique_ptr<CAlgorithm> CreateAlgorithm(int standardIndex) {
    // The index is normalised before the choice, so 0 or 11 ends up as standard 3. Piles store
    // these numbers, so renumbering a case would change the standard by which existing piles are
    // judged.
    switch (normalizedStandard(standardIndex)) {
        case 1:
            return std::make_unique<CAlgorithm_DGJ08_218_2003>();
        case 2:
            return std::make_unique<CAlgorithm_JGJ106_2014>();
        case 3:
            return std::make_unique<CAlgorithm_JTGF81012004>();
        case 4:
            return std::make_unique<CAlgorithm_SJG09_2015>();
        case 5:
            return std::make_unique<CAlgorithm_TB10218_2008>();
        case 6:
            return std::make_unique<CAlgorithm_CECS21_2000>();
        case 7:
            return std::make_unique<CAlgorithm_DBJ15_60_2008>();
        case 8:
            return std::make_unique<CAlgorithm_DGJ32TJ142_2012>();
        case 9:
            return std::make_unique<CAlgorithm_JGJ106_2003>();
        case 10:
            return std::make_unique<CAlgorithm_DBJ15_60_2008_DiXiaLianXuQaing>();
    }
    // Taken when no case matches; without it control would run off the end of a function that must
    // return a value. It builds the same class as case 3, so both ways to the fallback agree.
    return std::make_unique<CAlgorithm_JTGF81012004>();
}

bool AveragesWholePileRun(const CAlgorithm& algorithm) {
    // The pointer form of dynamic_cast gives null on a mismatch, which converts to false; the
    // reference form would throw std::bad_cast instead.
    return dynamic_cast<const CAlgorithm_JGJ106_2014*>(&algorithm) ||
           dynamic_cast<const CAlgorithm_DBJ15_60_2008*>(&algorithm);
}

int StandardIndexOf(const CAlgorithm& algorithm) {
    const CAlgorithm* a = &algorithm;
    // The classes are final and none derives from another, so at most one of these casts succeeds
    // and their order does not matter.
    if (dynamic_cast<const CAlgorithm_DGJ08_218_2003*>(a)) return 1;
    if (dynamic_cast<const CAlgorithm_JGJ106_2014*>(a)) return 2;
    if (dynamic_cast<const CAlgorithm_SJG09_2015*>(a)) return 4;
    if (dynamic_cast<const CAlgorithm_TB10218_2008*>(a)) return 5;
    if (dynamic_cast<const CAlgorithm_CECS21_2000*>(a)) return 6;
    if (dynamic_cast<const CAlgorithm_DBJ15_60_2008*>(a)) return 7;
    if (dynamic_cast<const CAlgorithm_DGJ32TJ142_2012*>(a)) return 8;
    if (dynamic_cast<const CAlgorithm_JGJ106_2003*>(a)) return 9;
    if (dynamic_cast<const CAlgorithm_DBJ15_60_2008_DiXiaLianXuQaing*>(a)) return 10;
    // Standard 3 has no test of its own: its objects fall through to here, as would those of a
    // class not listed above. A new standard needs its own line, or it would be reported as 3.
    return 3;
}

bool JudgesWholePile(const CAlgorithm& algorithm) {
    // Standards 2 and 7 come from the narrower question and 8 is added, which gives exactly the
    // classes whose velocity methods call WholePileSpeed. A standard added to AveragesWholePileRun
    // is thus included here as well.
    return AveragesWholePileRun(algorithm) ||
           dynamic_cast<const CAlgorithm_DGJ32TJ142_2012*>(&algorithm);
}

bool IteratesAmplitudes(const CAlgorithm& algorithm) {
    // Standard 6 also calls SelectedLambdaCritical, but from CalcStatCritical; its amplitude limit
    // comes from AmpMeanMinus6, so it does not count here.
    return dynamic_cast<const CAlgorithm_SJG09_2015*>(&algorithm);
}

// The pointer must own its object: one obtained with release() from the unique_ptr of
// CreateAlgorithm fits, while one from get() would be destroyed twice. Deleting through the base
// type relies on CAlgorithm having a virtual destructor.
void DeleteAlgorithm(CAlgorithm* algorithm) { delete algorithm; }
