#pragma once
// The ten judgement standards, by the index 1..10 that piles store. Each
// overrides the operations where it differs from CAlgorithm; the shared
// variants they choose from are CAlgorithm's protected building blocks.
#include <memory>

#include "analysis/algorithm.h"

// 1. DGJ08-218-2003: per section, one-sided lambda with table A.
class CAlgorithm_DGJ08_218_2003 final : public CAlgorithm {
public:
    float CalcAmpCritical(const float* values, int count, const CSamList* section,
                          int step) override;
    float CalcSpeedCriticalEx(const float* values, int count, const CSamList* const* sections,
                              int current, float& mean, float& stdDev, float& cv,
                              int step) override;
    float CalcSpeedCritical(const float* values, int count, const CSamList* const* sections,
                            int current, int step) override;
};

// 2. JGJ106-2014: whole pile, two-sided lambda, Vc limited by Cv.
class CAlgorithm_JGJ106_2014 final : public CAlgorithm {
public:
    float CalcAmpCritical(const float* values, int count, const CSamList* section,
                          int step) override;
    float CalcSpeedCriticalEx(const float* values, int count, const CSamList* const* sections,
                              int current, float& mean, float& stdDev, float& cv,
                              int step) override;
    float CalcSpeedCritical(const float* values, int count, const CSamList* const* sections,
                            int current, int step) override;
};

// 3. JTG/T F81-01-2004: per section, mean minus two deviations.
class CAlgorithm_JTGF81012004 final : public CAlgorithm {
public:
    float CalcAmpCritical(const float* values, int count, const CSamList* section,
                          int step) override;
    float CalcSpeedCriticalEx(const float* values, int count, const CSamList* const* sections,
                              int current, float& mean, float& stdDev, float& cv,
                              int step) override;
    float CalcSpeedCritical(const float* values, int count, const CSamList* const* sections,
                            int current, int step) override;
};

// 4. SJG09-2015: per section, one-sided lambda with the JGJ106-2003 range of
// table B, on velocities and on amplitudes.
class CAlgorithm_SJG09_2015 final : public CAlgorithm {
public:
    float CalcAmpCritical(const float* values, int count, const CSamList* section,
                          int step) override;
    float CalcSpeedCriticalEx(const float* values, int count, const CSamList* const* sections,
                              int current, float& mean, float& stdDev, float& cv,
                              int step) override;
    float CalcSpeedCritical(const float* values, int count, const CSamList* const* sections,
                            int current, int step) override;
};

// 5. TB 10218-2008: as JTG/T F81-01-2004, but slot 3 without the 0.001 tolerance.
class CAlgorithm_TB10218_2008 final : public CAlgorithm {
public:
    float CalcAmpCritical(const float* values, int count, const CSamList* section,
                          int step) override;
    float CalcSpeedCriticalEx(const float* values, int count, const CSamList* const* sections,
                              int current, float& mean, float& stdDev, float& cv,
                              int step) override;
    float CalcSpeedCritical(const float* values, int count, const CSamList* const* sections,
                            int current, int step) override;
};

// 6. CECS 21:2000: per section, one-sided lambda with table A; also the
// maximum and the lambda critical value of the kept values.
class CAlgorithm_CECS21_2000 final : public CAlgorithm {
public:
    float CalcAmpCritical(const float* values, int count, const CSamList* section,
                          int step) override;
    float CalcMaxValue(const float* values, int count, const CSamList* section, int step) override;
    float CalcStatCritical(const float* values, int count, const CSamList* section,
                           int step) override;
    float CalcSpeedCriticalEx(const float* values, int count, const CSamList* const* sections,
                              int current, float& mean, float& stdDev, float& cv,
                              int step) override;
    float CalcSpeedCritical(const float* values, int count, const CSamList* const* sections,
                            int current, int step) override;
};

// 7. DBJ 15-60-2008: whole pile, two-sided lambda, Vc = V01; four-class grading.
class CAlgorithm_DBJ15_60_2008 final : public CAlgorithm {
public:
    float CalcAmpCritical(const float* values, int count, const CSamList* section,
                          int step) override;
    float CalcSpeedCriticalEx(const float* values, int count, const CSamList* const* sections,
                              int current, float& mean, float& stdDev, float& cv,
                              int step) override;
    float CalcSpeedCritical(const float* values, int count, const CSamList* const* sections,
                            int current, int step) override;
    void GradePoints(float vc, float ac, int* classes, const CSamList* section, int n,
                     int unused) override;
};

// 8. DGJ32/TJ142-2012: whole pile, two-sided lambda; the per-section arrays
// are left alone.
class CAlgorithm_DGJ32TJ142_2012 final : public CAlgorithm {
public:
    float CalcAmpCritical(const float* values, int count, const CSamList* section,
                          int step) override;
    float CalcSpeedCriticalEx(const float* values, int count, const CSamList* const* sections,
                              int current, float& mean, float& stdDev, float& cv,
                              int step) override;
    float CalcSpeedCritical(const float* values, int count, const CSamList* const* sections,
                            int current, int step) override;
};

// 9. JGJ106-2003: per section, one-sided lambda, table B n 20..280.
class CAlgorithm_JGJ106_2003 final : public CAlgorithm {
public:
    float CalcAmpCritical(const float* values, int count, const CSamList* section,
                          int step) override;
    float CalcSpeedCriticalEx(const float* values, int count, const CSamList* const* sections,
                              int current, float& mean, float& stdDev, float& cv,
                              int step) override;
    float CalcSpeedCritical(const float* values, int count, const CSamList* const* sections,
                            int current, int step) override;
};

// 10. DBJ 15-60-2008, diaphragm walls: as JGJ106-2003; four-class grading.
class CAlgorithm_DBJ15_60_2008_DiXiaLianXuQaing final : public CAlgorithm {
public:
    float CalcAmpCritical(const float* values, int count, const CSamList* section,
                          int step) override;
    float CalcSpeedCriticalEx(const float* values, int count, const CSamList* const* sections,
                              int current, float& mean, float& stdDev, float& cv,
                              int step) override;
    float CalcSpeedCritical(const float* values, int count, const CSamList* const* sections,
                            int current, int step) override;
    void GradePoints(float vc, float ac, int* classes, const CSamList* section, int n,
                     int unused) override;
};

// A new object of the standard `standardIndex`; an index outside 1..10 gives
// standard 3, as everywhere else in the program.
std::unique_ptr<CAlgorithm> CreateAlgorithm(int standardIndex);

// True for the standards (2 and 7) whose section critical value is the mean
// of the per-section values (m_fVcj) of one whole-pile run of the object.
bool AveragesWholePileRun(const CAlgorithm& algorithm);

// The index 1..10 of the standard `algorithm` is an object of.
int StandardIndexOf(const CAlgorithm& algorithm);

// True for the standards (2, 7 and 8) whose velocity critical value comes
// from one two-sided run over every section in use: a section whose
// iteration fails leaves the other sections without a value.
bool JudgesWholePile(const CAlgorithm& algorithm);

// True for the standard (4) whose amplitude critical value comes from an
// iteration dropping the values below it pass by pass; the others take the
// mean of the amplitudes less a fixed step.
bool IteratesAmplitudes(const CAlgorithm& algorithm);

// Destroys a standard object held by a plain pointer (null: nothing).
void DeleteAlgorithm(CAlgorithm* algorithm);
