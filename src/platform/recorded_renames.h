#pragma once
// Renames that put a set of files in place of an earlier set as one step
// (the pages of a report over those of the report before it). A record of
// every rename goes on disk before the first one; a run cut off part way
// (killed, the power gone) is settled by the next run that finds the
// record: it finishes the set when every rename that makes the new set
// whole was done, and otherwise undoes the renames done, so that the folder
// holds one whole set, the new or the earlier one, and nothing moved aside
// is lost.
//
// The record lives in a working folder of its own inside the base folder;
// each rename moves a file between that working folder (or a folder within
// it) and the base folder itself, and is written relative to the base
// folder. A rename never replaces anything: one whose target exists fails,
// and none passes through a symbolic link in the working folder.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace platform {

struct RecordedRename {
    std::filesystem::path from;  // relative to the base folder
    std::filesystem::path to;
};

// Whether a name in the base folder is one the run that wrote a record
// moves (a page of its report): other names a record lists are not its.
using OwnName = std::function<bool(const std::filesystem::path&)>;

struct RenamesOutcome {
    std::optional<size_t> failed;  // the rename that could not be done; none when all were
    bool settled = true;           // false: even undoing failed, the record stays
};

// Writes the record `record` of `renames` and does the renames in order
// within `base`; the first `whole` of them put the new set in place, the
// rest move what is left of the earlier set aside. When one fails, those
// done are undone in reverse order. The record goes once the new set is
// whole or the earlier set is back; when undoing fails too it stays for
// settleRecordedRenames. A record that cannot be written fails the first
// rename, with nothing renamed.
RenamesOutcome doRecordedRenames(const std::filesystem::path& base,
                                 const std::filesystem::path& record,
                                 const std::vector<RecordedRename>& renames, size_t whole);

// Settles the renames recorded in `record` by a run that was cut off: when
// the renames done include the first `whole`, the rest are done (and should
// one fail, all are undone); otherwise those done are undone. The renames
// done are found from what exists: the last rename whose source is gone
// and whose target is there. True when no record is left: none was there,
// or it was settled and removed. A record that cannot be read, that is
// reached through a symbolic link, or that names a rename other than of a
// file `isOwnName` takes for the run's between its folder and the base
// folder, under one name, puts nothing in place, or moves anything but
// base files aside after the new set, is left alone (false), with
// everything it names.
bool settleRecordedRenames(const std::filesystem::path& base, const std::filesystem::path& record,
                           const OwnName& isOwnName);

}  // namespace platform
