#pragma once
// Automatic first-arrival picking of every point of a section, spread over
// the machine's cores. Waves are independent, so the result is the same as
// picking the points one after another.
class CSamList;
class PileHeaderRecord;

// Picks every point with a wave: AutoPickWave over the header's samples per
// wave (at most what the point holds), the section's sample interval, the
// point's delay and the header's expected frequency (kHz). The times are
// turned into sample indices by the sample interval (0 counts as 1 us) and
// stored as first peak, arrival and second pick; the third pick follows the
// arrival unless the header's wave-enhance switch is on. The references of
// the picks set are made equal to them: the caller applies and clears the
// section's time correction before picking. threads = 0 uses every core.
void AutoPickSection(CSamList& section, const PileHeaderRecord& header, unsigned threads = 0);
