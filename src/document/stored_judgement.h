#pragma once
// The judgement a result file stores, which every view shows of the pile
// opened from it while nothing that judgement is made of has changed: the
// sections' values and analysed ranges, which sections take part, the
// standard, the critical values typed by hand and the valid-velocity range
// in force. An edit or another range has the pile judged anew; undone, it
// shows the stored judgement again.
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "model/sam_list.h"

class CVeltorDoc;

// The statistics a result stores of a section. Velocities in km/s,
// amplitudes in dB; the critical values those in use, a typed one kept.
struct StoredFigures {
    float speedMean, speedDeviation, speedCv, speedMinimum, speedCritical;
    float ampMean, ampMinimum, ampCritical;

    // Whether they are the standards' failure values: no mean velocity, a
    // velocity critical value of 0 (a standard judging the whole pile gives
    // none where another section fails; a value below 0 is a standard's
    // own, where the spread is wide), or a value at -998 (no data) or -999
    // (no convergence). The save found no statistics and said so; the
    // section was not judged, and no range set today makes it judged.
    bool withoutStatistics() const;
};
StoredFigures StoredFiguresOf(const CSamList& section);

// What the open pile's judgement is made of.
struct JudgementInputs {
    struct Section {
        bool shown = false, hasData = false;
        int outputState = 0, readOutputState = 0, firstPoint = 0, lastPoint = 0;
        std::vector<float> speeds, amplitudes;
        // Velocity and amplitude entries: typed by hand, and the value.
        std::pair<int, float> typedSpeed, typedAmp;
        bool operator==(const Section&) const = default;
    };
    std::array<Section, kSectionCount> sections;
    int standard = 0;
    bool useLower = false, useUpper = false;
    float lower = 0.0f, upper = 0.0f;
    bool operator==(const JudgementInputs&) const = default;
};
JudgementInputs JudgementInputsOf(const CVeltorDoc& doc);

struct StoredJudgement {
    JudgementInputs opened;
    // Of the shown slots, failure values included.
    std::array<std::optional<StoredFigures>, kSectionCount> figures;
};

// The stored judgement of the result just opened into `doc`: what it is
// made of now, and its sections' stored statistics with the critical
// values in use, or the failure values a section was saved with.
StoredJudgement TakeStoredJudgement(const CVeltorDoc& doc);
