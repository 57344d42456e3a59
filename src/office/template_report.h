#pragma once
// Reports written into a template document: the generated blocks go in at a
// bookmark of the template, everything else of the template (its text,
// styles, page setup, headers, pictures) stays as it is.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/docx_document.h"
#include "platform/docx_template.h"

namespace office {

// The bookmark of the multi-pile report templates where the result table goes.
inline constexpr std::string_view kResultTableBookmark = "检测结果表";
// What a template may unpack to, all its parts together.
inline constexpr std::uint64_t kMaxTemplateBytes = 256ull << 20;

// The template at `templatePath`, opened for filling. Throws
// FileError(msg::kTemplateUnreadable) when it cannot be read as a .docx
// within kMaxTemplateBytes.
docx::TemplateDocument openTemplate(const std::string& templatePath);

// Writes the template at `templatePath` to `outputPath` (through a
// temporary that replaces the target only when whole) with the body of
// `content` inserted before the block that holds `bookmark`. `content` may
// hold paragraphs and tables but no pictures. Throws FileError: the
// template's texts (msg::kTemplateUnreadable, msg::kTemplateBookmarkMissing)
// when it cannot be used, msg::kDocxWriteFailed when the result cannot be
// written.
void writeIntoTemplate(const std::string& templatePath, std::string_view bookmark,
                       const docx::Document& content, const std::string& outputPath);

}  // namespace office
