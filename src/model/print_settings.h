#pragma once
// What the report pages contain and how a page is set up. The document owns
// one copy (CVeltorDoc::m_printSetup) and keeps it in "veltor.ini"; the page
// drawers read it, the print dialogs edit it in place and restore a backup
// copy on cancel. The record accepts any values: the dialogs keep its
// invariants (sections per page chosen, 30..60 table rows, distinct curves).
#include <string>
#include <variant>

namespace platform {
class ArchiveReader;
class ArchiveWriter;
}  // namespace platform

// One of the three curve slots of a curve page.
struct PrintCurveSlot {
    int shown = 1;
    int kind = 0;    // 0 "V-H曲线", 1 "A-H曲线", 2 "PSD曲线", 3 "F-H曲线"
    int width = 10;  // line width

    bool operator==(const PrintCurveSlot&) const = default;
};

struct PrintSettings {
    PrintCurveSlot curveSlots[3] = {{1, 0, 10}, {1, 1, 10}, {1, 2, 10}};
    int borderWidth = 10;  // frame line width ("边框")
    int gridWidth = 8;     // grid line width ("网格")
    int marginTop = 20;    // margins and gutter in mm, 0..100
    int marginLeft = 20;
    int marginBottom = 15;
    int marginRight = 15;
    int gutter = 0;
    int gutterPosition = 0;  // 0 "左侧", 1 "上侧"
    int pileShape = 0;  // tube map: 0 "圆桩", 1 "方桩", 2 "椭圆桩", 3 "直槽段", 4 "转角槽段"
    int tubeCountIndex = 0;       // tube map draws the pile's tube count plus this (0..2)
    float azimuth = 0.0f;         // tube map azimuth, degrees
    int tubeSymbols = 0;          // tube labels: 0 "123", 1 "ABC", 2 "abc"
    std::string directionLabel1;  // head of the direction arrow beside the tube map
    std::string directionLabel2;  // foot of that arrow
    // The five page groups.
    int printDataTable = 0;
    int printWaveTrain = 0;
    int printCurves = 1;
    int printPointTable = 0;
    int printGreyScale = 0;
    int waveTimeLine = 1;   // travel-time line in wave trains
    int wordEditable = 1;   // Word report as editable tables, not page pictures
    int waveDepthMode = 0;  // depth per wave-train page: 0 whole pile, 1 20 m, 2 30 m
    int waveLineWidth = 2;
    int tableGroups = 10;     // column groups of a data-table page
    int groupRows = 5;        // rows per group
    int tableRows = 50;       // rows per page as the dialog shows it (groups x rows)
    int sectionsPerPage = 3;  // list index: 0 none chosen, 1..4 that many, 5 six
    int pictureFormat = 1;    // 0 "BMP", 1 "EMF"
    std::string instrumentModel = "TKZ-MW7";
    int decimation = 0;  // 0 every point, 1 every second, 2 every third
    int printPageNumbers = 0;
    int pageNumberPosition = 0;  // 0 bottom left, 1 bottom centre, 2 bottom right
    int firstPageNumber = 1;     // 1..1000
    int pageNumberFormat = 0;    // 0 digits, 1 Roman numerals
    int printHeader = 0;
    int headerHeight = 5;    // mm, not more than marginTop
    int headerPosition = 0;  // 0 left, 1 centre, 2 right
    int headerFont = 0;  // 0 "宋体", 1 "黑体", 2 "隶书", 3 "仿宋_GB2312", 4 "楷体_GB2312"
    std::string headerText;
    int printFooter = 0;
    int footerHeight = 5;  // mm, not more than marginBottom
    int footerPosition = 0;
    int footerFont = 0;
    std::string footerText;
    // Curve-page options.
    int bottomDepth = 0;
    int defectColumn = 0;
    int dashedCritical = 1;
    int statisticsHead = 1;
    int showMinimum = 1;
    int showDeviation = 1;
    int tubeMap = 1;
    int beforeCorrection = 0;  // also the velocity curve before the tube-inclination correction
    int psdMaximum = 1;
    int systemDelay = 1;         // 0 or 1 after loading
    int reservedFlag = 1;        // stored and read back, used nowhere else
    int greyClarity = 2;         // 0..8
    int numberingDirection = 0;  // 0 clockwise, 1 counter-clockwise
    int criticalLines = 1;       // not stored: 1 in every run

    bool operator==(const PrintSettings&) const = default;

    // Stores the record at its place in the settings archive. Throws what the
    // archive throws (a write failure).
    void Serialize(platform::ArchiveWriter& archive) const;
    // Loads it; a short or damaged archive throws, leaving the fields read
    // so far with their new values and the others unchanged.
    void Serialize(platform::ArchiveReader& archive);
};

// The record's fields by word number, 0..66 in declaration order (the
// numbering the print dialogs' control tables use): an int, the float
// azimuth (19) or a text (21, 22, 37, 47, 52). Any other number is an error
// of the caller (std::out_of_range).
inline constexpr int kPrintSettingsWords = 67;
using PrintSettingsField = std::variant<int*, float*, std::string*>;
PrintSettingsField PrintSettingsWord(PrintSettings& settings, int word);
