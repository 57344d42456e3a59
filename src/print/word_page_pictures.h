#pragma once
// The page pictures of a Word report, encoded as PNG on worker threads while
// the view lays out the next pages, or drawn as metafiles (EMF) where the
// user chose that picture format. A page whose drawing needs nothing of
// the view is drawn on a worker thread too, so pages of wave trains and
// point tables are drawn side by side. Each picture takes its place in the
// document (sizes, resolution, media part) as soon as its page is laid out;
// the bytes follow when it is encoded, so the document is the one a report
// drawing and encoding every page in turn would build. A page shown in
// slices takes its places when it is collected, still in page order. A few
// surfaces take turns, which bounds the pages in flight and so the memory;
// each has a worker thread of its own for the report's length, whose glyph
// caches then serve every page it draws.
#include <QImage>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/docx_document.h"
#include "platform/picture_file.h"
#include "print/page_picture.h"
#include "print/page_slices.h"

class EmfPicture;
class QPaintDevice;
class QPainter;


// The picture as a PNG (24-bit colour, or black and white at a threshold of
// half grey) at the resolution that gives it `inches` across.
docx::Picture EncodePicture(const QImage& image, bool colour, double inches);

class WordPagePictures {
public:
    // Pages in flight at most: one surface each.
    static int DefaultSurfaces();

    explicit WordPagePictures(docx::Document& document,
                              docx::PictureFormat format = docx::PictureFormat::Png,
                              int surfaces = DefaultSurfaces());
    // Waits for the pictures being drawn or encoded (the surfaces outlive
    // them); without Finish, as after an error, the pages still queued are
    // dropped.
    ~WordPagePictures();
    WordPagePictures(const WordPagePictures&) = delete;
    WordPagePictures& operator=(const WordPagePictures&) = delete;

    // A surface of `size` for the next page, drawn on the calling thread,
    // waiting while every surface holds a page still being drawn or
    // encoded. A surface taken and not handed to Add is dropped at the next
    // call.
    QPaintDevice& NextPage(const QSize& size);
    // Queues the page drawn on the surface from NextPage for encoding and
    // hands `place` its picture (sizes and resolution, no bytes yet), which
    // must add it to the document as its next media part. `rest`, when
    // given, finishes the page on a worker thread first (FinishPagePicture);
    // it must read nothing that changes before Finish.
    void Add(bool colour, double inches, const std::function<void(const docx::Picture&)>& place,
             std::function<void(QPainter&)> rest = {});
    // As Add, for a page shown in slices: rows bounds[i] .. bounds[i + 1] - 1
    // for each i (FlowPage). `place` is handed each slice's picture when the
    // page is collected, in page order. The pictures of one document are all
    // placed so, or all as they are added (Add and Draw throw
    // std::logic_error after this).
    void AddInSlices(bool colour, double inches, std::vector<int> bounds,
                     std::function<void(const docx::Picture&)> place,
                     std::function<void(QPainter&)> rest);
    // The picture (sizes and resolution, no bytes) a page of `size` is
    // placed as.
    docx::Picture Sized(const QSize& size, double inches) const;
    // Queues a page of `size` that `draw` paints (on white, as
    // PaintPagePicture hands it over) on a worker thread; `draw` must read
    // nothing that changes before Finish. `place` as for Add.
    void Draw(const QSize& size, std::function<void(QPainter&)> draw, bool colour, double inches,
              const std::function<void(const docx::Picture&)>& place);
    // Waits for every queued picture and puts its bytes in the document
    // (each picture's bytes wait in a private temporary file, not in
    // memory). Throws FileError when a picture could not be encoded or set aside.
    void Finish();

private:
    // A picture's size and its bytes as packaged.
    struct Encoded {
        QSize size;
        docx::MediaPart part;
    };
    using Pictures = std::vector<Encoded>;
    using PageWork = std::function<Pictures(PageCanvas&)>;
    struct Pending {
        size_t media;  // the part of a picture placed when it was added
        // Else, what places each of its pictures when they are collected.
        std::function<void(const docx::Picture&)> place;
        double inches;
        std::future<Pictures> pictures;
    };
    // Gives the picture its place and returns the slot of its media part.
    size_t Place(const QSize& size, double inches,
                 const std::function<void(const docx::Picture&)>& place);
    // Places the page of `size` now, as Add and Draw do.
    Pending PlacedNow(const QSize& size, double inches,
                      const std::function<void(const docx::Picture&)>& place);
    // The work that finishes the page NextPage handed out with `rest` and
    // encodes it in the slices `bounds` gives (none: whole).
    PageWork Finishing(bool colour, double inches, std::function<void(QPainter&)> rest,
                       std::vector<int> bounds);
    struct Job {
        int canvas;
        PageWork work;
        std::promise<Pictures> pictures;
    };
    // Hands the surface taken last to `work` on a worker thread, which
    // frees it when done.
    void Queue(Pending pending, PageWork work);
    // Puts the bytes of the oldest pictures done into the document, set
    // aside in the spill file; waits for every picture when `all`.
    void Collect(bool all);
    PageCanvas& NextCanvas();
    void Free(int canvas);
    void Work();

    docx::Document& document_;
    docx::PictureFormat format_;
    QImage* image_ = nullptr;               // the PNG page NextPage handed out
    std::unique_ptr<EmfPicture> metafile_;  // the EMF page NextPage handed out
    std::vector<PageCanvas> canvases_;
    std::mutex mutex_;
    std::condition_variable freed_;
    std::condition_variable queued_;
    std::vector<int> free_;        // surfaces with no page on them
    int taken_ = -1;               // the surface NextCanvas gave last
    std::deque<Job> jobs_;         // queued, not yet taken by a worker
    bool stopping_ = false;
    std::deque<Pending> pending_;  // in page order
    bool placedOnCollection_ = false;
    std::shared_ptr<docx::SpillFile> spill_;
    std::vector<std::thread> workers_;
};
