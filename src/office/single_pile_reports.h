#pragma once
// The commands of "输出单桩报告" 格式1 … 格式4: for every chosen result file
// the pile's tube-layout picture is drawn and its single-pile report written,
// one report after another in one document, which is then opened. A file
// that cannot be read or drawn gives one message; the others go on.
#include <functional>
#include <string>

#include "model/pile_header_record.h"

class CVeltorDoc;

namespace office {

// Draws the tube layout of a pile of shape `pileShape` with the header's
// tubes and azimuth as a picture file at `path` (the window side draws it).
// Throws with the text the user is shown when it cannot.
using TubeLayoutDrawer =
    std::function<void(const std::string& path, int pileShape, const PileHeaderRecord& header)>;

// Where every pile's picture is drawn and read back: TempBMP/Config1.bmp in
// the data folder (made when missing), Config1.emf with the picture format
// "EMF" (`pictureFormat` 1), overwritten pile by pile.
std::string TubeLayoutPicturePath(int pictureFormat);

// Format 0…3 (menu items 格式1…格式4) of the report, the pile shape of the
// display settings, the tube symbols of the print settings; each pile's
// statistics judged by its own standard, as opening it would. Nothing is
// written when no file is read.
void OnSinglePileReport(CVeltorDoc& doc, int format, const TubeLayoutDrawer& drawTubeLayout);

}  // namespace office
