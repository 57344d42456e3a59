#pragma once
// Whether the standards can judge a section at all. Every standard judges a
// section by the values CAlgorithm::Samlistpro keeps of its analysed range
// and the valid-velocity range lets through, and its statistics need
// kFewestStatisticsValues of them (fewer: -998, no data). A point gives a
// value only with its arrival picked and its transducer distance entered
// (CSamList::HasVelocity). A section short of such values has no
// statistics, so no critical value and no class: an output standing for a
// whole file must not judge it.
#include <string>
#include <string_view>

#include "analysis/speed_limits.h"

class CSamList;

// What an output's statistics take of a section: every (step + 1)-th point
// of the analysed range (0: every point), and the velocities `limits` admits.
struct StatisticsBasis {
    int step = 0;
    SpeedLimits limits;
};

// The basis of every judgement the program makes or prints, in the window,
// on every page, in the tables, the ledger and the upload: every point of
// the analysed range, as the classes are graded and the files store the
// statistics, with the velocities `limits` admits. The print settings'
// point decimation (报告移距) thins what the pages draw and list, never the
// statistics: thinned, a section would have two critical values in one
// document, the one its classes and stored figures are made on and another.
StatisticsBasis JudgementBasis(const SpeedLimits& limits);

enum class Judgeability {
    Judgeable,
    NoVelocity,          // not one point of the section has a velocity
    TooFewValues,        // some have, but too few for statistics over every point
    TooFewInSpeedRange,  // enough over every point, too few inside the limits
    TooFewAtStep,        // enough over every point inside the limits, too few at the step
    // Enough values, but the standard's own statistics give none
    // (standard_verdict.h): the iteration ran out of values.
    IterationFailed,           // the section's velocity iteration
    AmplitudeIterationFailed,  // the section's amplitude iteration (standard 4 alone iterates them)
    // A standard that does not iterate amplitudes has no amplitude critical
    // value: the amplitudes stored or typed lie far outside any a wave gives.
    AmplitudesOutOfRange,
    // A standard judging the whole pile takes one critical value from every
    // section's iteration; another section's failure leaves none.
    PileSectionFailed,
    // A result's save found no statistics and stored the failure values; a
    // window showing the result as stored keeps it unjudged.
    StoredWithoutStatistics,
};

// The section as the standards take it on `basis`, by its values alone. The
// causes are told in the order above: the first that leaves too few values.
// (The iteration failures need the standard: StandardVerdict.)
Judgeability JudgeabilityOf(const CSamList& section, const StatisticsBasis& basis);

// The judgement record every output of a section reads where it shows the
// section's statistics, critical values and classes: whether the standards
// judge it on the output's basis, why not, and how many of its points have
// no picked arrival (no velocity, in no statistics, no class).
struct SectionVerdict {
    Judgeability judgeability = Judgeability::Judgeable;
    int unpickedPoints = 0;
    // For the iteration failures: the judging standard (1..10) and, for
    // PileSectionFailed, the section that failed ("2-3").
    int standard = 0;
    std::string failedSection;

    bool judged() const { return judgeability == Judgeability::Judgeable; }
};

SectionVerdict VerdictOf(const CSamList& section, const StatisticsBasis& basis);

// Why the standards do not judge the section, naming it by its tubes
// ("1-2"); empty when they do.
std::string VerdictReason(const CSamList& section, const SectionVerdict& verdict,
                          const StatisticsBasis& basis);

// How many of the section's points have no picked arrival, naming it by its
// tubes; empty when every point with a wave is picked.
std::string UnpickedPointsNote(const CSamList& section, const SectionVerdict& verdict);
// The same note for a section named `sectionName` as an output names it
// (its tube symbols); empty for no such points.
std::string UnpickedPointsNote(std::string_view sectionName, int unpickedPoints);

// The reason and the note, one line each, those that apply.
std::string VerdictLines(const CSamList& section, const SectionVerdict& verdict,
                         const StatisticsBasis& basis);
