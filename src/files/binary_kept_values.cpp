/*
 * Writes a header to bytes in memory, reads them back and compares the pile values, so no file is
 * touched.
 */
#include "files/binary_kept_values.h"

#include <array>
#include <string>

#include "files/crs_hl_file.h"
#include "model/sam_list.h"

std::optional<PileHeaderRecord> binaryFileGivesBack(const PileHeaderRecord& header,
                                                    PileHeaderRecord readInto) {
    std::string bytes;
    try {
        bytes = CCrsHlFile::BinaryHeadBytes(header);
    } catch (const FileError&) {
        return std::nullopt;
    }
    // All section slots share this scratch list, discarded on return; only the header is kept.
    CSamList none;
    std::array<CSamList*, kSectionCount> sections{};
    sections.fill(&none);
    CCrsHlFile::ReadBinaryData(bytes, "pile.CHP", readInto, sections);
    return readInto;
}

PileValueSet binaryFileDrops(const PileHeaderRecord& header, PileValueSet values) {
    // Starting from the header itself would make any value the reader skips look kept.
    const std::optional<PileHeaderRecord> back =
        binaryFileGivesBack(header, withUnreadablePileValues(header));
    return back ? differingPileValues(header, *back, values) : PileValueSet{};
}
