/*
 * Produces altered copies of the shipped .docx templates in two ways. SavedBackTemplates copies
 * them, makes a second set with a header and footer patched straight into the package XML, sends
 * both sets through one conversion and sorts the results into two folders; that result is held in
 * a static for the rest of the process. PythonEditedTemplates instead hands the templates to an
 * external script and runs it anew on each call. The two report failure differently: the first
 * through the `ok` flag, the second through an empty path.
 */
#include "support/saved_templates.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "files/zip_reader.h"
#include "platform/atomic_write.h"
#include "platform/docx_package.h"
#include "support/docx_readback.h"
#include "support/pile_files.h"

namespace testdocx {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kWordNamespace =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
// Ends in a dot so that a part kind and "+xml" complete it, as in
// "...wordprocessingml.header+xml".
constexpr std::string_view kPartType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.";
constexpr std::string_view kRelationshipType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// Searching from the end finds the root's closing tag, so the markup becomes the root's last
// child. The tag must be present: otherwise rfind gives npos and insert throws std::out_of_range.
void insertBefore(std::string& xml, std::string_view closing, const std::string& markup) {
    xml.insert(xml.rfind(closing), markup);
}

// The template with a header and a footer part referenced by each of its
// sections, as a word processor adds them for every page.
void addHeaderAndFooter(const fs::path& from, const fs::path& to) {
    std::vector<docx::PackageMember> members;
    const ZipArchive archive(from.string());
    for (const std::string& name : archive.MemberNames())
        members.push_back({name, archive.ReadMember(name)});
    // `root` is the element name without its prefix: "hdr" gives a w:hdr element holding one
    // paragraph with the text.
    const auto part = [](std::string_view root, std::string_view text) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:" +
               std::string(root) + " " + std::string(kWordNamespace) + "><w:p><w:r><w:t>" +
               std::string(text) + "</w:t></w:r></w:p></w:" + std::string(root) + ">";
    };
    for (docx::PackageMember& member : members) {
        std::string& xml = member.bytes;
        if (member.name == "word/document.xml") {
            // These two ids must match the relationship ids written below, or the references lead
            // nowhere. The r: prefix has to be declared by the document itself.
            const std::string references =
                "<w:headerReference w:type=\"default\" r:id=\"rIdUserHeader\"/>"
                "<w:footerReference w:type=\"default\" r:id=\"rIdUserFooter\"/>";
            // The references go directly after the opening tag because the schema wants them ahead
            // of the other section properties. The insertion lies behind `at` and holds no such
            // tag, so searching on from at + 1 reaches the next section and the loop ends.
            for (size_t at = xml.find("<w:sectPr>"); at != std::string::npos;
                 at = xml.find("<w:sectPr>", at + 1))
                xml.insert(at + std::string_view("<w:sectPr>").size(), references);
        } else if (member.name == "word/_rels/document.xml.rels") {
            // For "header" this adds Id rIdUserHeader with Target header1.xml, which is resolved
            // relative to word/, where the new part is stored.
            for (const std::string_view kind : {"header", "footer"})
                insertBefore(xml, "</Relationships>",
                             "<Relationship Id=\"rIdUser" +
                                 std::string(kind == "header" ? "Header" : "Footer") +
                                 "\" Type=\"" + std::string(kRelationshipType) + std::string(kind) +
                                 "\" Target=\"" + std::string(kind) + "1.xml\"/>");
        } else if (member.name == "[Content_Types].xml") {
            // The package format needs a content type for each part; the override keeps the new
            // parts from being taken for whatever the default for .xml says.
            for (const std::string_view kind : {"header", "footer"})
                insertBefore(xml, "</Types>",
                             "<Override PartName=\"/word/" + std::string(kind) +
                                 "1.xml\" ContentType=\"" + std::string(kPartType) +
                                 std::string(kind) + "+xml\"/>");
        }
    }
    // Added only after the loop, since growing the vector inside it would invalidate the iterators
    // and the `member` reference.
    members.push_back({"word/header1.xml", part("hdr", kUserHeader)});
    members.push_back({"word/footer1.xml", part("ftr", kUserFooter)});
    const std::string bytes = docx::zipPackage(members);
    const PendingWrite write{to.string(), bytes, "write failed"};
    writeFilesAtomically({&write, 1});
}

// Both input lists are filled in the same pass, so index i means the same template in each,
// whatever order the directory is read in. The final sorting by index depends on that.
SavedTemplates saveBack(const fs::path& shipped) {
    const fs::path plainIn = testpile::FreshFolder("saved-templates-in");
    const fs::path headerIn = testpile::FreshFolder("saved-templates-header-in");
    const fs::path plainOut = testpile::FreshFolder("saved-templates");
    const fs::path headerOut = testpile::FreshFolder("saved-templates-header");
    std::vector<fs::path> plain, withHeader;
    for (const auto& entry : fs::directory_iterator(shipped)) {
        if (entry.path().extension() != ".docx") continue;
        plain.push_back(plainIn / entry.path().filename());
        fs::copy_file(entry.path(), plain.back());
        withHeader.push_back(headerIn / entry.path().filename());
        addHeaderAndFooter(entry.path(), withHeader.back());
    }
    // One run for both sets: the outputs are named as the inputs, so the
    // header set goes in under other names and comes back renamed.
    std::vector<fs::path> all = plain;
    const fs::path mixedOut = testpile::FreshFolder("saved-templates-out");
    for (const fs::path& file : withHeader) {
        const fs::path renamed = headerIn / ("页眉-" + file.filename().string());
        fs::rename(file, renamed);
        all.push_back(renamed);
    }
    // The loop below takes saved[i] as the outcome for all[i], with an empty path marking a file
    // that did not come back.
    const std::vector<fs::path> saved = convertAll(all, mixedOut, "docx");
    // `ok` starts false when nothing at all was returned, so an empty result does not pass as
    // success.
    SavedTemplates result{plainOut, headerOut, !saved.empty()};
    for (size_t i = 0; i < saved.size(); ++i) {
        // One failure clears `ok` but the remaining files are still moved, so the folders may hold
        // a partial set.
        if (saved[i].empty()) {
            result.ok = false;
            continue;
        }
        // With 3 templates, i = 4 is the header copy of plain[1]; taking the name from `plain`
        // also drops the prefix given above.
        const bool header = i >= plain.size();
        const fs::path name = plain[header ? i - plain.size() : i].filename();
        fs::rename(saved[i], (header ? headerOut : plainOut) / name);
    }
    return result;
}

}  // namespace

std::filesystem::path PythonEditedTemplates(const std::filesystem::path& shipped,
                                            TemplateEdit edit) {
    // The last branch takes whatever the tests before it did not match, so a new TemplateEdit
    // value needs its own branch here.
    const char* kind = edit == TemplateEdit::HeaderAndFooter ? "header"
                       : edit == TemplateEdit::DefaultStyle  ? "style"
                       : edit == TemplateEdit::Both          ? "header-style"
                       : edit == TemplateEdit::Letterhead    ? "letterhead"
                                                             : "letterhead-style";
    // The folder name carries the kind, so the outputs of different edits stay apart.
    const fs::path out = testpile::FreshFolder(std::string("edited-templates-") + kind);
    // The script's arguments are positional: kind, header text, footer text, output folder, then
    // the templates.
    std::string command = std::string("/usr/bin/python3 '") + VELTOR_TEST_TOOLS +
                          "/edit_template.py' " + kind + " '" + std::string(kUserHeader) + "' '" +
                          std::string(kUserFooter) + "' '" + out.string() + "'";
    for (const auto& entry : fs::directory_iterator(shipped))
        if (entry.path().extension() == ".docx") command += " '" + entry.path().string() + "'";
    if (std::system(command.c_str()) != 0) return {};
    return out;
}

// The first call's `shipped` decides the result; later calls ignore their argument and get the
// same object, even if its `ok` is false. Should saveBack throw, the static stays unset and the
// next call tries again.
const SavedTemplates& SavedBackTemplates(const std::filesystem::path& shipped) {
    static const SavedTemplates saved = saveBack(shipped);
    return saved;
}

}  // namespace testdocx
