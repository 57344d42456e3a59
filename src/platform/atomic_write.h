#pragma once
// Placing written files on disk safely: each file is written whole to a
// temporary beside its target and renamed over the target only when every
// file of the set was written, so a failure never leaves a half-written file
// where the user's file was.
//
// A set of several files (a data file and its wave companion) is renamed
// file by file. Before the first rename a small record of the pending
// renames is placed beside the main file; the next open of that file (or
// the next save of it) completes the renames the record lists, so a set cut
// off between its renames (a killed program, a power loss) still opens as
// the old set or the new one, never as a mix. Sets are placed in a folder
// one at a time, among all runs that share it: two saves of one pair at
// once leave the pair of one of them, whole.
//
// What a save replaces is respected: a target that is a symbolic link is
// written to the file it points to; a target the user may not write (or
// that is write-protected) is refused; the new file keeps the mode, owner
// and group of the file it replaces.
//
// Every temporary is held by its run (a lock on it, run_lock.h) and listed
// in the data folder ("temporaries"), from before it is made, with its
// inode once it is, so that the temporaries a killed run left beside any
// file go at the next start or save, and no run takes away a temporary
// another is still writing. The temporaries of a set stay listed until its
// record goes, so that a start completes a set cut off after its last
// rename too. A temporary no listing shows to be a killed run's stays: it
// may be another program's, or the user's.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class FolderLock;
}

struct PendingWrite {
    std::string path;           // target, UTF-8
    std::string_view bytes;     // the whole content
    std::string_view failText;  // thrown when this file cannot be written
};

// Every FileError thrown here says the failing file's text, then the file
// and the system's reason (write_failure.h), and carries the error number.

// Throws FileError with the failing file's text; nothing of the targets is
// changed then. Temporaries are written in the order given and renamed in
// the reverse order, so the first file (the main one of a pair) is replaced
// last and its failure messages come first.
void writeFilesAtomically(std::span<const PendingWrite> files);

// The steps of writeFilesAtomically one by one.
class FileSetWrite {
public:
    // Checks every target, removes the temporaries of killed runs, writes
    // every temporary and, for more than one file, waits until no other
    // set is being placed in the main file's folder, completes an earlier
    // set of the main file that was cut off and writes the record of pending
    // renames. Throws FileError with the failing file's text, leaving
    // nothing behind.
    explicit FileSetWrite(std::span<const PendingWrite> files);
    // A set given up before its first rename leaves nothing; one given up
    // after a rename keeps its record and temporaries for the next open.
    ~FileSetWrite();
    FileSetWrite(const FileSetWrite&) = delete;
    FileSetWrite& operator=(const FileSetWrite&) = delete;

    // Renames the next temporary over its target; false once none is left.
    // Throws the file's FileError when the rename fails.
    bool placeNext();
    // After the last rename: syncs the folders and removes the record.
    void finish();

private:
    struct Entry {
        std::string temporary;
        std::string target;  // symbolic links resolved
        std::string_view failText;
        std::uint64_t inode = 0;  // the temporary's, for the record
    };
    std::vector<Entry> m_entries;
    std::string m_record;  // empty for a single file
    std::unique_ptr<platform::FolderLock> m_lock;  // while the set is placed
    size_t m_placed = 0;
    bool m_finished = false;
};

// One file written piece by piece, for content too large to be put
// together in memory first, and placed as writeFilesAtomically places a
// single file: the pieces go to a temporary beside the target, which goes
// to disk and is renamed over the target only by place(). A write given up
// before (a failed piece, an exception on the way) leaves the target as it
// was and no temporary behind.
class StreamedFileWrite {
public:
    // Checks the target, completes an earlier set of it that was cut off,
    // removes the temporaries of killed runs and creates the temporary;
    // throws FileError
    // with `failText` when the target is refused or nothing can be created.
    StreamedFileWrite(const std::string& path, std::string_view failText);
    ~StreamedFileWrite();
    StreamedFileWrite(const StreamedFileWrite&) = delete;
    StreamedFileWrite& operator=(const StreamedFileWrite&) = delete;

    // Adds the bytes to the temporary; throws FileError when they cannot
    // be written.
    void append(std::string_view bytes);
    // Gives the temporary the replaced file's mode, owner and group, puts
    // it on disk and renames it over the target; throws FileError.
    void place();

private:
    void abandon();
    [[noreturn]] void fail(int error);

    std::string m_target;  // symbolic links resolved
    std::string m_temporary;
    std::string m_failText;
    int m_fd = -1;
    long long m_written = 0;
};

// Completes the renames of a set whose main file is `path` (its links
// resolved) when a record of them is present, once no save is placing a set
// in its folder: each temporary it lists that is still the file its save
// wrote is renamed over its target, then the record goes. Returns true when
// a record of ours was found. A record that is not one of ours stays,
// untouched, with all it names: one reached through a link, or one that
// names anything but a temporary of its own target beside it, with the
// inode recorded, or nothing where one was.
bool completePendingWrites(const std::string& path);

// The target a save of `path` writes: `path` with its symbolic links
// followed (a link to nowhere gives the file it would create).
std::string resolveSaveTarget(const std::string& path);

// True when `path` names an existing regular file that the user may write
// and whose folder takes the temporary a replacement is written to: a save
// in place can then succeed. A read-only or vanished file answers false.
bool canReplaceInPlace(const std::string& path);

// For writers that write a file by its name (libraries that open the file
// themselves): an empty hidden temporary beside the file a save of `path`
// writes (its links followed), after the temporaries of killed runs are
// removed; an empty text, with the error number (write_failure.h) in
// `error`, when the target is refused or no temporary can be made there.
std::string createTemporaryBeside(const std::string& path, int& error);
// Removes a temporary of createTemporaryBeside that is not to be placed.
void discardTemporary(const std::string& temporary);
// Puts the written temporary in place of the file a save of `path` writes:
// it takes the replaced file's mode, owner and group, goes to disk and is
// renamed over the target, and the folder is synced; 0 then. A target
// refused as by writeFilesAtomically, or any failure, answers its error
// number: the target stays as it was and the temporary is removed.
int replaceWithTemporary(const std::string& temporary, const std::string& path);

// Removes the temporaries that runs which have ended (killed ones) left
// beside the files they wrote, as their listing shows them; those of runs
// still going stay, and so does anything a listing names that is not the
// temporary it listed. A set cut off between its renames is completed
// first, as its next open would.
void removeTemporariesOfEndedWrites();

// Puts the folder's entries (a rename, a removal) on disk.
void syncFolder(const std::string& folder);
