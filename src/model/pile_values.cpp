#include "model/pile_values.h"

#include <limits>

float PileHeaderRecord::*pileValueNumber(PileValue value) {
    switch (value) {
        case PileValue::PileLent: return &PileHeaderRecord::m_fPileLent;
        case PileValue::Diameter: return &PileHeaderRecord::m_fDiameter;
        case PileValue::TopElevation: return &PileHeaderRecord::m_fTopElevation;
        case PileValue::BottomElevation: return &PileHeaderRecord::m_fBottomElevation;
        case PileValue::TestedLength: return &PileHeaderRecord::m_fTestedLength;
        case PileValue::PileType: return nullptr;
    }
    return nullptr;
}

bool samePileValue(const PileHeaderRecord& a, const PileHeaderRecord& b, PileValue value) {
    if (float PileHeaderRecord::*number = pileValueNumber(value)) return a.*number == b.*number;
    return a.m_strPileType == b.m_strPileType;
}

PileHeaderRecord withUnreadablePileValues(const PileHeaderRecord& header) {
    PileHeaderRecord marked = header;
    for (PileValue value : kPileValues)
        if (float PileHeaderRecord::*number = pileValueNumber(value))
            marked.*number = std::numeric_limits<float>::quiet_NaN();
    marked.m_strPileType = "\r\n";
    return marked;
}

PileValueSet differingPileValues(const PileHeaderRecord& a, const PileHeaderRecord& b,
                                 PileValueSet values) {
    PileValueSet differing;
    for (PileValue value : kPileValues)
        if (values.test(bitOf(value)) && !samePileValue(a, b, value)) differing.set(bitOf(value));
    return differing;
}

void copyPileValues(PileHeaderRecord& to, const PileHeaderRecord& from, PileValueSet values) {
    for (PileValue value : kPileValues) {
        if (!values.test(bitOf(value))) continue;
        if (float PileHeaderRecord::*number = pileValueNumber(value))
            to.*number = from.*number;
        else
            to.m_strPileType = from.m_strPileType;
    }
}
