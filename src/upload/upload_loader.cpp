#include "upload/upload_loader.h"

#include <exception>
#include <filesystem>

#include "document/veltor_doc.h"
#include "files/crs_hl_file.h"
#include "files/file_kind.h"
#include "files/result_container.h"
#include "platform/messages.h"
#include "platform/text_codec.h"

namespace {

enum class UploadRoad { ResultText, Container, RawText, RawBinary, Unknown };

// The reader by the final extension, any case (".CHS", ".CHP", ".CHT" or
// ".CHZ", ".CT").
UploadRoad RoadOf(const std::string& path) {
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

std::string FileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A raw file is judged by the standard alone: the manual critical values of
// velocity, frequency, amplitude and PSD go (the travel time keeps its own).
void ClearManualFlags(PileHeaderRecord& header) {
    for (CurveRanges* block :
         {&header.m_velRange, &header.m_freqRange, &header.m_ampRange, &header.m_psdRange})
        for (CurveRangeEntry& entry : *block) entry.m_bManual = 0;
}

// A result file's sections take part exactly when their output state is 1
// (a section with data whose state was never set is taken in).
void MarkResultSections(SectionPointers sections) {
    for (CSamList* section : sections) {
        if (section->m_nOutputState == -11 && section->m_bHasData) section->m_nOutputState = 1;
        section->m_bShown = section->m_nOutputState == 1;
    }
}

// Reads the file; false (after the message) for a kind its road does not take.
bool ReadByRoad(const std::string& path, UploadRoad road, UploadHost& host, UploadFile& file) {
    std::array<CSamList*, kSectionCount> pointers{};
    for (int i = 0; i < kSectionCount; ++i) pointers[i] = file.sections[i].get();
    const int kind = GetDataFileKind(path);
    switch (road) {
        case UploadRoad::ResultText:
        case UploadRoad::Container:
            if (road == UploadRoad::ResultText || kind == 1) {
                CCrsHlFile text(path);
                text.ReadResultFile(file.header, pointers);
                text.CloseAndDeleteTemp();
            } else if (kind == 3) {
                CCrsHlFile::ReadBinaryDataFile(path, file.header, pointers);
            } else {
                // Zip-packed: unpacked into a private folder, never beside the archive.
                ReadPackedResultFile(path, file.header, pointers, nullptr, PackedMembers::Any);
            }
            MarkResultSections(pointers);
            return true;
        case UploadRoad::RawText:
        case UploadRoad::RawBinary:
            if (road == UploadRoad::RawText && kind == 1) {
                CCrsHlFile text(path);
                text.ReadTextDataFile(file.header, pointers);
                text.CloseAndDeleteTemp();
            } else if (kind == 3) {
                CCrsHlFile::ReadBinaryDataFile(path, file.header, pointers);
            } else {
                host.ShowMessage(std::string(msg::kOpenUnknownPathBefore) + path +
                                 std::string(msg::kOpenUnknownPathAfter));
                return false;
            }
            ClearManualFlags(file.header);
            return true;
        case UploadRoad::Unknown:
            break;
    }
    host.ShowMessage(std::string(msg::kUploadCannotOpenBefore) + path +
                     std::string(msg::kUploadCannotOpenAfter));
    return false;
}

}  // namespace

std::array<const CSamList*, kSectionCount> UploadFile::Pointers() const {
    std::array<const CSamList*, kSectionCount> out{};
    for (int i = 0; i < kSectionCount; ++i) out[i] = sections[i].get();
    return out;
}

int LoadUploadFile(const std::string& path, const std::string& serialNo, UploadHost& host,
                   UploadFile& file) {
    // Nothing of the previous file is carried over: a field this file lacks
    // must not send the last pile's value.
    file.header = PileHeaderRecord();
    for (auto& section : file.sections) section = std::make_unique<CSamList>();
    file.m_bUploadSectionsAllocated = true;
    file.path = path;
    file.fileName = FileNameOf(path);
    const auto skip = [&file] {
        for (auto& section : file.sections) section.reset();
        file.m_bUploadSectionsAllocated = false;
        return -1;
    };
    if (!IsPlainFile(path)) {
        host.ShowMessage(NotPlainText(path));
        return skip();
    }
    try {
        if (!ReadByRoad(path, RoadOf(path), host, file)) return skip();
        std::array<CSamList*, kSectionCount> pointers{};
        for (int i = 0; i < kSectionCount; ++i) pointers[i] = file.sections[i].get();
        CVeltorDoc::RecomputeSections(nullptr, pointers, file.header);
    } catch (const std::exception& error) {
        host.ShowMessage(std::string(msg::kUploadReadFailedBefore) + path +
                         std::string(msg::kUploadReadFailedAfter) + error.what());
        return skip();
    }
    if (file.header.m_strSerialNo != serialNo &&
        !host.AskYesNo(std::string(msg::kUploadSerialMismatchBefore) + path +
                       std::string(msg::kUploadSerialMismatchAfter)))
        return skip();
    return 0;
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
