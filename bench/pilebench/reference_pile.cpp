/*
 * Builds one synthetic pile and writes it twice, first whole through a private document, then cut
 * down for the keyword writer. Both writes share the same pile object, so the binary save has to
 * come before the cut. A refused save becomes an exception carrying the document's last message.
 */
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

void SaveThroughDocument(testpile::BuiltPile& pile, const std::filesystem::path& path) {
    MessageKeeper port;
    CVeltorDoc doc(DocumentRole::Private);
    doc.SetPort(port);
    doc.m_header = pile.header;
    // The sections are copied, so the caller's pile stays whole for the keyword file.
    for (int i = 0; i < kSectionCount; ++i) *doc.m_pSections[i] = pile.sections[i];
    if (!doc.OnSaveDocument(path.string()))
        throw std::runtime_error("cannot write " + path.string() + ": " + port.last);
}

}  // namespace

std::vector<std::filesystem::path> WriteReferencePiles(const ReferenceSpec& spec,
                                                       const std::filesystem::path& folder) {
    auto pile =
        testpile::BuildPile(testpile::ReferencePileSpec(spec.sections, spec.points, spec.samples));
    pile->header.m_nExpectedFreq = 40;
    const std::filesystem::path binary = folder / "reference.CHZ";
    SaveThroughDocument(*pile, binary);

    constexpr int kKeywordSections = 10;
    for (int i = kKeywordSections; i < kSectionCount; ++i) pile->sections[i] = CSamList();
    // The tube count must follow the cut: with 18 sections asked for, it is worked out for 10.
    pile->header.m_nTubeCount = testpile::TubesFor(std::min(spec.sections, kKeywordSections));
    const std::filesystem::path keyword = folder / "reference.CHT";
    testpile::WriteKeywordPile(*pile, keyword);
    return {binary, keyword};
}

}  // namespace pilebench
