#include "print/pile_record_copy.h"

#include "document/veltor_doc.h"

void CopyIntoPileRecords(CVeltorDoc& doc, const std::string& model, std::optional<int> azimuth) {
    bool changed = false;
    for (PileHeaderRecord* pile : {&doc.m_header, &doc.m_outHeader}) {
        if (!model.empty() && pile->m_strInstrument != model) {
            pile->m_strInstrument = model;
            changed = true;
        }
        if (azimuth && pile->m_nAzimuth != *azimuth) {
            pile->m_nAzimuth = *azimuth;
            changed = true;
        }
    }
    // Only an open pile has anything to save.
    if (changed && doc.m_nCurSection >= 0) doc.SetModifiedFlag(true);
}
