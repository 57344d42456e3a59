#pragma once
// Pile values a save would not write as the pile holds them: those the file
// about to be written drops (its format's own writer and reader tell), and
// the question that names them, with the file's format, before anything is
// written.
#include <cstdint>
#include <string>

#include "model/pile_header_record.h"
#include "model/pile_values.h"

class DocumentPort;

// The writer a save takes: the raw text (*.CHT), the result text packed as
// a *.CHP container (a named *.CHS, or a *.CHP that must keep what the
// binary format has no place for), or the binary format (*.CHP, *.CHZ, *.CT).
enum class SaveRoad : std::uint8_t { RawText, ResultContainer, Binary, Unknown };

// Of `values`, those a file written on `road` from `header` does not give
// back exactly.
PileValueSet valuesDroppedOn(SaveRoad road, const PileHeaderRecord& header, PileValueSet values);

// The file about to be written, as the question names it.
struct UnkeptTarget {
    SaveRoad road = SaveRoad::Unknown;
    std::string extension;  // the path's, upper case (".CHT")
    // What a *.CHP is written as the result text for ("标记的斜测缺陷区");
    // empty when the path chose the kind.
    std::string containerReasons;
};

// What the question offers instead of the file.
enum class UnkeptOffer : std::uint8_t {
    None,
    ResultFile,    // the save-result prompt: a *.CHP that keeps them all
    BinaryResult,  // the binary *.CHP on the same path, without the reasons
};

enum class UnkeptChoice : std::uint8_t { Instead, WriteWithout, Cancel };

// Names `dropped` (not empty) and asks what to write. A diameter the file
// would change is never written: then only the offer or nothing, and
// without an offer a message that nothing is saved.
UnkeptChoice askUnkeptValues(DocumentPort& port, const PileHeaderRecord& header,
                             PileValueSet dropped, const UnkeptTarget& target, UnkeptOffer offer);
