#include "files/self_define_head_file.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "model/helpers.h"
#include "platform/atomic_write.h"
#include "platform/data_folder.h"
#include "platform/file_error.h"
#include "platform/messages.h"
#include "platform/text_codec.h"

namespace {

constexpr char kItemEnd = ';';
constexpr char kMarkerMark = '-';
constexpr char kTextMark = '$';
constexpr char kNumberMark = '#';
constexpr char kCaptionEnd = ':';  // first ':' of a cell item
constexpr std::string_view kFileStart = "Start";
constexpr std::string_view kFileEnd = "End";
constexpr std::string_view kHeadStart = "StartSelfDefineHead";
constexpr std::string_view kHeadEnd = "EndSelfDefineHead";
constexpr int kLayoutEntries = 16;
// Far beyond any list of heads (a head takes well under a kilobyte).
constexpr std::uintmax_t kLargestFile = 16u << 20;

// A head while its items are read.
struct HeadReading {
    SelfDefineHead head;
    bool named = false;
    int layoutEntries = 0;
};

// One field of a head in file order: its mark, the texts of its items for
// the writer, and for the reader how an item with that mark is taken in
// (false: the item is not this field's, the next field with the mark is
// tried). Texts are UTF-8 here; the file's code page is applied per line.
struct HeadField {
    char mark;
    void (*write)(const SelfDefineHead& head, std::vector<std::string>& items);
    bool (*read)(HeadReading& reading, std::string_view item);
};

void writeName(const SelfDefineHead& head, std::vector<std::string>& items) {
    items.push_back(head.m_strName);
}

bool readName(HeadReading& reading, std::string_view item) {
    if (reading.named) return false;
    reading.head.m_strName = platform::gbkToUtf8(item);
    reading.named = true;
    return true;
}

void writeCells(const SelfDefineHead& head, std::vector<std::string>& items) {
    for (size_t k = 0; k < head.m_captions.size(); ++k) {
        const std::string& value = k < head.m_values.size() ? head.m_values[k] : std::string();
        items.push_back(head.m_captions[k] + kCaptionEnd + value);
    }
}

// A cell item without ':' (never written) is a caption with an empty value.
bool readCell(HeadReading& reading, std::string_view item) {
    const size_t colon = item.find(kCaptionEnd);
    const std::string_view caption = item.substr(0, colon);
    const std::string_view value =
        colon == std::string_view::npos ? std::string_view() : item.substr(colon + 1);
    reading.head.m_captions.push_back(platform::gbkToUtf8(caption));
    reading.head.m_values.push_back(platform::gbkToUtf8(value));
    return true;
}

void writeLayout(const SelfDefineHead& head, std::vector<std::string>& items) {
    for (const auto& row : head.m_layout)
        for (int entry : row) items.push_back(std::to_string(entry));
}

// Each head's entries start again at row 0, so one damaged head cannot shift
// the layouts of the heads after it.
bool readLayout(HeadReading& reading, std::string_view item) {
    const int position = reading.layoutEntries++;
    if (position >= kLayoutEntries) return true;  // one too many: the head is damaged
    int value = 0;
    StrToInt(item, value);
    reading.head.m_layout[static_cast<size_t>(position / 4)][static_cast<size_t>(position % 4)] =
        value;
    return true;
}

constexpr HeadField kHeadFields[] = {
    {kTextMark, writeName, readName},        // "$" name
    {kTextMark, writeCells, readCell},       // "$" caption ":" value, one per caption
    {kNumberMark, writeLayout, readLayout},  // "#" layout entry, sixteen, row by row
};

// A head the pages can draw: a whole layout of flags and row counts, and a
// caption for each ticked cell.
bool isWhole(const HeadReading& reading) {
    if (reading.layoutEntries != kLayoutEntries) return false;
    size_t ticked = 0;
    for (const auto& row : reading.head.m_layout) {
        int inRow = 0;
        for (int column = 0; column < kHeadColumns; ++column) {
            const int flag = row[static_cast<size_t>(column)];
            if (flag != 0 && flag != 1) return false;
            inRow += flag;
        }
        if (row[3] != inRow) return false;
        ticked += static_cast<size_t>(inRow);
    }
    return reading.head.m_captions.size() >= ticked;
}

void appendLine(std::string& out, char mark, std::string_view text) {
    out += mark;
    out += platform::utf8ToGbk(text);
    out += kItemEnd;
    out += CRLF;
}

}  // namespace

std::filesystem::path SelfDefineHeadFilePath() {
    const std::filesystem::path folder = platform::dataFolder();
    return folder.empty() ? folder : folder / kSelfDefineHeadFileName;
}

std::string StoreSelfDefineHeads(std::span<const SelfDefineHead> heads) {
    std::string out;
    appendLine(out, kMarkerMark, kFileStart);
    std::vector<std::string> items;
    for (const SelfDefineHead& head : heads) {
        appendLine(out, kMarkerMark, kHeadStart);
        for (const HeadField& field : kHeadFields) {
            items.clear();
            field.write(head, items);
            for (const std::string& item : items) appendLine(out, field.mark, item);
        }
        appendLine(out, kMarkerMark, kHeadEnd);
    }
    appendLine(out, kMarkerMark, kFileEnd);
    return out;
}

std::vector<SelfDefineHead> ReadSelfDefineHeads(std::string_view bytes) {
    std::vector<SelfDefineHead> heads;
    HeadReading reading;
    size_t position = 0;
    while (position < bytes.size()) {
        const char mark = bytes[position++];
        if (mark != kMarkerMark && mark != kTextMark && mark != kNumberMark) continue;
        size_t end = bytes.find(kItemEnd, position);
        if (end == std::string_view::npos) end = bytes.size();
        const std::string_view item = bytes.substr(position, end - position);
        position = end;

        if (mark == kMarkerMark) {
            if (item == kFileEnd) break;
            if (item == kHeadEnd && isWhole(reading)) heads.push_back(std::move(reading.head));
            if (item == kHeadEnd || item == kHeadStart) reading = HeadReading();
            continue;
        }
        for (const HeadField& field : kHeadFields)
            if (field.mark == mark && field.read(reading, item)) break;
    }
    return heads;
}

void SaveSelfDefineHeadFile(const std::filesystem::path& path,
                            std::span<const SelfDefineHead> heads) {
    if (path.empty()) throw FileError(msg::kSaveHeadsFailed);
    const std::string bytes = StoreSelfDefineHeads(heads);
    const PendingWrite file{path.string(), bytes, msg::kSaveHeadsFailed};
    writeFilesAtomically(std::span(&file, 1));
}

std::vector<SelfDefineHead> LoadSelfDefineHeadFile(const std::filesystem::path& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > kLargestFile) return {};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return ReadSelfDefineHeads(bytes);
}
