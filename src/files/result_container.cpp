// The *.CHP result container (a result text, its waves, and a trailer giving
// the text's length) and zip-packed results.
#include "files/result_container.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

#include "files/file_kind.h"
#include "files/keyword_rays.h"
#include "files/listed_sections.h"
#include "files/result_text.h"
#include "files/written_pile_checks.h"
#include "files/zip_reader.h"
#include "model/pile_header_record.h"
#include "model/sam_list.h"
#include "platform/atomic_write.h"
#include "platform/message_format.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "platform/owned_folder.h"
#include "platform/temporary_folder.h"

namespace {

// Trailer of a container: 119 stars, the marker and the text part's length.
constexpr size_t kTrailerStars = 119;
constexpr std::string_view kTrailerMarker = "SampleDataBinaryFileBegin:";

// Keyword sections of a result hold sections 0..9.
constexpr int kObliqueCandidates = 10;

// With the analysed ranges written alone, each from its own last point up,
// the pile length becomes the longest range's length, so that every
// section's points are kept when the file is opened again.
void fitPileLengthToRanges(PileHeaderRecord& copy, SectionPointers sections) {
    if (const std::optional<float> length = analysedRangesLength(sections))
        copy.m_fPileLength = *length;
}

// The archive's members for a message: "a.CHS、b.CHR", or "无".
std::string listedMembers(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "" : "、") + name;
    return list.empty() ? std::string(msg::kZipNoMembers) : list;
}

// Throws why the archive at `archivePath` does not give the pair
// `textName` and `wavesName` that is read from it.
void checkPairIsPacked(const std::string& archivePath, const std::vector<std::string>& names,
                       PackedMembers members, const std::string& textName,
                       const std::string& wavesName) {
    std::string missing;
    for (const std::string& wanted : {textName, wavesName})
        if (std::find(names.begin(), names.end(), wanted) == names.end())
            missing += (missing.empty() ? "" : "”和“") + ReadableMemberName(wanted);
    if (!missing.empty())
        throw FileError(
            FormatMessage(msg::kZipPairMissing, {archivePath, missing, listedMembers(names)}));
    if (members == PackedMembers::ExactlyTwo && names.size() != 2)
        throw FileError(
            FormatMessage(msg::kZipNotTwoMembers,
                          {archivePath, ReadableMemberName(textName), ReadableMemberName(wavesName),
                           static_cast<int>(names.size()), listedMembers(names)}));
}

// The lead `format` (kZipMemberRefused, kZipMemberPassedOver) of the result
// text packed in the archive at `archivePath`.
std::string memberLead(const std::string& archivePath, std::string_view format) {
    const std::string name = std::filesystem::path(archivePath).filename().string();
    return FormatMessage(format, {archivePath, ReadableMemberName(replacePathTail(name, "S"))});
}

// `text` naming each unpacked member of `archivePath` (a file in the folder
// of `unpackedText`, gone when the text shows) as the archive's member; a
// text that names no file is led by `lead`, the archive and the member it
// is about.
std::string namedInArchive(std::string text, const std::string& unpackedText,
                           const std::string& archivePath, std::string_view lead) {
    const std::filesystem::path unpacked(unpackedText);
    const std::string folder = unpacked.parent_path().string() + "/";
    const std::string member = archivePath + "”中的“";
    bool named = false;
    for (size_t at = text.find(folder); at != std::string::npos;
         at = text.find(folder, at + member.size())) {
        text.replace(at, folder.size(), member);
        named = true;
    }
    return named ? text : memberLead(archivePath, lead) + text;
}

}  // namespace

void CCrsHlFile::SaveResultParts(const PileHeaderRecord& header, SectionPointers shown,
                                 CAlgorithm& algorithm,
                                 const std::vector<Polylinenum>& obliqueDefects, bool rangeOnly,
                                 const StoredStatistics* stored) {
    const ListedSections listed(shown, rayTableRows(shown, rangeOnly));
    const SectionPointers sections = listed.pointers();
    PileHeaderRecord copy = header;
    if (rangeOnly) fitPileLengthToRanges(copy, sections);
    checkKeywordTextCarries(copy, sections);
    fitSamplesToKeywordText(copy);
    m_strCompanionPath = replacePathTail(m_strCompanionPath, "R");
    if (extensionKind(m_strResultPath) == ExtensionKind::Chp) {
        // The text part is written as x.CHq (a result text) and the waves as
        // x.CHw; both stay in memory until the container is placed.
        m_strPath = replacePathTail(m_strPath, "Q");
        m_strCompanionPath = replacePathTail(m_strCompanionPath, "W");
    }
    for (auto [file, path] :
         {std::pair{&m_file, &m_strPath}, std::pair{&m_fileCompanion, &m_strCompanionPath}}) {
        file->close();
        file->path = *path;
        file->isOpen = true;
    }

    const int tubes = copy.m_nTubeCount;
    WriteHeaderPara(copy);
    WriteSectionList(sections, tubes * (tubes - 1) / 2);
    WriteDefectPara(sections, rangeOnly);
    WriteSectionPara(copy, sections);
    // The text keeps one typed entry of each block for every section; the
    // save named what it could not keep before writing.
    const PileHeaderRecord carried = TypedValuesCarried(copy, sections).header;
    WriteCurvePara(carried);
    WriteAnalysis(sections, algorithm, carried, stored);
    if (CarriesObliqueAreas(sections))
        WriteXieceDefectPara(std::vector<Polylinenum>(obliqueDefects));
    WriteRayData(copy, sections, rangeOnly ? 1 : 0);
}

void CCrsHlFile::SaveResultFile(const PileHeaderRecord& header, SectionPointers sections,
                                CAlgorithm& algorithm,
                                const std::vector<Polylinenum>& obliqueDefects, bool rangeOnly,
                                const StoredStatistics* stored) {
    if (m_strResultPath.size() < 4) m_strResultPath = replacePathTail(m_strPath, "P");
    SaveResultParts(header, sections, algorithm, obliqueDefects, rangeOnly, stored);

    const std::string& text = m_file.bytes;
    std::string container;
    container.reserve(text.size() + m_fileCompanion.bytes.size() + 160);
    container += text;
    container += m_fileCompanion.bytes;
    container.append(kTrailerStars, '*');
    container += kTrailerMarker;
    container += platform::formatC("%d\r\n", static_cast<int>(text.size()));
    const PendingWrite write{m_strResultPath, container, msg::kCreateChpFailed};
    writeFilesAtomically(std::span(&write, 1));
}

bool CarriesObliqueAreas(SectionPointers sections) {
    int oblique = 0;
    for (int i = 0; i < kObliqueCandidates; ++i) {
        const CSamList* section = sections[static_cast<size_t>(i)];
        // A section without a wave is not written (files/listed_sections.h).
        if (section && section->m_bShown && std::fabs(section->m_fHeightDiff) > 0 &&
            std::ranges::any_of(section->m_nodes, [](const auto& node) { return node->HasWave(); }))
            ++oblique;
    }
    return oblique == 2;
}

bool ResultTextCarries(const PileHeaderRecord& header, SectionPointers sections) {
    PileHeaderRecord copy = header;
    fitPileLengthToRanges(copy, sections);
    return !keywordTextRefusal(copy, sections);
}

std::string PackedMemberText(const std::string& archivePath, std::string_view text) {
    return memberLead(archivePath, msg::kZipMemberRefused) + std::string(text);
}

UnpackedResult::UnpackedResult(const std::string& archivePath, PackedMembers members) {
    const ZipArchive zip(archivePath);
    const std::string name = std::filesystem::path(archivePath).filename().string();
    const std::string textName = replacePathTail(name, "S");
    const std::string wavesName = replacePathTail(name, "R");
    // Only the pair is unpacked, under the names derived here; a member
    // whose own name would reach outside a folder marks a crafted archive.
    std::vector<std::string> names;
    for (std::string& member : zip.MemberNamesAs({textName, wavesName})) {
        if (ReachesOutsideFolder(member))
            throw FileError(FormatMessage(msg::kZipMemberHasPath, {archivePath, member}));
        if (!IsFolderEntry(member)) names.push_back(std::move(member));
    }
    checkPairIsPacked(archivePath, names, members, textName, wavesName);
    // A fresh folder only this user can enter, held by this run while the
    // pair is read.
    const std::filesystem::path temp = platform::temporaryFolder();
    const std::string unpackFailed = FormatMessage(msg::kZipUnpackFailed, {archivePath});
    m_folder = std::make_unique<platform::OwnedFolder>(temp, platform::kUnpackFolderPrefix);
    if (!m_folder->made())
        throw FileError(
            platform::TemporaryFolderFailureText(unpackFailed, temp, m_folder->error()));
    m_textPath = (m_folder->path() / textName).string();
    try {
        for (const std::string& wanted : {textName, wavesName})
            zip.ExtractMember(wanted, m_folder->path() / wanted);
    } catch (const FileError& failure) {
        if (failure.text() != unpackFailed) throw;
        throw FileError(platform::TemporaryFolderFailureText(unpackFailed, temp, failure.error()),
                        failure.error());
    }
}

UnpackedResult::~UnpackedResult() = default;

int CountObliqueSections(SectionPointers sections) {
    return static_cast<int>(std::count_if(sections.begin(), sections.end(), [](const CSamList* s) {
        return s && s->m_bShown && s->m_fHeightDiff != 0;
    }));
}

void ReadPackedResultFile(const std::string& archivePath, PileHeaderRecord& header,
                          SectionPointers sections, std::vector<Polylinenum>* obliqueAreas,
                          PackedMembers members, ReadWarnings* warnings) {
    const UnpackedResult unpacked(archivePath, members);
    // The text is a temporary of ours: why it is missing would name nothing
    // the user knows.
    std::error_code error;
    if (!std::filesystem::is_regular_file(unpacked.TextPath(), error))
        throw FileError(msg::kOpenFileFailed);
    CCrsHlFile file(unpacked.TextPath());
    try {
        file.ReadResultFile(header, sections);
        if (obliqueAreas && CountObliqueSections(sections) == 2)
            file.ReadXieceDefectPara(*obliqueAreas);
    } catch (const FileError& failure) {
        throw FileError(namedInArchive(failure.text(), unpacked.TextPath(), archivePath,
                                       msg::kZipMemberRefused),
                        failure.error());
    }
    // What was passed over is said of the archive's member too ("文件不完整"
    // of a cut member names the file the user holds).
    if (warnings)
        for (const ReadWarning& item : file.m_warnings.items)
            warnings->add(item.kind,
                          namedInArchive(item.text, unpacked.TextPath(), archivePath,
                                         msg::kZipMemberPassedOver),
                          item.caption);
    file.CloseAndDeleteTemp();
}
