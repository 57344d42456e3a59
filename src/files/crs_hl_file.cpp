#include "files/crs_hl_file.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <limits>

#include "files/file_kind.h"
#include "files/keyword_text.h"
#include "platform/atomic_write.h"
#include "platform/file_bytes.h"
#include "platform/message_format.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "platform/read_failure.h"
#include "platform/text_codec.h"

namespace {

// A main file this large or larger is refused before it is read.
constexpr std::uintmax_t kMaxMainFileBytes = 524'288'000;

// Trailer marker of a *.CHP container, current and older spelling; the
// number after it is the length in bytes of the container's text part.
constexpr std::string_view kContainerMarker = "SampleDataBinaryFileBegin:";
constexpr std::string_view kOldContainerMarker = "BinaryFileBegin:";
constexpr size_t kContainerStars = 119;

// Reads the file at `path` into `file`; false when it cannot be read (why:
// file.read.error()). A file that changes while it is read fails the whole
// read.
bool openForReading(CrsHlFileBuffer& file, const std::string& path) {
    file.path = path;
    switch (file.read.read(path)) {
        case FileBytes::Result::Read:
            file.isOpen = true;
            return true;
        case FileBytes::Result::Changed:
            throw FileError(msg::kFileChangedWhileReading);
        case FileBytes::Result::CannotRead:
            break;
    }
    file.isOpen = false;
    return false;
}

// Why a container holds no length marker, after "读取文件失败！", as its
// end shows it: a run of zero bytes (at least the marker's length) where
// the trailer belongs, or an end without the trailer.
std::string missingMarkerText(std::string_view bytes) {
    const size_t lastData = bytes.find_last_not_of('\0');
    const size_t zeros =
        lastData == std::string_view::npos ? bytes.size() : bytes.size() - lastData - 1;
    const std::string lead(msg::kReadFileFailed);
    if (zeros < kContainerMarker.size()) return lead + std::string(msg::kContainerWithoutMarker);
    const auto count = static_cast<int>(
        std::min<size_t>(zeros, static_cast<size_t>(std::numeric_limits<int>::max())));
    return lead + FormatMessage(msg::kContainerTailZeroed, {count});
}

// Whether a container ends inside its trailer's marker or length: a run of
// the trailer's stars followed by a part of the marker, or the marker and
// a length without the line end its writer closes it with.
bool endsInsideTrailer(std::string_view bytes) {
    constexpr size_t kFewestStars = 16;  // more than any value's stars in the binary part
    const size_t lastStar = bytes.find_last_of('*');
    if (lastStar != std::string_view::npos && lastStar + 1 >= kFewestStars &&
        kContainerMarker.starts_with(bytes.substr(lastStar + 1)) &&
        bytes.substr(lastStar + 1 - kFewestStars, kFewestStars).find_first_not_of('*') ==
            std::string_view::npos)
        return true;
    const size_t marker = bytes.rfind(kOldContainerMarker);
    return marker != std::string_view::npos &&
           bytes.find_first_of("\r\n", marker) == std::string_view::npos;
}

// Whether a container that holds no whole trailer ends inside its text
// part: it holds nothing but text (its waves hold bytes below 0x20 beside
// line ends and tabs: zero bytes of small samples, their counts), and its
// last line is no start of the trailer, whose stars open a line when no
// waves stand before them. A row of stars in the text (a value "****")
// follows its key on its line.
bool endsInsideText(std::string_view bytes) {
    const bool textAlone = std::none_of(bytes.begin(), bytes.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 && c != '\r' && c != '\n' && c != '\t';
    });
    const size_t lineEnd = bytes.find_last_of('\n');
    const std::string_view lastLine =
        lineEnd == std::string_view::npos ? bytes : bytes.substr(lineEnd + 1);
    return textAlone && !lastLine.starts_with('*');
}

FileError mainFileFailure(int error) {
    return FileError(std::string(msg::kOpenFileFailed) + platform::ReadErrorReason(error));
}

// The file `path` names, or one beside it whose name differs only in the
// case of its letters (files copied from other systems often change case).
std::string existingInAnyCase(const std::string& path) {
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error)) return path;
    const std::filesystem::path wanted(path);
    const std::string lowerLeaf = platform::asciiLower(wanted.filename().string());
    const std::filesystem::path folder =
        wanted.has_parent_path() ? wanted.parent_path() : std::filesystem::path(".");
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string leaf = entry.path().filename().string();
        if (platform::asciiLower(leaf) == lowerLeaf && entry.is_regular_file(error))
            return (wanted.has_parent_path() ? folder / leaf : std::filesystem::path(leaf)).string();
    }
    return path;
}

std::string fileNameOf(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

// Reads the first of `paths` that can be read (each found in any case) as
// the wave file of a keyword text. Throws why none can: the first one
// present that cannot be read and why, or the names of the missing ones.
void openCompanion(CrsHlFileBuffer& file, std::initializer_list<std::string> paths) {
    std::string unreadable;
    for (const std::string& path : paths) {
        if (openForReading(file, existingInAnyCase(path))) return;
        const int error = file.read.error();
        if (unreadable.empty() && !platform::IsMissingFileError(error))
            unreadable = FormatMessage(msg::kCompanionUnreadable,
                                       {fileNameOf(path), platform::ReadErrorReason(error)});
    }
    if (!unreadable.empty()) throw FileError(unreadable);
    const std::string first = fileNameOf(*paths.begin());
    if (paths.size() == 1) throw FileError(FormatMessage(msg::kCompanionMissing, {first}));
    throw FileError(FormatMessage(msg::kCompanionEitherMissing,
                                  {first, fileNameOf(*std::next(paths.begin()))}));
}

// First position of `pattern` in `text`, or -1 (Horspool: absent keys are
// sought through the whole text, which runs to megabytes of ray rows).
int findFirst(std::u16string_view text, std::u16string_view pattern) {
    const size_t m = pattern.size();
    if (m == 0 || m > text.size()) return -1;
    std::array<size_t, 256> shift;
    shift.fill(m);
    // Characters share a slot by their low byte; the smallest shift wins.
    for (size_t i = 0; i + 1 < m; ++i) shift[pattern[i] & 0xFF] = m - 1 - i;
    for (size_t pos = 0; pos + m <= text.size();) {
        const char16_t last = text[pos + m - 1];
        if (last == pattern[m - 1] && text.compare(pos, m - 1, pattern.substr(0, m - 1)) == 0)
            return static_cast<int>(pos);
        pos += shift[last & 0xFF];
    }
    return -1;
}

bool isBlank(char16_t c) { return c == u' '; }

// Value of a key or cell: every blank removed, wherever it stands.
std::u16string withoutBlanks(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (char16_t c : text)
        if (!isBlank(c)) out.push_back(c);
    return out;
}

// The texts the output form edits come back in the case they were typed.
bool isCaseKeptKey(std::u16string_view lowerKey) {
    constexpr std::u16string_view kKept[] = {
        u"site     :", u"person   :", u"pileid   :", u"unit     :",        u"date     :",
        u"pileshap :", u"strength  :", u"weituo    :", u"jianli    :", u"reperfusiondate :"};
    return std::find(std::begin(kKept), std::end(kKept), lowerKey) != std::end(kKept);
}

// Value texts longer than this are refused by the float conversion.
constexpr size_t kMaxFloatText = 120;

}  // namespace

void ReadWarnings::add(ReadWarningKind kind, std::string text, std::string_view caption) {
    for (const ReadWarning& item : items)
        if (item.text == text) return;
    items.push_back({std::move(text), caption, kind});
}

CCrsHlFile::CCrsHlFile() = default;

CCrsHlFile::CCrsHlFile(const std::string& path) : m_strPath(path), m_strCompanionPath(path) {
    switch (extensionKind(path)) {
        case ExtensionKind::Rtx:
            m_strCompanionPath = replacePathTail(path, "DA");
            break;
        case ExtensionKind::Cht:
            m_strCompanionPath = replacePathTail(path, "D");
            break;
        case ExtensionKind::Chs:
            m_strCompanionPath = replacePathTail(path, "R");
            break;
        case ExtensionKind::Chp:
        case ExtensionKind::Ct:
            m_strResultPath = path;
            break;
        default:
            break;
    }
}

CCrsHlFile::~CCrsHlFile() { CloseAndDeleteTemp(); }

void CCrsHlFile::CloseAndDeleteTemp() {
    m_file.close();
    m_fileCompanion.close();
    m_fileThird.close();
}

void CCrsHlFile::OpenForRead() {
    std::error_code error;
    m_file.path = m_strPath;
    if (const int why = platform::RegularFileError(m_strPath)) throw mainFileFailure(why);

    completePendingWrites(m_strPath);

    const ExtensionKind kind = extensionKind(m_strPath);
    if (kind == ExtensionKind::Cht || kind == ExtensionKind::Rtx) {
        openCompanion(m_fileCompanion, {m_strCompanionPath});
    } else if (kind == ExtensionKind::Chs) {
        openCompanion(m_fileCompanion, {replacePathTail(m_strCompanionPath, "R"),
                                        replacePathTail(m_strCompanionPath, "D")});
    }

    const std::uintmax_t size = std::filesystem::file_size(m_strPath, error);
    if (error || size == 0 || size >= kMaxMainFileBytes) throw FileError(msg::kFileSizeBad);
    if (!openForReading(m_file, m_strPath)) throw mainFileFailure(m_file.read.error());
    const std::string_view bytes = m_file.content();

    if (kind != ExtensionKind::Chp) {
        LoadText(bytes);
        m_file.read.close();  // the text holds it now
        return;
    }
    // A container: the text part, the binary part, then the trailer that
    // gives the text part's length L. L must leave room for the trailer.
    size_t marker = bytes.rfind(kContainerMarker);
    size_t markerLength = kContainerMarker.size();
    if (marker == std::string_view::npos) {
        marker = bytes.rfind(kOldContainerMarker);
        markerLength = kOldContainerMarker.size();
    }
    const bool cutInTrailer = endsInsideTrailer(bytes);
    if ((cutInTrailer || marker == std::string_view::npos) && endsInsideText(bytes))
        throw FileError(FormatMessage(msg::kContainerTextCut, {m_strPath}));
    if (cutInTrailer) throw FileError(FormatMessage(msg::kContainerMarkerCut, {m_strPath}));
    if (marker == std::string_view::npos) throw FileError(missingMarkerText(bytes));
    size_t trailerStart = marker;
    while (trailerStart > 0 && marker - trailerStart < kContainerStars && bytes[trailerStart - 1] == '*')
        --trailerStart;
    const long long textLength = platform::leadingInteger(bytes.substr(marker + markerLength, 24));
    if (textLength < 1 || static_cast<unsigned long long>(textLength) > trailerStart)
        throw FileError(
            FormatMessage(msg::kContainerLengthBad, {m_strPath, std::to_string(textLength)}));
    // The binary part stays where it was read: the companion takes the
    // bytes over and starts at the text part's end.
    const size_t length = static_cast<size_t>(textLength);
    m_fileCompanion.close();
    m_fileCompanion.path = m_strPath;
    m_fileCompanion.read = std::move(m_file.read);
    m_fileCompanion.readOffset = length;
    m_fileCompanion.isOpen = true;
    m_file.close();
    LoadText(m_fileCompanion.read.view().substr(0, length));
}

void CCrsHlFile::LoadText(std::string_view bytes) {
    m_strTextLower = decodeKeywordText(bytes);
    m_upperCaseMask.assign(m_strTextLower.size(), false);
    for (size_t i = 0; i < m_strTextLower.size(); ++i) {
        char16_t& c = m_strTextLower[i];
        if (c < u'A' || c > u'Z') continue;
        c = static_cast<char16_t>(c - u'A' + u'a');
        m_upperCaseMask[i] = true;
    }
    m_foundHeaders.clear();
}

int CCrsHlFile::FindLower(std::string_view text) const {
    const std::u16string lower = platform::utf8ToUtf16(platform::asciiLower(text));
    for (const auto& [header, position] : m_foundHeaders)
        if (header == lower) return position;
    const int position = findFirst(m_strTextLower, lower);
    m_foundHeaders.emplace_back(lower, position);
    return position;
}

int CCrsHlFile::FindKeyString(std::string_view key, std::string& out) const {
    out.clear();
    const int start = FindLower(key);
    if (start < 0) return -1;
    const std::u16string lowerKey = platform::utf8ToUtf16(platform::asciiLower(key));
    const size_t valueStart = static_cast<size_t>(start) + lowerKey.size();
    const size_t lineEnd = m_strTextLower.find(u"\r\n", valueStart);
    if (lineEnd == std::u16string::npos) return 1;
    std::u16string value = m_strTextLower.substr(valueStart, lineEnd - valueStart);
    if (isCaseKeptKey(lowerKey)) {
        for (size_t i = 0; i < value.size(); ++i)
            if (m_upperCaseMask[valueStart + i])
                value[i] = static_cast<char16_t>(value[i] - u'a' + u'A');
    }
    out = platform::utf16ToUtf8(withoutBlanks(value));
    return 1;
}

bool CCrsHlFile::FindKeyInt(std::string_view key, int& out) const {
    std::string value;
    if (FindKeyString(key, value) < 0) return false;
    out = keywordInt(value);
    return true;
}

bool CCrsHlFile::FindKeyFloat(std::string_view key, float& out) const {
    std::string value;
    if (FindKeyString(key, value) < 0) return false;
    // An absurdly long value is refused and the field keeps its value.
    if (platform::utf8ToUtf16(value).size() >= kMaxFloatText) {
        m_warnings.add(ReadWarningKind::PartRead, std::string(msg::kNumberOutOfRange),
                       msg::kErrorCaption);
        return true;
    }
    out = keywordFloat(value);
    return true;
}

int CCrsHlFile::ReadColumnFloat(int stride, int row, int width, std::string_view header,
                                float& out) const {
    const ColumnCell cell = columnCell(*this, stride, row, width, header);
    if (cell.position < 0) return -1;
    if (!cell.value.empty()) out = keywordFloat(cell.value);
    return cell.position;
}

int CCrsHlFile::ReadColumnInt(int stride, int row, int width, std::string_view header,
                              int& out) const {
    const ColumnCell cell = columnCell(*this, stride, row, width, header);
    if (cell.position < 0) return -1;
    if (!cell.value.empty()) out = keywordInt(cell.value);
    return cell.position;
}

void CCrsHlFile::WriteTextLine(CrsHlFileBuffer& file, std::string_view text) {
    file.bytes += platform::utf8ToGbk(text);
    file.bytes += "\r\n";
}

void CCrsHlFile::CommitWrittenFiles(std::string_view mainFailText,
                                    std::string_view companionFailText) {
    std::vector<PendingWrite> writes;
    writes.push_back({m_file.path, m_file.bytes, mainFailText});
    if (m_fileCompanion.isOpen)
        writes.push_back({m_fileCompanion.path, m_fileCompanion.bytes, companionFailText});
    writeFilesAtomically(writes);
}
