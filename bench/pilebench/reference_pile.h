#pragma once
// The reference pile the bench measures when no file is given: a synthetic
// pile of `sections` sections (each on its own tube pair) with `points`
// waves of `samples` samples, written once through the program's own
// writers into a binary *.CHZ file (every section) and a keyword text pair
// *.CHT/*.CHD (the first ten sections at most: the keyword format holds ten).
#include <filesystem>
#include <vector>

namespace pilebench {

struct ReferenceSpec {
    int sections = 18;
    int points = 2000;
    int samples = 1024;
};

// Writes the files into `folder`; returns their paths (binary first).
// Throws std::runtime_error when a file could not be written.
std::vector<std::filesystem::path> WriteReferencePiles(const ReferenceSpec& spec,
                                                       const std::filesystem::path& folder);

}  // namespace pilebench
