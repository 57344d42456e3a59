#include "document/save_reopen_check.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "document/checked_pile.h"
#include "platform/file_error.h"
#include "platform/message_format.h"
#include "platform/messages.h"
#include "platform/owned_folder.h"
#include "platform/temporary_folder.h"

namespace {

// Points with a wave that a save writes of each shown section, ascending:
// sections are compared by their counts alone, as a *.CHZ reader may move
// a section to the slot its instruments use.
std::vector<long long> writtenCounts(SectionPointers sections, bool rangeOnly) {
    std::vector<long long> counts;
    for (const CSamList* section : sections) {
        if (!section || !section->m_bShown || section->GetCount() == 0) continue;
        const int first = rangeOnly ? std::max(section->m_nFirstPoint, 0) : 0;
        const int last = rangeOnly ? section->m_nLastPoint : section->GetCount() - 1;
        long long count = 0;
        for (int i = first; i <= last && i < section->GetCount(); ++i)
            if (section->GetNode(i)->HasWave()) ++count;
        if (count > 0) counts.push_back(count);
    }
    std::sort(counts.begin(), counts.end());
    return counts;
}

std::vector<long long> openedCounts(CheckedPile& pile) {
    std::vector<long long> counts;
    for (CSamList& section : pile.sections) {
        if (!section.m_bShown) continue;
        const long long count = std::count_if(section.m_nodes.begin(), section.m_nodes.end(),
                                              [](const auto& node) { return node->HasWave(); });
        if (count > 0) counts.push_back(count);
    }
    std::sort(counts.begin(), counts.end());
    return counts;
}

// `text` with every path inside `folder` named inside the target's folder.
std::string inTargetFolder(std::string text, const std::filesystem::path& folder,
                           const std::string& target) {
    const std::string from = folder.string() + "/";
    const std::string to = std::filesystem::path(target).parent_path().string() + "/";
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

long long total(const std::vector<long long>& counts) {
    long long sum = 0;
    for (long long count : counts) sum += count;
    return sum;
}

}  // namespace

std::optional<std::string> SavedFileReopenRefusal(const std::string& target,
                                                  const std::string& reopened,
                                                  const PileWriter& write,
                                                  SectionPointers sections, bool rangeOnly) {
    const std::filesystem::path temp = platform::temporaryFolder();
    const platform::OwnedFolder folder(temp, platform::kSaveCheckFolderPrefix);
    if (!folder.made())
        throw FileError(
            platform::TemporaryFolderFailureText(msg::kSaveCheckFailed, temp, folder.error()),
            folder.error());
    const std::string name = std::filesystem::path(target).filename().string();
    try {
        write((folder.path() / name).string());
    } catch (const FileError& failure) {
        // The system's refusal (a full or read-only temporary folder) is the
        // temporary folder's, never the target's, which was not written.
        if (failure.error() != 0)
            throw FileError(
                platform::TemporaryFolderFailureText(msg::kSaveCheckFailed, temp, failure.error()),
                failure.error());
        // What the writer refuses of the pile itself is the save's own
        // business: it is told of the target's folder, where the save would
        // have written.
        throw FileError(inTargetFolder(failure.text(), folder.path(), target));
    }

    auto pile = std::make_unique<CheckedPile>();
    pile->header.m_strModel = "TKZ-MW";  // as opening starts a file's header
    const std::string copy = (folder.path() / std::filesystem::path(reopened).filename()).string();
    if (const std::optional<PileRefusal> refusal =
            ReadCheckedPile(copy, *pile, PackedMembers::ExactlyTwo))
        return FormatMessage(msg::kSaveWouldNotReopen, {target, refusal->text});
    const std::vector<long long> expected = writtenCounts(sections, rangeOnly);
    const std::vector<long long> read = openedCounts(*pile);
    if (read == expected) return std::nullopt;
    const long long lost = std::max(total(expected) - total(read), 1LL);
    return FormatMessage(msg::kSaveWouldLosePoints, {target, static_cast<int>(lost)});
}
