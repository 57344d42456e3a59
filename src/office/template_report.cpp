/*
 * Reads a whole .docx template into memory as a list of package members. It is then either opened
 * for filling or has generated blocks spliced into its main part, after which all members are
 * zipped again and written out. The other members pass through with their bytes unchanged.
 */
#include "office/template_report.h"

#include <stdexcept>
#include <vector>

#include "files/zip_reader.h"
#include "platform/atomic_write.h"
#include "platform/docx_package.h"
#include "platform/docx_splice.h"
#include "platform/file_error.h"
#include "platform/messages.h"

namespace office {
namespace {

constexpr std::string_view kMainPart = "word/document.xml";

// Every member of the template, the main part included.
std::vector<docx::PackageMember> readTemplate(const std::string& path) {
    std::vector<docx::PackageMember> members;
    try {
        const ZipArchive archive(path);
        std::uint64_t total = 0;
        for (const std::string& name : archive.MemberNames()) {
            if (name.empty() || name.back() == '/') continue;  // folder entries
            members.push_back({name, archive.ReadMember(name)});
            // The limit applies to the unpacked sizes added up, and is tested after each member so
            // that reading stops soon after it is passed.
            total += members.back().bytes.size();
            if (total > kMaxTemplateBytes) throw FileError(msg::kTemplateUnreadable);
        }
    } catch (const FileError&) {
        // Whatever text the archive reader gave, the caller gets this one message.
        throw FileError(msg::kTemplateUnreadable);
    }
    return members;
}

}  // namespace

docx::TemplateDocument openTemplate(const std::string& templatePath) {
    return docx::TemplateDocument::fromMembers(readTemplate(templatePath));
}

void writeIntoTemplate(const std::string& templatePath, std::string_view bookmark,
                       const docx::Document& content, const std::string& outputPath) {
    // A picture needs a package member and a relationship of its own, and just the body's XML is
    // carried over below.
    if (!content.media.empty())
        throw std::invalid_argument("pictures cannot be pasted into a template");
    std::vector<docx::PackageMember> members = readTemplate(templatePath);
    // This points into members, so the vector must not grow or be reordered before the new bytes
    // are stored.
    docx::PackageMember* main = nullptr;
    for (docx::PackageMember& member : members)
        if (member.name == kMainPart) main = &member;
    if (!main) throw FileError(msg::kTemplateUnreadable);
    main->bytes = docx::insertAtBookmark(main->bytes, bookmark, docx::bodyBlocksXml(content));

    const std::string bytes = docx::zipPackage(members);
    const PendingWrite write{outputPath, bytes, msg::kDocxWriteFailed};
    writeFilesAtomically({&write, 1});
}

}  // namespace office
