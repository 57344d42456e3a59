#pragma once
// Zip-packed results: an archive x.CHP or x.CHS holding the result text x.CHS
// and its waves x.CHR. The pair is unpacked only into a private temporary
// folder, never beside the archive, and the folder goes when the read ends,
// whether it succeeded or not.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "files/crs_hl_file.h"

// The document's opening takes the pair only from an archive of exactly two
// files (folder entries aside); the other readers take it from any archive.
enum class PackedMembers { ExactlyTwo, Any };

namespace platform {
class OwnedFolder;
}

// The result pair of an archive, unpacked into a fresh private folder that
// is removed with the object. The pair's names match with A-Z in either
// case; folder entries hold no file and are passed over. A member name
// that would reach outside a folder refuses the whole archive
// (msg::kZipMemberHasPath, naming the archive and the member); an archive
// that cannot be read throws its FileError; one that does not hold the
// pair, or holds more files than the pair with PackedMembers::ExactlyTwo,
// throws a text naming the archive, what is missing and what it holds; a
// temporary folder that takes no folder or file (missing, read-only, full)
// throws msg::kZipUnpackFailed naming the archive, with the folder and why.
class UnpackedResult {
public:
    UnpackedResult(const std::string& archivePath, PackedMembers members);
    ~UnpackedResult();
    UnpackedResult(const UnpackedResult&) = delete;
    UnpackedResult& operator=(const UnpackedResult&) = delete;

    // The unpacked result text: the archive's file name with its last
    // character replaced by "S", inside the private folder.
    const std::string& TextPath() const { return m_textPath; }

private:
    std::unique_ptr<platform::OwnedFolder> m_folder;
    std::string m_textPath;
};

// Sections of 0..17 in use (m_bShown) whose height difference is not 0.
int CountObliqueSections(SectionPointers sections);

// Whether a result text written now holds the marked oblique areas: its
// "PLTKZ_CrsHlDat_Xiece_DefectPara:" section is written only when exactly two
// of sections 0..9 are in use with a height difference and a wave, the pair
// the areas lie between.
bool CarriesObliqueAreas(SectionPointers sections);

// Whether CCrsHlFile::SaveResultFile can write the pile at all (a result
// text holds sections 0..9 of 2..5 tubes and a depth grid the open takes).
bool ResultTextCarries(const PileHeaderRecord& header, SectionPointers sections);

// `text`, said of the result text packed in the archive at `archivePath`,
// led by the archive and that member: what its reader or opening's checks
// refuse names the file the user holds, not a copy unpacked for the read.
std::string PackedMemberText(const std::string& archivePath, std::string_view text);

// Reads a zip-packed result into `header` and `sections`; when exactly two
// oblique sections were read and `obliqueAreas` is given, their defect
// areas too; what the reader passed over into `warnings`, when given, each
// said of the archive's member (led by msg::kZipMemberPassedOver where it
// names no file).
// Throws what unpacking throws, what CCrsHlFile::ReadResultFile throws
// naming the archive's member (PackedMemberText where the text names no
// file), and msg::kOpenFileFailed when the archive gives no result text.
void ReadPackedResultFile(const std::string& archivePath, PileHeaderRecord& header,
                          SectionPointers sections, std::vector<Polylinenum>* obliqueAreas,
                          PackedMembers members, ReadWarnings* warnings = nullptr);
