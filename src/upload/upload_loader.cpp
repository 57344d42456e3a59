#include "upload/upload_loader.h"

#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "document/checked_pile.h"
#include "document/file_name.h"
#include "files/crs_hl_file.h"
#include "files/file_kind.h"
#include "files/result_container.h"
#include "platform/messages.h"
#include "platform/text_codec.h"

namespace {

enum class UploadRoad { ResultText, Container, RawText, RawBinary, Unknown };

// The reader by the final extension, any case (".CHS", ".CHP", ".CHT" or
// ".CHZ", ".CT").
UploadRoad UploadRoadOf(const std::string& path) {
    const std::string extension =
        platform::asciiLower(std::filesystem::path(path).extension().string());
    if (extension == ".chs") return UploadRoad::ResultText;
    if (extension == ".chp") return UploadRoad::Container;
    if (extension == ".cht" || extension == ".chz") return UploadRoad::RawText;
    if (extension == ".ct") return UploadRoad::RawBinary;
    return UploadRoad::Unknown;
}

// Only a regular file is read: opening a pipe or a device named like a data
// file would wait for a writer that never comes.
bool IsPlainFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

std::string NotPlainText(const std::string& path) {
    return std::string(msg::kUploadNotPlainBefore) + path + std::string(msg::kUploadNotPlainAfter);
}

// "读取文件“" + path + "”错误:" + why.
std::string ReadFailureText(const std::string& path, std::string_view why) {
    return std::string(msg::kUploadReadFailedBefore) + path +
           std::string(msg::kUploadReadFailedAfter) + std::string(why);
}

// A result file's sections take part exactly when their output state is 1
// (a section with data whose state was never set is taken in).
void MarkResultSections(std::span<CSamList* const, kSectionCount> sections) {
    for (CSamList* section : sections) {
        if (section->m_nOutputState == -11 && section->m_bHasData) section->m_nOutputState = 1;
        section->m_bShown = section->m_nOutputState == 1;
    }
}

// Reads the file into `pile`, what the readers passed over into its
// warnings; the text refusing a kind or an extension the upload does not
// read, empty when read. Readers' texts are thrown.
std::string ReadByRoad(const std::string& path, UploadRoad road, CheckedPile& pile) {
    auto sections = pile.pointers();
    const auto readText = [&](bool result) {
        CCrsHlFile text(path);
        if (result) {
            text.ReadResultFile(pile.header, sections);
        } else {
            text.ReadTextDataFile(pile.header, sections);
        }
        pile.warnings.addAll(text.m_warnings);
        text.CloseAndDeleteTemp();
    };
    const int kind = GetDataFileKind(path);
    switch (road) {
        case UploadRoad::ResultText:
        case UploadRoad::Container:
            if (road == UploadRoad::ResultText || kind == 1) {
                readText(true);
            } else if (kind == 3) {
                CCrsHlFile::ReadBinaryDataFile(path, pile.header, sections, &pile.warnings);
            } else {
                // Zip-packed: unpacked into a private folder, never beside the archive.
                ReadPackedResultFile(path, pile.header, sections, nullptr, PackedMembers::Any,
                                     &pile.warnings);
            }
            pile.fileClass = 1;
            return {};
        case UploadRoad::RawText:
        case UploadRoad::RawBinary:
            if (road == UploadRoad::RawText && kind == 1) {
                readText(false);
            } else if (kind == 3) {
                CCrsHlFile::ReadBinaryDataFile(path, pile.header, sections, &pile.warnings);
            } else {
                return std::string(msg::kOpenUnknownPathBefore) + path +
                       std::string(msg::kOpenUnknownPathAfter);
            }
            ClearRawFileTypedValues(pile.header);
            return {};
        case UploadRoad::Unknown:
            break;
    }
    return std::string(msg::kUploadCannotOpenBefore) + path +
           std::string(msg::kUploadCannotOpenAfter);
}

// Reads and takes the file whole; the message leaving it out, empty when taken.
std::string TakeUploadFile(const std::string& path, const SpeedLimits& speedRange,
                           CheckedPile& pile) {
    try {
        if (std::string refusal = ReadByRoad(path, UploadRoadOf(path), pile); !refusal.empty())
            return refusal;
    } catch (const std::exception& error) {
        return ReadFailureText(path, error.what());
    }
    // A result stands as stored whatever today's range; a raw file is
    // judged within it.
    const StatisticsBasis basis = JudgementBasis(pile.fileClass == 1 ? SpeedLimits{} : speedRange);
    if (const std::optional<std::string> refusal = TakeWholePile(pile, basis))
        return ReadFailureText(path, *refusal);
    if (pile.fileClass == 1) MarkResultSections(pile.pointers());
    return {};
}

}  // namespace

std::array<const CSamList*, kSectionCount> UploadFile::Pointers() const {
    std::array<const CSamList*, kSectionCount> out{};
    for (int i = 0; i < kSectionCount; ++i) out[i] = sections[i].get();
    return out;
}

UploadLoad LoadUploadFile(const std::string& path, const std::string& serialNo,
                          const SpeedLimits& speedRange, UploadHost& host, UploadFile& file) {
    // Nothing of the previous file is carried over: a field this file lacks
    // must not send the last pile's value.
    file.header = PileHeaderRecord();
    for (auto& section : file.sections) section.reset();
    file.m_bUploadSectionsAllocated = false;
    file.path = path;
    file.fileName = fileNameOf(path);
    auto pile = std::make_unique<CheckedPile>();
    const std::string refusal =
        IsPlainFile(path) ? TakeUploadFile(path, speedRange, *pile) : NotPlainText(path);
    if (!refusal.empty()) {
        host.ShowMessage(refusal);
        host.Log(refusal);
        return UploadLoad::LeftOut;
    }
    if (pile->header.m_strSerialNo != serialNo &&
        !host.AskYesNo(std::string(msg::kUploadSerialMismatchBefore) + path +
                       std::string(msg::kUploadSerialMismatchAfter)))
        return UploadLoad::Declined;
    file.header = std::move(pile->header);
    for (int i = 0; i < kSectionCount; ++i)
        file.sections[i] = std::make_unique<CSamList>(std::move(pile->sections[i]));
    file.m_bUploadSectionsAllocated = true;
    return UploadLoad::Loaded;
}

int FindReadableUploadFile(const std::vector<std::string>& files, PileHeaderRecord& header,
                           const std::function<void(const std::string&)>& report) {
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string& path = files[i];
        if (!IsPlainFile(path)) {
            report(NotPlainText(path));
            continue;
        }
        try {
            PileHeaderRecord read;
            const int kind = GetDataFileKind(path);
            if (kind == 1) {
                CCrsHlFile file(path);
                file.OpenForRead();
                const bool headerRead = file.ReadHeaderPara(read) > 0;
                file.CloseAndDeleteTemp();
                if (!headerRead) continue;
            } else if (kind == 3) {
                std::array<CSamList, kSectionCount> sections;
                std::array<CSamList*, kSectionCount> pointers{};
                for (int s = 0; s < kSectionCount; ++s) pointers[s] = &sections[s];
                CCrsHlFile::ReadBinaryDataFile(path, read, pointers);
            } else {
                continue;
            }
            header = std::move(read);
            return static_cast<int>(i);
        } catch (const std::exception& error) {
            report(std::string(msg::kUploadCheckFailedBefore) + path +
                   std::string(msg::kUploadCheckFailedAfter) + error.what());
        }
    }
    return -1;
}
