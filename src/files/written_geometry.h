#pragma once
// A point's geometry as a data file stores it. Opening turns a fan section
// (one transducer held at a depth, CSamList::m_nMeasureMode -2) so that the
// moving transducer gives the point's depth and its distance becomes the
// slant path; a file keeps the depths and the horizontal distance, so that
// the next opening finds the same fan and turns it the same way instead of
// turning it back.
#include <optional>
#include <span>

class CSamList;
class CSamNode;

struct WrittenGeometry {
    float sourDepth;  // m, transmitter
    float destDepth;  // m, receiver
    float distance;   // m, between the tubes
};

// How a file holds a fan's depths. A keyword text holds them as measured.
// The binary format holds a fan only with the transmitter moving and the
// receiver held: its reader keeps a record only when its transmitter depth
// rises from the previous one. A fan measured with the transmitter held is
// written so with the two transducers' parts exchanged, which gives every
// ray the same path.
enum class FanDepths { AsMeasured, TransmitterMoving };

WrittenGeometry writtenGeometry(const CSamList& section, const CSamNode& node,
                                FanDepths fan = FanDepths::AsMeasured);

// A depth (m) as a file holds it: its own, or, in a file of the analysed
// ranges alone, how far below the range's top point (`rangeTop`) it lies,
// read off the two depths as DepthsApart reads them. The range's foot then
// lies exactly at the range's length, the pile length such a file holds
// (analysedRangesLength), and no point below it.
float writtenDepth(float depth, std::optional<float> rangeTop);

// True when a shown section is a fan measured with the transmitter held:
// only a keyword text says so (a binary file holds it turned).
bool holdsFanWithTransmitterHeld(std::span<CSamList* const, 18> sections);
