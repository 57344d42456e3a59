/*
 * Copies the sections' fields, curves and points when constructed, then compares two such copies.
 * A caller builds one before an operation and one after it and asks FirstDifference, which goes
 * section by section through fields, curves and points and stops at the first mismatch. The
 * equality operators decide whether points differ; fieldDifference only names the group of values
 * responsible.
 */
#pragma once
// An exact picture of a document's 18 working sections: every field, every
// curve and every field and wave buffer of every point (a section copy
// rebuilds its points and so is not exact). Tells whether an operation left
// the pile bit-identical, and where it did not.
#include <array>
#include <string>
#include <vector>

#include "document/veltor_doc.h"

class ExactPile {
public:
    explicit ExactPile(const CVeltorDoc& doc) {
        for (const auto& section : doc.m_pSections) {
            // Keeps only the CSamListFields part of the section; its curves and points are copied
            // separately.
            Section kept{*section, curvesOf(*section), {}};
            for (const auto& node : section->m_nodes) {
                CSamNode clone;
                clone = *node;  // every value; the buffers follow
                clone.m_pWaveCopy = node->m_pWaveCopy;
                clone.m_pWaveOrig = node->m_pWaveOrig;
                kept.points.push_back(clone);
            }
            m_sections.push_back(std::move(kept));
        }
    }

    // "none", or the first section, curve or point that differs.
    std::string FirstDifference(const ExactPile& other) const {
        // The count comes from this side alone, so the other picture must hold at least as many
        // sections.
        for (std::size_t s = 0; s < m_sections.size(); ++s) {
            const Section& a = m_sections[s];
            const Section& b = other.m_sections[s];
            const std::string where = "section " + std::to_string(s);
            if (!(a.fields == b.fields)) return where + " fields";
            // Compares floats by value: 0 equals -0, and a NaN differs even from itself. The
            // number reported is the position in curvesOf, so "curve 5" is m_pPsdCurve.
            for (std::size_t c = 0; c < a.curves.size(); ++c)
                if (a.curves[c] != b.curves[c]) return where + " curve " + std::to_string(c);
            // Must come before the loop, which indexes both lists by this side's count.
            if (a.points.size() != b.points.size()) return where + " point count";
            for (std::size_t p = 0; p < a.points.size(); ++p)
                if (!(a.points[p] == b.points[p]))
                    return where + " point " + std::to_string(p) + " " +
                           fieldDifference(a.points[p], b.points[p]);
        }
        return "none";
    }

private:
    // Expects two points already found unequal. The last text is what remains by elimination, so a
    // field that is compared but not listed here would be reported under it.
    static std::string fieldDifference(const CSamNode& a, const CSamNode& b) {
        if (!(a.m_pWave == b.m_pWave)) return "wave";
        if (!(a.m_pWaveCopy == b.m_pWaveCopy)) return "wave copy";
        if (!(a.m_pWaveOrig == b.m_pWaveOrig)) return "original wave";
        if (a.m_nCount != b.m_nCount) return "count";
        if (a.m_nArrival != b.m_nArrival || a.m_nPick2 != b.m_nPick2 || a.m_nPick3 != b.m_nPick3 ||
            a.m_nPeak != b.m_nPeak)
            return "picks";
        if (a.m_nReadArrival != b.m_nReadArrival || a.m_nReadPick2 != b.m_nReadPick2 ||
            a.m_nReadPick3 != b.m_nReadPick3 || a.m_nReadPeak != b.m_nReadPeak)
            return "references";
        if (a.m_nSpectrumIdx != b.m_nSpectrumIdx) return "spectrum line";
        if (a.m_bAmpFromWave != b.m_bAmpFromWave || a.m_fAmplitude != b.m_fAmplitude)
            return "amplitude";
        if (a.m_fReadFreq != b.m_fReadFreq || a.m_fReadPsd != b.m_fReadPsd) return "stored values";
        if (a.m_fDelay != b.m_fDelay || a.m_fReadDelay != b.m_fReadDelay) return "delays";
        return "depths, distance or gain";
    }
    struct Section {
        CSamListFields fields;
        std::array<std::vector<float>, 8> curves;
        std::vector<CSamNode> points;
    };
    // The order here fixes the curve numbers in the messages.
    static std::array<std::vector<float>, 8> curvesOf(const CSamList& s) {
        return {s.m_pAmpCurve,   s.m_pTimeCurve, s.m_pSpeedCurve, s.m_pFreqCurve,
                s.m_pDepthCurve, s.m_pPsdCurve,  s.m_pClassCurve, s.m_pDelayCurve};
    }
    std::vector<Section> m_sections;
};
