#pragma once
// Whether the standards can judge a section at all. Every standard judges a
// section by the values CAlgorithm::Samlistpro keeps of its analysed range,
// and its statistics need kFewestStatisticsValues of them (fewer: -998, no
// data). A point gives a value only with its arrival picked and its
// transducer distance entered; an arrival left at the window's start would
// give the distance over the delay, no measured velocity. A section short of
// such values has no statistics, so no critical value and no class: an
// output standing for a whole file must not judge it.
class CSamList;

enum class Judgeability {
    Judgeable,
    NoVelocity,    // not one point of the section has a velocity
    TooFewValues,  // some have, but the statistics take fewer than they need
};

// The section as the standards take it with `step` (0: every point).
Judgeability JudgeabilityOf(const CSamList& section, int step);
