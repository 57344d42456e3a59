#pragma once
// What an undo entry keeps of one working section. The first record of a
// section is a full copy of it (its points share their waves with the
// section). A later record of the same section, in use, with as many points
// and the same waves, shares that copy and keeps only what differs from it:
// the section's own values, its classes when they changed, and, field by
// field, the point values that changed (a pick changes a few of them), each
// such column in the fewest bytes that give its values back exactly. A
// record never changes once made.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "model/sam_list.h"

// 32-bit values (whole numbers, or the bits of floats) in the fewest bytes
// per value (1, 2 or 4) that give every one of them back bit for bit.
class PackedValues {
public:
    // `floats`: the values are the bits of floats, kept as whole numbers
    // when every one of them is one.
    PackedValues(const std::vector<std::uint32_t>& values, bool floats);

    std::size_t size() const { return m_bytes.size() / static_cast<std::size_t>(m_width); }
    std::uint32_t operator[](std::size_t i) const;

private:
    bool m_wholeFloats = false;  // each value is a whole number standing for a float
    int m_width = 4;
    std::vector<std::byte> m_bytes;
};

class SectionRecord {
public:
    // A record of `section`. `previous` is the last record of the same
    // working section, or null: when it still holds the section it is the
    // answer itself; else its full copy is shared where it can be.
    static std::shared_ptr<const SectionRecord> Make(
        const CSamList& section, const std::shared_ptr<const SectionRecord>& previous);

    // True when restoring gives back `section` as it is now. The curves that
    // restoring rebuilds from the points (those of a section in use with
    // points, all but the classes) are not compared.
    bool Holds(const CSamList& section) const;

    // The recorded section, a copy of its own. The curves of a section in
    // use with points other than its classes are those of the full copy:
    // restoring such a section rebuilds them.
    std::unique_ptr<CSamList> Restore() const;

private:
    // One point field of every point, as it differs from the full copy;
    // columns of equal values share them.
    struct Column {
        std::size_t field;  // row of the point field table
        std::shared_ptr<const PackedValues> values;
    };

    SectionRecord() = default;
    // The full copy's classes, or this record's own.
    std::vector<std::uint32_t> classBits() const;
    bool canShare(const CSamList& section) const;

    std::shared_ptr<const CSamList> m_full;
    CSamListFields m_fields;
    std::optional<PackedValues> m_classes;  // when they differ from the full copy's
    std::vector<Column> m_columns;
};
