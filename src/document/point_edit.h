#pragma once
// Editing single points of the current section by hand, as the wave train
// offers it: the first arrival, the first peak or the spectrum peak picked
// at a sample, and one point copied over another. Each edit is one undo
// step holding the section, after which the point's curves, the section's
// critical values in use and its classes are computed again and the pile is
// marked modified.
class CVeltorDoc;

// The reference (as-read) value of a pick of the current section: the pick
// plus the samples its time correction spans (the pick itself without a
// correction, or without a usable sample interval).
int AsReadPick(const CVeltorDoc& doc, int pick);

// How an arrival pick came about: a click in the band leaves the third
// pick's reference alone; a Ctrl+click on a trace moves it with the pick
// when wave enhancement is off.
enum class ArrivalClick { Band, Trace };

// Point `point` of the current section gets the first arrival (and second
// pick, and third pick with wave enhancement off) at `sample`, clamped into
// its wave; the references follow, and with the amplitude following the
// time the first peak is searched again. False, changing nothing, for a
// point without wave or without a current section.
bool PickArrivalByHand(CVeltorDoc& doc, int point, int sample, ArrivalClick click);
// The first peak of point `point` at `sample` (clamped into its wave); the
// amplitude is read from the wave there.
bool PickPeakByHand(CVeltorDoc& doc, int point, int sample);
// The spectrum peak of point `point` at spectrum line `line` (clamped into
// the lines the wave gives).
bool PickSpectrumPeakByHand(CVeltorDoc& doc, int point, int line);

// Curves of point `point` of section `section` and the PSD curve, then the
// section's critical values in use and its classes.
void RecomputePoint(CVeltorDoc& doc, int section, int point);

// The current point becomes the document's copied point (its picks,
// working wave, depths, distance, gain, delay and stored amplitude); the
// status bar says so. False while no file is open.
bool CopyCurrentPoint(CVeltorDoc& doc);
// The copied point (or the single wave read) replaces the current point,
// keeping the current point's two depths; one undo step; the status bar
// says so, or asks for a copy first when there is none. False when nothing
// was pasted.
bool PasteOverCurrentPoint(CVeltorDoc& doc);
