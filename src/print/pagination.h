#pragma once
// Pagination of a print job: how many pages each of the five page groups
// takes for the open pile and the print settings, where a page index of the
// job falls, the printer's page rectangle and the line widths of the pens.
// Pure functions of their arguments; the output view keeps the results.
#include <array>

#include "drawing/draw_ana_curve.h"
#include "model/print_settings.h"

// The page groups in their fixed order within a job.
enum class PageGroup { Curve = 0, WaveTrain, GreyScale, DataTable, PointTable };
inline constexpr int kPageGroupCount = 5;
// Rows of a point-table page.
inline constexpr int kPointRowsPerPage = 30;

struct PageCounts {
    int printSections = 0;    // valid sections
    int sectionsPerPage = 1;  // sections of one curve page (at least 1)
    int sectionGroups = 0;    // sets of sections sharing one curve page
    int curvePages = 0;
    // Pages per section group, enough for the longest printed section.
    int waveWindows = 0;  // wave-train (and grey-scale) depth pages
    int wavePages = 0;
    int greyPages = 0;  // always the wave-train count
    int dataPagesPerGroup = 0;
    int dataPages = 0;
    int pointPagesPerGroup = 0;
    int pointPages = 0;

    // The pages of one group.
    int Pages(PageGroup group) const;
};

// Counts the pages for `sections` (the working sections; `fileOpen` false
// counts none). A pile of the CT family shown as projections (`ctMode` >= 1)
// counts its curve pages by tube pairs. The wave-train pages window the
// pile by depth, 20 m / 30 m a page when `pointSpacing` (m, the pile's
// nominal one) is known. A data-table page holds the settings' groups ×
// rows, or `dataRowsPerPage` when given (Word pages under a template's
// header), the first of a section group `dataRowsOnFirstPage` when given.
// Every count is computed afresh.
PageCounts CountPages(const SectionArray& sections, bool fileOpen, bool ctFamily, int ctMode,
                      float pointSpacing, const PrintSettings& settings, int dataRowsPerPage = 0,
                      int dataRowsOnFirstPage = 0);

// The group flags of the settings in group order.
std::array<bool, kPageGroupCount> EnabledGroups(const PrintSettings& settings);
// Pages of the job: the plain sum of the enabled groups.
int TotalPages(const PageCounts& counts, const PrintSettings& settings);

// Where page `index` of the job falls: the first enabled group whose running
// page sum exceeds it, and the page within that group. `found` is false for
// an index outside the job.
struct PagePlace {
    bool found = false;
    PageGroup group = PageGroup::Curve;
    int page = 0;
};
PagePlace LocatePage(const PageCounts& counts, const PrintSettings& settings, int index);

// The page rectangle of a printer in twips (y negative downward) for a
// printable area of `widthMm` x `heightMm`: from the top-left margin corner
// to the bottom-right one.
gdi::Rect PrinterPageRect(float widthMm, float heightMm, const PrintSettings& settings);

// Line widths of the page pens. Output kind 0 (picture report) divides the
// curve, frame and grid widths by 8; other kinds keep them. A curve kind
// that no shown slot uses keeps its width from `previous`.
struct PenWidths {
    int velocity = 10;
    int amplitude = 10;
    int psd = 10;
    int wave = 2;
    int border = 10;
    int grid = 8;
};
PenWidths CalcPenWidths(const PrintSettings& settings, int outputKind, PenWidths previous);

// The bottom of the page rectangle of page `index` in the Word layout:
// curve pages 3900, wave-train, grey-scale and point-table pages 5600, data
// table pages top + 40 (a page without picture). Under a template's header
// and footer the pictures are `shorterBy` lower, down to a third of their
// height. An index outside the job leaves the rectangle unchanged.
void SetWordPageHeight(const PageCounts& counts, const PrintSettings& settings, int index,
                       gdi::Rect& page, int shorterBy = 0);
