#pragma once
// The two per-section steps of the depth-grid corrections.
class CSamList;
class DocumentPort;

// Travel time, velocity (from the section's spacing), amplitude and PSD of
// every point from its picks, over curves already built; points without a
// wave get 0, and so do the PSD entries beside the empty points at either
// end.
void RecalcSectionCurves(CSamList& section);
// True when a point of the section holds a wave; otherwise the message that
// the correction emptied a section, and false.
bool CheckSectionHasData(const CSamList& section, DocumentPort& port);
