#pragma once
// Files that opening takes as they are but whose piles no standard can
// judge, each with what the outputs standing for a whole file (the
// reports, the ledger, the upload) say of it in place of a row: a section
// without a velocity, or with fewer than its statistics need.
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/speed_limits.h"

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

// The valid-velocity range a user sets for sound concrete: 3 to 5 km/s.
inline constexpr SpeedLimits kSoundConcreteRange{true, 3.0f, true, 5.0f};

// Piles every standard judges over every point and velocity, but not as an
// output whose statistics leave some out, as result containers (`why`: what
// such an output says in place of a row):
// - "L1", section 2-3 with its spacing entered 40 % short: every velocity
//   lies below kSoundConcreteRange, which leaves that section none;
// - "T1", section 2-3 blocked three steps below the head: of its three
//   points the statistics take two, over every second point (decimation
//   step 1) one.
struct OutputShortFiles {
    UnjudgeableFile outOfRange;
    UnjudgeableFile thinnedOut;
};
OutputShortFiles WriteOutputShortFiles(const std::filesystem::path& folder);

// "N1.CHP": the "L1" pile saved as a container while the valid-velocity
// range stood at kSoundConcreteRange, which left section 2-3 no velocity:
// it stores no mean and -998 for that section. Its points are whole over
// every velocity: an output taking every velocity takes it with the
// program's statistics (`why`: what an output says of it whose statistics
// take kSoundConcreteRange).
UnjudgeableFile WriteNarrowedRangeResult(const std::filesystem::path& folder);

}  // namespace testpile
