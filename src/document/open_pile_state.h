#pragma once
// The open pile as the document holds it, with what no file of it carries,
// taken so that it can be put back exactly once the pile was written aside
// whole and reopened (which resets all of it): the headers (values a file
// kind has no place for, which were typed, a long instrument model), every
// section's own values (analysed range, statistics, critical values,
// output choice), curves and points (depths as held, picks, their
// references, and the waves as read where a time correction or a filter
// left them apart from the working waves), the analysis copies' values, the
// current section and point, the time and depth corrections, the filter
// switches, the delay normalisation, marked oblique areas, and what opening
// the pile's own file told the document (its class, the judgement it
// stores, whether its saves are checked by reopening, the oblique view),
// and how the wave train showed it (its zoomed depth scale, "区域放大").
// The undo history and the copied points are not the pile's: they go with
// the reopening as with any opening.
//
// The working waves are not kept: the copy holds them, and a section takes
// its values back only where the reopened section has the same points, the
// same waves among them (a section it gave otherwise stays as reopened).
// So the state costs the point records, not the samples.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "document/stored_judgement.h"
#include "files/keyword_xiece_area.h"
#include "model/pile_header_record.h"
#include "model/pile_values.h"
#include "model/sam_list.h"

class CVeltorDoc;

class OpenPileState {
public:
    explicit OpenPileState(const CVeltorDoc& doc);
    // Puts it all back into `doc`; the views are not told.
    void PutBack(CVeltorDoc& doc) const;
    // The wave train's zoom alone, again after the train was fitted to the
    // reopened pile.
    void PutBackTrainZoom(CVeltorDoc& doc) const;

private:
    // A working section without its working waves.
    struct Section {
        explicit Section(const CSamList& section);
        // The section as it was over `reopened`, taking its working waves;
        // nothing when they are not the same points.
        void PutBackOver(CSamList& reopened) const;

        struct Wave {
            int size = -1;  // samples; -1 no wave
            std::size_t sum = 0;
            bool referenceIsWave = false;  // the reference wave holds the same samples
            bool copyIsWave = false;       // as does the second copy
        };
        CSamListFields fields;
        std::array<std::vector<float>, 8> curves;
        std::vector<CSamNode> points;  // without the buffers the working wave holds
        std::vector<Wave> waves;
    };

    PileHeaderRecord m_header;
    PileHeaderRecord m_outHeader;
    PileHeaderRecord m_unkeptBaseline;
    std::vector<Section> m_sections;
    std::array<CSamListFields, kSectionCount> m_outSections;
    int m_nCurSection;
    int m_nCurPoint;
    int m_nSpanZoom;
    int m_nOutCurSection;
    int m_nOutCurPoint;
    std::array<int, kSectionCount> m_nTimeCorr;
    std::string m_strDepthCorr;
    bool m_bHighPass;
    bool m_bLowPass;
    int m_nDelayNormalized;
    std::vector<Polylinenum> m_polylines;
    int m_nFileClass;
    std::optional<StoredJudgement> m_storedJudgement;
    bool m_bCheckSavesReopen;
    int m_bObliqueView;
    float m_fDepthScale;
    int m_nZoomLevel;
    int m_bZoomedByFit;
    int m_nTrainScroll;
    bool m_bTrainPending;  // not drawn yet: the train fits it as an opened pile
};
