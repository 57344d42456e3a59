#pragma once
// Joining PDF files of the shape the print engine's PDF writer produces (one
// classic cross-reference table, a flat page tree) into one file with the
// pages in a chosen order: a long printout is written by several threads,
// each taking every K-th page into a file of its own, and joined here.
//
// The objects of every file are renumbered into one numbering; stream data
// and strings are copied byte for byte, only the references "N G R" of the
// dictionaries and arrays are rewritten.
#include <string>
#include <vector>

namespace pdf {

// A page of one of the parts: the part's index and the page's index within it, from 0.
struct PagePlace {
    int part = 0;
    int page = 0;
};

// How a merge ended: the target written whole, or which side failed.
enum class Merged {
    Whole,
    // A part cannot be read or is not a PDF of the kind described above, or
    // `order` names a page no part has.
    PartRefused,
    // The target cannot be written (a full disk, a folder refused).
    TargetFailed,
};

// Writes to `target` one PDF holding the pages of `parts` (paths of PDF
// files) in `order`. The document information and the catalog are those of
// the first part. A failure leaves whatever was written at `target` for the
// caller to discard.
Merged MergePages(const std::vector<std::string>& parts, const std::vector<PagePlace>& order,
                  const std::string& target);

}  // namespace pdf
