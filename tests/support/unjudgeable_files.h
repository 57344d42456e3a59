#pragma once
// Files that opening takes as they are but whose piles no standard can
// judge, each with what the outputs standing for a whole file (the
// reports, the ledger, the upload) say of it in place of a row: a section
// without a velocity, or with fewer than its statistics need.
#include <filesystem>
#include <string>
#include <vector>

namespace testpile {

struct UnjudgeableFile {
    std::string path;
    std::string why;  // the refusal's text, one line per cause
    bool result;      // a result file (the only kind the reports take)
};

// Three-tube piles in the formats each case comes in:
// - "U1", never judged: saved before any arrival was picked (every pick 0,
//   a container) and with no tube spacing entered (every distance 0, a
//   result text);
// - "B1", its last section blocked just below the head (one point left),
//   in every result and raw format the program writes;
// - "D1", its last section recorded top-down in a binary *.CHZ, of which
//   the reader's depth order keeps the first point;
// - "R1", raw files whose every arrival lies at the window's start (no
//   pick), as keyword text, *.CHZ and *.CT.
// In the order the reports take them.
std::vector<UnjudgeableFile> WriteUnjudgeableFiles(const std::filesystem::path& folder);

// The paths of the result files among `files`.
std::vector<std::string> ResultPaths(const std::vector<UnjudgeableFile>& files);

}  // namespace testpile
