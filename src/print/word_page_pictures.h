#pragma once
// The page pictures of a Word report, encoded as PNG on worker threads while
// the view draws the next pages. Each picture takes its place in the
// document (sizes, resolution, media part) as soon as its page is drawn; the
// bytes follow when it is encoded, so the document is the one a report
// encoding every page at once would build. A few surfaces take turns, which
// bounds the pictures in flight and so the memory.
#include <QImage>
#include <array>
#include <deque>
#include <functional>
#include <future>
#include <string>

#include "platform/picture_file.h"
#include "print/page_picture.h"

namespace docx {
struct Document;
}

// The picture as a PNG (24-bit colour, or black and white at a threshold of
// half grey) at the resolution that gives it `inches` across.
docx::Picture EncodePicture(const QImage& image, bool colour, double inches);

class WordPagePictures {
public:
    explicit WordPagePictures(docx::Document& document) : document_(document) {}
    // Waits for the pictures still being encoded (the surfaces outlive
    // them); without Finish, as after an error, their bytes are dropped.
    ~WordPagePictures() = default;
    WordPagePictures(const WordPagePictures&) = delete;
    WordPagePictures& operator=(const WordPagePictures&) = delete;

    // The surface for the next page; waits while its last page is encoded.
    PageCanvas& NextCanvas();
    // Queues `page`, drawn on the surface from NextCanvas, for encoding and
    // hands `place` its picture (sizes and resolution, no bytes yet), which
    // must add it to the document as its next media part.
    void Add(const QImage& page, bool colour, double inches,
             const std::function<void(const docx::Picture&)>& place);
    // Waits for every queued picture and puts its bytes in the document.
    // Throws FileError when a picture could not be encoded.
    void Finish();

private:
    static constexpr int kCanvases = 3;
    struct Pending {
        int canvas;
        size_t media;
        std::future<docx::Picture> picture;
    };
    void CompleteOldest();

    docx::Document& document_;
    std::array<PageCanvas, kCanvases> canvases_;
    int next_ = 0;                 // the surface of the next page
    std::deque<Pending> pending_;  // oldest first; destroyed before the surfaces
};
