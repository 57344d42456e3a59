#pragma once
// The shipped report templates as a user on Linux keeps them: opened and
// saved back as .docx by LibreOffice, unchanged and with a header and a
// footer the user added to every page. LibreOffice writes its own markup:
// duplicate bookmark starts, a bookmarked range as two empty bookmarks,
// page breaks moved into the paragraph before, empty runs, its own table
// and section properties. Made once per test program, in one LibreOffice
// run.
#include <filesystem>
#include <string>
#include <string_view>

namespace testdocx {

inline constexpr std::string_view kUserHeader = "用户页眉甲";
inline constexpr std::string_view kUserFooter = "用户页脚乙";

struct SavedTemplates {
    std::filesystem::path plain;       // the templates saved back as they are
    std::filesystem::path withHeader;  // with the user's header and footer
    bool ok = false;                   // every template came back
};

// The templates of `shipped` (every .docx there) saved back.
const SavedTemplates& SavedBackTemplates(const std::filesystem::path& shipped);

// The edits a user makes to a template with python-docx
// (tests/tools/edit_template.py): a header kUserHeader and a footer
// kUserFooter on every page, the default paragraph style set to 11.5 pt
// with 1 mm after each paragraph, or both; or a company letterhead (a
// header of a logo 2 cm high over the lines kLetterheadLines[0..1], a
// footer of kLetterheadLines[2..4]), alone or with that style.
enum class TemplateEdit { HeaderAndFooter, DefaultStyle, Both, Letterhead, LetterheadAndStyle };

inline const std::string kLetterheadLines[] = {
    std::string(kUserHeader), std::string(kUserHeader) + "二", std::string(kUserFooter),
    std::string(kUserFooter) + "二", std::string(kUserFooter) + "三"};

// The templates of `shipped` so edited, in a fresh folder; empty when the
// edit failed.
std::filesystem::path PythonEditedTemplates(const std::filesystem::path& shipped,
                                            TemplateEdit edit);

}  // namespace testdocx
