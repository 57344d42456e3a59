/*
 * Builds a full three-tube pile, removes points from its last section and writes the pile out in
 * several formats. ShortSectionPile must finish its cuts and header before it recomputes the
 * sections, and the writers then take the pile as it stands. They share one view of the sections
 * as an array of pointers, and WriteShortSectionFiles joins the results of the other two writers.
 */
#include "support/short_sections.h"

#include <array>

#include "analysis/standard_classes.h"
#include "document/veltor_doc.h"
#include "files/crs_hl_file.h"
#include "platform/messages.h"
#include "support/pile_files.h"

namespace testpile {
namespace {

// The pointers refer into `pile` and own nothing, so the array must not outlive it. Each of the
// kSectionCount slots is filled, however many sections the pile uses.
std::array<CSamList*, kSectionCount> sectionsOf(BuiltPile& pile) {
    std::array<CSamList*, kSectionCount> out{};
    for (int i = 0; i < kSectionCount; ++i) out[i] = &pile.sections[i];
    return out;
}

}  // namespace

std::unique_ptr<BuiltPile> ShortSectionPile(ShortLastSection shape, const std::string& pileNo) {
    PileSpec spec;
    spec.tubeCount = 3;
    spec.pileLength = 4.0f;
    spec.topDepth = 0.1f;
    spec.depthStep = 0.1f;
    spec.samples = 512;
    spec.spacing = 0.7f;
    spec.defects = {{1.4f, 1.8f, 0.8f, 12.0f, {}}};
    auto pile = BuildPile(spec);
    CSamList& last = pile->sections[2];
    if (shape == ShortLastSection::TopPointOnly || shape == ShortLastSection::HeadPointsOnly) {
        // The limits lie midway between the 0.1 m steps, so float rounding of a depth cannot move
        // a point across: 0.15 keeps 0.1 alone, 0.35 keeps 0.1 to 0.3.
        const float bottom = shape == ShortLastSection::TopPointOnly ? 0.15f : 0.35f;
        std::erase_if(last.m_nodes, [&](const auto& node) { return node->m_fSourDepth > bottom; });
    } else {
        // Here the upper points go: 0.25 removes 0.1 and 0.2 so that 0.3 comes first, and 2.95
        // removes everything down to 2.9.
        const float top = shape == ShortLastSection::StartsLower ? 0.25f : 2.95f;
        std::erase_if(last.m_nodes, [&](const auto& node) { return node->m_fSourDepth < top; });
    }
    // The indices still describe the uncut list and must be reset before the recompute; with a
    // single point left both are 0.
    last.m_nFirstPoint = 0;
    last.m_nLastPoint = last.GetCount() - 1;
    PileHeaderRecord& h = pile->header;
    h.m_strModel = "TKZ-MW";
    h.m_strPileNo = pileNo;
    h.m_strSite = "滨江大道桥梁工程";
    h.m_strDate = "2017-10-09";
    h.m_strIntegrity = "Ⅰ";
    h.m_fDiameter = 1200.0f;
    h.m_fPileLength = h.m_fPileLent = 4.0f;
    // The same number is passed to CreateAlgorithm by the writers below, so a change here must be
    // made there too.
    h.m_nStandard = 3;
    CVeltorDoc::RecomputeSections(nullptr, sectionsOf(*pile), h);
    return pile;
}

std::vector<std::string> WriteShortSectionResults(BuiltPile& pile,
                                                  const std::filesystem::path& folder,
                                                  const std::string& stem) {
    const auto sections = sectionsOf(pile);
    const std::string container = (folder / (stem + ".CHP")).string();
    // The suffix keeps this file from overwriting the container, which has the same extension.
    const std::string binary = (folder / (stem + "-binary.CHP")).string();
    const std::string text = (folder / (stem + "-text.CHS")).string();
    {
        // The inner block destroys this writer before the other files are written; the text result
        // gets an object of its own.
        CCrsHlFile file(container);
        file.SaveResultFile(pile.header, sections, *CreateAlgorithm(3), {});
    }
    CCrsHlFile::SaveBinaryDataFile(*CreateAlgorithm(3), binary, pile.header, sections, {}, false,
                                   0);
    CCrsHlFile file(text);
    file.SaveResultParts(pile.header, sections, *CreateAlgorithm(3), {});
    // Called on the same object and after SaveResultParts, whose files it concerns.
    file.CommitWrittenFiles(msg::kCreateChtFailed, msg::kCreateChdFailed);
    return {container, binary, text};
}

std::vector<std::string> WriteRawFiles(BuiltPile& pile, const std::filesystem::path& folder,
                                       const std::string& stem) {
    const std::string keyword = (folder / (stem + ".CHT")).string();
    WriteKeywordPile(pile, keyword);
    std::vector<std::string> paths{keyword};
    // Both files come from the same call with only the path differing.
    for (const char* extension : {".CHZ", ".CT"}) {
        const std::string path = (folder / (stem + extension)).string();
        CCrsHlFile::SaveBinaryDataFile(*CreateAlgorithm(3), path, pile.header, sectionsOf(pile), {},
                                       false, 0);
        paths.push_back(path);
    }
    return paths;
}

// For the stem "p" the order is p.CHP, p-binary.CHP, p-text.CHS, p.CHT, p.CHZ, p.CT.
std::vector<std::string> WriteShortSectionFiles(BuiltPile& pile,
                                                const std::filesystem::path& folder,
                                                const std::string& stem) {
    std::vector<std::string> paths = WriteShortSectionResults(pile, folder, stem);
    const std::vector<std::string> raw = WriteRawFiles(pile, folder, stem);
    paths.insert(paths.end(), raw.begin(), raw.end());
    return paths;
}

}  // namespace testpile
