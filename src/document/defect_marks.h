#pragma once
// Defect marks are depths (m) below the top point of a section's analysed
// range, the depths the output prints. A mark stays on the points it was
// put on: when the range's top moves, and when a depth-grid correction
// moves, adds or removes points, its depths follow those points.
#include <functional>
#include <optional>
#include <vector>

class CSamList;

// The depth (m) of the analysed range's top point; none without a range.
std::optional<float> RangeTopDepth(const CSamList& section);

// When the top moves from `oldTop` to `newTop` (m), the marks move the
// other way and stay on the points they were put on; an interval whose
// points all lie above the new top leaves the list, one reaching into the
// range starts at its top (0 m), and the rest close up. Depths below the
// range's deep end stay: they come back when the range does.
void KeepDefectsOnPoints(CSamList& section, float oldTop, float newTop);

// Where a section's points lay before a depth-grid correction, to put its
// marks back on the same points after it.
class DefectMarksOnPoints {
public:
    // The list index a point of the old list has now; none for a point the
    // correction removed.
    using NewIndexOf = std::function<std::optional<int>(int oldIndex)>;

    explicit DefectMarksOnPoints(const CSamList& section);

    // After the correction: each mark depth goes where its points went (a
    // depth between two points kept stays at the same share of the gap
    // between them; one beyond the last point kept moves with that point),
    // measured from the new range's top; marks whose points left the range
    // go as KeepDefectsOnPoints says.
    void PutBack(CSamList& section, const NewIndexOf& newIndexOf) const;

private:
    std::vector<float> m_depths;  // m, of the old points in list order
    std::optional<float> m_top;   // m, the old range's top point
};
