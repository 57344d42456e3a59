#pragma once
// The record of a section's judgement that every output reads: whether a
// standard's statistics of the section give values at all. Enough values
// (JudgeabilityOf) are not always enough: the iterations drop the values
// below their critical value pass by pass, and may run out of values
// (-999, standard_iterations.h); a standard judging the whole pile then
// has no critical value for any section. Whatever fails, the section's
// statistics are failure values, and no output may print a class beside
// them.
#include "analysis/judgeable_section.h"

class CAlgorithm;
class CSamList;
class PileHeaderRecord;

// The verdict of section `slot` of the 18 `sections` under the standard
// `judging` is an object of, on `basis` (its valid-velocity range replaces
// the object's): first its values (VerdictOf), then the standard's own
// iterations (velocity; amplitude where no manual value stands in the
// header's entry), then, for a standard judging the whole pile, the
// iterations of the other sections its value takes (not where the header
// gives the value by hand). `judging` is not touched: a fresh object of its
// standard runs the iterations, so no evaluation in progress is disturbed.
SectionVerdict StandardVerdict(const CAlgorithm& judging, const CSamList* const* sections, int slot,
                               const StatisticsBasis& basis, const PileHeaderRecord& header);
