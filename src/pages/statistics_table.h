#pragma once
// The statistics table under a section's curves (mean, deviation or
// minimum, critical value and deviation of velocity and amplitude, and the
// defect intervals), for the screen page, the printed curve pages and the
// page pictures; and the same values as texts for the Word curve pages.
#include <QFont>
#include <array>
#include <optional>
#include <string>

#include "analysis/judgeable_section.h"
#include "drawing/draw_ana_curve.h"

class CVeltorDoc;

namespace pages {

class PageSurface;

// Fonts of a table's parts that differ from the painter's (the table's own
// font where none is given).
struct StatisticsFonts {
    std::optional<QFont> defectRow;  // DefectRowFont
    std::optional<QFont> captions;   // CaptionFont
};

// Draws the table of section `index` in `box`, given in the painter's own
// (device) coordinates, y downward. Kind -1 is the screen page (three
// columns); the others are the printed pages' output kinds. `editPending`
// shows a start placed on the screen page while its end is still to come
// ("12.50-").
void DrawStatisticsTable(QPainter& painter, CVeltorDoc& doc, const SectionArray& sections,
                         int index, int kind, const gdi::Rect& box,
                         const StatisticsFonts& fonts = {}, bool editPending = false);

// The smaller font of the defect row at four or six sections a page: Arial
// 10 in picture files, Times New Roman -130 on the printer; none (the
// table's own font) otherwise and in Word pictures.
std::optional<QFont> DefectRowFont(const PageSurface& surface, int sectionsPerPage);

// The font of the Chinese captions ("平均值", "声速", ...) in picture files
// at six sections a page, whose figures are drawn smaller than a Chinese
// glyph keeps its strokes in black and white: "宋体" of character height
// 12; none (the table's own font) otherwise. A head too wide for its cell
// then takes two lines.
std::optional<QFont> CaptionFont(const PageSurface& surface, int sectionsPerPage);

// The caption column left of the first table of a printed page: short
// lines level with the table's rows and the captions "声速", "声幅", "缺陷"
// (in `captionFont` when given); `box` is the table in page units,
// `pageWidth` the page rectangle's width.
void DrawStatisticsCaptions(const PageSurface& surface, const CVeltorDoc& doc, const gdi::Rect& box,
                            int pageWidth, const std::optional<QFont>& captionFont = std::nullopt);

// One quantity's statistics over a section's analysed points, every
// (decimation + 1)-th one.
struct StatisticsRow {
    float mean = 0.0f, deviation = 0.0f, cv = 0.0f, minimum = 0.0f, maximum = 0.0f, critical = 0.0f;
};
struct SectionStatistics {
    StatisticsRow speed, amp;
    // Unjudged: the rows hold the standards' failure values; the table shows
    // no value and says so.
    SectionVerdict verdict;
};
// Velocity from the standard's evaluation and the document's critical
// value; amplitude (its curve rebuilt first when asked) with the manual
// critical value of the header's entry when that is set; the verdict of
// the window and the pages (ShownVerdict).
SectionStatistics ComputeSectionStatistics(CVeltorDoc& doc, const SectionArray& sections, int index,
                                           CSamList& section, bool rebuildAmplitude);

// A defect interval as the table prints it: "12.50-13.25", "12.50-" for an
// open end while an edit is pending, nothing for an open end otherwise.
std::string DefectIntervalText(float start, float end, bool editPending);

// Rows: captions, velocity, amplitude, defect starts, defect ends. An
// unjudged section's velocity row says so in its first cell, the amplitude
// row stays empty.
using StatisticsTexts = std::array<std::array<std::string, 4>, 5>;
StatisticsTexts FillStatisticsTexts(CVeltorDoc& doc, const SectionArray& sections, int index);

// The lines an output shows beside a section's statistics: why it is not
// judged (when it is not) and how many points have no picked arrival (when
// any); empty for neither.
std::string VerdictNote(const CVeltorDoc& doc, const CSamList& section);

// Draws VerdictNote of the section, wrapped and shrunk to fit, on white
// at the top of `box` (device coordinates, y downward): the section's curve
// area on a page.
void DrawVerdictNote(QPainter& painter, const CVeltorDoc& doc, const CSamList& section,
                     const gdi::Rect& box);
// Draws `note` at the top of `box` (device coordinates, y downward) on
// white, wrapped, in the painter's font made smaller until it takes at most
// `share` of the box's height.
void DrawNoteText(QPainter& painter, const QString& note, const gdi::Rect& box, double share);

}  // namespace pages
