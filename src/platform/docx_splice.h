#pragma once
// Pasting generated blocks (paragraphs, tables) into the main part of a
// word-processing document that comes from outside (a report template), at
// one of its bookmarks. The part is scanned as XML just far enough to find
// the bookmark and to be sure the result stays well-formed.
#include <string>
#include <string_view>

namespace docx {

// The main part `documentXml` with `blocksXml` inserted before the block
// (paragraph or table) that holds the start of the bookmark named
// `bookmark`. Throws FileError(msg::kTemplateUnreadable) when the part is
// not well-formed XML of a word-processing body, and
// FileError(msg::kTemplateBookmarkMissing, with the name) when no block of
// its body holds the bookmark.
std::string insertAtBookmark(std::string_view documentXml, std::string_view bookmark,
                             std::string_view blocksXml);

// Deepest element nesting accepted in a template's main part.
inline constexpr size_t kMaxXmlDepth = 256;

}  // namespace docx
