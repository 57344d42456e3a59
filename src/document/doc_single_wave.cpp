// Single-wave files: one point of a raw file into the copy slot, the current
// point alone as a raw file, and the command that exports the current
// point's wave as a picture (the picture itself is the window side's).
#include <algorithm>
#include <filesystem>

#include "document/document_port.h"
#include "document/veltor_doc.h"
#include "files/crs_hl_file.h"
#include "files/file_kind.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "platform/text_codec.h"

namespace {

// A file with its header and 18 sections, read apart from the document.
struct SingleWaveFile {
    PileHeaderRecord header;
    std::array<CSamList, kSectionCount> sections;

    // The returned pointers lead into this object's own sections, so they hold only while the
    // object stays alive and in place. The reader and the writer work on the sections through
    // them.
    std::array<CSamList*, kSectionCount> pointers() {
        std::array<CSamList*, kSectionCount> out{};
        for (int i = 0; i < kSectionCount; ++i) out[i] = &sections[i];
        return out;
    }
};

// A new point of `count` samples from a point's working wave (cut, or
// completed with the zero line) and its values.
std::unique_ptr<CSamNode> pointFrom(const CSamNode& node, int count) {
    return std::make_unique<CSamNode>(node.m_pWave, count, node.m_fSourDepth, node.m_fDestDepth,
                                      node.m_fDistance, node.m_fGain, node.m_fDelay,
                                      node.m_nArrival, node.m_nPick2, node.m_nPick3, node.m_nPeak,
                                      node.m_fAmplitude);
}

// The extension is raised to upper case first, so "a.cht" and "a.Cht" both pass; a path without an
// extension gives an empty string and fails.
bool hasChtExtension(const std::string& path) {
    return platform::asciiUpper(std::filesystem::path(path).extension().string()) == ".CHT";
}

}  // namespace

std::string CVeltorDoc::ProposedSingleWaveName() const {
    const CSamList* section = m_nCurSection >= 0 && m_nCurSection < kSectionCount
                                  ? m_pSections[m_nCurSection].get()
                                  : nullptr;
    const CSamNode* node = section ? section->GetNode(m_nCurPoint) : nullptr;
    // Tubes are stored from 0 and shown from 1: pile "P7", tubes 0 and 2, depth 12.5 gives
    // "P7-13-12.50". Without a section or point the missing parts become zeros, as in
    // "P7-00-0.00".
    return m_header.m_strPileNo +
           platform::formatC("-%d%d-%.2f", section ? section->m_nTube1 + 1 : 0,
                             section ? section->m_nTube2 + 1 : 0,
                             node ? static_cast<double>(node->m_fSourDepth) : 0.0);
}

std::string CVeltorDoc::ProposedWavePictureName() const {
    const CSamList* section = m_nCurSection >= 0 && m_nCurSection < kSectionCount
                                  ? m_pSections[m_nCurSection].get()
                                  : nullptr;
    const CSamNode* node = section ? section->GetNode(m_nCurPoint) : nullptr;
    // One decimal of depth here, against two in ProposedSingleWaveName: points at 12.52 and 12.54
    // both propose "P7—1-3—12.5".
    return m_header.m_strPileNo + "—" + std::to_string(section ? section->m_nTube1 + 1 : 0) + "-" +
           std::to_string(section ? section->m_nTube2 + 1 : 0) + "—" +
           platform::formatC("%3.1f", node ? static_cast<double>(node->m_fSourDepth) : 0.0);
}

// Everything is read into a separate SingleWaveFile and checked there; the copy slot changes only
// in the last two statements, so each early return leaves the earlier copied point usable.
void CVeltorDoc::OnReadSingleWave() {
    const std::string path = Port().promptOpenFile(msg::kFilterSingleWave);
    if (path.empty()) return;
    auto file = std::make_unique<SingleWaveFile>();
    try {
        const int kind = GetDataFileKind(path);
        if (kind == 1) {
            CCrsHlFile reader(path);
            reader.ReadTextDataFile(file->header, file->pointers());
            reader.CloseAndDeleteTemp();
        } else if (kind == 3) {
            CCrsHlFile::ReadBinaryDataFile(path, file->header, file->pointers());
        } else {
            Port().showMessage(msg::kOpenKindUnknown);
            return;
        }
    } catch (const std::exception& error) {
        Port().showMessage(error.what());
        return;
    }

    const bool fileOpen = m_nCurSection != -1;
    // With 512 samples in the open pile, a file of 256 is refused, while one of 1024 passes and
    // its wave is cut to 512 below.
    if (fileOpen && file->header.m_nSamples < m_header.m_nSamples) {
        Port().showMessage(msg::kSingleWaveTooShort);
        return;
    }
    // The intervals are compared exactly, and going on needs a plain Yes. Nothing here resamples
    // the wave to the pile's interval.
    if (fileOpen && file->header.m_fSampleInterval != m_header.m_fSampleInterval &&
        Port().ask(msg::kSingleWaveOtherInterval, PortButtons::YesNo) != PortAnswer::Yes)
        return;

    const CSamNode* found = nullptr;
    int points = 0;
    for (const CSamList& section : file->sections) {
        if (!section.m_bShown) continue;
        points += section.GetCount();
        // Keeps the first point but goes on counting, since the total decides whether the file is
        // accepted. The pointer leads into `file`, which must outlive its use below.
        if (!found && section.GetCount() > 0) found = section.m_nodes.front().get();
    }
    if (points > 1) {
        Port().showMessage(msg::kSingleWaveMany);
        return;
    }
    // A file whose shown sections hold no point ends here without a message.
    if (!found) return;
    // The open pile's samples per wave; a file's wave shorter than that is
    // completed with the zero line, never read past its end.
    const int count = m_header.m_nSamples > 0 ? m_header.m_nSamples : file->header.m_nSamples;
    // The slot gets a point of its own, because `found` goes away with `file` on return.
    m_pCopiedNode = pointFrom(*found, count);
    m_bCanPaste = true;
}

void CVeltorDoc::OnSaveSingleWave() {
    if (m_nCurSection < 0 || m_nCurSection >= kSectionCount || m_nCurPoint == -1) {
        Port().showMessage(msg::kOpenFileFirst);
        return;
    }
    const CSamNode* node = m_pSections[m_nCurSection]->GetNode(m_nCurPoint);
    if (!node || !node->HasWave()) {
        Port().showMessage(msg::kSingleWaveNoWave);
        return;
    }
    std::string path = Port().promptSaveFile(msg::kFilterSingleWave, ProposedSingleWaveName());
    if (path.empty()) return;
    // The ending is appended, not put in place of another: the proposed "P7-13-12.50" has ".50" as
    // its extension for std::filesystem, and replacing that would lose the depth's decimals. It
    // becomes "P7-13-12.50.CHT".
    if (!hasChtExtension(path)) path += ".CHT";

    // The pile's sections without their points, the current one holding
    // the current point alone.
    auto file = std::make_unique<SingleWaveFile>();
    file->header = m_header;
    for (int i = 0; i < kSectionCount; ++i) {
        CSamList& section = file->sections[i];
        // Assigning through the base class copies the section's fields and leaves its points
        // behind.
        static_cast<CSamListFields&>(section) = *m_pSections[i];
        section.m_bShown = false;
        // The copied range refers to points that did not come along, so it is emptied.
        section.m_nFirstPoint = section.m_nLastPoint = -1;
    }
    CSamList& current = file->sections[m_nCurSection];
    // OnReadSingleWave counts points in shown sections only, so just the section that holds the
    // point is marked.
    current.m_bShown = true;
    // The wave is brought to the sample count of the header written with it, so the two agree in
    // the file.
    current.AppendNode(pointFrom(*node, m_header.m_nSamples));
    try {
        CCrsHlFile writer(path);
        writer.SaveTextDataFile(file->pointers(), file->header, 0);
        writer.CloseAndDeleteTemp();
    } catch (const std::exception& error) {
        Port().showMessage(error.what());
        return;
    }
    // The file is already written here; the answer only decides whether its folder is opened.
    if (Port().ask(msg::kSingleWaveSaved, PortButtons::OkCancel) == PortAnswer::Ok)
        Port().showFileInFolder(path);
}

void CVeltorDoc::OnExportPointWaves() {
    if (m_nCurSection < 0 || m_nCurSection >= kSectionCount) {
        Port().showMessage(msg::kExportNeedsFile);
        return;
    }
    const std::string path = Port().promptSaveFile(msg::kFilterBmp, ProposedWavePictureName());
    if (path.empty()) return;
    const int count = m_pSections[m_nCurSection]->GetCount();
    // With 20 points, a current point of 25 becomes 19 and -1 becomes 0. The inner max keeps the
    // upper bound at 0 for an empty section, as std::clamp is undefined when the upper bound lies
    // below the lower.
    const int point = std::clamp(m_nCurPoint, 0, std::max(count - 1, 0));
    if (!Port().exportWavePicture(path, m_nCurSection, point)) return;
    if (Port().ask(msg::kExportDone, PortButtons::OkCancel) == PortAnswer::Ok)
        Port().showFileInFolder(path);
}
