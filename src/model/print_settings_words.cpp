/*
 * Turns a word number into a typed pointer to the matching field of the caller's settings record,
 * so that numbered access needs no field names. Curve slots are found by arithmetic, the float and
 * the texts by a switch, and the remaining ints by a table. The pointer leads into the record
 * passed in, so it is good only while that record lives.
 */
#include <iterator>
#include <stdexcept>

#include "model/print_settings.h"

PrintSettingsField PrintSettingsWord(PrintSettings& s, int word) {
    // Nine words cover three slots of three ints: word 7 gives slot 7 / 3 = 2 and field 7 % 3 = 1,
    // that slot's kind.
    if (word >= 0 && word < 9) {
        PrintCurveSlot& slot = s.curveSlots[word / 3];
        int* const fields[] = {&slot.shown, &slot.kind, &slot.width};
        return fields[word % 3];
    }
    switch (word) {
        case 19:
            return &s.azimuth;
        case 21:
            return &s.directionLabel1;
        case 22:
            return &s.directionLabel2;
        case 37:
            return &s.instrumentModel;
        case 47:
            return &s.headerText;
        case 52:
            return &s.footerText;
        default:
            break;
    }
    // The int words from 9 on, in declaration order; nullptr marks the words
    // handled above.
    int* const ints[] = {
        &s.borderWidth,
        &s.gridWidth,
        &s.marginTop,
        &s.marginLeft,
        &s.marginBottom,
        &s.marginRight,
        &s.gutter,
        &s.gutterPosition,
        &s.pileShape,
        &s.tubeCountIndex,
        nullptr,
        &s.tubeSymbols,
        nullptr,
        nullptr,
        &s.printDataTable,
        &s.printWaveTrain,
        &s.printCurves,
        &s.printPointTable,
        &s.printGreyScale,
        &s.waveTimeLine,
        &s.wordEditable,
        &s.waveDepthMode,
        &s.waveLineWidth,
        &s.tableGroups,
        &s.groupRows,
        &s.tableRows,
        &s.sectionsPerPage,
        &s.pictureFormat,
        nullptr,
        &s.decimation,
        &s.printPageNumbers,
        &s.pageNumberPosition,
        &s.firstPageNumber,
        &s.pageNumberFormat,
        &s.printHeader,
        &s.headerHeight,
        &s.headerPosition,
        &s.headerFont,
        nullptr,
        &s.printFooter,
        &s.footerHeight,
        &s.footerPosition,
        &s.footerFont,
        nullptr,
        &s.bottomDepth,
        &s.defectColumn,
        &s.dashedCritical,
        &s.statisticsHead,
        &s.showMinimum,
        &s.showDeviation,
        &s.tubeMap,
        &s.beforeCorrection,
        &s.psdMaximum,
        &s.systemDelay,
        &s.reservedFlag,
        &s.greyClarity,
        &s.numberingDirection,
        &s.criticalLines,
    };
    // This checks the number of rows, 58, but not their order: a new field must enter the table at
    // its place in declaration order.
    static_assert(std::size(ints) == kPrintSettingsWords - 9);
    // Negative numbers also arrive here, through the switch default, and must be refused before
    // the subtraction below.
    if (word < 9 || word >= kPrintSettingsWords) throw std::out_of_range("print settings word");
    return ints[word - 9];
}
