#include "files/binary_kept_values.h"

#include <array>
#include <string>

#include "files/crs_hl_file.h"
#include "model/sam_list.h"

PileValueSet binaryFileDrops(const PileHeaderRecord& header, PileValueSet values) {
    std::string bytes;
    try {
        bytes = CCrsHlFile::BinaryHeadBytes(header);
    } catch (const FileError&) {
        return {};
    }
    CSamList none;
    std::array<CSamList*, kSectionCount> sections{};
    sections.fill(&none);
    PileHeaderRecord back = withUnreadablePileValues(header);
    CCrsHlFile::ReadBinaryData(bytes, "pile.CHP", back, sections);
    return differingPileValues(header, back, values);
}
