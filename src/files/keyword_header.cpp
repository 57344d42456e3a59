/*
 * Turns a pile header record into the first two sections of a keyword text and reads them back.
 * Two constant tables give each key its line, format, record field and the kinds of text it
 * belongs to; writing and reading both walk them. Writing lays out template lines, fills in those
 * due for the kind and adds the tube lines. Reading takes the version tag first, since it decides
 * which keys are read, then the tables, the tube count and depths, and last the sampling values
 * from a further table.
 */
#include "files/keyword_header.h"

#include <algorithm>

#include "files/crs_hl_file.h"
#include "files/keyword_text.h"
#include "model/pile_header_record.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "platform/text_codec.h"

namespace {

using PH = PileHeaderRecord;

// Each of these three sets one pointer of a HeaderField. valueText() and readKeyLine() pick the
// pointer by the entry's format without checking it, so a Text entry needs text() and a Real one
// real().
constexpr HeaderField text(std::string PH::*member) { return {.text = member}; }
constexpr HeaderField real(float PH::*member) { return {.real = member}; }
constexpr HeaderField integer(int32_t PH::*member) { return {.integer = member}; }

// DatFormat, 49 lines. Lines without an entry (and the lines of entries that
// a kind of text does not write) carry the placeholder "TEMP     :********".
// "WHEELD   :" and "LINED    :" are read but never written (line -1).
constexpr HeaderKeyLine kDatFormatKeys[] = {
    {0, "PLTKZ_CrsHlDat_DatFormat:", ValueFormat::Fixed, WrittenIn::Every, ReadIn::Never, {}, {}, SecondKey::None, {}},
    {1, "Format   :TKZ_CrsHl_000", ValueFormat::Fixed, WrittenIn::Every, ReadIn::Never, {}, {}, SecondKey::None, {}},
    {2, "SITE     :", ValueFormat::Text, WrittenIn::Every, ReadIn::Every, "SITE     :", {}, SecondKey::None, text(&PH::m_strSite)},
    {3, "DATE     :", ValueFormat::Text, WrittenIn::Every, ReadIn::Every, "DATE     :", {}, SecondKey::None, text(&PH::m_strDate)},
    {4, "UNIT     :", ValueFormat::Text, WrittenIn::Every, ReadIn::Every, "UNIT     :", {}, SecondKey::None, text(&PH::m_strUnit)},
    {5, "PERSON   :", ValueFormat::Text, WrittenIn::Every, ReadIn::Every, "PERSON   :", {}, SecondKey::None, text(&PH::m_strPerson)},
    {6, "INST     :", ValueFormat::UpperLine, WrittenIn::Every, ReadIn::Every, "INST     :", {}, SecondKey::None, text(&PH::m_strInstrument)},
    // Read first by the header reader: it decides the version.
    {7, "SOFT     :", ValueFormat::FormatTag, WrittenIn::Every, ReadIn::Never, "SOFT     :", {}, SecondKey::None, text(&PH::m_strFormatTag)},
    {8, "PILEID   :", ValueFormat::Text, WrittenIn::Every, ReadIn::Every, "PILEID   :", {}, SecondKey::None, text(&PH::m_strPileNo)},
    {9, "ReperfusionDate :", ValueFormat::Text, WrittenIn::ResultOnly, ReadIn::ResultOnly, "ReperfusionDate :", {}, SecondKey::None, text(&PH::m_strPourDate)},
    {10, "PileClass :", ValueFormat::Integrity, WrittenIn::ResultOnly, ReadIn::ResultOnly, "PileClass :", {}, SecondKey::None, text(&PH::m_strIntegrity)},
    {11, "Strength  :", ValueFormat::Text, WrittenIn::ResultOnly, ReadIn::ResultOnly, "Strength  :", {}, SecondKey::None, text(&PH::m_strStrength)},
    {11, "filt_Amp :", ValueFormat::FilterFlags, WrittenIn::RawOnly, ReadIn::Every, "filt_Amp :", {}, SecondKey::None, {}},
    {12, "norm      :", ValueFormat::StandardCode, WrittenIn::ResultOnly, ReadIn::ResultOnly, "norm      :", {}, SecondKey::None, {}},
    {13, "weituo    :", ValueFormat::Text, WrittenIn::ResultOnly, ReadIn::ResultOnly, "weituo    :", {}, SecondKey::None, text(&PH::m_strClient)},
    {14, "jianli    :", ValueFormat::Text, WrittenIn::ResultOnly, ReadIn::ResultOnly, "jianli    :", {}, SecondKey::None, text(&PH::m_strSupervisor)},
    {15, "serialnum :", ValueFormat::Text, WrittenIn::Every, ReadIn::Version2, "serialnum :", {}, SecondKey::None, text(&PH::m_strSerialNo)},
    {16, "devicenum :", ValueFormat::Text, WrittenIn::Every, ReadIn::Version2, "devicenum :", {}, SecondKey::None, text(&PH::m_strDeviceNo)},
    {17, "longitude :", ValueFormat::Real7, WrittenIn::Every, ReadIn::Version2, "longitude :", {}, SecondKey::None, real(&PH::m_fLongitude)},
    {18, "latitude  :", ValueFormat::Real7, WrittenIn::Every, ReadIn::Version2, "latitude  :", {}, SecondKey::None, real(&PH::m_fLatitude)},
    // The result text moves the filter key here; it is read once, above.
    {19, "filt_Amp :", ValueFormat::FilterFlags, WrittenIn::ResultOnly, ReadIn::Never, {}, {}, SecondKey::None, {}},
    {-1, {}, ValueFormat::Real8p2, WrittenIn::Never, ReadIn::Every, "WHEELD   :", {}, SecondKey::None, real(&PH::m_fWheelDia)},
    {-1, {}, ValueFormat::Real8p2, WrittenIn::Never, ReadIn::Every, "LINED    :", {}, SecondKey::None, real(&PH::m_fCableDia)},
};

// PilePipePara, 56 lines. A line whose value is not written shows its
// template key (the key the reader seeks first) alone; line 14 is a
// placeholder and lines 16..55 the tube lines.
constexpr HeaderKeyLine kPilePipeParaKeys[] = {
    {0, "PLTKZ_CrsHlDat_PilePipePara:", ValueFormat::Fixed, WrittenIn::Every, ReadIn::Never, {}, {}, SecondKey::None, {}},
    {1, "PILED   m:", ValueFormat::DiameterMetres, WrittenIn::Every, ReadIn::Every, "PILED  mm:", "PILED   m:", SecondKey::Fallback, real(&PH::m_fDiameter)},
    {2, "PILELen m:", ValueFormat::Real8p2, WrittenIn::Every, ReadIn::Every, "PILELen m:", {}, SecondKey::None, real(&PH::m_fPileLength)},
    {3, "PILEL   m:", ValueFormat::Real8p2, WrittenIn::Every, ReadIn::Every, "PILEL   m:", {}, SecondKey::None, real(&PH::m_fPileL)},
    {4, "PIPEV m/s:", ValueFormat::Real8p0, WrittenIn::Every, ReadIn::Every, "PIPEV m/s:", "PILEV m/s:", SecondKey::Larger, real(&PH::m_fTubeVelocity)},
    {5, "PIPEW  mm:", ValueFormat::Real8p1, WrittenIn::Every, ReadIn::Every, "PIPEW  mm:", "PILEW  mm:", SecondKey::Larger, real(&PH::m_fTubeOuterDia)},
    {6, "PIPED  mm:", ValueFormat::Real8p1, WrittenIn::Every, ReadIn::Every, "PIPED  mm:", {}, SecondKey::None, real(&PH::m_fTubeInnerDia)},
    {7, "SENSORDmm:", ValueFormat::Real8p1, WrittenIn::Every, ReadIn::Every, "SENSORDmm:", {}, SecondKey::None, real(&PH::m_fSensorDia)},
    {8, "APoreDeg :", ValueFormat::Int8, WrittenIn::Every, ReadIn::Every, "APoreDeg :", {}, SecondKey::None, integer(&PH::m_nAzimuth)},
    {9, "BiaoGao m:", ValueFormat::Real8p2, WrittenIn::ResultOnly, ReadIn::ResultOnly, "BIAOGAO m:", {}, SecondKey::None, real(&PH::m_fTopElevation)},
    {10, "BiaoGao2m:", ValueFormat::Real8p2, WrittenIn::ResultOnly, ReadIn::ResultOnly, "BIAOGAO2m:", {}, SecondKey::None, real(&PH::m_fBottomElevation)},
    {11, "DetDepth :", ValueFormat::Real8p2, WrittenIn::ResultOnly, ReadIn::ResultOnly, "DetDepth :", {}, SecondKey::None, real(&PH::m_fTestedLength)},
    {12, "pileshap :", ValueFormat::Text, WrittenIn::ResultOnly, ReadIn::ResultOnly, "PileShap :", {}, SecondKey::None, text(&PH::m_strPileType)},
    // Read by the header reader after the pile length (it defaults to it).
    {13, "PileLent :", ValueFormat::Real8p2, WrittenIn::ResultOnly, ReadIn::Never, "PileLent :", {}, SecondKey::None, real(&PH::m_fPileLent)},
    // Read with its range check by the header reader.
    {kTubeCountLine, "PIPENUM  :", ValueFormat::Int8, WrittenIn::Every, ReadIn::Never, "PIPENUM  :", {}, SecondKey::None, integer(&PH::m_nTubeCount)},
};

constexpr bool linesInRange(std::span<const HeaderKeyLine> keys, int count) {
    for (const HeaderKeyLine& key : keys)
        if (key.line >= count || (key.line < 0 && key.writtenIn != WrittenIn::Never)) return false;
    return true;
}
static_assert(linesInRange(kDatFormatKeys, kDatFormatLineCount));
static_assert(linesInRange(kPilePipeParaKeys, kTubeCountLine + 1));

constexpr std::string_view kPipeTemplate = "Pipe*    :********";
constexpr std::string_view kFilterKey = "filt_Amp :";
constexpr std::string_view kPileLentKey = "PileLent :";
constexpr std::string_view kTubeCountKey = "PIPENUM  :";

// These are single Roman numeral characters, not Latin letters, so a class spelled "II" does not
// match. The first serves as the default in headerSectionsText().
constexpr std::string_view kIntegrityClasses[] = {"Ⅰ", "Ⅱ", "Ⅲ", "Ⅳ"};

// Plain text gets neither the raw-only nor the result-only keys, just those marked Every.
bool writtenIn(WrittenIn when, KeywordTextKind kind) {
    switch (when) {
        case WrittenIn::Every: return true;
        case WrittenIn::RawOnly: return kind == KeywordTextKind::Raw;
        case WrittenIn::ResultOnly: return kind == KeywordTextKind::Result;
        case WrittenIn::Never: return false;
    }
    return false;
}

// Formats the value alone; fillWrittenLines() puts the key in front. Fixed lines give an empty
// value because their key is the whole line.
std::string valueText(const HeaderKeyLine& key, const PileHeaderRecord& header) {
    switch (key.format) {
        case ValueFormat::Fixed: return {};
        case ValueFormat::Text:
        case ValueFormat::UpperLine:
        case ValueFormat::Integrity: return header.*key.field.text;
        // The written tag is the version 2 one, whatever tag the record was read with.
        case ValueFormat::FormatTag: return std::string(kVersion2Tag);
        case ValueFormat::StandardCode: return GetStandardCode(header);
        case ValueFormat::FilterFlags:
            // Soft filter first, enhancement second: 1 and 0 give "10", 0 and 1 give "01".
            // readFilterFlags() takes the pair apart again as a number.
            return platform::formatC("%d%d", header.m_bSoftFilter, header.m_bWaveEnhance);
        case ValueFormat::Real7: return platform::formatC("%.7f", double(header.*key.field.real));
        case ValueFormat::Real8p0: return platform::formatC("%8.0f", double(header.*key.field.real));
        case ValueFormat::Real8p1: return platform::formatC("%8.1f", double(header.*key.field.real));
        case ValueFormat::Real8p2: return platform::formatC("%8.2f", double(header.*key.field.real));
        case ValueFormat::Int8: return platform::formatC("%8d", header.*key.field.integer);
        case ValueFormat::DiameterMetres:
            // The record holds millimetres. Under the millimetre key 1200 is written as it is,
            // under the metre key as 1.20; fillWrittenLines() chooses the key by the same flag,
            // and the two must agree.
            if (header.m_bDiameterKeyMm)
                return platform::formatC("%8.7g", double(header.*key.field.real));
            return platform::formatC("%8.2f", double(header.*key.field.real) / 1000.0);
    }
    return {};
}

// Expects lines that already hold their template from SetKeys(). Entries not due for this kind are
// skipped, which leaves the template key or placeholder standing.
void fillWrittenLines(std::span<std::string> lines, std::span<const HeaderKeyLine> keys,
                      const PileHeaderRecord& header, KeywordTextKind kind) {
    for (const HeaderKeyLine& key : keys) {
        if (!writtenIn(key.writtenIn, kind)) continue;
        const bool millimetreKey =
            key.format == ValueFormat::DiameterMetres && header.m_bDiameterKeyMm;
        std::string line =
            std::string(millimetreKey ? key.readKey : key.written) + valueText(key, header);
        if (key.format == ValueFormat::UpperLine) line = platform::asciiUpper(line);
        lines[static_cast<size_t>(key.line)] = std::move(line);
    }
}

std::string joinLines(std::span<const std::string> lines) {
    std::string out;
    for (const std::string& line : lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

// The digits are read as one number: 11 gives both flags, 10 the soft filter alone, 1 the
// enhancement alone. An absent key counts as 0 and clears both, instead of keeping what the record
// held.
void readFilterFlags(const CCrsHlFile& file, PileHeaderRecord& header) {
    int value = 0;
    if (!file.FindKeyInt(kFilterKey, value)) value = 0;
    header.m_bSoftFilter = value >= 10 ? 1 : 0;
    header.m_bWaveEnhance = value >= 10 ? value - 10 : value;
}

bool readAllowed(ReadIn when, KeywordTextKind kind, bool version2) {
    switch (when) {
        case ReadIn::Every: return true;
        case ReadIn::ResultOnly: return kind == KeywordTextKind::Result;
        case ReadIn::Version2: return version2;
        case ReadIn::Never: return false;
    }
    return false;
}

// Reads one table entry into the record. A text field changes only when a value was found, so
// missing text keeps what the record held.
void readKeyLine(const CCrsHlFile& file, const HeaderKeyLine& key, PileHeaderRecord& header) {
    switch (key.format) {
        case ValueFormat::Fixed: return;
        case ValueFormat::FilterFlags: readFilterFlags(file, header); return;
        case ValueFormat::StandardCode: {
            std::string code;
            if (file.FindKeyString(key.readKey, code) > 0) ParseStandardCode(header, code);
            return;
        }
        case ValueFormat::Text:
        case ValueFormat::UpperLine:
        case ValueFormat::Integrity:
        case ValueFormat::FormatTag: {
            std::string value;
            if (file.FindKeyString(key.readKey, value) > 0) header.*key.field.text = value;
            return;
        }
        case ValueFormat::Int8: file.FindKeyInt(key.readKey, header.*key.field.integer); return;
        case ValueFormat::DiameterMetres: {
            float given = 0.0f;
            // Remembers which key the file used, so that writing the record uses the same key and
            // unit. The metre key is tried only if the millimetre key is missing; with neither,
            // the diameter stays as it was.
            header.m_bDiameterKeyMm = file.FindKeyFloat(key.readKey, given);
            if (header.m_bDiameterKeyMm || file.FindKeyFloat(key.secondKey, given))
                header.*key.field.real = PileDiameterMm(given);
            return;
        }
        case ValueFormat::Real7:
        case ValueFormat::Real8p0:
        case ValueFormat::Real8p1:
        case ValueFormat::Real8p2: break;
    }
    float& field = header.*key.field.real;
    switch (key.second) {
        case SecondKey::None: file.FindKeyFloat(key.readKey, field); return;
        case SecondKey::Fallback:
            if (!file.FindKeyFloat(key.readKey, field)) file.FindKeyFloat(key.secondKey, field);
            return;
        case SecondKey::Larger: {
            // An absent key takes no part; with both present the larger wins.
            float first = field;
            float second = field;
            const bool hasFirst = file.FindKeyFloat(key.readKey, first);
            const bool hasSecond = file.FindKeyFloat(key.secondKey, second);
            if (hasFirst && hasSecond) field = std::max(first, second);
            else if (hasFirst) field = first;
            else if (hasSecond) field = second;
            return;
        }
    }
}

// Locators and cells of the section-parameter table that the header reader
// takes the point spacing, sample interval and samples per wave from.
constexpr std::string_view kSectionParaLocator = "SI    CrossD";
// The old heading has two blanks fewer, matching the stride that is two smaller; locator and
// stride are chosen as a pair.
constexpr std::string_view kOldSectionParaLocator = "SI  CrossD";
constexpr int kSectionParaStride = 126;
constexpr int kOldSectionParaStride = 124;
constexpr int kTableRowsRead = 10;

// Looks for the table by one heading, then by the old one. Rows are read until one has a standard
// sample count, at most ten; each row read may overwrite spacing and interval, so the last one
// that gave a value decides.
void readSampling(const CCrsHlFile& file, PileHeaderRecord& header) {
    std::string_view locator = kSectionParaLocator;
    int stride = kSectionParaStride;
    if (file.FindLower(locator) < 0) {
        locator = kOldSectionParaLocator;
        stride = kOldSectionParaStride;
    }
    // The count is the file's own: without a set row it is 512, whatever the
    // record held before.
    int samples = 0;
    // With neither heading in the file the loop is skipped: spacing and interval stay as they were
    // and the count becomes 512.
    if (file.FindLower(locator) >= 0) {
        for (int row = 0; row < kTableRowsRead; ++row) {
            if (columnCell(file, stride, row, 4, locator).value == "si") continue;
            file.ReadColumnFloat(stride, row, 8, "    Move", header.m_fPointSpacing);
            file.ReadColumnFloat(stride, row, 8, "  dT(us)", header.m_fSampleInterval);
            file.ReadColumnInt(stride, row, 8, "  DatLen", samples);
            samples = normalizedDatLen(samples);
            if (isStandardSampleCount(samples)) break;
        }
    }
    header.m_nSamples = isStandardSampleCount(samples) ? samples : 512;
}

}  // namespace

// The result extensions are tested first; of the rest only .CHT is raw, and a path such as x.CT or
// one without an extension is plain.
KeywordTextKind keywordTextKind(std::string_view path) {
    if (isResultTextPath(path)) return KeywordTextKind::Result;
    if (extensionKind(path) == ExtensionKind::Cht) return KeywordTextKind::Raw;
    return KeywordTextKind::Plain;
}

std::span<const HeaderKeyLine> datFormatKeys() { return kDatFormatKeys; }
std::span<const HeaderKeyLine> pilePipeParaKeys() { return kPilePipeParaKeys; }

void DatFormatLines::SetKeys() {
    lines.fill(std::string(kPlaceholderLine));
    for (const HeaderKeyLine& key : kDatFormatKeys)
        if (key.writtenIn == WrittenIn::Every) lines[static_cast<size_t>(key.line)] = key.written;
}

std::string DatFormatLines::Join() const { return joinLines(lines); }

// The order matters: the tube template covers all lines first, then the line before the tube count
// turns into a placeholder, then the keys replace their own lines. Keys not written for a kind
// remain visible, so raw text shows "DetDepth :" without a value.
void PilePipeParaLines::SetKeys() {
    lines.fill(std::string(kPipeTemplate));
    lines[kTubeCountLine - 1] = kPlaceholderLine;
    for (const HeaderKeyLine& key : kPilePipeParaKeys)
        lines[static_cast<size_t>(key.line)] = key.format == ValueFormat::Fixed ? key.written : key.readKey;
}

std::string PilePipeParaLines::Join() const { return joinLines(lines); }

std::string headerSectionsText(PileHeaderRecord& header, KeywordTextKind kind) {
    // An integrity class outside the four is replaced by the first, in the caller's record as
    // well, and also when this kind of text does not write it.
    if (std::find(std::begin(kIntegrityClasses), std::end(kIntegrityClasses), header.m_strIntegrity) ==
        std::end(kIntegrityClasses))
        header.m_strIntegrity = kIntegrityClasses[0];

    // SetKeys() has to come before fillWrittenLines(), since it resets every line.
    DatFormatLines datFormat;
    datFormat.SetKeys();
    fillWrittenLines(datFormat.lines, kDatFormatKeys, header, kind);

    PilePipeParaLines pilePipe;
    pilePipe.SetKeys();
    fillWrittenLines(pilePipe.lines, kPilePipeParaKeys, header, kind);
    // Limits the index into both the lines and the depths. Tube 3 goes to the third line after the
    // count, with depth index 2, for example as "Pipe3Dp  :   45.50".
    const int tubes = std::clamp(header.m_nTubeCount, 0, kMaxTubes);
    for (int i = 1; i <= tubes; ++i)
        pilePipe.lines[static_cast<size_t>(kTubeCountLine + i)] =
            platform::formatC("Pipe%dDp  :%8.2f", i, double(header.m_fTubeDepth[static_cast<size_t>(i - 1)]));

    return datFormat.Join() + "\r\n" + pilePipe.Join();
}

void CCrsHlFile::WriteHeaderPara(PileHeaderRecord& header) {
    WriteTextLine(m_file, headerSectionsText(header, keywordTextKind(m_strPath)));
}

// The steps depend on each other: the tag decides on the version 2 keys, and the pile length from
// the tables is the default for the tube depths and for m_fPileLent. The result is 1 whenever the
// method returns; a bad tube count throws.
int CCrsHlFile::ReadHeaderPara(PileHeaderRecord& header) {
    const KeywordTextKind kind = keywordTextKind(m_strPath);
    std::string tag;
    if (FindKeyString("SOFT     :", tag) > 0) header.m_strFormatTag = tag;
    const bool version2 = tag == kVersion2Tag;
    if (version2) m_nRayRowStride = 232;

    for (const auto keys : {datFormatKeys(), pilePipeParaKeys()})
        for (const HeaderKeyLine& key : keys)
            if (readAllowed(key.readIn, kind, version2)) readKeyLine(*this, key, header);

    int tubes = header.m_nTubeCount;
    if (FindKeyInt(kTubeCountKey, tubes) && (tubes > kMaxTubes || tubes < 0))
        throw FileError(msg::kPipeNumBad);
    header.m_nTubeCount = tubes;
    // The check above covers only a count found in the file, so one kept from the record is
    // limited here before it indexes the depths.
    for (int i = 1; i <= std::clamp(tubes, 0, kMaxTubes); ++i) {
        float& depth = header.m_fTubeDepth[static_cast<size_t>(i - 1)];
        // Two spellings of the depth key are accepted, the one written by headerSectionsText()
        // first; a tube with neither is taken to be as deep as the pile is long.
        if (!FindKeyFloat(platform::formatC("Pipe%dDp  :", i), depth) &&
            !FindKeyFloat(platform::formatC("Pipe%dDp m:", i), depth))
            depth = header.m_fPileLength;
    }

    // Set before the key is looked up, so the pile length stands where the key is missing or the
    // text is not a result.
    header.m_fPileLent = header.m_fPileLength;
    if (kind == KeywordTextKind::Result) FindKeyFloat(kPileLentKey, header.m_fPileLent);

    readSampling(*this, header);
    return 1;
}
