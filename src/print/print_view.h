#pragma once
// CPrintView: the view of the analysis-output mode. On screen it shows the
// screen page: one column per section with its title, depth curves,
// statistics table and defect marks, the legend and, under the standards
// that grade every point, the pile's class column; two oblique sections
// share their column with the ray schematic between them. A CT pile shown
// as projections gets the CT screen page: one column per tube pair with the
// rays of both oblique directions and the suspected defect zones.
//
// It also owns the drawing resources the printed and exported pages share
// (fonts, grey pens, the captions of the data tables), so the pagination and
// the report pages draw through it.
//
// The page geometry is a function of the viewport size (W, H) and the
// horizontal scroll position; the layout is the screen layout (y down).
#include <QAbstractScrollArea>
#include <QFont>
#include <QPen>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "drawing/draw_ana_curve.h"
#include "drawing/twips_mapper.h"
#include "pages/page_sections.h"
#include "pages/wave_train_page.h"
#include "platform/docx_document.h"
#include "print/page_frame.h"
#include "print/pagination.h"

class PageCanvas;
class WordPagePictures;
class QImage;
class QPainter;
class PictureSet;
class PrintFile;
class QueueJob;
enum class PartsOutcome;
class QPrinter;
namespace pages {
class PageSurface;
}
namespace docx {
struct Picture;
struct PictureRef;
struct Table;
}  // namespace docx
namespace office {
struct WordReport;
}  // namespace office

// One entry per CT tube pair: the forward and the reverse oblique section,
// -1 for a member that cannot be drawn.
using CtPair = std::pair<int, int>;

// The pile family whose pages show tube pairs.
inline constexpr const char* kCtFamily = "TKZ-MWCT";
// Two drawable sections, both oblique, on a pile that is not of the CT
// family: they share the curve page with their ray schematic.
bool IsObliquePair(const CVeltorDoc& doc, const SectionArray& sections);

class CPrintView : public QAbstractScrollArea, public CDrawAnaCurve {
    Q_OBJECT
public:
    explicit CPrintView(CVeltorDoc& doc, QWidget* parent = nullptr);
    ~CPrintView() override;

    // A drawing of a page's part that can be done later, elsewhere.
    using PageDrawing = std::function<void(QPainter&)>;

    // --- Pages (print_screen_page.cpp, print_ct_page.cpp) ---

    // Draws the page of the mode into `painter` for a client of `client`
    // pixels at the scroll position `scroll` (white background expected).
    void OnDraw(QPainter& painter, QSize client, int scroll);
    void DrawScreenPage(QPainter& painter, QSize client, int scroll);
    void DrawCtScreenPage(QPainter& painter, QSize client, int scroll);
    // The CT tube pairs with an oblique section in each direction, in the
    // fixed order 1-2, 1-3, 1-4, 2-3, 2-4, 3-4; a pair is listed when one of
    // its members is drawable. `count` becomes the number of drawable
    // sections of the 18.
    static void GetCtSectionList(const SectionArray& sections, std::vector<CtPair>& pairs,
                                 int& count);
    // One tube pair's projection plot in the rectangle: rays of both
    // members, those below the critical velocity red, the crossing zones of
    // two members' low bands filled red. `fontKind` 2 and 1 choose the
    // print fonts of the depth axis, any other the drawing base's font.
    void DrawCtSection(QPainter& painter, int layout, const SectionArray& sections, int fontKind,
                       const gdi::Rect& rect, int first, int second);

    // --- Screen legend and statistics (print_statistics.cpp) ---

    // The legend box of the screen page: three rows V, A, D.
    void DrawScreenLegend(QPainter& painter, const gdi::Rect& rect);
    // The statistics table of section `index` under its curves. Output kind
    // -1 is the screen (three columns); other kinds belong to the printed
    // pages.
    void DrawStatisticsTable(QPainter& painter, const SectionArray& sections, int index, int kind,
                             const gdi::Rect& rect);

    // --- Pagination and printing (print_pagination.cpp, print_page_body.cpp,
    //     print_job.cpp) ---

    // Counts the pages of the open pile into the view from m_rcPage (set
    // first), loads the axis ranges of the first valid section, the pens and
    // the uniform-delay flags. Output kind 0 is the picture report (pen
    // widths divided by 8), 1 the Word reports, 2 screen, printer, preview.
    void CalcPages(int outputKind);
    // Prints the job on `printer` (a real printer, a PDF file or a preview):
    // marks the document as printing, paginates, draws every page of the
    // printer's range, and clears the marks again at the end. A PDF file is
    // written beside its name and put in place whole; a job that fails says
    // so, naming the file. A job for a printer's queue is refused when the
    // queue is gone or takes no jobs, and one the queue did not take, or
    // holds while it is stopped, is said; each message names the queue.
    // True when the job ended well.
    bool PrintDocument(QPrinter& printer);
    // After a job on `queue` (`sent`: the job was handed to the print
    // system): says what became of it when it did not go; true when it went.
    bool SayQueueOutcome(const QueueJob& queue, bool sent);
    // Puts a printed file in place, naming it when the print dialog had no
    // printer to offer; false, after a message naming it, when
    // the job did not end well or the file is not whole (`hadPages`: there
    // were pages to print; a job without any writes nothing and says nothing).
    // `partsFailed`: the job's parts could not be written in the temporary
    // folder, which the message names first.
    bool PlacePrintFile(PrintFile& file, bool ended, bool hadPages, bool partsFailed);
    // Paginates the open pile for `printer` and draws its pages (the
    // printer's page range unless `allPages`) onto `painter`, which begins
    // on the first page drawn; an active painter gets a new sheet first.
    // Leaves the document marked as printing. Returns the pages drawn.
    int PrintPages(QPrinter& printer, QPainter& painter, bool allPages);
    // The pages of a job, from 1.
    struct PageSpan {
        int first = 1;
        int last = 0;
        int Count() const { return last >= first ? last - first + 1 : 0; }
    };
    // Marks the document as printing and paginates it for `printer`; the
    // pages of the printer's range (all when `allPages`).
    PageSpan PaginateForPrinter(QPrinter& printer, bool allPages);
    // Draws the pages of `span` onto `painter` as PrintPages does.
    int PrintPageSpan(QPrinter& printer, QPainter& painter, PageSpan span);
    // Draws the pages of `span` into the PDF file of `printer` on several
    // threads (PdfParts): the file written whole, or the place that failed.
    PartsOutcome PrintPageSpanInParts(QPrinter& printer, PageSpan span);
    // "打印": the system print dialog, then the job. False when cancelled.
    bool RunPrintDialog(QPrinter& printer);
    // The system print dialog alone (with a page range when `pageRange`).
    bool AskForPrinter(QPrinter& printer, bool pageRange);
    // "打印预览": the print preview of the job.
    void RunPrintPreview(QPrinter& printer);

    // --- Picture report (picture_report.cpp) ---

    // "报告输出到图片": every page of the pile in print layout on an
    // 810 x 1410 picture, "<name>-N.bmp" (grey-scale pages in colour, the
    // others black and white) or "<name>-N.emf" as the print settings say,
    // put in place as one set (an earlier, longer set's surplus pages go);
    // then the last one is offered in its folder. Before pages replace files
    // of their names that the report did not write, it asks once (Cancel
    // writes nothing). A page that cannot be written ends the report with a
    // message naming it, and nothing of the earlier set changes. Returns the
    // files written.
    std::vector<std::string> OnReportToPicture();
    // Writes the `total` pages of the report as `set` and puts them in
    // place; a page that fails ends it with a message naming the page, and
    // files past the last page that the report did not write are named in
    // a message. Returns the files written, none on failure.
    std::vector<std::string> WritePictureSet(PictureSet& set, int total);
    // Page `page` as one picture file (a bitmap drawn on `canvas`): what
    // reads the view is drawn now, the rest, returned, draws the page's
    // body, writes the file and says whether it was written, on any thread.
    std::function<bool()> StartPicturePage(PageCanvas& canvas, int page, const std::string& path,
                                           bool colour);
    // Page `page` in print layout on `device` (a picture of
    // PagePictureSize(m_rcPage)) as far as it reads the view; returns the
    // rest (DetachedPageBody), or an empty drawing when the page is complete.
    PageDrawing RenderPrintPageHead(QPaintDevice& device, int page, int outputKind);

    // --- Continuous printing (print_continuous.cpp) ---

    // Prints the open pile, the first file of the document's continuous
    // print list, on the printer chosen in the print dialog, then every
    // following file of the list one after the other on the same printer,
    // with the page numbers running on; the pages of all files go into one
    // job, so a PDF file holds them all. The pile that was open before
    // comes back at the end, also when the dialog is cancelled (false).
    // `switched`: the run switched the window to analysis output.
    bool StartContinuousPrint(int switched, QPrinter& printer);
    // Opens the next file of the list that opens (one that fails is skipped
    // after the open's message); false when none is left.
    bool PrintNextFile();
    // Ends the run: counters to 0, the window back from analysis output when
    // the run switched it there, the earlier pile restored.
    void StopContinuousPrint();
    // The end of a job or preview: the marks are cleared; a continuous run
    // stops.
    void OnEndPrinting();
    // The print job and the window caption carry the open file's name.
    void SetTitleFromPath(QPrinter* printer = nullptr);
    // The open pile's file name without its folder.
    QString OpenFileName() const;
    // The job's name (the preview's title) becomes `name`; a PDF file named
    // after the pile printed before is proposed again in its folder as
    // name.pdf.
    static void FollowOpenPile(QPrinter& printer, const QString& name);
    // Repaints the whole view at its next paint.
    void Redraw();
    // "打印设置": the page setup of the printer.
    bool RunPageSetup(QPrinter& printer);
    // One page m_nPageIndex: its head and the body of the page's group.
    void OnPrint(QPainter& painter, int outputKind = 2);
    // The frame rectangle, the page frame (printed and previewed pages,
    // output kind 2, only) and the header of page m_nPageIndex.
    void PrintPageHead(QPainter& painter, int outputKind);
    // The gutter line, header, footer and page number of the current page.
    void DrawPageFrame(QPainter& painter);
    // One frame text, centred in its band (kind 0 header, 1 footer).
    void DrawFrameText(QPainter& painter, const FrameBand& band, int kind, const std::string& text,
                       int font, int alignment);
    // The body of page m_nPageIndex: the builder of its page group.
    void PrintPageBody(QPainter& painter, int outputKind);
    // The width a printed page of six sections adds to its frame and head
    // (twips); none on pictures.
    int ExtraWidth(int outputKind) const;
    // The built-in header of print mode m_nPrintMode (0..4) at the top of
    // the page; sets m_rcHeader (print_curve_page.cpp).
    void PrintPageHeader(QPainter& painter, int outputKind);
    // Before output: takes the document's print mode; a user-defined head
    // mode (5 the edited head, 6 and up a saved one) becomes the document's
    // active head. False, after its message, when there is no such head.
    bool PrepareHeadForOutput();
    // The tube-map picture of the report head (kind 0, index -1) or of
    // section `index`'s curve page (kind 1), staged in the data folder's
    // "TempBMP" as a BMP or EMF as the print settings choose; its path, or
    // empty when none was written.
    std::filesystem::path SaveTubeMapPicture(int pictureKind, const CSamList* section, int index,
                                             bool force);

    // Page group builders; each draws page `page` of its group.
    // The curve page (print_curve_page.cpp): plain, oblique-pair or CT
    // columns, with the signature line of print mode 3.
    void PrintCurvePage(QPainter& painter, int outputKind, int page);
    // `highway`: print mode 2, the statistics block above the pairs.
    void PrintCtCurvePage(QPainter& painter, const pages::PageSurface& surface, int outputKind,
                          int page, int n, bool highway);
    // The other groups' pages are drawn by the pages layer from the page
    // context alone; none for the curve pages, which read the view.
    using ContextPagePrinter = void (*)(pages::PageSurface&, const pages::PageContext&, int);
    static ContextPagePrinter ContextPagePrinterOf(PageGroup group);
    // The body of page m_nPageIndex as a drawing that holds copies of all
    // it reads of the view, for the pages drawn by the pages layer from the
    // page context alone (wave-train, grey-scale and point-table pages);
    // empty for the others.
    PageDrawing DetachedPageBody(int outputKind);
    // What the wave and table pages read of the view and the document.
    pages::PageContext PageContextOf();
    // One table cell's text in page units (pages/cell_text.h).
    void DrawCellText(QPainter& painter, int outputKind, const QString& text, int flags,
                      const gdi::Rect& cell);

    // --- Word report (word_report_view.cpp, word_page_body.cpp) ---

    // "报告输出到WORD": asks for the .docx, writes the report of the open
    // pile (editable or picture form, as the print settings say) and opens
    // it in the desktop's word processor.
    void OnReportToWord();
    // The same report for the batch report commands, in memory, with the
    // head prepared as for any output; empty when no pile is open or the
    // head preparation refused (after its message).
    std::unique_ptr<office::WordReport> ExportWordReport();
    // Paginates the open pile for the Word reports, the editable form or
    // the picture form (m_rcPage, m_pages, m_nTotalPages), under the
    // template's header and footer (m_nWordHeaderRoom, m_nWordFooterRoom)
    // for the height they leave (the editable form's page head with its
    // `headTubeMap`, when it shows one); false with no pile open.
    bool PaginateForWord(bool editable, const docx::PictureRef* headTubeMap = nullptr);
    std::unique_ptr<office::WordReport> WriteWordPictureReport(bool batch);
    std::unique_ptr<office::WordReport> WriteWordEditableReport(bool batch);
    // "岚汐交通格式": the open pile's pages appended to `report` in print
    // mode 4, each under its three heading lines; the document's print
    // mode becomes 4 even with no pile open, when nothing is appended.
    void WriteTransportFormatReport(office::WordReport& report);
    // Page `page` in print layout (header and body) on `device`, a picture
    // of PagePictureSize(m_rcPage): output kind 0 for the picture report, 1
    // for the Word picture report.
    void RenderPrintPage(QPaintDevice& device, int page, int outputKind);
    // Page `page` in Word layout: the header rows of the print mode go into
    // the page table (with `tubeMap` in its picture cell), the body's
    // picture is queued on `pictures` (drawn there on a worker thread where
    // the page allows) and placed in the page table below the header;
    // data-table pages, all table, get none. m_nWordRowsUsed and
    // m_nWordPictureRow say which rows the header took and where the
    // picture ends.
    void WriteWordPage(WordPagePictures& pictures, int page, docx::Table& table,
                       const docx::PictureRef* tubeMap, double inches);
    // The header rows of page `page` into `table`; m_rcPage becomes the
    // rectangle of the page's picture.
    void BeginWordPage(int page, docx::Table& table, const docx::PictureRef* tubeMap);
    // DetachedPageBody in Word layout; empty for the pages that write table
    // cells while they draw, which WordPageBody draws.
    PageDrawing DetachedWordBody();
    // The Word-layout body of a curve or data-table page m_nPageIndex.
    void WordPageBody(QPainter& painter);
    // The curve page (word_curve_page.cpp): its captions, information and
    // statistics texts and tube maps go into the page table's cells, the
    // curves into the picture.
    void WordCurvePage(QPainter& painter, int page);
    // The data-table page (word_data_page.cpp): a Word table of its own in
    // the page table, no picture.
    void WordDataTablePage(QPainter& painter, int page);
    // The information texts of a section's cells: name, span, PSD maximum
    // and system delay (a CT pair: name, span, PSD maximum).
    std::vector<std::string> WordSectionInfo(const CSamList& section, int index, bool ct);
    // The section's tube map staged and added to the document; nothing,
    // after its message, when the picture is missing.
    std::optional<docx::PictureRef> StageWordTubeMap(const CSamList& section, int index);
    // The CT pairs' plots of the page picture.
    void WordCtPicture(QPainter& painter, const std::vector<CtPair>& pairs, int page, int n);
    int m_nWordRowsUsed = 0;    // page-table rows the header (and the body's cells) took
    int m_nWordPictureRow = 0;  // last page-table row of the page picture
    // The page table of the page being written and its document.
    docx::Table* m_pWordTable = nullptr;
    docx::Document* m_pWordDocument = nullptr;
    std::string m_strWordAfterTable;  // the paragraph after the page table
    // Set around a batch call by the template reports.
    bool m_bFixedPictureSize = false;
    bool m_bNoPageParagraph = false;
    // The room (twips) of the header and footer of the template the pages
    // go under.
    int m_nWordHeaderRoom = 0;
    int m_nWordFooterRoom = 0;
    // The page of that template (its paper, margins and distances); none:
    // the report's own A4 page.
    std::optional<docx::PageSetup> m_wordTemplatePage;
    // The room (twips) a heading above the report takes on its first page.
    int m_nWordHeadingRoom = 0;
    // The Word layout of a report under them: the pixels its page pictures
    // are drawn lower by, the data rows of its data-table pages (0: the
    // settings' groups × rows).
    int m_nWordPictureShortfall = 0;
    int m_nWordDataRows = 0;
    int m_nWordFirstDataRows = 0;  // on a section group's first page; 0: m_nWordDataRows
    // The first data-table page has no room for a row (running over, for a
    // statistics row) under the heading: as the report's first page it
    // starts the next page.
    bool m_bWordDataAfterHeading = false;
    // No Word page holds the statistics head and a data row: a section
    // group's first data-table page runs onto a second Word page.
    bool m_bWordDataRunsOver = false;
    // The height the bands of the picture form's pages are sized by, when
    // the pages are drawn lower than their full height (BandSpan); 0: the
    // page's own.
    int m_nPictureBandHeight = 0;

    gdi::Rect m_rcPage{0, 0, 11220, -16000};
    gdi::TwipsMapper m_mapper{1440, 1440};  // twips page onto the target
    PageCounts m_pages;
    PenWidths m_penWidths;
    QPen m_penVelocity, m_penAmplitude, m_penPsd, m_penWave, m_penThin, m_penBorder, m_penGrid;
    int m_nTotalPages = 0;
    int m_nPageIndex = 0;
    int m_nPrintMode = 0;
    int m_nPileType = 0;
    float m_fPointSpacing = 0.0f;
    float m_fUnitX = 0.0f;
    int m_nUnitY = 0;
    std::array<bool, kSectionCount> m_bUniformDelay{};
    int m_bWordLayout = 0;
    int m_nEarlierPages = 0;       // pages printed for earlier files of a continuous print
    int m_bContinuousPrint = 0;    // a continuous print is under way
    int m_nNextBatchFile = 0;      // index of the next file of the list to open
    int m_bBatchSwitchedView = 0;  // the run switched the window to analysis output
    int m_nLastPrintedPages = 0;   // pages the last job drew

    // --- Resources ---

    // Font n (1..21) of the pages; font 10 is made by the data-table pages
    // and is the default font until then.
    const QFont& PageFont(int n) const;
    // One of the five header and footer fonts.
    const QFont& HeaderFont(int n) const { return m_headerFonts.at(static_cast<size_t>(n)); }
    // The solid 1-px pen of grey level 0..254.
    static QPen GreyPen(int level);
    // Caption `column` (0..29) of row 0 or 1 of the data tables.
    const std::string& TableCaption(int row, int column) const;

    // The output form says which sections are printed changed; the next page
    // takes it in.
    void SetClearPending() { m_bClearPending = true; }
    // Scroll to the left edge and repaint ("曲线平滑" in analysis output).
    void ResetScroll();
    // Clears the defect marks the view keeps ("撤销缺陷点").
    void ClearDefectMarks();

    // --- Editing on the screen page (print_view_editing.cpp) ---

    // The mouse handlers take the control key's state from the key events
    // (the mouse events' own state is made to agree first).
    // Left click at `pos` (viewport pixels): a title selects its section;
    // with Ctrl held a click in a curve area places the start of a defect
    // interval; a click in the oblique pair's ray schematic marks an area.
    void OnLButtonDown(QPoint pos);
    // Right click: with Ctrl held, the end of the pending interval; without,
    // the oblique schematic (in the ray schematic) or the all-sections popup.
    void OnRButtonDown(QPoint pos);
    // Double click: the critical-value popup (standards 2 and 7, Ctrl up).
    void OnLButtonDblClk();
    // A press and a release of the control key. A press counts once however
    // long the key repeats; a release keeps a completed interval (its two
    // steps leave the undo history) or reverts an unfinished start.
    void OnKeyDown(int key);
    void OnKeyUp(int key);
    // True while a press of the control key has not been released.
    bool IsCtrlHeld() const;

    // Control-key protocol of the defect-interval edit: presses and releases
    // counted 0..10000 and round again, and the edit of the current press.
    int m_nCtrlDownCount = 0;
    int m_nCtrlUpCount = 0;
    bool m_bCtrlReleased = true;
    int m_nEditPress = -1;
    bool m_bEditPending = false;
    bool m_bIntervalClosed = false;
    int m_nEditColumn = 0;

signals:
    void allSectionsPopupRequested();
    void criticalValuesPopupRequested();
    void obliqueSchematicRequested();

public:
    // Screen-page state read by the mouse editing and the tests.
    bool m_bClearPending = false;
    int m_bObliquePair = 0;  // two oblique sections share the page
    int m_nListedCount = 0;
    std::array<int, kSectionCount> m_nListedSections{};
    std::array<int, kSectionCount> m_nDefectLabels{};
    std::array<int, kSectionCount> m_nBracketBase{};
    std::array<std::array<float, 10>, kSectionCount> m_fDefectMarks{};
    int m_nCurrentColumn = -1;
    // The screen page's velocity band over the curves and its depth axis
    // (and amplitude band) width, as the window's font sizes them.
    int m_nScreenTopBand = 20;
    int m_nScreenAxisBand = 20;
    std::string m_strSectionCaption;
    gdi::Rect m_rcStatistics;
    gdi::Rect m_rcLegend;
    gdi::Rect m_rcObliqueArea;
    int m_nPrintModes = 5;  // print modes from 5 on are user-defined heads
    int m_nOutputTarget = -1;
    // The print dialog of this job could offer no printer, only a PDF file:
    // the file is named once it is written.
    bool m_bNoPrinterOffered = false;
    int m_nPointTableRows = 30;
    int m_nExtraWidth = 100;
    gdi::Rect m_rcHeader;  // header box of the page printed last

signals:
    // A continuous print that switched to analysis output is over: the
    // window returns to the mode it came from.
    void returnFromOutputRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Editing helpers (print_view_editing.cpp).
    void SyncControlKey(bool ctrl);
    void EndPendingEdit();
    bool LastStepIsEdit() const;
    void RecordEditStep(CSamList& section);
    void SelectCtPairByTitle(int x, int y, QSize client);
    void PlaceDefectStart(int column, int y, QSize client);
    void PlaceDefectEnd(int y, QSize client);
    void MarkObliqueArea(QPoint pos);
    void SetScrollWidth(int total, QSize client);
    void DrawTitle(QPainter& painter, QSize client, int column, int scroll, const QString& name,
                   bool current);
    void DrawDefectMarks(QPainter& painter, QSize client, int column, int scroll, int section);
    void DrawObliqueAreas(QPainter& painter);
    void DrawObliqueColumn(QPainter& painter, QSize client, int column, int section,
                           const SectionArray& sections);
    QString PlainSectionName(const CSamList& section) const;
    QString AliasName(int section, bool cut) const;

    std::array<QFont, 21> m_fonts;
    std::array<QFont, 5> m_headerFonts;
    std::array<std::array<std::string, 30>, 2> m_tableCaptions;
};
