/*
 * Carries the instrument model and the tube map azimuth between the pile records and the print
 * settings: adopting reads the working record alone, copying back writes both records and marks
 * the document modified at most once.
 */
#include "print/pile_record_copy.h"

#include "document/veltor_doc.h"
#include "model/instrument_model.h"

namespace {

bool PileOpen(const CVeltorDoc& doc) { return doc.m_nCurSection >= 0; }

}  // namespace

void AdoptPileRecord(CVeltorDoc& doc) {
    // With no pile open the settings keep their own values; CopyIntoPileRecords writes the records
    // even then.
    if (!PileOpen(doc)) return;
    if (NamesInstrumentModel(doc.m_header.m_strInstrument))
        doc.m_printSetup.instrumentModel = doc.m_header.m_strInstrument;
    doc.m_printSetup.azimuth = static_cast<float>(doc.m_header.m_nAzimuth);
}

void CopyIntoPileRecords(CVeltorDoc& doc, const std::string& model, const std::string& modelBefore,
                         std::optional<int> azimuth) {
    bool changed = false;
    for (PileHeaderRecord* pile : {&doc.m_header, &doc.m_outHeader}) {
        if (!model.empty() &&
            PrintedInstrumentModel(*pile, modelBefore) != PrintedInstrumentModel(model)) {
            pile->m_strInstrument = model;
            changed = true;
        }
        if (azimuth && pile->m_nAzimuth != *azimuth) {
            pile->m_nAzimuth = *azimuth;
            changed = true;
        }
    }
    // Only an open pile has anything to save.
    if (changed && PileOpen(doc)) doc.SetModifiedFlag(true);
}
