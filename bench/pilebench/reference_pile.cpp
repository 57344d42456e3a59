#include "pilebench/reference_pile.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "document/document_port.h"
#include "document/veltor_doc.h"
#include "support/pile_builder.h"
#include "support/pile_files.h"

namespace pilebench {
namespace {

// Keeps the last message, so that a refused save can say why.
class MessageKeeper : public DocumentPort {
public:
    void showMessage(std::string_view text) override { last = text; }
    std::string last;
};

// Tubes that give `sections` sections a pair each.
int TubesFor(int sections) {
    int tubes = 2;
    while (tubes * (tubes - 1) / 2 < sections) ++tubes;
    return tubes;
}

// Every section on a pair of its own (a pile may not hold two sections on
// the same pair), ordered by the higher tube, so that the first ten
// sections lie on the five tubes a keyword file may describe.
testpile::PileSpec SpecOf(const ReferenceSpec& reference) {
    testpile::PileSpec spec;
    spec.tubeCount = TubesFor(reference.sections);
    for (int second = 1; second < spec.tubeCount; ++second)
        for (int first = 0; first < second; ++first)
            if (static_cast<int>(spec.pairs.size()) < reference.sections)
                spec.pairs.emplace_back(first, second);
    spec.samples = reference.samples;
    spec.sampleInterval = 0.4f;
    spec.depthStep = 0.05f;
    spec.topDepth = 0.2f;
    spec.pileLength = spec.topDepth + spec.depthStep * static_cast<float>(reference.points - 1);
    // A weak zone over a tenth of the pile in every third section, so the
    // classes are not all sound.
    const float zoneTop = spec.topDepth + 0.45f * (spec.pileLength - spec.topDepth);
    testpile::DefectZone zone{zoneTop, zoneTop + 0.1f * (spec.pileLength - spec.topDepth), 0.8f,
                              12.0f, {}};
    for (int s = 0; s < reference.sections; s += 3) zone.sections.push_back(s);
    spec.defects.push_back(zone);
    return spec;
}

void SaveThroughDocument(testpile::BuiltPile& pile, const std::filesystem::path& path) {
    MessageKeeper port;
    CVeltorDoc doc(DocumentRole::Private);
    doc.SetPort(port);
    doc.m_header = pile.header;
    for (int i = 0; i < kSectionCount; ++i) *doc.m_pSections[i] = pile.sections[i];
    if (!doc.OnSaveDocument(path.string()))
        throw std::runtime_error("cannot write " + path.string() + ": " + port.last);
}

}  // namespace

std::vector<std::filesystem::path> WriteReferencePiles(const ReferenceSpec& spec,
                                                       const std::filesystem::path& folder) {
    auto pile = testpile::BuildPile(SpecOf(spec));
    pile->header.m_nExpectedFreq = 40;
    const std::filesystem::path binary = folder / "reference.CHZ";
    SaveThroughDocument(*pile, binary);

    constexpr int kKeywordSections = 10;
    for (int i = kKeywordSections; i < kSectionCount; ++i) pile->sections[i] = CSamList();
    pile->header.m_nTubeCount = TubesFor(std::min(spec.sections, kKeywordSections));
    const std::filesystem::path keyword = folder / "reference.CHT";
    testpile::WriteKeywordPile(*pile, keyword);
    return {binary, keyword};
}

}  // namespace pilebench
