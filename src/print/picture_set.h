#pragma once
// The page files of one picture report are one set: they are written into a
// hidden folder beside the chosen name and put in place of the earlier set
// in one step when every page is there. A report that fails leaves the
// earlier set as it was: pages it had put in place go again, the earlier
// pages come back.
//
// Only what the report itself writes is taken for one of its pages: a file
// of a page's name with a header of the report's picture kind and size. Any
// other file of such a name is the user's: the report asks before a page
// replaces it, and never removes it as a surplus page. What no page can
// replace (a folder, an entry the file system keeps from being removed) is
// found before anything is written.
//
// The hidden folder carries the id of the process and the lock of its run
// (an owned folder, listed in the data folder): the folder a killed report
// left goes at the next start and before the next report of the name. The
// renames that place a set are recorded in the hidden folder before the
// first: a placing that a kill cut off is finished then when every new page
// was in place, and otherwise the earlier pages are put back, so that the
// folder holds one whole report; the pages moved aside go only after that.
// A record that moves anything but pages of the report's name is left
// alone, with its folder.
#include <string>
#include <vector>

#include "platform/owned_folder.h"

// The pictures a report writes: their format and size in pixels. A BMP
// report writes 1-bit and 24-bit pages, both stored bottom up.
struct PagePictureKind {
    bool emf = false;
    int width = 0;
    int height = 0;
};

class PictureSet {
public:
    // `chosen` is the name the user chose ("/d/P12.bmp"); the hidden folder
    // is made beside it, after those that ended reports of the name left.
    PictureSet(std::string chosen, PagePictureKind kind);
    PictureSet(const PictureSet&) = delete;
    PictureSet& operator=(const PictureSet&) = delete;

    // Removes the hidden folders of every report that ended without
    // removing its own (a killed one), wherever it was written, each once
    // the placing it was cut off in is settled.
    static void RemoveLeftovers();

    // False when no folder could be made beside the chosen name.
    bool Ready() const { return m_folder.made(); }
    // Where page `number` (from 1) is written, and where it ends up.
    std::string Staged(int number) const;
    std::string Final(int number) const;
    // The names placing pages 1..count would fail at: a folder, or an entry
    // the file system keeps from being moved, at a page's name, and a page
    // of an earlier, longer set so kept after them.
    std::vector<std::string> Unreplaceable(int count) const;
    // The final names of pages 1..count that hold something other than a
    // page picture of the report's kind: placing the set replaces them.
    std::vector<std::string> Foreign(int count) const;

    struct Placing {
        std::string failed;             // the name that failed; empty when all went well
        std::vector<std::string> kept;  // files past the last page that are not pages
    };
    // Puts pages 1..count in place of the earlier set: the earlier pages of
    // those numbers, and those of an earlier, longer set after them
    // (numbered without gaps: up to the first missing number), go; files of
    // those later names that are not page pictures of the kind stay. When a
    // step fails the earlier set is put back and nothing of the new one
    // stays in place; should even that fail, the hidden folder stays, with
    // the earlier pages in it, for the next start to put back.
    Placing Place(int count);

private:
    // The entry at `path` itself (not a link) is a page picture of the kind.
    bool IsPage(const std::string& path) const;

    std::string m_chosen;
    PagePictureKind m_kind;
    platform::OwnedFolder m_folder;
};
