#pragma once
// The page files of one picture report are one set: they are written into a
// hidden folder beside the chosen name and moved into place only when every
// page is there, and the surplus pages of an earlier, longer report of the
// same name go. A report that fails or is killed leaves the earlier set as
// it was (a killed one also its hidden folder).
#include <string>

class PictureSet {
public:
    // `chosen` is the name the user chose ("/d/P12.bmp"); the hidden folder
    // is made beside it.
    explicit PictureSet(std::string chosen);
    // The hidden folder goes with whatever is left in it.
    ~PictureSet();
    PictureSet(const PictureSet&) = delete;
    PictureSet& operator=(const PictureSet&) = delete;

    // False when no folder could be made beside the chosen name.
    bool Ready() const { return !m_folder.empty(); }
    // Where page `number` (from 1) is written, and where it ends up.
    std::string Staged(int number) const;
    std::string Final(int number) const;
    // Moves pages 1..count into place, then removes the pages after them
    // that an earlier report of the name left. Returns the final name of
    // the first page that could not be moved; empty when all are in place.
    std::string Place(int count);

private:
    std::string m_chosen;
    std::string m_folder;
};
