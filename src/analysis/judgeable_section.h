#pragma once
// Whether the standards can judge a section at all. Every standard judges a
// section by the values CAlgorithm::Samlistpro keeps of its analysed range
// and the valid-velocity range lets through, and its statistics need
// kFewestStatisticsValues of them (fewer: -998, no data). A point gives a
// value only with its arrival picked and its transducer distance entered;
// an arrival left at the window's start would give the distance over the
// delay, no measured velocity. A section short of such values has no
// statistics, so no critical value and no class: an output standing for a
// whole file must not judge it.
#include "analysis/speed_limits.h"

class CSamList;

// What an output's statistics take of a section: every (step + 1)-th point
// of the analysed range (0: every point), and the velocities `limits` admits.
struct StatisticsBasis {
    int step = 0;
    SpeedLimits limits;
};

enum class Judgeability {
    Judgeable,
    NoVelocity,          // not one point of the section has a velocity
    TooFewValues,        // some have, but too few for statistics over every point
    TooFewInSpeedRange,  // enough over every point, too few inside the limits
    TooFewAtStep,        // enough over every point inside the limits, too few at the step
};

// The section as the standards take it on `basis`. The causes are told in
// the order above: the first that leaves too few values.
Judgeability JudgeabilityOf(const CSamList& section, const StatisticsBasis& basis);
