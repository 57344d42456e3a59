#pragma once
// A document holding a generated three-tube pile (20 m at 0.2 m, a slow and
// weak zone at 8-9 m in sections 1-2 and 1-3), with the display settings a
// fresh installation has, for the wave-train view's tests.
#include <memory>

#include "document/veltor_doc.h"
#include "support/pile_builder.h"

inline void LoadGeneratedPile(CVeltorDoc& doc, float pileLength = 20.0f, int samples = 1024,
                              float depthStep = 0.2f) {
    testpile::PileSpec spec;
    spec.pileLength = pileLength;
    spec.samples = samples;
    spec.depthStep = depthStep;
    spec.topDepth = depthStep;
    spec.defects.push_back({8.0f, 9.0f, 0.76f, 12.0f, {0, 1}});
    auto pile = testpile::BuildPile(spec);
    doc.m_header = pile->header;
    for (int i = 0; i < kSectionCount; ++i) {
        auto section = std::make_unique<CSamList>(pile->sections[static_cast<size_t>(i)]);
        section->UpdateMeanGain();
        doc.m_pSections[static_cast<size_t>(i)] = std::move(section);
    }
    doc.m_nCurSection = 0;
    doc.m_nCurPoint = 60;
    doc.m_bTrainDirty = 1;
    // The display settings as a fresh installation has them (the settings
    // file may hold another test's).
    doc.m_nCurvePos = 1;
    doc.m_nHighlightSpan = 200;
    doc.m_bShowCurWave = 1;
    doc.m_nCurveSign = 1;
    doc.m_bShowTimeLine = 1;
    doc.m_bShowAmpLine = 0;
    doc.m_bShowWaveform = 1;
    doc.m_nSpectrumRefine = 1;
    doc.m_fWaveZoom = 1.0f;
    doc.m_nValueZoom = 1;
    doc.m_nSpanZoom = 5;
    doc.m_nPosThreshold = 0;
    doc.m_nTrainMode = 1;
    doc.m_bFastDraw = 1;
    doc.m_nZoomLevel = 1;
    doc.m_nGreyLow[0] = 0;
    doc.m_nGreyHigh[0] = 255;
    doc.m_nTraceLimit = 15;
}
