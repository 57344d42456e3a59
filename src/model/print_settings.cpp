#include "model/print_settings.h"

#include "platform/archive.h"

namespace {

// The record's archive order, which is not its declaration order. One list
// for both directions, so a field cannot be stored in one place and loaded
// from another. criticalLines is not stored.
template <class Self, class Archive>
void fields(Self& s, Archive& ar) {
    for (auto& slot : s.curveSlots) ar.io(slot.shown, slot.kind, slot.width);
    ar.io(s.borderWidth, s.gridWidth, s.marginTop, s.marginLeft, s.marginBottom, s.marginRight,
          s.gutter, s.gutterPosition, s.pileShape, s.tubeCountIndex);
    ar.io(s.azimuth);
    ar.io(s.tubeSymbols);
    ar.io(s.directionLabel1, s.directionLabel2);
    ar.io(s.printDataTable, s.printWaveTrain, s.printCurves);
    ar.io(s.waveDepthMode);
    ar.io(s.tableGroups, s.groupRows, s.tableRows, s.sectionsPerPage);
    ar.io(s.instrumentModel);
    ar.io(s.decimation, s.printPageNumbers, s.pageNumberPosition, s.firstPageNumber,
          s.pageNumberFormat, s.printHeader, s.headerHeight, s.headerPosition, s.headerFont);
    ar.io(s.headerText);
    ar.io(s.printFooter, s.footerHeight, s.footerPosition, s.footerFont);
    ar.io(s.footerText);
    ar.io(s.waveLineWidth);
    ar.io(s.bottomDepth, s.defectColumn, s.dashedCritical, s.statisticsHead, s.showMinimum,
          s.showDeviation, s.tubeMap, s.beforeCorrection);
    ar.io(s.printGreyScale, s.waveTimeLine, s.wordEditable);
    ar.io(s.greyClarity);
    ar.io(s.psdMaximum);
    ar.io(s.numberingDirection);
    ar.io(s.reservedFlag);
    ar.io(s.printPointTable);
    ar.io(s.pictureFormat);
    ar.io(s.systemDelay);
}

}  // namespace

void PrintSettings::Serialize(platform::ArchiveWriter& archive) const { fields(*this, archive); }

void PrintSettings::Serialize(platform::ArchiveReader& archive) {
    fields(*this, archive);
    // The pages only know "print it" or not.
    if (systemDelay != 0) systemDelay = 1;
}
