#pragma once
// CCrsHlFile: one data file being read or written, with its wave companion.
// Every reader and writer of the data-file formats is an operation of it.
//
// Reading: OpenForRead() loads the main text whole (GBK decoded; positions
// count UTF-16 units, as the keyword layout's fixed-width rows are measured
// in characters) and reads the companion into memory; the readers then work
// on memory, never on the files, so a file changed by someone else while it
// is read only fails that read.
// Writing: the writers gather the bytes of each file in memory; the whole
// file pair is then placed on disk in one step (temporaries beside the
// targets, renamed over them), so a failure never leaves a half-written file.
// Failures are thrown as FileError carrying the exact text the user sees.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_kind.h"
#include "files/keyword_xiece_area.h"
#include "files/written_rows.h"
#include "platform/file_bytes.h"
#include "platform/file_error.h"

class CAlgorithm;
class CSamList;
class PileHeaderRecord;
struct SectionStatistics;

// The 18 section records, index 0..17, that every reader fills and every
// writer writes.
using SectionPointers = std::span<CSamList* const, 18>;

// The statistics a result stores of each section, which a writer given
// them writes as they stand in place of computing its own (a pile saved as
// the file it was opened from shows it, failure values included); a slot
// without them is computed.
using StoredStatistics = std::array<std::optional<SectionStatistics>, 18>;
// The statistics `stored` keeps for section `slot`; null where it keeps none
// (or there is no `stored`), and the writer computes them.
const SectionStatistics* KeptStatistics(const StoredStatistics* stored, int slot);

// What a reader passed over without refusing the file (values it could not
// take, points it dropped or completed), for the caller to tell the user.
// Trimmed: points a rule of the format drops from a file read whole (out of
// depth order, below the pile length); the pile is the file as every open
// shows it. PartRead: part of the file was not read as written (cut short,
// a garbled value or point record, waves completed with the zero line or
// not read); what stands for the whole file (a report, an upload) must not
// take it.
enum class ReadWarningKind { Trimmed, PartRead };
struct ReadWarning {
    std::string text;
    std::string_view caption;  // empty: the message box's usual caption
    ReadWarningKind kind = ReadWarningKind::PartRead;
};
struct ReadWarnings {
    std::vector<ReadWarning> items;
    // Each text once, in the order first met.
    void add(ReadWarningKind kind, std::string text, std::string_view caption = {});
    void addAll(const ReadWarnings& other) {
        for (const ReadWarning& item : other.items) add(item.kind, item.text, item.caption);
    }
};

// One file of a CCrsHlFile: the bytes of a file opened for reading (read
// whole from disk, from `readOffset` on, or held in memory), or the bytes a
// writer has produced so far for a file being written.
struct CrsHlFileBuffer {
    std::string path;  // UTF-8
    std::string bytes;
    bool isOpen = false;
    FileBytes read;
    size_t readOffset = 0;

    // Starts an empty file to be written to `target`.
    void startWriting(const std::string& target) {
        close();
        path = target;
        isOpen = true;
    }
    // What was read or written.
    std::string_view content() const {
        return read.isOpen() ? read.view().substr(readOffset) : std::string_view(bytes);
    }
    void close() {
        bytes.clear();
        bytes.shrink_to_fit();
        read.close();
        readOffset = 0;
        isOpen = false;
    }
};

class CCrsHlFile {
public:
    CCrsHlFile();
    explicit CCrsHlFile(const std::string& path);
    ~CCrsHlFile();
    CCrsHlFile(const CCrsHlFile&) = delete;
    CCrsHlFile& operator=(const CCrsHlFile&) = delete;

    // ---- opening and closing ----
    // Opens the main file and its companion and loads the text; a *.CHP
    // container is split into its text part and its binary part (the
    // binary part becomes the companion's bytes; no temporary file is made).
    // The companion is found in its folder whatever the case of its name.
    // A save of the pair cut off between its renames is completed first.
    // A container that ends inside its trailer (msg::kContainerMarkerCut),
    // or whose trailer gives a length outside the file
    // (msg::kContainerLengthBad), is refused naming it.
    void OpenForRead();
    // Releases both files' contents. Nothing is left on disk by reading.
    void CloseAndDeleteTemp();
    // Loads keyword text from bytes as OpenForRead does from the main file
    // (NUL bytes read as blanks, GBK decoded, a lower-cased copy kept).
    void LoadText(std::string_view bytes);

    // ---- lookups in the loaded text ----
    // Value of the first occurrence of `key` (any case), blanks removed;
    // lower-cased except for the site, person, pile id and unit keys.
    // Returns 1 when found, -1 when not (out then empty).
    int FindKeyString(std::string_view key, std::string& out) const;
    // True when the key was found (out set, an empty value giving 0).
    bool FindKeyInt(std::string_view key, int& out) const;
    // As FindKeyInt; a value of 120 characters or more leaves out unchanged
    // and adds the range message to m_warnings.
    bool FindKeyFloat(std::string_view key, float& out) const;
    // Cell `row` under the column whose header text is `header`, rows being
    // `stride` characters apart; out is set only when the cell holds
    // something. Returns the cell's text position, or -1 (out unchanged)
    // when the header text does not occur.
    int ReadColumnFloat(int stride, int row, int width, std::string_view header, float& out) const;
    int ReadColumnInt(int stride, int row, int width, std::string_view header, int& out) const;
    // Position of the first occurrence of the lower-cased `text`, or -1.
    // Header positions are found once and kept for the loaded text.
    int FindLower(std::string_view text) const;

    // ---- writing ----
    // Appends the text, CR LF added, GBK-encoded, to the file's bytes.
    static void WriteTextLine(CrsHlFileBuffer& file, std::string_view text);
    // Places the main file and, when it was opened for writing, the
    // companion on disk: temporaries in the target folders, renamed over the
    // targets only when every byte was written. Throws `mainFailText` or
    // `companionFailText` for the file that could not be written.
    void CommitWrittenFiles(std::string_view mainFailText, std::string_view companionFailText);

    // ---- keyword text: header sections ----
    void WriteHeaderPara(PileHeaderRecord& header);
    int ReadHeaderPara(PileHeaderRecord& header);

    // ---- keyword text: section list, section parameters, defect tables ----
    void WriteSectionList(SectionPointers sections, int n);
    // Throws msg::kSectNumBad for a count outside 1..10, or
    // msg::kKeywordHeadCut naming the file when the text ends inside its
    // head (no whole count line, and no ray table after it).
    void ReadSectionList(SectionPointers sections);
    void WriteSectionPara(const PileHeaderRecord& header, SectionPointers sections);
    void ReadSectionPara(SectionPointers sections);
    // rangeOnly: the ray table holds the analysed ranges alone.
    void WriteDefectPara(SectionPointers sections, bool rangeOnly);
    void ReadDefectPara(SectionPointers sections);
    void WriteXieceDefectPara(const std::vector<Polylinenum>& areas);
    void ReadXieceDefectPara(std::vector<Polylinenum>& areas);

    // ---- keyword text: ray table and wave companion ----
    void WriteRayData(const PileHeaderRecord& header, SectionPointers sections, int rangeOnly);
    void ReadRayData(int samplesPerWave, SectionPointers sections);

    // ---- raw keyword text file (*.CHT with *.CHD) ----
    void ReadTextDataFile(PileHeaderRecord& header, SectionPointers sections);
    // Refuses piles holding data in sections 10..17 (the format holds ten).
    void SaveTextDataFile(SectionPointers sections, const PileHeaderRecord& header, int rangeOnly);

    // ==== binary instrument format (binary_reader.cpp, binary_layout.cpp) ====
    // Reads a binary instrument file (*.CHZ, *.CT, and *.CHT/*.CHP files that
    // begin with "TKZ-") into `header` and the 18 sections; what the file
    // lacks keeps the caller's values. Uses no state of the object. Returns
    // true; throws FileError when the file cannot be opened or is not of
    // this format. The path's ending decides two steps (exact case): ".CT",
    // ".CHZ", ".CHT" take the output states from the section table, and
    // ".CHZ"/".chz" move tube pair 2-3 from slot 3 to slot 2 (the two
    // sections exchange contents).
    // Points the reader drops (a depth out of order, a bad slot) or
    // completes (a wave cut off by the end of the file) are counted in
    // `warnings` when given. More than kMaxGridPoints points in a section
    // refuse the file (msg::kTooManyPoints).
    static bool ReadBinaryDataFile(std::string path, PileHeaderRecord& header,
                                   SectionPointers sections, ReadWarnings* warnings = nullptr);
    // The same on the file's bytes; `path` serves only for its ending.
    static void ReadBinaryData(std::string_view bytes, std::string_view path,
                               PileHeaderRecord& header, SectionPointers sections,
                               ReadWarnings* warnings = nullptr);
    // ==== end of binary instrument format ====

    // ==== result texts and containers (result_text.cpp, result_container.cpp) ====
    // Curve section from entry 0 of the five curve blocks; reading copies
    // entry 0 to entries 1..9 (10..17 untouched), absent keys change nothing.
    void WriteCurvePara(const PileHeaderRecord& header);
    void ReadCurvePara(PileHeaderRecord& header);
    // Analysis section: 18 rows computed now with `algorithm` (the `stored`
    // ones as they stand); reading fills sections 0..9 by row position.
    // Throws msg::kAnalysisSiBad for an SI cell that is neither "SI" nor 0..9.
    void WriteAnalysis(SectionPointers sections, CAlgorithm& algorithm,
                       const PileHeaderRecord& header, const StoredStatistics* stored = nullptr);
    void ReadAnalysis(SectionPointers sections);
    // A whole result text (*.CHS with *.CHR, or a *.CHP container of kind 1):
    // the raw sections, Curve, Analysis, then the integrity class normalised.
    void ReadResultFile(PileHeaderRecord& header, SectionPointers sections);
    // Writes the *.CHP container (text part, waves, trailer) of the pile, in
    // one step over the target. The object is made from the pile's result
    // text path (x.CHS gives x.CHP) or from the container's path. A result
    // holds the analysed ranges, each from its own last point up, the pile
    // length that of the longest; without rangeOnly it holds every point at
    // its own depth under the pile's own length (the copy of a pile kept
    // aside, which no range may make unwritable).
    void SaveResultFile(const PileHeaderRecord& header, SectionPointers sections,
                        CAlgorithm& algorithm, const std::vector<Polylinenum>& obliqueDefects,
                        bool rangeOnly = true, const StoredStatistics* stored = nullptr);
    // The container's text part (main file) and waves (companion) in memory;
    // committed as they are, they make a result text pair x.CHS and x.CHR.
    void SaveResultParts(const PileHeaderRecord& header, SectionPointers sections,
                         CAlgorithm& algorithm, const std::vector<Polylinenum>& obliqueDefects,
                         bool rangeOnly = true, const StoredStatistics* stored = nullptr);
    // ==== end of result texts and containers ====

    // ==== binary writer, CT analysis file, RTX/RDA pair (binary_writer.cpp,
    //      section_statistics.cpp, ct_analysis_file.cpp, rtx_rda.cpp) ====
    // Writes the pile to `path` in the binary instrument format, in one step
    // over the target. Each shown section's statistics are computed with
    // `algorithm` for its record (the `stored` ones written as they stand);
    // they are stored in the sections, and the
    // second copies of waves written enhanced (the header's wave-enhance
    // switch with a *.CHP path) take the working wave, only once the file is
    // in place. rangeOnly: each section over its analysed range with depths
    // relative to its end; step: every (step + 1)-th point. Returns true;
    // throws FileError when the file cannot be written ("创建" + the kind of
    // the path's extension + "文件失败 o_o ！") or would hold no wave
    // (msg::kNothingToSave), the sections then untouched. Oblique areas are
    // not carried.
    static bool SaveBinaryDataFile(CAlgorithm& algorithm, std::string path,
                                   const PileHeaderRecord& header, SectionPointers sections,
                                   const std::vector<Polylinenum>& obliqueDefects, bool rangeOnly,
                                   int step, const StoredStatistics* stored = nullptr);
    // The depths SaveBinaryDataFile would write of each shown section, as
    // its reader takes them back, without writing.
    static std::vector<WrittenSectionRows> BinaryFileRows(SectionPointers sections, bool rangeOnly,
                                                          int step);
    // The shallowest depth at which SaveBinaryDataFile would write a fan's
    // held transducer above the top of what it saves (its reader would take
    // it for 0 m), or nothing when none lies there: the writer refuses then.
    static std::optional<float> BinaryFanHeldAboveTop(SectionPointers sections, bool rangeOnly,
                                                      int step);
    // That refusal for the file `path`, with what would save: a range whose
    // top reaches `held` (when one can), and the result file when
    // `resultFileSaves` (the caller's to judge; the writer does not offer it).
    static std::string BinaryFanHeldAboveTopRefusal(const std::string& path, float held,
                                                    bool resultFileSaves);
    // The bytes a binary file written now from `header` holds before its
    // points, for a pile without sections: every field the reader takes the
    // header from. Throws what the writer throws for the header (a depth
    // grid too large).
    static std::string BinaryHeadBytes(const PileHeaderRecord& header);
    // Whether the binary format's model text keeps the pile's own instrument
    // model (true for a pile that names none): the 40-byte field holds the
    // family and its version, then a model of the room left before a
    // closing NUL; a longer model is not written at all.
    static bool BinaryModelTextHolds(const PileHeaderRecord& header);
    // Appends exactly `width` bytes: the text in GBK, cut (even inside a
    // character) or padded with NUL bytes.
    static void WriteFixedField(std::string& bytes, std::string_view text, int width);
    // Writes the CT analysis file (*.ctp) of a CT pile in one step; the
    // straight sections take the statistics written once it is in place.
    // False, writing nothing, without algorithm, with a count other than 18
    // or a CT layout of fewer than six straight sections; throws FileError
    // (msg::kCtpCannotWrite followed by the path) when it cannot be written.
    static bool SaveCtAnalysisFile(CSamList* const* sections, const PileHeaderRecord& header,
                                   const std::string& path, int count, CAlgorithm* algorithm);
    // Reads an older RTX/RDA pair (the object made from the *.RTX path) into
    // `header` and sections 0 and 1: one point per receiver and ray row.
    // Throws the opening texts, or msg::kReadRdaFailed for a wave position
    // before the RDA's start (points of earlier rows stay). A pair cut
    // short adds PartRead warnings from what the files hold: fewer rows than
    // the head's RAYNUM (msg::kRtxRowsMissing), waves the rows place past
    // the RDA's end (completed with the zero line).
    void ReadRtxFile(PileHeaderRecord& header, SectionPointers sections);
    void ReadRtxHeader(PileHeaderRecord& header);
    void ReadRtxTestPara(SectionPointers sections);
    void ReadRdaData(int samplesPerWave, SectionPointers sections);
    // ==== end of binary writer, CT analysis file, RTX/RDA pair ====

    // ---- the open files and the reading state ----
    CrsHlFileBuffer m_file;           // main file
    CrsHlFileBuffer m_fileCompanion;  // *.CHD / *.CHR / *.RDA, or a container's binary part
    CrsHlFileBuffer m_fileThird;      // *.CHP while it is put together
    std::string m_strPath;
    std::string m_strCompanionPath;
    std::string m_strResultPath;
    int m_nWaveBase = 0;
    std::u16string m_strTextLower;
    // The loaded text is kept once, lower-cased; this marks the characters
    // that were upper-case letters, from which the case-kept values (site,
    // person, pile id, unit) are restored.
    std::vector<bool> m_upperCaseMask;
    int m_nRayRowStride = 132;
    // Bit i: the SectionPara table lists section i (a result text's ray
    // table then holds rows of it).
    std::uint32_t m_nListedSections = 0;
    // What the readers of this object passed over (see ReadWarnings).
    mutable ReadWarnings m_warnings;

private:
    mutable std::vector<std::pair<std::u16string, int>> m_foundHeaders;
};
