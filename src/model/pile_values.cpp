/*
 * Compares, marks and copies header fields by walking kPileValueRows, so where a field lives is
 * stated once, in the table. Bit sets choose the rows to work on. Numbers and texts are reached
 * through the row's member pointers, while the standard has none and is handled by name in each
 * function.
 */
#include "model/pile_values.h"

#include <limits>

// Starts from all 21 bits and drops four, which leaves the 17 form fields. A newly added value
// therefore counts as a form field until it is reset here.
PileValueSet headerPileValues() {
    return PileValueSet()
        .set()
        .reset(bitOf(PileValue::FanTransmitterHeld))
        .reset(bitOf(PileValue::TypedCriticalValues))
        .reset(bitOf(PileValue::AmpDivisor))
        .reset(bitOf(PileValue::WholePileSections));
}

PileValueSet pileOwnValues() {
    PileValueSet own;
    for (PileValue value : {PileValue::TopElevation, PileValue::BottomElevation,
                            PileValue::TestedLength, PileValue::PileType, PileValue::Strength,
                            PileValue::PourDate, PileValue::TestDate, PileValue::Integrity})
        own.set(bitOf(value));
    return own;
}

// The enumerator's number is the row index, so the table must stay in enumerator order.
const PileValueRow& pileValueRow(PileValue value) { return kPileValueRows[bitOf(value)]; }

float PileHeaderRecord::*pileValueNumber(PileValue value) { return pileValueRow(value).number; }

bool samePileValue(const PileHeaderRecord& a, const PileHeaderRecord& b, PileValue value) {
    const PileValueRow& row = pileValueRow(value);
    switch (row.kind) {
        case PileValueKind::Metres:
        case PileValueKind::Millimetres:
            // NaN equals nothing, itself included, so a number marked by withUnreadablePileValues
            // differs from any other.
            return a.*row.number == b.*row.number;
        case PileValueKind::Text:
            return a.*row.text == b.*row.text;
        case PileValueKind::Standard:
            return a.m_nStandard == b.m_nStandard;
        case PileValueKind::FanHeld:
        // These rows have no header field to compare, so they never show up in
        // differingPileValues.
        case PileValueKind::Judgement:
            break;
    }
    return true;
}

PileHeaderRecord withUnreadablePileValues(const PileHeaderRecord& header) {
    PileHeaderRecord marked = header;
    for (const PileValueRow& row : kPileValueRows) {
        if (row.number) marked.*row.number = std::numeric_limits<float>::quiet_NaN();
        if (row.text) marked.*row.text = "\r\n";
    }
    // The standard's row has neither pointer, so the loop passes it by; 0 lies outside the valid
    // 1..10.
    marked.m_nStandard = 0;
    return marked;
}

PileValueSet differingPileValues(const PileHeaderRecord& a, const PileHeaderRecord& b,
                                 PileValueSet values) {
    PileValueSet differing;
    for (const PileValueRow& row : kPileValueRows)
        if (values.test(bitOf(row.value)) && !samePileValue(a, b, row.value))
            differing.set(bitOf(row.value));
    return differing;
}

void copyPileValues(PileHeaderRecord& to, const PileHeaderRecord& from, PileValueSet values) {
    for (const PileValueRow& row : kPileValueRows) {
        if (!values.test(bitOf(row.value))) continue;
        // A chosen row without a pointer, such as the fan's, copies nothing.
        if (row.number) to.*row.number = from.*row.number;
        if (row.text) to.*row.text = from.*row.text;
        if (row.kind == PileValueKind::Standard) to.m_nStandard = from.m_nStandard;
    }
}
