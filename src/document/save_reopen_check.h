#pragma once
// A save of a pile whose opening passed points over or changed them must
// not report success for a file that does not open again with the pile's
// points (a record the file cannot carry reads back as no measurement, a
// section comes back empty). Such a save is first written into a private
// temporary folder under the target's name and opened there as opening
// opens it; the target is written only when that copy holds every point
// the save writes.
#include <functional>
#include <optional>
#include <string>

#include "files/crs_hl_file.h"

// Writes the pile to the path it is given; throws what the writer throws.
using PileWriter = std::function<void(const std::string& path)>;

// Why the file `write` makes of `sections` at `target` would not open again
// with their points (a text naming the target), or nothing when it would.
// `reopened` is the file name the save leaves (a result text is written as
// its container); `rangeOnly`: the save writes the analysed ranges alone.
// Throws what `write` throws.
std::optional<std::string> SavedFileReopenRefusal(const std::string& target,
                                                  const std::string& reopened,
                                                  const PileWriter& write,
                                                  SectionPointers sections, bool rangeOnly);
