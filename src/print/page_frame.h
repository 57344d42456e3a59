#pragma once
// The frame of a printed page: the gutter line, the running header and
// footer and the page number, laid out on the page rectangle in twips with
// y upward ("above" is toward the paper's top edge: a larger y). Pure
// geometry and texts; the output view draws them.
#include <string>

#include "drawing/gdi_adapter.h"
#include "model/print_settings.h"

// m millimetres in twips, truncated toward zero.
int MmToTwips(double mm);

// A horizontal band of the frame between its upper edge and its lower edge
// (upper >= lower on a y-up page), spanning left..right.
struct FrameBand {
    int left = 0;
    int right = 0;
    int upper = 0;
    int lower = 0;
    bool operator==(const FrameBand&) const = default;
};

struct FrameLayout {
    QPoint gutterFrom;
    QPoint gutterTo;
    bool header = false;
    FrameBand headerBand;
    bool footer = false;
    FrameBand footerBand;
    bool pageNumber = false;
    FrameBand numberBand;
};
FrameLayout LayoutPageFrame(const gdi::Rect& page, const PrintSettings& settings);

// The band a frame text is centred in, for a font of character height
// `charHeight`: kind 0 is the header, any other a footer or page number.
FrameBand FrameTextBand(const FrameBand& band, int kind, int charHeight);

// The number printed on page `pageIndex` of the job: the first page number
// plus the index, in Arabic figures ("%2d") with the pages of earlier files
// of a continuous print added, or in Roman numerals counted within the file.
std::string PageNumberText(const PrintSettings& settings, int pageIndex, int earlierPages);
