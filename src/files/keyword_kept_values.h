#pragma once
// What a keyword text gives back of the form's pile values. A raw text
// (*.CHT) has no key for the elevations, the tested length, the pile type, a
// stated pile length of its own (its reader takes the pile length), the
// client, the supervisor, the strength, the pour date, the integrity class
// or the standard, and writes the diameter in metres to the centimetre
// under its metre key: 1255 mm comes back as 1250 unless the pile came with
// the millimetre key.
#include "files/keyword_header.h"
#include "model/pile_values.h"

// `readInto` after reading the header a keyword text of `kind` written from
// `header` holds: the format's own writer and reader, so what the text has
// no key for keeps `readInto`'s value.
PileHeaderRecord keywordTextGivesBack(const PileHeaderRecord& header, KeywordTextKind kind,
                                      PileHeaderRecord readInto);

// Of `values`, those that a keyword text of `kind` written from `header`
// does not give back exactly.
PileValueSet keywordTextDrops(const PileHeaderRecord& header, KeywordTextKind kind,
                              PileValueSet values);
