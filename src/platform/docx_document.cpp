/*
 * Builds and queries the in-memory document: text becomes paragraphs and runs, pictures become
 * media parts measured in EMU, and media bytes are read back from memory or from a spill file.
 * Cell text passes first through forEachLine, which cuts at line ends, then through
 * Paragraph::appendText, which cuts at tabs. A PictureRef finds its part by index, so entries of
 * Document::media must keep their positions once pictures refer to them.
 */
#include "platform/docx_document.h"

#include <algorithm>
#include <cmath>

#include "platform/picture_file.h"

namespace docx {
namespace {

// 1440 twips of 635 EMU each, so it agrees with kEmuPerTwip.
constexpr double kEmuPerInch = 914400.0;

bool hasNonAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    return false;
}

// Calls `line` for each piece of `text` between CR, LF or CR LF.
template <class LineFn>
void forEachLine(std::string_view text, LineFn line) {
    // The flag is true for the last piece alone. "a\r\nb" gives "a", false and "b", true; empty
    // text still gives one empty piece, and a closing line end gives an empty last one.
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        line(text.substr(start, i - start), false);
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    line(text.substr(start), true);
}

}  // namespace

void RunFormat::setFontName(std::string_view name) {
    latinFont = name;
    if (hasNonAscii(name)) eastAsiaFont = name;
}

void RunFormat::setSizePoints(double points) {
    // Rounds to the nearest half point: 10.5 gives 21, and 10.3 (20.6) gives 21 as well.
    halfPoints = static_cast<int>(std::lround(points * 2.0));
}

bool Paragraph::hasRuns() const {
    for (const Inline& item : content)
        if (std::holds_alternative<Run>(item)) return true;
    return false;
}

void Paragraph::appendText(std::string_view text, const RunFormat& format) {
    size_t start = 0;
    // Runs one step past the end so that the end closes the last piece as a tab would, without
    // adding a tab run. "a\tb" gives text, tab, text; empty text adds nothing.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\t') continue;
        // Built in place: a Run moved into the variant trips a false
        // "may be used uninitialized" of GCC.
        if (i > start) {
            auto& run = std::get<Run>(content.emplace_back(std::in_place_type<Run>));
            run.text = text.substr(start, i - start);
            run.format = format;
        }
        if (i < text.size()) {
            auto& run = std::get<Run>(content.emplace_back(std::in_place_type<Run>));
            run.kind = Run::Kind::Tab;
            run.format = format;
        }
        start = i + 1;
    }
}

void TableCell::setText(std::string_view text) {
    // Copied before the clear, which destroys the original. Since forEachLine calls back at least
    // once, even empty text leaves one paragraph.
    Paragraph model = paragraphs.front();
    model.content.clear();
    paragraphs.clear();
    forEachLine(text, [&](std::string_view line, bool) {
        paragraphs.push_back(model);
        paragraphs.back().appendText(line, model.markFormat);
    });
}

void TableCell::appendParagraph() {
    Paragraph next = paragraphs.back();
    next.content.clear();
    paragraphs.push_back(std::move(next));
}

void TableCell::appendText(std::string_view text) {
    forEachLine(text, [&](std::string_view line, bool last) {
        // back() is looked up again for each line, as appendParagraph grows the vector and may
        // move its elements.
        paragraphs.back().appendText(line, paragraphs.back().markFormat);
        if (!last) appendParagraph();
    });
}

void TableCell::setAlignment(Alignment alignment) {
    for (Paragraph& paragraph : paragraphs) paragraph.format.alignment = alignment;
}

bool TableCell::hasRuns() const {
    for (const Paragraph& paragraph : paragraphs)
        if (paragraph.hasRuns()) return true;
    return false;
}

bool TableCell::holdsTextOnly() const {
    bool text = false;
    for (const Paragraph& paragraph : paragraphs)
        for (const Inline& item : paragraph.content)
            if (const auto* run = std::get_if<Run>(&item)) {
                if (run->kind == Run::Kind::Picture) return false;
                // Tabs and breaks do not count as text. The scan goes on after text is found,
                // since a later picture still makes the answer false.
                text = text || (run->kind == Run::Kind::Text && !run->text.empty());
            }
    return text;
}

std::pair<long long, long long> shownExtent(const PictureRef& picture, long long containerEmu) {
    if (picture.extentCx > 0 && picture.extentCy > 0) return {picture.extentCx, picture.extentCy};
    long long cx = picture.naturalCx, cy = picture.naturalCy;
    // A picture 2000 by 1000 in a width of 1000 becomes 1000 by 500. The height is worked out
    // while cx is still the natural width, and stays at least 1.
    if (containerEmu > 0 && cx > containerEmu) {
        cy = std::max(1LL, cy * containerEmu / cx);
        cx = containerEmu;
    }
    return {cx, cy};
}

PictureRef Document::addPicture(const Picture& picture) {
    MediaPart part;
    const bool emf = picture.format == PictureFormat::Emf;
    // Counted before the part is added: the first picture is image1 at index 0.
    part.name = "image" + std::to_string(media.size() + 1) + (emf ? ".emf" : ".png");
    part.contentType = emf ? "image/x-emf" : "image/png";
    part.bytes = picture.bytes;
    media.push_back(std::move(part));
    PictureRef ref = pictureRef(picture);
    ref.media = static_cast<int>(media.size()) - 1;
    return ref;
}

PictureRef pictureRef(const Picture& picture) {
    PictureRef ref;
    // 192 pixels at 96 dpi are 2 inches, 1828800 EMU. The resolution must not be zero.
    ref.naturalCx = std::llround(picture.widthPx / picture.dpiX * kEmuPerInch);
    ref.naturalCy = std::llround(picture.heightPx / picture.dpiY * kEmuPerInch);
    return ref;
}

void forEachMediaPiece(const MediaPart& part, const std::function<void(std::string_view)>& sink) {
    if (part.spill) {
        part.spill->read(part.piece, sink);
    } else if (!part.bytes.empty()) {
        sink(part.bytes);
    }
}

std::string mediaBytes(const MediaPart& part) {
    return part.spill ? part.spill->read(part.piece) : part.bytes;
}

void setAside(MediaPart& part, const std::shared_ptr<SpillFile>& spill) {
    // Stored before the buffer is released: if put throws, the part still holds its bytes.
    part.piece = spill->put(part.bytes);
    part.spill = spill;
    std::string().swap(part.bytes);  // assigning an empty string would keep the buffer
}

std::optional<size_t> Document::findBookmark(std::string_view name) const {
    for (size_t i = 0; i < body.size(); ++i) {
        const auto* paragraph = std::get_if<Paragraph>(&body[i]);
        // Tables are passed over, so a bookmark inside a cell is not found.
        if (!paragraph) continue;
        for (const Inline& item : paragraph->content) {
            const auto* mark = std::get_if<BookmarkMark>(&item);
            if (mark && mark->isStart && mark->name == name) return i;
        }
    }
    return std::nullopt;
}

}  // namespace docx
