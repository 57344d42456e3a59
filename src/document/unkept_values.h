#pragma once
// Pile values a save would not write as the pile holds them: every field of
// the output form, and which transducer a fan held, that the file about to
// be written would give back otherwise (its format's own writer and reader
// tell), and the question that names them, with the file's format, before
// anything is written.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "document/checked_pile.h"
#include "model/pile_header_record.h"
#include "model/pile_values.h"
#include "model/sam_list.h"

class CAlgorithm;
class DocumentPort;

// The writer a save takes: the raw text (*.CHT), the result text packed as
// a *.CHP container (a named *.CHS, or a *.CHP that must keep what the
// binary format has no place for), or the binary format (*.CHP, *.CHZ, *.CT).
enum class SaveRoad : std::uint8_t { RawText, ResultContainer, Binary, Unknown };

// The pile a save checks.
struct CheckedValues {
    const PileHeaderRecord& header;
    // What a file without a place for a field gives back for it
    // (CVeltorDoc::m_unkeptBaseline).
    const PileHeaderRecord& baseline;
    std::span<CSamList* const, kSectionCount> sections;
    // The current section's tested length as the form works it out, shown
    // for a tested length below 0 (none held).
    std::optional<float> workedOutTestedLength;
    // The standard judging the pile; none: what it averages is not asked.
    CAlgorithm* standard = nullptr;
};

// The values a file written on `road` from `pile`, opened on `reopened`,
// gives back otherwise than the pile shows them.
PileValueSet valuesDroppedOn(SaveRoad road, OpenRoad reopened, const CheckedValues& pile);

// A pile's baseline when it was opened from a file written on `road`: its
// own values, except those that file held, which a file without a place
// for them gives back at the record's defaults.
PileHeaderRecord baselineOfOpened(const PileHeaderRecord& opened, SaveRoad road);

// The file about to be written, as the question names it.
struct UnkeptTarget {
    SaveRoad road = SaveRoad::Unknown;
    std::string extension;  // the path's, upper case (".CHT")
    // What a *.CHP is written as the result text for ("标记的斜测缺陷区");
    // empty when the path chose the kind.
    std::string containerReasons;
    // The save ends the pile (closing, 新建, 打开): no later question comes.
    bool endsPile = false;
    // What a refusal adds: the saves that do take the pile ("\n可改为保存
    // 结果文件（*.CHP）。"); empty when none does.
    std::string savesTakingThePile;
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
UnkeptChoice askUnkeptValues(DocumentPort& port, const CheckedValues& pile, PileValueSet dropped,
                             const UnkeptTarget& target, UnkeptOffer offer);
