#pragma once
// Which of the pile values the output form edits a binary file (*.CHP,
// *.CHZ, *.CT) gives back as the pile holds them. Its numbers are floats
// as the pile holds them and the diameter whole millimetres; the pile type
// has 20 bytes (GBK), so a longer one comes back cut.
#include "model/pile_header_record.h"
#include "model/pile_values.h"

// Of `values`, those that a binary file written from `header` does not give
// back exactly. The header is written and read back by the format's own
// writer and reader; a header the writer refuses drops nothing here (the
// save itself then says why it writes nothing).
PileValueSet binaryFileDrops(const PileHeaderRecord& header, PileValueSet values);
