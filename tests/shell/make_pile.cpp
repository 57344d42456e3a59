// Writes a synthetic three-tube pile (20 m at 0.2 m, a slow zone at 8-9 m in
// sections 1-2 and 1-3, the velocity of sound concrete spread by 1.5 %) as a
// keyword text file with its wave companion, for
// the screenshot script and for trying the program by hand.
// Usage: veltor_make_pile OUT.CHT
#include <cstdio>
#include <exception>

#include "support/pile_builder.h"
#include "support/pile_files.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.CHT\n", argv[0]);
        return 2;
    }
    testpile::PileSpec spec;
    spec.tubeCount = 3;
    spec.pileLength = 20.0f;
    spec.topDepth = 0.2f;
    spec.depthStep = 0.2f;
    spec.defects.push_back({8.0f, 9.0f, 0.76f, 12.0f, {0, 1}});
    spec.velocityScatter = 0.015f;
    try {
        auto pile = testpile::BuildPile(spec);
        pile->header.m_strPileNo = "P3";
        testpile::WriteKeywordPile(*pile, argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
