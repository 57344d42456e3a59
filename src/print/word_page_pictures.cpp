#include "print/word_page_pictures.h"

#include <QBuffer>
#include <algorithm>
#include <stdexcept>

#include "platform/docx_document.h"

namespace {

constexpr double kInchesPerMetre = 0.0254;

int DotsPerMetre(int width, double inches) {
    return static_cast<int>(width / inches / kInchesPerMetre);
}

}  // namespace

docx::Picture EncodePicture(const QImage& image, bool colour, double inches) {
    QImage stored = colour ? image.convertToFormat(QImage::Format_RGB888)
                           : image.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    const int dotsPerMetre = DotsPerMetre(image.width(), inches);
    stored.setDotsPerMeterX(dotsPerMetre);
    stored.setDotsPerMeterY(dotsPerMetre);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    stored.save(&buffer, "PNG");
    return docx::pictureFromBytes(
        std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
}

PageCanvas& WordPagePictures::NextCanvas() {
    next_ = (next_ + 1) % kCanvases;
    while (!pending_.empty() &&
           std::any_of(pending_.begin(), pending_.end(),
                       [this](const Pending& page) { return page.canvas == next_; }))
        CompleteOldest();
    return canvases_[static_cast<size_t>(next_)];
}

void WordPagePictures::Add(const QImage& page, bool colour, double inches,
                           const std::function<void(const docx::Picture&)>& place) {
    // The resolution the encoded file will state, so that the picture's
    // size in the document does not wait for its bytes.
    const double dpi = DotsPerMetre(page.width(), inches) * kInchesPerMetre;
    const size_t media = document_.media.size();
    place(docx::Picture{{}, page.width(), page.height(), dpi, dpi});
    if (document_.media.size() != media + 1)
        throw std::logic_error("a page picture must be the next media part");
    // `page` shares the surface's pixels, which stay put until the surface is
    // handed out again, after this picture is complete.
    pending_.push_back({next_, media, std::async(std::launch::async, [page, colour, inches] {
                            return EncodePicture(page, colour, inches);
                        })});
}

void WordPagePictures::Finish() {
    while (!pending_.empty()) CompleteOldest();
}

void WordPagePictures::CompleteOldest() {
    Pending oldest = std::move(pending_.front());
    pending_.pop_front();
    document_.media[oldest.media].bytes = oldest.picture.get().png;
}
