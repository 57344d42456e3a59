#pragma once
// "seldefhead.dat", the saved user-defined table heads: a text file in GBK,
// one item per line ended by CR LF, each item a mark, its text and ";":
//
//   -Start;
//   -StartSelfDefineHead;      for every head, in list order:
//   $<name>;
//   $<caption>:<value>;        one per caption
//   #<layout entry>;           sixteen, row by row ("%d")
//   -EndSelfDefineHead;
//   -End;
//
// Texts are written as they are: a ';' in a text ends its item, and the
// first ':' of a cell item separates caption and value (a value may hold
// ':'), so the head editor keeps both characters out.
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/self_define_head.h"

inline constexpr std::string_view kSelfDefineHeadFileName = "seldefhead.dat";

// The file in the data folder; empty when the folder cannot be made.
std::filesystem::path SelfDefineHeadFilePath();

// The whole file for `heads`.
std::string StoreSelfDefineHeads(std::span<const SelfDefineHead> heads);

// The heads the bytes hold, in file order. Bytes outside items are skipped
// and reading stops at "-End;" or the end of the bytes. A head counts only
// once its "-EndSelfDefineHead;" has been read, and only when it is whole:
// sixteen layout entries, flags 0 or 1, each row's count equal to its ticked
// cells, and a caption for every ticked cell; any other head is dropped, so
// a cut file loses its last head and nothing else. Never throws.
std::vector<SelfDefineHead> ReadSelfDefineHeads(std::string_view bytes);

// Writes the file whole through a temporary (an old file stays as it was on
// failure); throws FileError(msg::kSaveHeadsFailed).
void SaveSelfDefineHeadFile(const std::filesystem::path& path,
                            std::span<const SelfDefineHead> heads);

// The heads of the file; none when it is missing, unreadable or larger than
// any heads file can be.
std::vector<SelfDefineHead> LoadSelfDefineHeadFile(const std::filesystem::path& path);
