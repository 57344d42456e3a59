#pragma once
// Layout of the CT analysis file (*.ctp), written for CT imaging of a pile
// tested with the CT instrument family; the program has no reader for it.
// Little-endian: int32 and IEEE doubles.
//
//   0    "DNVTKZ1", five zero bytes
//   12   int32 number of sections: 6
//   16   six sections one after another, each a 60-byte head (int32 own
//        offset, int32 length L with the head, int32 name length, 48-byte
//        name) followed by its data:
//          DatFormat    L = 892        16 text lines of 52 bytes
//          PilePara     L = 188        16 doubles
//          SectionPara  L = 60 + 80n   10 doubles per present straight section
//          NRowPara     L = 60 + 40n   10 int32 per present straight section
//          Analysis     L = 60 + 128n  16 doubles per present straight section
//          RayPara      L = 60 + 184nP 23 doubles per analysed point; the file
//                                      ends after the last record written
// n: present straight sections (shown or holding data); P: most points of
// any present section of the 18.
#include <array>
#include <string_view>

namespace ct_analysis {

inline constexpr std::string_view kMagic = "DNVTKZ1";
inline constexpr int kSectionCountOffset = 12;
inline constexpr int kFirstSectionOffset = 16;
inline constexpr int kSectionHeadSize = 60;
inline constexpr int kNameSize = 48;
inline constexpr int kLineSize = 52;  // int32 length and a 48-byte text
inline constexpr int kDatFormatLines = 16;
inline constexpr int kPileParaValues = 16;
inline constexpr int kSectionParaValues = 10;  // doubles
inline constexpr int kNRowParaValues = 10;     // int32
inline constexpr int kAnalysisValues = 16;     // doubles
inline constexpr int kRayParaValues = 23;      // doubles
inline constexpr int kStraightSections = 6;

inline constexpr std::array<std::string_view, 6> kSectionNames = {
    "DNVTKZ_JzCTH1Dat_DatFormat:", "DNVTKZ_JzCTH1Dat_PilePara:", "DNVTKZ_JzCTH1Dat_SectionPara:",
    "DNVTKZ_JzCTH1Dat_NRowPara:",  "DNVTKZ_JzCTH1Dat_Analysis:", "DNVTKZ_JzCTH1Dat_RayPara:",
};

// Section lengths L (head included) for n present straight sections and P
// points at most.
constexpr int datFormatLength() { return kSectionHeadSize + kDatFormatLines * kLineSize; }
constexpr int pileParaLength() { return kSectionHeadSize + kPileParaValues * 8; }
constexpr int sectionParaLength(int n) { return kSectionHeadSize + n * kSectionParaValues * 8; }
constexpr int nRowParaLength(int n) { return kSectionHeadSize + n * kNRowParaValues * 4; }
constexpr int analysisLength(int n) { return kSectionHeadSize + n * kAnalysisValues * 8; }
constexpr long long rayParaLength(int n, int p) {
    return kSectionHeadSize + static_cast<long long>(n) * p * kRayParaValues * 8;
}

static_assert(datFormatLength() == 892 && pileParaLength() == 188);
static_assert(sectionParaLength(6) == 540 && nRowParaLength(6) == 300 && analysisLength(6) == 828);

}  // namespace ct_analysis
