#pragma once
// Which sections take part in a statistic pooled over the whole pile (the
// critical value of JGJ106-2014, DBJ 15-60-2008 and DGJ32/TJ142-2012): the
// one rule the window, its pages and the writers judge by, so that a pile
// reopened from its file pools the sections the window pooled at the save.
//
// A file holds a section in use exactly when it writes rows of it: a section
// with no point, or no wave in its analysed range, is not in the file and
// takes part nowhere, printed or not. A section it holds takes part with its
// statistics, printed or not; one without statistics of its own (too few
// values, or its iteration runs out) has no value to lend: printed, it
// leaves the pile without a critical value (the outputs name it); left out
// of the print, it takes no part.
class CSamList;
class PileHeaderRecord;

// Whether a saved file holds `section` in use: it holds data, and a point
// with a wave lies in its analysed range.
bool HeldInUse(const CSamList& section);

// Whether a whole-pile statistic takes `section`, which has statistics of
// its own on the statistic's basis or not (`ownStatistics`).
bool TakesPartInPile(const CSamList& section, bool ownStatistics);

// What one section was to the last whole-pile run of a standard object.
enum class PoolPart : unsigned char {
    None,    // not taken (not held in use, or without statistics and not printed)
    Taken,   // taken with its iteration's values
    Failed,  // taken, and its iteration gave none: the pile has no value
};

// Whether the averaging standards' critical value (the mean of the
// sections' values) takes section `slot` that took part: unless the user
// left it out of the whole-pile calculation (参与整桩计算).
bool AveragedIntoPile(const CSamList& section);

// The averaging standards' critical value after a whole-pile run whose
// parts were `parts` and per-section values `sectionValues` (km/s): the
// mean over the sections averaged in, a value typed by hand standing for
// the section's own; 0 (no value) where one of them has none, or none is
// averaged in.
float WholePileMean(const CSamList* const* sections, const PoolPart* parts,
                    const float* sectionValues, const PileHeaderRecord& header);

// The same mean as a pile reopened from a file with one column for
// 参与打印 and 参与整桩计算 (a keyword text's "EnAnaly", which its reader
// takes for both) makes it: each section averaged in where it is printed.
float WholePileMeanAsPrinted(const CSamList* const* sections, const PoolPart* parts,
                             const float* sectionValues, const PileHeaderRecord& header);
