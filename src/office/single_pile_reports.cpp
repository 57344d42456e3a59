/*
 * Runs the single-pile report command. The chosen files are read one by one; for each pile the
 * tube layout is drawn to a picture file, loaded back and passed with the pile's data to the
 * report writer. All piles share one WordReport, whose print settings are filled in before the
 * first pile and which is saved once after the last.
 */
#include "office/single_pile_reports.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "analysis/algorithm.h"
#include "document/document_port.h"
#include "document/veltor_doc.h"
#include "office/report_batch.h"
#include "office/single_pile_report.h"
#include "office/word_output.h"
#include "platform/data_folder.h"
#include "platform/messages.h"
#include "platform/picture_file.h"

namespace office {

std::string TubeLayoutPicturePath(int pictureFormat) {
    const std::filesystem::path folder = platform::dataFolder() / "TempBMP";
    std::error_code error;
    // The error_code overload keeps a failed creation from throwing here.
    std::filesystem::create_directories(folder, error);
    return (folder / (pictureFormat == 1 ? "Config1.emf" : "Config1.bmp")).string();
}

void OnSinglePileReport(CVeltorDoc& doc, int format, const TubeLayoutDrawer& drawTubeLayout) {
    DocumentPort& port = doc.Port();
    const std::vector<std::string> paths = ChooseReportFiles(port, msg::kFilterOpenResult);
    // An empty choice ends the command without a message.
    if (paths.empty()) return;
    WordReport report;
    // A setting of 0 becomes symbol style 1.
    report.tubeSymbolStyle = doc.m_printSetup.tubeSymbols + 1;
    report.defectColumn = doc.m_printSetup.defectColumn != 0;
    report.instrumentModel = doc.m_printSetup.instrumentModel;
    const std::string picturePath = TubeLayoutPicturePath(doc.m_printSetup.pictureFormat);
    const int piles = ForEachReportPile(
        paths, port, {0, doc.SpeedRange()}, [&](const std::string&, int, ReportPile& pile) {
            drawTubeLayout(picturePath, doc.m_nPileShape, pile.header);
            // Loading must follow the drawing: all piles use the same path, so until then the file
            // still holds the previous pile's layout.
            const docx::Picture picture = docx::loadPictureFile(picturePath);
            // Judged as opening the file would, the mean matches the stored one.
            writeSinglePileReport(report, pile.header, &picture, pile.pointers(), format,
                                  *ReportStandard(doc, pile.header));
        });
    if (piles == 0) {
        port.showMessage(msg::kReportNoFileRead);
        return;
    }
    SaveWordReport(report, "超声波单桩检测报告", port);
}

}  // namespace office
