/*
 * Places the frame's parts around the page rectangle and words the page number. LayoutPageFrame
 * yields the bands, and FrameTextBand then turns one into the rectangle its text is centred in.
 * Since y grows upward, adding moves toward the paper's top edge.
 */
#include "print/page_frame.h"

#include <cstdio>

#include "model/helpers.h"

// 1440 twips to the inch, 0.03937 inch to the millimetre: 10 mm gives 566.9, cut to 566.
int MmToTwips(double mm) { return static_cast<int>(mm * 1440 * 0.03937); }

FrameLayout LayoutPageFrame(const gdi::Rect& page, const PrintSettings& settings) {
    FrameLayout frame;
    if (settings.gutterPosition != 0) {
        const int y = page.top + MmToTwips(settings.marginTop - settings.gutter) + 50;
        frame.gutterFrom = {page.left, y};
        frame.gutterTo = {page.right, y};
    } else {
        const int x = page.left - MmToTwips(settings.marginLeft - settings.gutter) - 50;
        frame.gutterFrom = {x, page.top};
        frame.gutterTo = {x, page.bottom};
    }
    frame.header = settings.printHeader != 0;
    frame.headerBand = {page.left, page.right, page.top + MmToTwips(settings.headerHeight),
                        page.top};
    frame.footer = settings.printFooter != 0;
    const int footerLow = page.bottom - MmToTwips(settings.footerHeight);
    frame.footerBand = {page.left, page.right, page.bottom, footerLow};
    frame.pageNumber = settings.printPageNumbers != 0;
    // The number takes a 5 mm strip directly below the footer, or below the page rectangle when no
    // footer is printed.
    frame.numberBand =
        frame.footer ? FrameBand{page.left, page.right, footerLow,
                                 page.bottom - MmToTwips(settings.footerHeight + 5)}
                     : FrameBand{page.left, page.right, page.bottom, page.bottom - MmToTwips(5)};
    return frame;
}

FrameBand FrameTextBand(const FrameBand& band, int kind, int charHeight) {
    FrameBand text = band;
    if (kind == 0) {
        text.upper = band.upper + charHeight + 50 + 200;
        text.lower = band.lower - 200;
    } else {
        // Shifts the band down by charHeight - 100, then widens it by 200 each way: at height 240
        // the lower edge drops 340 and the upper rises 60.
        text.lower = band.lower - charHeight + 100 - 200;
        text.upper = band.upper - charHeight + 100 + 200;
    }
    return text;
}

std::string PageNumberText(const PrintSettings& settings, int pageIndex, int earlierPages) {
    const int number = settings.firstPageNumber + pageIndex;
    if (settings.pageNumberFormat == 1) {
        std::string roman;
        IntToRoman(number, roman);
        return roman;
    }
    // Room for any 32-bit int with sign and terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%2d", number + earlierPages);
    return text;
}
