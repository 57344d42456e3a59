#pragma once
// The page files of one picture report are one set: they are written into a
// hidden folder beside the chosen name and moved into place only when every
// page is there. A report that fails or is killed leaves the earlier set as
// it was.
//
// Only what the report itself writes is taken for one of its pages: a file
// of a page's name with a header of the report's picture kind and size. Any
// other file of such a name is the user's: the report asks before a page
// replaces it, and never removes it as a surplus page.
//
// The hidden folder carries the id of the process (an owned folder, listed
// in the data folder): the folder a killed report left goes at the next
// start and before the next report of the name.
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
    // removing its own (a killed one), wherever it was written.
    static void RemoveLeftovers();

    // False when no folder could be made beside the chosen name.
    bool Ready() const { return m_folder.made(); }
    // Where page `number` (from 1) is written, and where it ends up.
    std::string Staged(int number) const;
    std::string Final(int number) const;
    // The final names of pages 1..count that hold something other than a
    // page picture of the report's kind: placing the set replaces them.
    std::vector<std::string> Foreign(int count) const;
    // Moves pages 1..count into place. Returns the final name of the first
    // page that could not be moved; empty when all are in place.
    std::string Place(int count);
    // Removes the pages after `count` that an earlier, longer report of the
    // name left (numbered without gaps: up to the first missing number).
    // Returns the files of those names that are not page pictures of the
    // kind: they stay.
    std::vector<std::string> RemoveSurplus(int count);

private:
    // The entry at `path` itself (not a link) is a page picture of the kind.
    bool IsPage(const std::string& path) const;

    std::string m_chosen;
    PagePictureKind m_kind;
    platform::OwnedFolder m_folder;
};
