#pragma once
// What opening makes of the rows a file holds for one section. It tells a
// fan by the order of the rows and merges points less than 1 mm apart, so
// rows a writer orders and rounds its own way may open again as fewer
// points: a writer checks its rows before it writes them.
#include <optional>
#include <span>
#include <string>
#include <vector>

class CSamList;

// A row's depths (m) as its reader takes them back.
struct RowDepths {
    float sourDepth;
    float destDepth;
};

// The depths of the rows a file holds for one section, as its reader takes
// them back, in the file's order.
struct WrittenSectionRows {
    const CSamList* section;
    std::vector<RowDepths> rows;
};

// A fan holds one transducer still: more than half the rows after the
// first repeat the previous row's transmitter depth (the transmitter held,
// looked at first) or its receiver depth exactly.
struct FanReading {
    bool fan = false;
    bool transmitterHeld = false;
};
FanReading ReadFan(std::span<const RowDepths> rows);

// Why `rows`, written in this order for `section` into the file `path`,
// would not open again with every point, or nothing when they would: two
// of them lie less than 1 mm apart at the depth opening gives them (the
// moving transducer's, by how the rows read), and merge into one. The
// text names the file, the section and the depth.
std::optional<std::string> RowsReadBackRefusal(const std::string& path, const CSamList& section,
                                               std::span<const RowDepths> rows);

// Why `rows`, written for the section `section`, measured straight, into
// the file `path`, would open again as a fan, or nothing when they would
// not (or the section is a fan): read so, its points would take the slant
// path and, with the transmitter held, the receiver's depths.
std::optional<std::string> StraightReadAsFanRefusal(const std::string& path,
                                                    const CSamList& section,
                                                    std::span<const RowDepths> rows);

// Why `rows`, written for the fan `section` into the file `path`, would not
// open again as a fan, or nothing when they would (or the section is none):
// read level, its points would take the transmitter's depths and the
// horizontal distance, and their velocities would change.
std::optional<std::string> FanNotReadBackRefusal(const std::string& path, const CSamList& section,
                                                 std::span<const RowDepths> rows);
