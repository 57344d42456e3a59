/*
 * Finishes and encodes the page pictures of a Word document on worker threads while the calling
 * thread goes on with the next pages. A page is either drawn by the caller on the device from
 * NextPage and handed over with Add or AddInSlices, or painted wholly on a worker through Draw.
 * Each becomes a job that holds one canvas, so the number of canvases limits the pages in flight.
 * Results come back through futures, and Collect stores them in page order; the document is
 * changed on the calling thread only. Finish has to run before the document's picture bytes are
 * complete.
 */
#include "print/word_page_pictures.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <utility>

#include "drawing/emf_file.h"
#include "platform/docx_document.h"
#include "platform/zip_writer.h"

namespace {

// One inch is 0.0254 m: dividing dots per inch by this gives dots per metre, multiplying leads
// back.
constexpr double kInchesPerMetre = 0.0254;

// Cuts to a whole number: 1000 pixels over 10 inches are 100 dpi, stored as 3937 dots per metre.
// `inches` must not be 0.
int DotsPerMetre(int width, double inches) {
    return static_cast<int>(width / inches / kInchesPerMetre);
}

// A metafile page laid out as the raster page of the same size: its
// reference screen has the images' 96 dots per inch.
std::string MetafilePage(const QSize& size, const std::function<void(QPainter&)>& draw) {
    EmfPicture picture(size.width(), size.height(), kScreen96Dpi);
    PaintPagePicture(picture.Device(), size, draw);
    return picture.TakeBytes();
}

// A page's bytes as they go into the package: a metafile deflated here,
// beside the drawing of the next pages, rather than when the package is
// written; a PNG file as it is, since the package stores it so.
docx::MediaPart PackagedBytes(std::string bytes, docx::PictureFormat format) {
    docx::MediaPart part;
    if (format != docx::PictureFormat::Emf) {
        part.bytes = std::move(bytes);
        return part;
    }
    docx::DeflatedMember member = docx::deflateMember(bytes);
    // Bytes marked as text stay plain, and the part goes without the deflated flag, checksum and
    // size.
    if (member.text) {
        part.bytes = std::move(bytes);
        return part;
    }
    // The checksum and size travel along because the plain bytes are dropped here.
    part.bytes = std::move(member.bytes);
    part.deflated = true;
    part.crc = member.crc;
    part.size = member.size;
    return part;
}

// Rows top .. bottom - 1 of a page image, sharing its pixels.
QImage PageRows(const QImage& page, int top, int bottom) {
    // The returned image does not own its pixels: `page` must outlive it. The stride stays that of
    // the full page; `bottom` is exclusive, so 100 and 250 give 150 rows.
    return QImage(page.constScanLine(top), page.width(), bottom - top, page.bytesPerLine(),
                  page.format());
}

}  // namespace

docx::Picture EncodePicture(const QImage& image, bool colour, double inches) {
    const QImage pixels = image.format() == QImage::Format_RGB32
                              ? image
                              : image.convertToFormat(QImage::Format_RGB32);
    // The pixels are read as 32-bit words, hence the RGB32 format and the stride divided by 4. The
    // resolution follows from the width alone, so slices of full width state the same one as their
    // page.
    return docx::pictureFromPixels(reinterpret_cast<const std::uint32_t*>(pixels.constBits()),
                                   pixels.width(), pixels.height(),
                                   static_cast<size_t>(pixels.bytesPerLine()) / 4, colour,
                                   static_cast<std::uint32_t>(DotsPerMetre(image.width(), inches)));
}

int WordPagePictures::DefaultSurfaces() {
    // Each surface holds a whole page picture (over 100 MB at report
    // resolution): six keep a report of the largest piles under 1 GB.
    constexpr int kFewest = 3;
    constexpr int kMost = 6;
    // hardware_concurrency() may return 0 when the count is unknown; the lower bound then gives 3
    // surfaces.
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), kFewest, kMost);
}

// At least one surface is made, since NextCanvas would wait forever without any.
WordPagePictures::WordPagePictures(docx::Document& document, docx::PictureFormat format,
                                   int surfaces)
    : document_(document), format_(format), canvases_(static_cast<size_t>(std::max(1, surfaces))) {
    // Filled downwards because canvases are taken from the back: number 0 goes out first.
    for (int canvas = static_cast<int>(canvases_.size()) - 1; canvas >= 0; --canvas)
        free_.push_back(canvas);
    // One worker per canvas. The threads start last, when the canvases and the free list they use
    // are in place.
    for (size_t i = 0; i < canvases_.size(); ++i) workers_.emplace_back([this] { Work(); });
}

// Jobs not yet started are dropped and running ones are completed; a caller who wants every page
// calls Finish first.
WordPagePictures::~WordPagePictures() {
    {
        // Set under the lock, or a worker between its test and its wait would miss the wake-up and
        // join() would never return.
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    queued_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

void WordPagePictures::Work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            queued_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        try {
            // Runs outside the lock, so pages are worked on in parallel; the canvas number belongs
            // to this job alone until Free.
            job.pictures.set_value(job.work(canvases_[static_cast<size_t>(job.canvas)]));
        } catch (...) {
            // A failure travels in the future and is thrown again on the calling thread, in
            // Collect.
            job.pictures.set_exception(std::current_exception());
        }
        // What the page held of its surface goes before the surface is free.
        job.work = nullptr;
        Free(job.canvas);
    }
}

// The device is good for one page: the next NextPage, Draw or Finish drops a page not handed over.
// A raster page takes its canvas here and may wait for one; a metafile page takes its turn only in
// Finishing.
QPaintDevice& WordPagePictures::NextPage(const QSize& size) {
    image_ = nullptr;
    metafile_.reset();
    if (format_ == docx::PictureFormat::Emf) {
        metafile_ = std::make_unique<EmfPicture>(size.width(), size.height(), kScreen96Dpi);
        return metafile_->Device();
    }
    image_ = &NextCanvas().Page(size);
    return *image_;
}

PageCanvas& WordPagePictures::NextCanvas() {
    // A canvas taken but never queued goes back first; with a single surface the wait below would
    // otherwise never end.
    if (taken_ >= 0) Free(taken_);
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [this] { return !free_.empty(); });
    taken_ = free_.back();
    free_.pop_back();
    return canvases_[static_cast<size_t>(taken_)];
}

void WordPagePictures::Free(int canvas) {
    {
        const std::lock_guard lock(mutex_);
        free_.push_back(canvas);
    }
    // Waking one is enough, as only the calling thread waits for canvases.
    freed_.notify_one();
}

docx::Picture WordPagePictures::Sized(const QSize& size, double inches) const {
    // The resolution the encoded file will state, so that the picture's
    // size in the document does not wait for its bytes.
    const double dpi = DotsPerMetre(size.width(), inches) * kInchesPerMetre;
    // Goes through the same rounding as the encoder: 100 dpi becomes 3937 dots per metre and is
    // stated as 99.9998 dpi. The bytes stay empty until Collect fills them in.
    return docx::Picture{{}, size.width(), size.height(), dpi, dpi, format_};
}

// Returns the index of the media part that `place` adds. With 7 parts before the call there must
// be 8 after it, and the new one is number 7; any other count would send the bytes to the wrong
// part.
size_t WordPagePictures::Place(const QSize& size, double inches,
                               const std::function<void(const docx::Picture&)>& place) {
    const size_t media = document_.media.size();
    place(Sized(size, inches));
    if (document_.media.size() != media + 1)
        throw std::logic_error("a page picture must be the next media part");
    return media;
}

WordPagePictures::Pending WordPagePictures::PlacedNow(
    const QSize& size, double inches, const std::function<void(const docx::Picture&)>& place) {
    // Media parts have to follow page order. Once AddInSlices has been used, earlier pages may
    // still wait for their place, so Add and Draw throw from then on; using them before it is
    // fine.
    if (placedOnCollection_)
        throw std::logic_error("a page placed at once would precede pages placed later");
    return {Place(size, inches, place), {}, inches, {}};
}

void WordPagePictures::Queue(Pending pending, PageWork work) {
    // The canvas passes from the calling thread to the job. Without the -1 the next NextCanvas
    // would free it while a worker still uses it.
    Job job{std::exchange(taken_, -1), std::move(work), {}};
    // The future has to be fetched before the job, and its promise with it, moves into the queue.
    pending.pictures = job.pictures.get_future();
    pending_.push_back(std::move(pending));
    {
        const std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    queued_.notify_one();
    // Stores what is already finished, without waiting, so results do not pile up until Finish.
    Collect(false);
}

void WordPagePictures::Collect(bool all) {
    while (!pending_.empty()) {
        Pending& oldest = pending_.front();
        // Stops at the oldest unfinished page even when later ones are ready; this keeps the pages
        // in order.
        if (!all && oldest.pictures.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return;
        // A worker's exception comes out here, so it may surface in a later Add, Draw or Finish
        // than the call that queued the page.
        for (Encoded& picture : oldest.pictures.get()) {
            // Sliced pages get their media parts only now, one per slice; the others have held
            // theirs since they were queued and deliver exactly one picture.
            const size_t media =
                oldest.place ? Place(picture.size, oldest.inches, oldest.place) : oldest.media;
            docx::MediaPart& part = document_.media[media];
            part.bytes = std::move(picture.part.bytes);
            part.deflated = picture.part.deflated;
            part.crc = picture.part.crc;
            part.size = picture.part.size;
            // One spill file, made with the first picture, serves all later ones.
            if (!spill_) spill_ = std::make_shared<docx::SpillFile>();
            docx::setAside(part, spill_);
        }
        pending_.pop_front();
    }
}

// Turns the drawn page into work for a worker: paint `rest` over it, then encode it. `bounds` are
// row limits from top to bottom, one more than there are slices: {0, 400, 1000} gives slices of
// 400 and 600 rows.
WordPagePictures::PageWork WordPagePictures::Finishing(bool colour, double inches,
                                                       std::function<void(QPainter&)> rest,
                                                       std::vector<int> bounds) {
    if (metafile_) {
        // The page leaves the member for the work, which keeps it alive until Work clears the job.
        const std::shared_ptr<EmfPicture> page = std::move(metafile_);
        NextCanvas();  // a turn, which bounds the pages in flight
        return [page, rest = std::move(rest), bounds = std::move(bounds)](PageCanvas&) {
            QPaintDevice& device = page->Device();
            FinishPagePicture(device, rest);
            Pictures slices;
            // With two bounds or fewer the whole page becomes one picture, whatever the bounds
            // say, so two bounds should span the full height.
            if (bounds.size() <= 2) {
                slices.push_back({QSize(device.width(), device.height()),
                                  PackagedBytes(page->TakeBytes(), docx::PictureFormat::Emf)});
                return slices;
            }
            for (size_t i = 1; i < bounds.size(); ++i) {
                const int rows = bounds[i] - bounds[i - 1];
                slices.push_back({QSize(device.width(), rows),
                                  PackagedBytes(page->SliceBytes(bounds[i - 1], rows),
                                                docx::PictureFormat::Emf)});
            }
            return slices;
        };
    }
    if (!image_) throw std::logic_error("no page was drawn for the picture");
    // Clearing the pointer lets a page be handed over only once: a second call without NextPage
    // throws.
    const QSize size = std::exchange(image_, nullptr)->size();
    // The page stays on its surface until the surface is free again, after
    // its pictures are complete.
    if (bounds.size() < 2) bounds = {0, size.height()};
    return [size, colour, inches, rest = std::move(rest),
            bounds = std::move(bounds)](PageCanvas& canvas) {
        // Asks for the size NextPage used, since what the caller drew must still be on the canvas;
        // `rest` only adds to it.
        QImage& page = canvas.Page(size);
        FinishPagePicture(page, rest);
        Pictures slices;
        for (size_t i = 1; i < bounds.size(); ++i) {
            // The slice reads the canvas's own pixels, so it is encoded before this work returns
            // and the canvas is given up.
            const QImage rows = PageRows(page, bounds[i - 1], bounds[i]);
            slices.push_back({rows.size(), PackagedBytes(EncodePicture(rows, colour, inches).bytes,
                                                         docx::PictureFormat::Png)});
        }
        return slices;
    };
}

void WordPagePictures::Add(bool colour, double inches,
                           const std::function<void(const docx::Picture&)>& place,
                           std::function<void(QPainter&)> rest) {
    // Read before Finishing, which takes the page out of its member.
    const QSize size = metafile_ ? QSize(metafile_->Device().width(), metafile_->Device().height())
                       : image_  ? image_->size()
                                 : QSize();
    if (size.isEmpty()) throw std::logic_error("no page was drawn for the picture");
    // Placed before the page is queued, so the caller can go on building the document at once;
    // only the bytes follow later.
    Pending pending = PlacedNow(size, inches, place);
    Queue(std::move(pending), Finishing(colour, inches, std::move(rest), {}));
}

void WordPagePictures::AddInSlices(bool colour, double inches, std::vector<int> bounds,
                                   std::function<void(const docx::Picture&)> place,
                                   std::function<void(QPainter&)> rest) {
    // The number of slices is known here, but their parts are added on collection, so `place` must
    // stay callable until then.
    placedOnCollection_ = true;
    // Has to come before Queue: for a metafile it is Finishing that takes the canvas Queue passes
    // on.
    PageWork work = Finishing(colour, inches, std::move(rest), std::move(bounds));
    // The 0 is not used as an index as long as `place` is set; an empty `place` would direct the
    // slices to part 0.
    Queue({0, std::move(place), inches, {}}, std::move(work));
}

void WordPagePictures::Draw(const QSize& size, std::function<void(QPainter&)> draw, bool colour,
                            double inches, const std::function<void(const docx::Picture&)>& place) {
    image_ = nullptr;
    metafile_.reset();
    // Metafile pages take a canvas too, though they do not paint on it: it is their turn in the
    // limit on pages in flight.
    NextCanvas();
    Pending pending = PlacedNow(size, inches, place);
    // `draw` runs on a worker after this call has returned, so whatever it refers to must live
    // until the page is collected.
    Queue(std::move(pending), [size, draw = std::move(draw), colour, inches,
                               format = format_](PageCanvas& canvas) {
        Pictures picture;
        if (format == docx::PictureFormat::Emf) {
            picture.push_back({size, PackagedBytes(MetafilePage(size, draw), format)});
            return picture;
        }
        QImage& page = canvas.Page(size);
        PaintPagePicture(page, size, draw);
        picture.push_back({size, PackagedBytes(EncodePicture(page, colour, inches).bytes, format)});
        return picture;
    });
}

// Drops a page that was not handed over, then waits for all queued pages. The workers keep
// running, so further pages may follow.
void WordPagePictures::Finish() {
    image_ = nullptr;
    metafile_.reset();
    // Gives back the canvas of the dropped page; queued pages have theirs freed by the worker.
    if (taken_ >= 0) Free(std::exchange(taken_, -1));
    Collect(true);
}
