/*
 * Gives document tests a ready pile and a way to compare it by value. SetUp makes a new private
 * document wired to the port, and load fills its existing section objects from a built pile.
 * capturePile then copies picks, delays and samples out of the document, so a picture taken before
 * a command is not touched by it. Equality decides whether two pictures match; firstDifference
 * only words the failure.
 */
#pragma once
// A document holding a synthetic pile, talking to a recording port, and a
// complete picture of its pile (every point's picks, delays and samples) to
// compare before and after a command.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/veltor_doc.h"
#include "support/pile_builder.h"
#include "support/recording_port.h"

// capturePile fills this by position, so the member order must match the list there. Two swapped
// ints would still compile and put picks under the wrong name.
struct PointState {
    int arrival, pick2, pick3, peak;
    int readArrival, readPick2, readPeak, readPick3;
    float delay, distance;
    std::vector<uint16_t> wave, original;
    bool operator==(const PointState&) const = default;
};

struct SectionState {
    bool shown;
    float delay;
    std::vector<PointState> points;
    bool operator==(const SectionState&) const = default;
};

struct PileState {
    std::vector<SectionState> sections;
    std::array<int, kSectionCount> timeCorrections;
    float highPass, lowPass;
    bool highOn, lowOn;
    bool operator==(const PileState&) const = default;
};

// A null buffer and an empty one both give an empty vector, so the pictures do not tell them
// apart.
inline std::vector<uint16_t> samplesOf(const WaveBuffer& wave) {
    return wave.isNull() ? std::vector<uint16_t>{}
                         : std::vector<uint16_t>(wave.data(), wave.data() + wave.size());
}

// Of the document's own settings only the time corrections and filter values are taken; a change
// to the pile header goes unnoticed here.
inline PileState capturePile(const CVeltorDoc& doc) {
    PileState state{
        {}, doc.m_nTimeCorr, doc.m_fHighPass, doc.m_fLowPass, doc.m_bHighPass, doc.m_bLowPass};
    for (const auto& section : doc.m_pSections) {
        SectionState s{section->m_bShown, section->m_fDelay, {}};
        for (const auto& n : section->m_nodes)
            s.points.push_back({n->m_nArrival, n->m_nPick2, n->m_nPick3, n->m_nPeak,
                                n->m_nReadArrival, n->m_nReadPick2, n->m_nReadPeak, n->m_nReadPick3,
                                n->m_fDelay, n->m_fDistance, samplesOf(n->m_pWave),
                                samplesOf(n->m_pWaveOrig)});
        state.sections.push_back(std::move(s));
    }
    return state;
}

// Where two pile pictures first differ, for failure messages.
inline std::string firstDifference(const PileState& a, const PileState& b) {
    if (a.timeCorrections != b.timeCorrections) return "time corrections";
    if (a.highPass != b.highPass || a.lowPass != b.lowPass || a.highOn != b.highOn ||
        a.lowOn != b.lowOn)
        return "filter values";
    for (std::size_t s = 0; s < a.sections.size(); ++s) {
        const SectionState& x = a.sections[s];
        const SectionState& y = b.sections[s];
        const std::string where = "section " + std::to_string(s);
        if (x.shown != y.shown || x.delay != y.delay) return where;
        // Returning here also keeps the point loop within both lists.
        if (x.points.size() != y.points.size()) return where + " point count";
        for (std::size_t p = 0; p < x.points.size(); ++p) {
            const PointState& u = x.points[p];
            const PointState& v = y.points[p];
            const std::string point = where + " point " + std::to_string(p);
            if (u.wave != v.wave) return point + " wave";
            if (u.original != v.original) return point + " original";
            if (u.delay != v.delay || u.distance != v.distance) return point + " delay/distance";
            // Samples, delay and distance are already known to match, so only a pick or a read
            // pick can differ.
            if (!(u == v)) return point + " picks";
        }
    }
    return "none";
}

class DocFixture : public ::testing::Test {
protected:
    // Tests may call this again for a new document; the port and its recordings stay.
    void SetUp() override {
        doc = std::make_unique<CVeltorDoc>(DocumentRole::Private);
        doc->SetPort(port);
    }

    // Installs the pile as the open pile, section 0 current, curves built.
    void load(const testpile::PileSpec& spec) {
        auto pile = testpile::BuildPile(spec);
        doc->m_header = pile->header;
        // Every slot is assigned, so loading again leaves no section of the previous pile.
        for (int i = 0; i < kSectionCount; ++i) {
            *doc->m_pSections[i] = pile->sections[i];
            CSamList& section = *doc->m_pSections[i];
            section.ReallocCurves();
            section.BuildPointCurves();
        }
        doc->m_nCurSection = 0;
        doc->m_nCurPoint = 0;
    }

    // A small pile: three sections of 11 points, 128 samples at 1 us.
    static testpile::PileSpec smallSpec() {
        // Points run from the deepest up: point i lies at 2.2 - 0.2 * i m, which makes point 10
        // the top one at 0.2 m.
        testpile::PileSpec spec;
        spec.tubeCount = 3;
        spec.pileLength = 2.2f;
        spec.topDepth = 0.2f;
        spec.depthStep = 0.2f;
        spec.sampleInterval = 1.0f;
        spec.samples = 128;
        spec.spacing = 0.2f;
        return spec;
    }

    CSamList& section(int i) { return *doc->m_pSections[i]; }

    // Declared before the document so that it is destroyed after it, as the document was handed
    // this port.
    RecordingPort port;
    std::unique_ptr<CVeltorDoc> doc;
};
