#pragma once
// Which of the pile values the output form edits a keyword text gives back
// as the pile holds them. A raw text (*.CHT) has no key for the elevations,
// the tested length, the pile type or a stated pile length of its own (its
// reader takes the pile length), and writes the diameter in metres to the
// centimetre: 1255 mm comes back as 1250.
#include "files/keyword_header.h"
#include "model/pile_values.h"

// Of `values`, those that a keyword text of `kind` written from `header`
// does not give back exactly. The header is written and read back by the
// format's own writer and reader.
PileValueSet keywordTextDrops(const PileHeaderRecord& header, KeywordTextKind kind,
                              PileValueSet values);
