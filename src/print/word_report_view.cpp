// The Word report of the open pile: "报告输出到WORD" and the in-memory export
// of the batch report commands. Every page is rendered through the output
// view's page drawing; the picture form appends each page as one picture,
// the editable form writes one page table per page (header rows as text,
// the body as a picture below them) with a section break between pages.
// The transport format writes the editable form under heading lines of its
// own, pile after pile into the document of its command.
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>

#include "document/document_port.h"
#include "document/veltor_doc.h"
#include "drawing/qt_text.h"
#include "office/transport_page.h"
#include "office/word_body_rows.h"
#include "office/word_data_table.h"
#include "office/word_page_report.h"
#include "pages/data_table_page.h"
#include "pages/page_headers.h"
#include "pages/page_surface.h"
#include "platform/docx_package.h"
#include "platform/file_error.h"
#include "platform/message_format.h"
#include "platform/messages.h"
#include "platform/picture_file.h"
#include "print/page_picture.h"
#include "print/print_view.h"
#include "print/word_page_pictures.h"

namespace {

// Report pages are drawn in pixels with y downward on the page rectangle
// (5, 5, 4005, 7005), a picture of 4010 x 7010 pixels.
constexpr int kPagePixelsAcross = 4000;
constexpr int kPagePixelsDown = 7000;
constexpr gdi::Rect kReportPage{kPictureBorder, kPictureBorder, kPictureBorder + kPagePixelsAcross,
                                kPictureBorder + kPagePixelsDown};
constexpr int kPictureFormSurfaces = 3;
// What the editable pages' rows leave free on a page (twips), against the
// word processor's rounding of their heights.
constexpr int kSlackTwips = 20;
// What each page picture's line takes beyond the picture (twips): the
// descent of its 1 pt font and the word processor's rounding of the
// picture's height.
constexpr int kPictureLineTwips = 20;
// What the picture form leaves free on every Word page (twips): office
// suites set a header's and footer's lines a little apart from the
// estimate of their room, and round heights each its own way.
constexpr int kPageSpareTwips = 100;
constexpr double kTwipsPerInch = 1440.0;
// The printable area of the A4 page the report pages are laid out on.
constexpr float kPageWidthMm = 210.0f;
constexpr float kPageHeightMm = 297.0f;

// The report head's tube map (the picture the multi-pile reports take for
// their tube-position cells); none, with a message naming the picture, when
// it cannot be made.
std::optional<docx::Picture> HeadTubeMapPicture(CPrintView& view) {
    const std::filesystem::path path = view.SaveTubeMapPicture(0, nullptr, -1, true);
    try {
        if (!path.empty()) return docx::loadPictureFile(path.string());
    } catch (const FileError&) {
    }
    view.Doc().Port().showMessage(FormatMessage(
        msg::kPictureFileMissing, {path.empty() ? std::string("pile3-1.bmp") : path.string()}));
    return std::nullopt;
}

// The head picture registered in `document` when the settings show one.
std::optional<docx::PictureRef> AddHeadTubeMap(CPrintView& view, docx::Document& document) {
    if (!view.Doc().m_printSetup.tubeMap) return std::nullopt;
    const std::optional<docx::Picture> picture = HeadTubeMapPicture(view);
    if (!picture) return std::nullopt;
    return document.addPicture(*picture);
}

std::string ProposedReportName(const std::string& pilePath) {
    const std::string stem = std::filesystem::path(pilePath).stem().string();
    return (stem.empty() ? std::string("报告") : stem) + ".docx";
}

// Everything the page rendering changes in the view, restored afterwards:
// the screen and the print jobs set their own page each time, but a report
// must not leave its picture mapping behind for the next screen paint.
struct ReportViewState {
    explicit ReportViewState(CPrintView& view)
        : view(view), page(view.m_rcPage), mapper(view.m_mapper), word(view.m_bWordLayout) {}
    ~ReportViewState() {
        view.m_rcPage = page;
        view.m_mapper = mapper;
        view.m_bWordLayout = word;
        view.m_nWordPictureShortfall = 0;
        view.m_nWordDataRows = 0;
        view.m_nWordFirstDataRows = 0;
        view.m_bWordDataAfterHeading = false;
        view.m_bWordDataRunsOver = false;
        view.m_nPictureBandHeight = 0;
        view.Doc().m_nPreviewMark = 0;
        view.viewport()->update();
    }
    CPrintView& view;
    gdi::Rect page;
    gdi::TwipsMapper mapper;
    int word;
};

// The page pictures are as wide on the paper as the printable area of the
// A4 page.
double PagePictureInches(const CVeltorDoc& doc) {
    const gdi::Rect printable = PrinterPageRect(kPageWidthMm, kPageHeightMm, doc.m_printSetup);
    return (printable.right - printable.left) / kTwipsPerInch;
}

office::WordReportFlags FlagsOf(const CPrintView& view) {
    return {view.m_bFixedPictureSize,
            view.m_bNoPageParagraph,
            {view.m_nWordHeaderRoom, view.m_nWordFooterRoom, view.m_wordTemplatePage},
            view.m_nWordHeadingRoom};
}

// The page the report's pages stand on under the flags' template.
docx::PageSetup ReportPage(const CPrintView& view, const office::WordReportFlags& flags) {
    docx::PageSetup page;
    office::SetReportMargins(page, view.Doc().m_printSetup.marginLeft, flags.pageRoom);
    return page;
}

int BodyTwips(const docx::PageSetup& page) {
    return page.heightTwips - page.marginTop - page.marginBottom;
}

// The width (twips) a page picture is shown at on a page of the report:
// a whole page at the template's frame width, when the flags fix it; else
// its own width; across the page's text at most.
double ShownPictureTwips(const CPrintView& view, const office::WordReportFlags& flags,
                         bool wholePage) {
    const double text = ReportPage(view, flags).textWidth();
    if (wholePage && flags.fixedPictureSize)
        return std::min(static_cast<double>(office::kTemplatePictureCx) / docx::kEmuPerTwip, text);
    return std::min(PagePictureInches(view.Doc()) * kTwipsPerInch, text);
}

// The pixels of a page picture that `twips` of the page's height take, as
// the pictures are shown.
int PictureRowsOf(const CPrintView& view, const office::WordReportFlags& flags, bool wholePage,
                  int twips) {
    const int across = PagePictureSize(kReportPage).width();
    return static_cast<int>(std::ceil(twips * across / ShownPictureTwips(view, flags, wholePage)));
}

// The pixels the page pictures are drawn lower by under a template's page,
// header and footer: a page leaves as much of the body free as on the
// report's own page, as the pictures are shown on each.
int PictureShortfall(const CPrintView& view, const office::WordReportFlags& flags, bool wholePage) {
    if (office::ReportBodyShortfall(flags.pageRoom) <= 0) return 0;
    office::WordReportFlags own = flags;
    own.pageRoom = {};
    const int rows = PagePictureSize(kReportPage).height();
    const int across = PagePictureSize(kReportPage).width();
    const double ownPage = rows * ShownPictureTwips(view, own, wholePage) / across;
    const double ownFree = BodyTwips(ReportPage(view, own)) - ownPage;
    const int room = BodyTwips(ReportPage(view, flags)) - static_cast<int>(std::ceil(ownFree));
    return std::max(0, rows - PictureRowsOf(view, flags, wholePage, room));
}

// Writes the page header of the print mode (or the user-defined head) into
// the top rows of a fresh page table; returns the rows it takes.
int WritePageHead(CPrintView& view, docx::Table& table, const docx::PictureRef* tubeMap) {
    CVeltorDoc& doc = view.Doc();
    const PrintSettings& settings = doc.m_printSetup;
    if (view.m_nPrintMode >= view.m_nPrintModes) {
        office::WordCustomHead head;
        head.captions = doc.m_headCaptions;
        head.values = pages::CustomHeadValues(doc.ShownHeader(), doc.m_headCaptions,
                                              doc.m_headValues, settings.instrumentModel);
        for (size_t row = 0; row < head.rowCells.size(); ++row)
            head.rowCells[row] = doc.m_headLayout[row][3];
        head.tubeMap = settings.tubeMap != 0;
        return office::WriteWordCustomHead(table, head, tubeMap, settings.sectionsPerPage);
    }
    return office::WriteWordPageHead(
               table, view.m_nPrintMode,
               office::WordHeadValuesOf(doc.m_header, settings.instrumentModel),
               settings.tubeMap != 0, view.m_pages.sectionsPerPage, tubeMap)
        .rows;
}

// The height (twips) the page head takes above a page's body, as the
// editable report writes it.
int PageHeadTwips(CPrintView& view, const docx::PictureRef* tubeMap) {
    office::WordReport scratch;
    docx::Table& table = office::AddPageTable(scratch, view.m_pages.sectionsPerPage);
    return office::WordHeadTwips(table, WritePageHead(view, table, tubeMap));
}

// The width (twips) of the editable report's page table.
int PageTableTwips(const CPrintView& view) {
    office::WordReport scratch;
    const docx::Table& table = office::AddPageTable(scratch, view.m_pages.sectionsPerPage);
    int width = 0;
    for (const docx::TableCell& cell : table.rows.front().cells) width += cell.widthTwips;
    return width;
}

// Not even a whole page holds the statistics head and a data row: a section
// group's first table runs onto a second Word page, under its page head
// and captions repeated there. It starts under the heading where that
// leaves room for a statistics row, else on the next page.
void LayOutFirstDataPagesRunningOver(CPrintView& view, const office::WordDataPage& first, int room,
                                     int underHeading, int width) {
    view.m_bWordDataRunsOver = true;
    const bool heading = underHeading < room;
    const int rowsUnderHeading =
        heading ? office::WordDataRowsRunningOver(first, underHeading, room, width) : 0;
    view.m_bWordDataAfterHeading = heading && rowsUnderHeading == 0;
    const int rows = heading && rowsUnderHeading > 0
                         ? rowsUnderHeading
                         : office::WordDataRowsRunningOver(first, room, room, width);
    view.m_nWordFirstDataRows = std::max(1, rows);
}

// Under a template's header and footer the editable pages keep the sizes of
// their texts and the proportions of their pictures: the page pictures are
// drawn as much lower as the page's body is; a data-table page holds the
// rows that fit the body under its page head.
void LayOutEditableUnderHeaderAndFooter(CPrintView& view, const docx::PictureRef* tubeMap) {
    const office::WordReportFlags flags = FlagsOf(view);
    const int shortfall = office::ReportBodyShortfall(flags.pageRoom);
    if (shortfall <= 0) return;
    const PrintSettings& settings = view.Doc().m_printSetup;
    view.m_nWordPictureShortfall = PictureShortfall(view, flags, false);
    office::WordDataPage shape;
    shape.groups = std::max(1, settings.tableGroups);
    shape.rowsPerGroup = std::max(1, settings.groupRows);
    shape.sectionsPerPage = view.m_pages.sectionsPerPage;
    shape.statistics = settings.statisticsHead != 0;
    shape.highway = view.Doc().m_nPrintMode == 2;
    // A section group's first page may carry the statistics head, and the
    // report's first one stands under the heading: each group's first page
    // holds the rows that fit there, the others as many as fit a page.
    const int room =
        BodyTwips(ReportPage(view, flags)) - PageHeadTwips(view, tubeMap) - kSlackTwips;
    office::WordDataPage later = shape;
    later.statistics = false;
    view.m_nWordDataRows = office::WordDataRowsWithin(later, room);
    // Where the heads (and the notes) leave no row under the heading, a row
    // squeezed in would go to the next page without its heads: the table
    // starts that page instead, with the room of any page.
    office::WordDataPage first = shape;
    first.notes = toUtf8(pages::DataTablePageNotes(view.PageContextOf(), 0));
    const int underHeading = room - flags.headingTwips;
    const int width = PageTableTwips(view);
    if (shape.statistics && !office::WordDataRowFits(first, room, width)) {
        LayOutFirstDataPagesRunningOver(view, first, room, underHeading, width);
    } else {
        view.m_bWordDataAfterHeading =
            flags.headingTwips > 0 && !office::WordDataRowFits(first, underHeading, width);
        view.m_nWordFirstDataRows =
            office::WordDataRowsWithin(shape, view.m_bWordDataAfterHeading ? room : underHeading);
    }
    view.CalcPages(1);
}

// The height (twips) of a Word page's body that the picture form's page
// pictures fill: the body less the spare and a picture's line.
int PictureRoomTwips(const docx::PageSetup& setup) {
    return BodyTwips(setup) - kPageSpareTwips - kPictureLineTwips;
}

// The picture form's pages are printed pages laid out for the height left
// between the header and footer, shown as wide as without them: the bands
// holding their texts keep the full page's size (m_nPictureBandHeight), the
// curves, waves and rows take less, and a data-table page holds fewer
// groups of rows. Eleven twentieths of the height is the least: a curve
// page's bands take more than a third of the full page, and below that they
// would leave its curves (an oblique pair's labels among them) too little
// room (the report shows such a page in slices).
//
// Under a heading the first page takes the room left below it: pages that
// fit their Word pages whole are drawn lower still where the first would
// not fit there, so that every page stays whole; taller pages go in
// slices, the first from under the heading.
void LayOutPicturesUnderHeaderAndFooter(CPrintView& view) {
    const office::WordReportFlags flags = FlagsOf(view);
    const int lower = PictureShortfall(view, flags, true);
    if (lower <= 0 && flags.headingTwips <= 0) return;
    const PrintSettings& settings = view.Doc().m_printSetup;
    const auto layOut = [&](int pixels) {
        gdi::Rect page = kReportPage;
        page.bottom -= std::min(pixels, (page.bottom - page.top) * 9 / 20);
        view.m_rcPage = page;
        view.m_nPictureBandHeight = kReportPage.bottom - kReportPage.top;
        view.m_nWordDataRows = pages::DataTableRowsOnLowerPage(
            page, view.m_nPictureBandHeight, pages::kWordPicture, settings.tableGroups,
            settings.groupRows, view.m_pages.sectionsPerPage, settings.statisticsHead != 0,
            view.Doc().m_nPrintMode);
        view.CalcPages(1);
    };
    layOut(lower);
    if (flags.headingTwips <= 0) return;
    const int room = PictureRoomTwips(ReportPage(view, flags));
    const int height = PagePictureSize(view.m_rcPage).height();
    // The rows under the heading, a row or two fewer against the rounding
    // of the rows the flow counts.
    const int underHeading = PictureRowsOf(view, flags, true, room - flags.headingTwips) - 2;
    // Pages that fit their Word pages whole, the first not under the
    // heading: drawn lower by what it lacks there, every page stays whole.
    if (height <= underHeading || height > PictureRowsOf(view, flags, true, room) - 2) return;
    layOut(lower + height - underHeading);
}

bool ColourPage(const CPrintView& view, int page) {
    const PagePlace place = LocatePage(view.m_pages, view.Doc().m_printSetup, page);
    return place.found && place.group == PageGroup::GreyScale;
}

docx::PictureFormat PageFormatOf(const CVeltorDoc& doc) {
    return doc.m_printSetup.pictureFormat == 1 ? docx::PictureFormat::Emf
                                               : docx::PictureFormat::Png;
}

}  // namespace

bool CPrintView::PaginateForWord(bool editable, const docx::PictureRef* headTubeMap) {
    CVeltorDoc& doc = Doc();
    if (doc.m_nCurSection == -1) return false;
    m_rcPage = kReportPage;
    m_nWordPictureShortfall = 0;
    m_nWordDataRows = 0;
    m_nWordFirstDataRows = 0;
    m_bWordDataAfterHeading = false;
    m_bWordDataRunsOver = false;
    m_nPictureBandHeight = 0;
    CalcPages(1);
    if (editable)
        LayOutEditableUnderHeaderAndFooter(*this, headTubeMap);
    else
        LayOutPicturesUnderHeaderAndFooter(*this);
    m_pages.greyPages = m_pages.wavePages;
    m_nTotalPages = TotalPages(m_pages, doc.m_printSetup);
    return true;
}

void CPrintView::OnReportToWord() {
    CVeltorDoc& doc = Doc();
    if (!doc.CheckPrintContent() || !PrepareHeadForOutput()) return;
    const std::string path =
        doc.Port().promptSaveFile(msg::kFilterWordReport, ProposedReportName(doc.m_strFilePath));
    if (path.empty()) return;
    std::unique_ptr<office::WordReport> report;
    doc.Port().progressBegin(msg::kWordReportBusy);
    try {
        report = doc.m_printSetup.wordEditable ? WriteWordEditableReport(false)
                                               : WriteWordPictureReport(false);
        if (report) docx::writeDocx(report->document, path);
    } catch (const FileError& error) {
        doc.Port().progressEnd();
        doc.Port().showMessage(error.what());
        return;
    }
    doc.Port().progressEnd();
    if (report && !doc.Port().openWithDesktop(path))
        doc.Port().showMessage(std::string(msg::kWordOpenFailed) + path);
}

std::unique_ptr<office::WordReport> CPrintView::ExportWordReport() {
    if (!PrepareHeadForOutput()) return nullptr;
    return Doc().m_printSetup.wordEditable ? WriteWordEditableReport(true)
                                           : WriteWordPictureReport(true);
}

std::unique_ptr<office::WordReport> CPrintView::WriteWordPictureReport(bool batch) {
    const ReportViewState restore(*this);
    if (!PaginateForWord(false)) return nullptr;
    auto report = std::make_unique<office::WordReport>();
    const office::WordReportFlags flags = FlagsOf(*this);
    office::SetReportMargins(report->document.lastSection, Doc().m_printSetup.marginLeft,
                             flags.pageRoom);
    const double inches = PagePictureInches(Doc());
    // What reads the view is drawn here page after page; the rest of each
    // page is drawn and encoded on the pictures' threads meanwhile.
    // Raster pages of this form are the largest (over 100 MB each): fewer
    // of them in flight.
    const docx::PictureFormat format = PageFormatOf(Doc());
    WordPagePictures pictures(report->document, format,
                              format == docx::PictureFormat::Png
                                  ? kPictureFormSurfaces
                                  : WordPagePictures::DefaultSurfaces());
    // A page taller than the room left on its page at the width it is shown
    // at goes in slices, cut between its texts where a page's room ends:
    // shown smaller, its texts would be too small to read.
    const QSize size = PagePictureSize(m_rcPage);
    const docx::Picture sized = pictures.Sized(size, inches);
    SliceFlow flow;
    const int spare = kPageSpareTwips + kPictureLineTwips;
    flow.room = office::PictureRowsWithinBody(*report, sized, flags, spare);
    flow.slack =
        flow.room - office::PictureRowsWithinBody(*report, sized, flags, spare + kPictureLineTwips);
    if (flags.headingTwips > 0) {
        // The first page's line is taken from the room carried as on any
        // page shared.
        flow.free = office::PictureRowsWithinBody(*report, sized, flags,
                                                  kPageSpareTwips + flags.headingTwips);
        flow.carry = true;
    }
    for (int page = 0; page < m_nTotalPages; ++page) {
        PageDrawing rest = RenderPrintPageHead(pictures.NextPage(size), page, 1);
        const FlowedPage flowed = FlowPage(flow, size.height(), [&] {
            UncutRowsDevice texts(size);
            FinishPagePicture(texts, RenderPrintPageHead(texts, page, 1));
            return texts.Spans();
        });
        pictures.AddInSlices(
            ColourPage(*this, page), inches, flowed.bounds,
            [&report, &flags, continues = flowed.continues](const docx::Picture& picture) mutable {
                office::AppendPicturePage(*report, picture, flags, std::exchange(continues, false));
            },
            std::move(rest));
    }
    pictures.Finish();
    office::FinishPictureReport(*report, batch, flags);
    return report;
}

// A batch call builds the same document; only its caller differs.
std::unique_ptr<office::WordReport> CPrintView::WriteWordEditableReport(bool /*batch*/) {
    const ReportViewState restore(*this);
    if (!PaginateForWord(true)) return nullptr;
    auto report = std::make_unique<office::WordReport>();
    const office::WordReportFlags flags = FlagsOf(*this);
    office::SetReportMargins(report->document.lastSection, Doc().m_printSetup.marginLeft,
                             flags.pageRoom);
    const std::optional<docx::PictureRef> tubeMap = AddHeadTubeMap(*this, report->document);
    // Under a letterhead the data rows a page holds depend on the head's
    // height, the tube map's with it.
    if (tubeMap && office::ReportBodyShortfall(flags.pageRoom) > 0)
        PaginateForWord(true, &*tubeMap);
    m_pWordDocument = &report->document;
    const double inches = PagePictureInches(Doc());
    WordPagePictures pictures(report->document, PageFormatOf(Doc()));
    for (int page = 0; page < m_nTotalPages; ++page) {
        docx::Table& table = office::AddPageTable(*report, m_pages.sectionsPerPage);
        WriteWordPage(pictures, page, table, tubeMap ? &*tubeMap : nullptr, inches);
        if (page == 0 && m_bWordDataAfterHeading &&
            LocatePage(m_pages, Doc().m_printSetup, page).group == PageGroup::DataTable)
            office::StartPageWithTable(table);
        if (!m_strWordAfterTable.empty()) report->cursor.typeText(m_strWordAfterTable);
        office::EndEditablePage(*report, page + 1 == m_nTotalPages, flags);
    }
    pictures.Finish();
    m_pWordDocument = nullptr;
    m_pWordTable = nullptr;
    return report;
}

void CPrintView::WriteWordPage(WordPagePictures& pictures, int page, docx::Table& table,
                               const docx::PictureRef* tubeMap, double inches) {
    BeginWordPage(page, table, tubeMap);
    const QSize size = PagePictureSize(m_rcPage);
    const bool colour = ColourPage(*this, page);
    const auto place = [&](const docx::Picture& picture) {
        office::PlacePagePicture(table, m_nWordRowsUsed + 1, m_nWordPictureRow,
                                 m_pWordDocument->addPicture(picture));
    };
    // Data-table pages are all table: their strip of picture is left out.
    if (PageDrawing body = DetachedWordBody()) {
        if (m_nWordPictureRow > m_nWordRowsUsed)
            pictures.Draw(size, std::move(body), colour, inches, place);
    } else {
        PaintPagePicture(pictures.NextPage(size), size,
                         [&](QPainter& painter) { WordPageBody(painter); });
        if (m_nWordPictureRow > m_nWordRowsUsed) pictures.Add(colour, inches, place);
    }
    m_pWordTable = nullptr;
}

void CPrintView::BeginWordPage(int page, docx::Table& table, const docx::PictureRef* tubeMap) {
    CVeltorDoc& doc = Doc();
    const PrintSettings& settings = doc.m_printSetup;
    m_bWordLayout = 1;
    m_nPageIndex = page;
    m_nWordRowsUsed = 0;
    m_nWordPictureRow = 0;
    m_pWordTable = &table;
    m_strWordAfterTable.clear();

    // The page's share of the full page picture, as the Word layout sizes it
    // (a strip for data-table pages, which write a table instead).
    gdi::Rect pixels = kReportPage;
    SetWordPageHeight(m_pages, settings, page, pixels, m_nWordPictureShortfall);
    m_rcPage = pixels;

    // The Word page function of the print mode: the header rows.
    m_nWordRowsUsed = WritePageHead(*this, table, tubeMap);
}

void CPrintView::WriteTransportFormatReport(office::WordReport& report) {
    CVeltorDoc& doc = Doc();
    doc.m_nPrintMode = office::kTransportPrintMode;
    m_nPrintMode = office::kTransportPrintMode;
    const ReportViewState restore(*this);
    if (!PaginateForWord(true)) return;
    office::BeginTransportPile(report);
    const std::optional<docx::PictureRef> tubeMap = AddHeadTubeMap(*this, report.document);
    m_pWordDocument = &report.document;
    const double inches = PagePictureInches(doc);
    WordPagePictures pictures(report.document, PageFormatOf(doc));
    for (int page = 0; page < m_nTotalPages; ++page) {
        office::WriteTransportHeading(report, m_nTotalPages, page + 1);
        office::SetReportMargins(report.document.lastSection, doc.m_printSetup.marginLeft);
        docx::Table& table = office::AddPageTable(report, m_pages.sectionsPerPage);
        WriteWordPage(pictures, page, table, tubeMap ? &*tubeMap : nullptr, inches);
        office::EndEditablePage(report, page + 1 == m_nTotalPages, {.noPageParagraph = true});
    }
    pictures.Finish();
    m_pWordDocument = nullptr;
    m_pWordTable = nullptr;
}
