#pragma once
// Piles whose last section is shorter than the others, as tubes give
// them: cut low at the pile head (the section starts two steps lower) or
// measured from 3 m down only, whole piles that open, report, enter the
// ledger and upload like any other; blocked just below the head (one point
// left), which opens but which no standard can judge; and blocked three
// steps below it, which the standards judge over every point but not over
// every second one. Saved in every format the program writes.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/pile_builder.h"

namespace testpile {

enum class ShortLastSection {
    StartsLower,     // points from 0.30 m where the others start at 0.10 m
    FromThreeMetres,  // points from 3.00 m down only
    TopPointOnly,     // its point at 0.10 m alone
    HeadPointsOnly    // its points at 0.10 to 0.30 m alone
};

// A three-tube pile 4 m long measured every 0.1 m from 0.1 m, pile
// `pileNo` judged with standard 3, its last section (2-3) shortened as
// `shape` says; sections prepared as opening prepares them.
std::unique_ptr<BuiltPile> ShortSectionPile(ShortLastSection shape, const std::string& pileNo);

// The pile saved as every result file the program writes: a container
// `stem`.CHP, a binary result `stem`-binary.CHP and a result text
// `stem`-text.CHS with its waves. Their paths.
std::vector<std::string> WriteShortSectionResults(BuiltPile& pile,
                                                  const std::filesystem::path& folder,
                                                  const std::string& stem);

// The raw files: a keyword text `stem`.CHT with its waves, binary files
// `stem`.CHZ and `stem`.CT. Their paths.
std::vector<std::string> WriteRawFiles(BuiltPile& pile, const std::filesystem::path& folder,
                                       const std::string& stem);

// The results above, then the raw files. Their paths.
std::vector<std::string> WriteShortSectionFiles(BuiltPile& pile,
                                                const std::filesystem::path& folder,
                                                const std::string& stem);

}  // namespace testpile
