/*
 * Runs a single-pile report, supplying a callback that draws each tube layout with the document's
 * current print setup and port.
 */
#include "reports/single_pile_report_command.h"

#include "document/veltor_doc.h"
#include "office/single_pile_reports.h"
#include "reports/tube_layout_picture.h"

void RunSinglePileReport(CVeltorDoc& doc, int format) {
    office::OnSinglePileReport(
        doc, format,
        [&doc](const std::string& path, int pileShape, const PileHeaderRecord& header) {
            tubelayout::WritePicture(path, pileShape, header, doc.m_printSetup, doc.Port());
        });
}
