#pragma once
// Three generated piles as the report commands pass them: "A#12" with a
// defect from 3.00 to 3.50 m in its section 1-2 and class "ii", "12##"
// without defects, and "12" without an included section. Shared by the
// tests of the table writers.
#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/pile_builder.h"

namespace reportpiles {

struct ReportPile {
    std::unique_ptr<testpile::BuiltPile> built;
    int rowNumber = 0;
    const PileHeaderRecord& header() const { return built->header; }
    std::array<CSamList*, kSectionCount> sections() {
        std::array<CSamList*, kSectionCount> out{};
        for (int i = 0; i < kSectionCount; ++i) out[i] = &built->sections[i];
        return out;
    }
};

inline std::vector<ReportPile> makeThreePiles() {
    const struct {
        const char* number;
        const char* integrity;
        bool defect;
        bool included;
    } kinds[] = {{"A#12", "ii", true, true}, {"12##", "Ⅰ", false, true}, {"12", "Ⅰ", false, false}};
    std::vector<ReportPile> piles;
    int row = 0;
    for (const auto& kind : kinds) {
        testpile::PileSpec spec;
        spec.tubeCount = 3;
        spec.pileLength = 6.0f;
        spec.samples = 512;
        ReportPile pile{testpile::BuildPile(spec), ++row};
        PileHeaderRecord& header = pile.built->header;
        header.m_strModel = "TKZ-MW";
        header.m_strSite = "滨江大道桥梁工程";
        header.m_strPileNo = kind.number;
        header.m_strIntegrity = kind.integrity;
        header.m_strPourDate = "2017-09-01";
        header.m_strDate = "2017-10-10";
        header.m_fDiameter = 1200.0f;
        header.m_fPileLength = 6.0f;
        header.m_fTestDepth = 6.0f;
        for (int i = 0; i < pile.built->sectionCount; ++i) {
            CSamList& section = pile.built->sections[i];
            section.m_bShown = kind.included;
            section.m_nFirstPoint = 0;
            section.m_nLastPoint = section.GetCount() - 1;
            section.m_fVavg = 4.2f;
            section.m_fVc = 3.8f;
            section.m_fVsd = 0.1f;
            section.m_fVdis = 0.0537f;
            section.m_fAavg = 120.5f;
            section.m_nLevel = i == 2 ? 1 : 0;
        }
        if (kind.defect) {
            pile.built->sections[0].m_fDefect[0] = 3.0f;
            pile.built->sections[0].m_fDefect[5] = 3.5f;
        }
        piles.push_back(std::move(pile));
    }
    return piles;
}

// Keeps a copy of a written document in $VELTOR_KEEP_OUTPUT when set (for
// the pictures of the documentation).
inline void keepOutput(const std::filesystem::path& file) {
    if (const char* folder = std::getenv("VELTOR_KEEP_OUTPUT"))
        std::filesystem::copy_file(file, std::filesystem::path(folder) / file.filename(),
                                   std::filesystem::copy_options::overwrite_existing);
}

}  // namespace reportpiles
