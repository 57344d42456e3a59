/*
 * Carries texts from the wave-train set to the panel by way of two callbacks stored in the set.
 * The set calls a sink when it has something to show, and the sink writes the fields, so the set
 * needs no knowledge of the form.
 */
#include "shell/section_panel_link.h"

#include "drawing/qt_text.h"
#include "shell/frame_commands.h"
#include "views/section_form.h"

void ShowSectionStatistics(CSectionForm& form, const SectionStatisticsTexts& texts) {
    // Pointers into texts avoid copying; they are used before the function returns.
    const std::pair<PanelField, const std::string*> fields[] = {
        {PanelField::SpeedMean, &texts.speedMean},
        {PanelField::SpeedCritical, &texts.speedCritical},
        {PanelField::SpeedStdDev, &texts.speedStdDev},
        {PanelField::AmpMean, &texts.ampMean},
        {PanelField::AmpCritical, &texts.ampCritical},
        {PanelField::AmpStdDev, &texts.ampStdDev},
        {PanelField::Depth, &texts.depth},
        {PanelField::Time, &texts.time},
        {PanelField::Amplitude, &texts.amplitude},
        {PanelField::Velocity, &texts.velocity},
        {PanelField::Distance, &texts.distance},
    };
    for (const auto& [field, text] : fields) form.SetField(field, toQt(*text));
    form.SetVerdictNote(toQt(texts.verdict));
}

void LinkSectionPanel(WaveTrainSet& set, CSectionForm& form) {
    // The form is captured by reference and must outlive the set's use of both sinks.
    set.statisticsSink = [&form](const SectionStatisticsTexts& texts) {
        ShowSectionStatistics(form, texts);
    };
    set.readoutsSink = [&set, &form] {
        form.SetField(PanelField::PointSpacing, toQt(set.pointSpacingText));
        // The panel shows the spacing in two places; both take the same text and have to change
        // together.
        form.SetField(PanelField::PointSpacingAgain, toQt(set.pointSpacingText));
        form.SetField(PanelField::HeightDiff, toQt(set.heightDiffText));
    };
}
