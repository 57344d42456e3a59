#pragma once
// A point's geometry as a data file stores it. Opening turns a fan section
// (one transducer held at a depth, CSamList::m_nMeasureMode -2) so that the
// moving transducer gives the point's depth and its distance becomes the
// slant path; a file keeps the depths and the horizontal distance as they
// were measured, so that the next opening finds the same fan and turns it
// the same way instead of turning it back.
#include <span>

class CSamList;
class CSamNode;

struct WrittenGeometry {
    float sourDepth;  // m, transmitter
    float destDepth;  // m, receiver
    float distance;   // m, between the tubes
};

WrittenGeometry writtenGeometry(const CSamList& section, const CSamNode& node);

// True when a shown section is a fan. The binary format cannot carry one:
// its reader keeps only points that rise from record to record, so the
// depths as measured lose every point past the first at the still
// transducer's depth, and turned ones are turned back by the next opening.
bool holdsFanSection(std::span<CSamList* const, 18> sections);
