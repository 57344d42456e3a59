#pragma once
// The two header sections of the keyword text format: "DatFormat" (file,
// site and instrument data, 49 lines) and "PilePipePara" (pile and tube
// geometry, 56 lines). Each is one table of key lines that both the writer
// and the reader walk.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class PileHeaderRecord;

// Which kind of keyword text a file object writes or reads, by its main path.
enum class KeywordTextKind : uint8_t {
    Raw,     // *.CHT: the filter key on line 11, no result keys
    Result,  // *.CHS, *.CHq, *.CHP: the result keys and columns
    Plain,   // any other path: neither the filter key nor result keys
};
KeywordTextKind keywordTextKind(std::string_view path);

// The version tag the writer always puts as SOFT; files carrying it have
// 232-character ray rows and the four version keys.
inline constexpr std::string_view kVersion2Tag = "tkz_crshl__v2.0";

// How a key line's value is written and read.
enum class ValueFormat : uint8_t {
    Fixed,         // the key text is the whole line, nothing is read
    Text,          // text as it is
    UpperLine,     // text; the whole line is upper-cased
    FormatTag,     // writes kVersion2Tag, reads the text
    Integrity,     // "Ⅰ".."Ⅳ"; anything else is written (and set) as "Ⅰ"
    StandardCode,  // the code text of the standard index
    FilterFlags,   // "%d%d" of the soft-filter and wave-enhance flags
    Real7,         // "%.7f"
    Real8p0,       // "%8.0f"
    Real8p1,       // "%8.1f"
    Real8p2,       // "%8.2f"
    Int8,          // "%8d"
    // The pile diameter, held in mm: written "%8.2f" in metres under the
    // metre key, or in millimetres under the millimetre key for a pile that
    // came with that key (PileHeaderRecord::m_bDiameterKeyMm); either key is
    // read through PileDiameterMm (files put either unit under either key).
    DiameterMetres,
};

// When a line's value is written, by the kind of text.
enum class WrittenIn : uint8_t { Never, Every, RawOnly, ResultOnly };
// When it is read.
enum class ReadIn : uint8_t { Never, Every, ResultOnly, Version2 };
// How a second key takes part in reading.
enum class SecondKey : uint8_t { None, Fallback, Larger };

// One field of the header record.
struct HeaderField {
    std::string PileHeaderRecord::*text = nullptr;
    float PileHeaderRecord::*real = nullptr;
    int32_t PileHeaderRecord::*integer = nullptr;
};

struct HeaderKeyLine {
    int line;                    // line number within the section
    std::string_view written;    // key the writer puts before the value
    ValueFormat format;
    WrittenIn writtenIn;
    ReadIn readIn;
    std::string_view readKey;    // key sought first
    std::string_view secondKey;  // key sought second (see `second`)
    SecondKey second;
    HeaderField field;
};

inline constexpr int kDatFormatLineCount = 49;
inline constexpr int kPilePipeParaLineCount = 56;
// Line of the tube count; tube i (1..5) stands on line kTubeCountLine + i.
inline constexpr int kTubeCountLine = 15;
inline constexpr int kMaxTubes = 5;

std::span<const HeaderKeyLine> datFormatKeys();
std::span<const HeaderKeyLine> pilePipeParaKeys();

// The 49 line texts of the DatFormat section.
struct DatFormatLines {
    std::array<std::string, kDatFormatLineCount> lines;
    // Fills the template: keyword, Format line, the key lines 2..8 without
    // values, placeholders elsewhere.
    void SetKeys();
    // The lines, each followed by CR LF.
    std::string Join() const;
};

// The 56 line texts of the PilePipePara section.
struct PilePipeParaLines {
    std::array<std::string, kPilePipeParaLineCount> lines;
    void SetKeys();
    std::string Join() const;
};

// The text of both sections as the header writer puts it (before the final
// CR LF that the line writer adds). May set the record's integrity class.
std::string headerSectionsText(PileHeaderRecord& header, KeywordTextKind kind);
