#pragma once
// The section panel's display fields fed from the wave-train set: the
// section statistics and current-point readouts it computes, and the point
// spacing and height difference of its mouse readouts.
class CSectionForm;
class WaveTrainSet;
struct SectionStatisticsTexts;

void ShowSectionStatistics(CSectionForm& form, const SectionStatisticsTexts& texts);
// Points the set's statistics and readout sinks at the panel.
void LinkSectionPanel(WaveTrainSet& set, CSectionForm& form);
