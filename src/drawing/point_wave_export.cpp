/*
 * Checks the section and point indices in turn, draws the wave into an in-memory image, and only
 * then passes that image to the BMP writer, so a failed lookup or drawing never reaches `path`.
 */
#include "drawing/point_wave_export.h"

#include "document/document_port.h"
#include "document/veltor_doc.h"
#include "drawing/bmp_file.h"
#include "drawing/bmp_out.h"
#include "platform/messages.h"

bool WritePointWavePicture(const CVeltorDoc& doc, const std::string& path, int section, int point,
                           DocumentPort& port) {
    const CSamList* list =
        section >= 0 && section < kSectionCount ? doc.m_pSections[section].get() : nullptr;
    // A null list gives a null node, so testing the node below also covers `*list`; with
    // GetCount() 5, points 0 to 4 pass.
    const CSamNode* node =
        list && point >= 0 && point < list->GetCount() ? list->GetNode(point) : nullptr;
    QImage picture;
    if (!node || !CBMPOut().DrawWavePicture(picture, *list, section, *node, doc.m_header, point,
                                            doc.m_printSetup)) {
        port.showMessage(msg::kPointWaveEmpty);
        return false;
    }
    // The export runs without a busy indicator: nothing to stop.
    const BmpFinish finish{{}, [&](std::string_view text, std::string_view caption) {
                               port.showCaptionedMessage(text, caption);
                           }};
    return SaveMonoBmp(path, picture, finish);
}
