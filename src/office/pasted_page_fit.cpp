/*
 * Shrinks a report's content in two passes over its body. The first widens the margins of each
 * section and keeps the smallest ratio of new to old body height; the second applies that one
 * ratio to the paragraphs and tables. The passes cannot be merged, since the ratio is final only
 * after the last section has been seen. The document is changed in place, and a second call with
 * the same room scales nothing, because the margins are then already wide enough.
 */
#include "office/pasted_page_fit.h"

#include <algorithm>
#include <cmath>

namespace office {
namespace {

// What the borders of the rows and the rounding of text sizes add back to
// a page set smaller: the content is set 1 % smaller than the share.
constexpr double kSpare = 0.99;

// The section's margins widened to hold the header and the footer; its
// body height before and after.
struct Room {
    int before = 0;
    int after = 0;
};
// The old height has to be taken first, as the margins are overwritten below. With a height of
// 16838, margins of 20, a footer distance of 400 and a footer of 600, the bottom margin becomes
// 1000 and the body goes from 16798 to 15818, a ratio of about 0.942.
Room makeRoom(docx::PageSetup& page, const docx::HeaderFooterRoom& room) {
    Room body;
    body.before = page.heightTwips - page.marginTop - page.marginBottom;
    if (room.header > 0)
        page.marginTop = std::max(page.marginTop, page.headerDistance + room.header);
    if (room.footer > 0)
        page.marginBottom = std::max(page.marginBottom, page.footerDistance + room.footer);
    body.after = page.heightTwips - page.marginTop - page.marginBottom;
    return body;
}

// Rounds down so that many small rows cannot add up to more than their share: 15 at 0.93 gives 13,
// not 14.
int scaled(int value, double share) { return static_cast<int>(std::floor(value * share)); }

// The floor of one half-point keeps a share near 0 from giving a text size of 0. At 0.93, 21
// half-points become 19.
void scaleFont(docx::RunFormat& format, double share) {
    format.halfPoints = std::max(1, scaled(format.halfPoints, share));
}

// `containerEmu`: the width the paragraph's pictures may take; in a table
// cell they keep their width.
void scaleParagraph(docx::Paragraph& paragraph, double share, long long containerEmu,
                    bool inCell) {
    // A hairline is 1 pt whatever its size.
    if (!paragraph.format.hairline) {
        paragraph.format.spaceBeforeTwips = scaled(paragraph.format.spaceBeforeTwips, share);
        paragraph.format.spaceAfterTwips = scaled(paragraph.format.spaceAfterTwips, share);
        scaleFont(paragraph.markFormat, share);
    }
    // Runs are scaled in a hairline paragraph too; only its spacing and mark are spared above.
    for (docx::Inline& item : paragraph.content) {
        auto* run = std::get_if<docx::Run>(&item);
        if (!run) continue;
        scaleFont(run->format, share);
        if (run->kind != docx::Run::Kind::Picture) continue;
        docx::PictureRef& picture = run->picture;
        // Scaling starts from the extent shown within the container, not from the stored one, and
        // both sides are taken before either stored extent is overwritten.
        const auto [cx, cy] = docx::shownExtent(picture, containerEmu);
        picture.extentCy = std::max(1LL, static_cast<long long>(std::floor(cy * share)));
        picture.extentCx =
            inCell ? cx : std::max(1LL, static_cast<long long>(std::floor(cx * share)));
    }
}

void scaleTable(docx::Table& table, double share) {
    for (docx::TableRow& row : table.rows) {
        row.minHeightTwips = scaled(row.minHeightTwips, share);
        for (docx::TableCell& cell : row.cells) {
            // A negative cell padding means that the table's own padding applies. The inner width
            // is kept at 1 twip or more: a cell 100 wide with a padding of 60 would otherwise give
            // -20.
            const int padding = cell.paddingTwips >= 0 ? cell.paddingTwips : table.cellPaddingTwips;
            const long long inner =
                static_cast<long long>(std::max(1, cell.widthTwips - 2 * padding)) *
                docx::kEmuPerTwip;
            for (docx::Paragraph& paragraph : cell.paragraphs)
                scaleParagraph(paragraph, share, inner, true);
        }
    }
}

}  // namespace

void FitPagesUnderHeaderAndFooter(docx::Document& report, const docx::HeaderFooterRoom& room) {
    if (room.header <= 0 && room.footer <= 0) return;
    double share = 1.0;
    const auto fit = [&](docx::PageSetup& page) {
        const Room body = makeRoom(page, room);
        // A section without a positive old height is passed over, which also rules out a division
        // by zero. Where header and footer leave nothing, the share is 0 and the minimum sizes
        // above take effect.
        if (body.before > 0 && body.after < body.before)
            share = std::min(share, std::max(0.0, static_cast<double>(body.after)) / body.before);
    };
    for (docx::Block& block : report.body)
        if (auto* paragraph = std::get_if<docx::Paragraph>(&block))
            if (paragraph->sectionEnd) fit(*paragraph->sectionEnd);
    fit(report.lastSection);
    // The widened margins stay even when nothing has to shrink; the spare is taken off only after
    // some section has lost height.
    if (share >= 1.0) return;
    share *= kSpare;
    const long long textWidth =
        static_cast<long long>(report.lastSection.textWidth()) * docx::kEmuPerTwip;
    // A block that is no paragraph is taken to be a table; std::get would throw for a third kind.
    for (docx::Block& block : report.body) {
        if (auto* paragraph = std::get_if<docx::Paragraph>(&block))
            scaleParagraph(*paragraph, share, textWidth, false);
        else
            scaleTable(std::get<docx::Table>(block), share);
    }
}

}  // namespace office
