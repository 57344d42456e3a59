#pragma once
// What a binary file (*.CHP, *.CHZ, *.CT) gives back of the form's pile
// values. Its numbers are floats as the pile holds them and the diameter
// whole millimetres; its texts have fixed widths in GBK (the pile type 20
// bytes, the strength, the integrity class and the pour date 10, the client
// and the supervisor 100), so a longer one comes back cut at a whole
// character.
#include <optional>

#include "model/pile_header_record.h"
#include "model/pile_values.h"

// `readInto` after reading the header a binary file written from `header`
// holds (the format's own writer and reader); none when the writer refuses
// the header (the save itself then says why it writes nothing).
std::optional<PileHeaderRecord> binaryFileGivesBack(const PileHeaderRecord& header,
                                                    PileHeaderRecord readInto);

// Of `values`, those that a binary file written from `header` does not give
// back exactly; none when the writer refuses the header.
PileValueSet binaryFileDrops(const PileHeaderRecord& header, PileValueSet values);
