// The layout table of the binary instrument file: part offsets, file sizes,
// and the writing direction of the fields whose conversions round (the
// reader tests cover the reading direction).
#include <gtest/gtest.h>

#include <variant>

#include "files/binary_layout.h"
#include "files/file_kind.h"
#include "model/pile_header_record.h"
#include "model/sam_list.h"
#include "support/binary_fixture.h"
#include "support/pile_files.h"

using namespace binary_layout;

namespace {

// Searches the table in order and throws when no field bears the name, so a renamed field fails
// the test with that name in the exception.
template <class T>
const Field<T>& fieldNamed(Table<T> table, std::string_view name) {
    for (const Field<T>& f : table)
        if (f.name == name) return f;
    throw std::out_of_range(std::string(name));
}

// Returns what the field would put in the file, as a variant. The callers unpack it with std::get,
// so a field that changes its wire type throws std::bad_variant_access even when its number is
// still right.
template <class T>
WireValue written(Table<T> table, std::string_view name, const T& target) {
    return fieldNamed(table, name).get(target);
}

}  // namespace

TEST(BinaryLayout, PartOffsetsFollowTheShownSections) {
    // Entry k is where part k starts. Each shown section adds 36 bytes to part 4 and 168 to part
    // 6: with three sections part 5 starts at 615 + 108 = 723 and part 7 at 998 + 612 = 1610.
    EXPECT_EQ(partOffsets(0), (std::array<int32_t, 13>{93, 431, 560, 586, 610, 615, 728, 998, 998,
                                                       998, 998, 998, 998}));
    EXPECT_EQ(partOffsets(3), (std::array<int32_t, 13>{93, 431, 560, 586, 610, 723, 836, 1610,
                                                       1610, 1610, 1610, 1610, 1610}));
    // The slot-order byte of a marked *.CHZ is part 7.
    EXPECT_EQ(partOffsets(3, true), (std::array<int32_t, 13>{93, 431, 560, 586, 610, 723, 836,
                                                             1610, 1611, 1611, 1611, 1611, 1611}));
}

TEST(BinaryLayout, FileSizeIsPartsPlusPointRecords) {
    // 998 + 204 S + 8 + N (2n + 58) bytes.
    for (auto [slots, points, samples] :
         {std::tuple{std::vector<int>{}, 0, 16}, std::tuple{std::vector<int>{0, 2, 4}, 5, 512},
          std::tuple{std::vector<int>{1, 6, 17}, 2, 1024}}) {
        const std::string bytes = binfix::SamplePile(slots, points, samples).bytes();
        // Points are given per section, so three sections of five points make n = 15. At 512
        // samples that is 998 + 612 + 8 + 15 * 1082 = 17848 bytes.
        const size_t s = slots.size(), n = slots.size() * points;
        EXPECT_EQ(bytes.size(), 998 + 204 * s + 8 + n * (2 * samples + 58));
        // The explicit length of 14 keeps the NUL behind the 13 characters of text in the
        // comparison.
        EXPECT_EQ(bytes.substr(0, 14), std::string("TKZ-MW-1.0.0-\0", 14));
    }
}

TEST(BinaryLayout, ProbeRoutesTheFileToTheBinaryReader) {
    const auto folder = testpile::FreshFolder("binary-probe");
    const std::string path = (folder / "p.CHZ").string();
    binfix::SamplePile({0}, 1, 16).writeTo(path);
    EXPECT_EQ(GetDataFileKind(path), 3);
}

TEST(BinaryLayout, WrittenValuesRoundAsTheFormatSays) {
    PileHeaderRecord h;
    h.m_fPointSpacing = 0.2f;
    h.m_fDiameter = 1250.4f;
    h.m_fTubeVelocity = 5120.0f;
    h.m_nStandard = 5;
    EXPECT_EQ(std::get<int32_t>(written(geometryPart(), "point spacing, mm", h)), 200);
    EXPECT_EQ(std::get<int32_t>(written(geometryPart(), "pile diameter, mm", h)), 1250);
    // Memory holds m/s and the file km/s, as a float, so 5120 becomes 5.12 and is not rounded to a
    // whole number.
    EXPECT_FLOAT_EQ(std::get<float>(written(tubesPart(), "tube-wall velocity, km/s", h)), 5.12f);
    EXPECT_EQ(std::get<std::string>(written(geometryPart(), "standard code", h)), "TB 10218-2008");
    h.m_fPointSpacing = 0.0996f;  // half up: 99.6 -> 100
    EXPECT_EQ(std::get<int32_t>(written(geometryPart(), "point spacing, mm", h)), 100);
    h.m_fDiameter = 1199.5f;  // whole mm, rounded
    EXPECT_EQ(std::get<int32_t>(written(geometryPart(), "pile diameter, mm", h)), 1200);
    h.m_fDiameter = 1e20f;  // beyond int32: its limit, never undefined
    EXPECT_EQ(std::get<int32_t>(written(geometryPart(), "pile diameter, mm", h)), INT32_MAX);

    CSamList section;
    section.m_fSpacing = 0.7999999f;  // + 0.000005 before truncating: 800
    section.m_fHeightDiff = -0.2509f;  // truncated: -250
    // The slot number is passed beside the section and the header, and comes back as the record's
    // own slot field below.
    SectionSlot slot{h, section, 3};
    EXPECT_EQ(std::get<int32_t>(written(sectionRecord(), "tube spacing, mm", slot)), 800);
    EXPECT_EQ(std::get<int32_t>(written(sectionRecord(), "height difference, mm", slot)), -250);
    EXPECT_EQ(std::get<int32_t>(written(sectionRecord(), "slot", slot)), 3);

    PointRecord point;
    // This is just under 700 mm; plain truncation would write 699.
    point.distance = 0.6999999f;
    EXPECT_EQ(std::get<int32_t>(written(pointRecord(), "transducer distance, mm", point)), 700);
}
