// The record's items in the settings archive. archivedFields is the one list
// of the stored fields and their order; storing and loading both walk it.
#include "model/pile_header_record.h"
#include "platform/archive.h"

// Self is deduced as const when storing and as non-const when loading, so one list serves both
// directions. An item added, removed or moved shifts what follows it in the stream, and archives
// stored in the former order no longer line up. Fields left out, such as m_strModel and
// m_fTestedLength, keep on loading whatever the record held before.
template <class Self, class Archive>
void PileHeaderRecord::archivedFields(Self& self, Archive& ar) {
    ar.io(self.m_strInstrument);
    ar.io(self.m_strSite, self.m_strDate, self.m_strUnit, self.m_strPerson, self.m_strPileNo);
    ar.io(self.m_fPileLength, self.m_fDiameter, self.m_fPointSpacing);
    ar.io(self.m_nTubeCount);
    // The whole array goes in, all kTubeDepthCount depths, whatever m_nTubeCount says.
    ar.io(self.m_fTubeDepth);
    ar.io(self.m_nAzimuth);
    ar.io(self.m_fPileL, self.m_fTubeOuterDia, self.m_fTubeInnerDia, self.m_fTubeVelocity,
          self.m_fWaterVelocity, self.m_fSensorDia, self.m_fWheelDia, self.m_fCableDia,
          self.m_fSampleInterval);
    ar.io(self.m_nSamples);
    ar.io(self.m_strStrength, self.m_strPourDate, self.m_strIntegrity);
    ar.io(self.m_nStandard);
    ar.io(self.m_fTopElevation, self.m_fBottomElevation);
    ar.io(self.m_strPileType, self.m_strClient, self.m_strSupervisor);
    ar.io(self.m_fPileLent);
    ar.io(self.m_nReserved1, self.m_nReserved2, self.m_bSoftFilter, self.m_bWaveEnhance);
    ar.io(self.m_strSerialNo, self.m_strDeviceNo);
    ar.io(self.m_nExpectedFreq);
    // Section by section, the five curves of each section together.
    for (int section = 0; section < kSectionCount; ++section) {
        // Five entries of five values make 25 values a section, so the frequency entry of section
        // 2 follows 2 * 25 + 5 = 55 curve values.
        SerializeSectionBlock(ar, self.m_velRange[section]);
        SerializeSectionBlock(ar, self.m_freqRange[section]);
        SerializeSectionBlock(ar, self.m_timeRange[section]);
        SerializeSectionBlock(ar, self.m_ampRange[section]);
        SerializeSectionBlock(ar, self.m_psdRange[section]);
    }
}

void PileHeaderRecord::Serialize(platform::ArchiveWriter& ar) const { archivedFields(*this, ar); }

void PileHeaderRecord::Serialize(platform::ArchiveReader& ar) { archivedFields(*this, ar); }

namespace {

template <class Entry, class Archive>
void curveEntryFields(Entry& entry, Archive& ar) {
    // Maximum before minimum: both are floats, so swapping them would raise no error and load the
    // axis ends exchanged.
    ar.io(entry.m_fMax, entry.m_fMin, entry.m_bManual, entry.m_fCritical, entry.m_fSpare);
}

}  // namespace

void SerializeSectionBlock(platform::ArchiveWriter& ar, const CurveRangeEntry& entry) {
    curveEntryFields(entry, ar);
}

void SerializeSectionBlock(platform::ArchiveReader& ar, CurveRangeEntry& entry) {
    curveEntryFields(entry, ar);
}
