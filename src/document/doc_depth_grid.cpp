// Corrections of the depth grid of every section holding data: a new test
// depth, a correction by whole point steps, the lifting-error correction
// and the change of the point spacing by powers of two. Each is one undo
// step over those sections and the header fields it changes; a section
// left without any wave takes the whole step back. The defect marks stay
// on the points they were put on (document/defect_marks.h).
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "document/analysed_range.h"
#include "document/defect_marks.h"
#include "document/depth_grid.h"
#include "document/document_port.h"
#include "document/message_text.h"
#include "document/number_input.h"
#include "document/veltor_doc.h"
#include "model/index.h"
#include "platform/messages.h"
#include "platform/numbers.h"

namespace {

constexpr float kMaxTestDepth = 500.0f;     // m
constexpr float kMinPointSpacing = 0.01f;   // m
constexpr float kDepthEpsilon = 0.000005f;  // m, rounding of typed depths

// The sections the corrections work on: those holding data.
std::vector<int> presentSections(const CVeltorDoc& doc) {
    std::vector<int> present;
    for (int i = 0; i < kSectionCount; ++i)
        if (doc.m_pSections[at(i)]->m_bHasData) present.push_back(i);
    return present;
}

// Opens the step with the header fields, the panel text the step changes
// (if any) and every present section.
void recordStep(CVeltorDoc& doc, std::initializer_list<float*> fields,
                const std::vector<int>& sections, std::string* text = nullptr) {
    doc.m_undo.MarkStep(true);
    for (float* field : fields) doc.m_undo.PushFloat(field);
    if (text) doc.m_undo.PushString(text);
    for (int i : sections) doc.m_undo.PushSamList(*doc.m_pSections[at(i)], i);
    doc.m_undo.MarkStep(false);
}

// Receiver minus transmitter depth of the shallowest point.
float shallowOffset(const CSamList& section) {
    if (section.m_nodes.empty()) return 0.0f;
    const CSamNode& top = *section.m_nodes.back();
    return top.m_fDestDepth - top.m_fSourDepth;
}

// The same of the deepest point holding a wave.
float deepestWaveOffset(const CSamList& section) {
    for (const auto& node : section.m_nodes)
        if (node->HasWave()) return node->m_fDestDepth - node->m_fSourDepth;
    return 0.0f;
}

// A point without wave in the place of a measured one. It carries the
// section's spacing and its neighbour's delay, as the points that fill the
// grid when a pile is opened do, so that the section's delays stay uniform.
std::unique_ptr<CSamNode> emptyPoint(const CSamList& section, const CSamNode* neighbour,
                                     float gain) {
    auto node = std::make_unique<CSamNode>();
    node->m_fGain = gain;
    node->m_nSpectrumIdx = -1;
    node->m_fDistance = section.m_fSpacing;
    if (neighbour) node->m_fDelay = node->m_fReadDelay = neighbour->m_fDelay;
    return node;
}

// Point j at from - j * spacing, the shallowest at 0; receivers at the
// transmitter plus `offset`.
void respace(CSamList& section, float from, float spacing, float offset) {
    const int count = section.GetCount();
    for (int j = 0; j < count; ++j) {
        CSamNode& node = *section.m_nodes[at(j)];
        node.m_fSourDepth = j == count - 1 ? 0.0f : from - static_cast<float>(j) * spacing;
        node.m_fDestDepth = node.m_fSourDepth + offset;
    }
}

void rebuild(CSamList& section) {
    section.ReallocCurves();
    section.BuildAmplitudeCurve();
    section.BuildTimeCurve();
    section.BuildFrequencyCurve();
    section.BuildVelocityCurve();
    section.BuildDepthCurve();
    section.BuildPsdCurve();
    section.BuildDepthCurve();
    section.BuildDelayCurve();
    RecalcSectionCurves(section);
}

void wholeRange(CSamList& section) {
    section.m_nFirstPoint = section.GetCount() > 0 ? 0 : -1;
    section.m_nLastPoint = section.GetCount() - 1;
}

// The tested length a grid correction raises to a section's shallowest
// receiver depth. Only a length the pile holds is raised: none held
// (below 0) stays none, shown as worked out from the points, not set to a
// depth nobody typed.
void raiseTestedLength(PileHeaderRecord& header, const CSamList& section) {
    if (section.m_nodes.empty() || header.m_fTestedLength < 0.0f) return;
    header.m_fTestedLength = std::max(header.m_fTestedLength, section.m_nodes.back()->m_fDestDepth);
}

// A section left without waves: the message, the step taken back, the
// panel refilled.
bool keepsData(CVeltorDoc& doc, const CSamList& section) {
    if (CheckSectionHasData(section, doc.Port())) return true;
    doc.m_undo.Undo(false);
    doc.UpdateSectionPanel();
    return false;
}

// After a correction: the pile judged on its new grid and range, the
// current point back inside its section, the curve view's selection
// cleared, the panel refilled and the wave train and curve view fitted to
// the new grid.
void followCorrection(CVeltorDoc& doc) {
    doc.ComputeCriticalValues();
    if (isSectionIndex(doc.m_nCurSection)) {
        const int count = doc.m_pSections[at(doc.m_nCurSection)]->GetCount();
        if (doc.m_nCurPoint < 0 || doc.m_nCurPoint >= count) doc.m_nCurPoint = 0;
    }
    DocumentPort& port = doc.Port();
    if (!port.analysisOutputShown()) port.clearTubeSlopeSelection();
    doc.UpdateSectionPanel();
    doc.m_bTrainDirty = 1;
    if (!port.analysisOutputShown() && port.viewKind() == 0) {
        port.requestFullRedraw();
        port.initialUpdateAndDraw(PortView::WaveTrain);
    }
    port.initialUpdateAndDraw(PortView::Curves);
    port.refreshViews();
}

// Empty points at the deep end (from index 0) and at the shallow end.
struct EmptyEnds {
    int deep = 0;
    int shallow = 0;
    bool operator==(const EmptyEnds&) const = default;
};

EmptyEnds emptyEnds(const CSamList& section) {
    EmptyEnds ends;
    const int count = section.GetCount();
    while (ends.deep < count && !section.m_nodes[at(ends.deep)]->HasWave()) ++ends.deep;
    while (ends.shallow < count && !section.m_nodes[at(count - 1 - ends.shallow)]->HasWave())
        ++ends.shallow;
    return ends;
}

}  // namespace

// --- per-section helpers ---

void RecalcSectionCurves(CSamList& section) {
    const int count = section.GetCount();
    if (count == 0) return;
    if (static_cast<int>(section.m_pTimeCurve.size()) < count) section.ReallocCurves();
    std::vector<float>& time = section.m_pTimeCurve;
    for (int i = 0; i < count; ++i) {
        const CSamNode& node = *section.m_nodes[at(i)];
        if (!node.HasWave()) {
            time[at(i)] = section.m_pSpeedCurve[at(i)] = section.m_pAmpCurve[at(i)] = 0.0f;
            continue;
        }
        const float t =
            static_cast<float>(node.m_nArrival) * section.m_fSampleInterval + node.m_fDelay;
        time[at(i)] = t;
        section.m_pSpeedCurve[at(i)] = t == 0.0f ? 0.0f : section.m_fSpacing / t * 1000.0f;
        float u = 1e-6f;
        if (node.m_nPeak >= 0 && node.m_nPeak < node.m_pWave.size()) {
            u = static_cast<float>(static_cast<int>(node.m_pWave[node.m_nPeak]) - 2048) * 2.0f /
                2048.0f;
            if (node.m_fGain != 0.0f) u /= node.m_fGain;
        }
        // A peak on the zero line has no level in dB.
        section.m_pAmpCurve[at(i)] =
            u == 0.0f ? 0.0f : static_cast<float>(20.0 * std::log10(std::fabs(u) / 2.5e-8));
    }
    std::vector<float>& psd = section.m_pPsdCurve;
    for (int i = 0; i + 1 < count; ++i) {
        const float dz =
            section.m_nodes[at(i)]->m_fSourDepth - section.m_nodes[at(i + 1)]->m_fSourDepth;
        const float dt = time[at(i)] - time[at(i + 1)];
        const float value = dz == 0.0f ? 0.0f : dt * dt / dz;
        psd[at(i)] = std::isfinite(value) ? value : 0.0f;
    }
    for (int i = 0; i + 1 < count && !section.m_nodes[at(i)]->HasWave(); ++i) psd[at(i)] = 0.0f;
    for (int j = count - 1; j >= 1 && !section.m_nodes[at(j)]->HasWave(); --j)
        psd[at(j - 1)] = 0.0f;
}

bool CheckSectionHasData(const CSamList& section, DocumentPort& port) {
    for (const auto& node : section.m_nodes)
        if (node->HasWave()) return true;
    port.showMessage(msg::kSectionAllEmpty);
    return false;
}

// --- test depth ---

namespace {

// The test depth, with the header values the panel's Enter sets inside the
// same step (`span`: the analysed span typed, or none). False after the
// message that refuses the depth.
bool applyTestDepth(CVeltorDoc& doc, float depth, const float* span) {
    if (doc.m_nCurSection < 0) return true;
    PileHeaderRecord& header = doc.m_header;
    if (!(depth > 0.0f) || depth > kMaxTestDepth) {
        doc.Port().showMessage(msg::kDepthOutOfRange);
        return false;
    }
    const float spacing = header.m_fPointSpacing;
    const float oldLength = header.m_fPileLength;
    const std::vector<int> present = presentSections(doc);
    if (!(spacing > 0.0f) || present.empty()) return true;
    // Points added below the deepest; a grid past the limit is refused.
    int added = 0;
    for (float m = oldLength; depth + spacing / 4.0f > m + spacing && added <= kMaxGridPoints;
         m += spacing)
        ++added;
    for (int i : present) {
        if (doc.m_pSections[at(i)]->GetCount() + added > kMaxGridPoints) {
            doc.Port().showMessage(msg::kDepthGridTooLarge);
            return false;
        }
    }

    recordStep(doc,
               {&header.m_fTestDepth, &header.m_fPileLength, &header.m_fTestedLength,
                &header.m_fBottomElevation, &header.m_fPileLent},
               present);
    if (span) header.m_fBottomElevation = header.m_fTestedLength = header.m_fPileLent = *span;

    for (int i : present) {
        CSamList& section = *doc.m_pSections[at(i)];
        const float offset = deepestWaveOffset(section);
        const DefectMarksOnPoints marks(section);
        const int countBefore = section.GetCount();
        if (depth <= oldLength) {
            section.TrimBelowDepth(depth);
        } else {
            for (int k = 0; k < added; ++k) {
                const CSamNode* deepest =
                    section.m_nodes.empty() ? nullptr : section.m_nodes.front().get();
                section.m_nodes.insert(section.m_nodes.begin(), emptyPoint(section, deepest, 0.0f));
                ++section.m_nLastPoint;
            }
        }
        section.m_nFirstPoint = 0;
        if (!keepsData(doc, section)) return false;
        respace(section, depth, spacing, offset);
        // Points come and go at the deep end (index 0) alone.
        const int added = section.GetCount() - countBefore;
        marks.PutBack(section, [added](int old) { return old + added; });
        rebuild(section);
    }

    const CSamList& first = *doc.m_pSections[at(present.front())];
    const float span2 = AnalysedLength(first);
    if (std::fabs(span2 - header.m_fPileLent) > kDepthEpsilon)
        header.m_fBottomElevation = header.m_fTestedLength = header.m_fPileLent = span2;
    header.m_fPileLength = depth;
    followCorrection(doc);
    return true;
}

}  // namespace

void CVeltorDoc::SetTestDepth(float depth) { applyTestDepth(*this, depth, nullptr); }

bool CVeltorDoc::OnEnterTestDepth(std::string_view text) {
    if (!isSectionIndex(m_nCurSection)) return true;
    float span = 0.0f;
    if (!ReadTypedNumber(span, text, Port())) return false;
    const CSamList& section = *m_pSections[at(m_nCurSection)];
    const CSamNode* shallowest = section.GetNode(section.m_nLastPoint);
    const float top = shallowest ? shallowest->m_fSourDepth : 0.0f;
    return applyTestDepth(*this, top + span, &span);
}

// --- depth correction ---

bool CVeltorDoc::SetDepthCorrection(float correction) {
    if (m_nCurSection < 0 || correction == 0.0f) return false;
    const float length = m_header.m_fPileLength;
    if (!(correction > -length && correction < length)) {
        Port().showMessage(msg::kDepthOutOfRange);
        return false;
    }
    const float spacing = m_header.m_fPointSpacing;
    const std::vector<int> present = presentSections(*this);
    if (!(spacing > 0.0f) || present.empty()) return false;
    const float rounded =
        correction > 0.0f ? correction + kDepthEpsilon : correction - kDepthEpsilon;
    const double steps = std::trunc(static_cast<double>(rounded / spacing));
    if (std::fabs(steps) > kMaxGridPoints) {
        Port().showMessage(msg::kDepthGridTooLarge);
        return false;
    }
    const int k = static_cast<int>(steps);

    recordStep(*this, {&m_header.m_fPileLength, &m_header.m_fTestedLength}, present,
               &m_strDepthCorr);
    for (int i : present) {
        CSamList& section = *m_pSections[at(i)];
        const float offset = shallowOffset(section);
        const DefectMarksOnPoints marks(section);
        auto& nodes = section.m_nodes;
        const std::size_t moved = std::min(static_cast<std::size_t>(std::abs(k)), nodes.size());
        if (k > 0) {
            // Up: the shallowest go, empty points come in below the deepest.
            nodes.erase(nodes.end() - static_cast<std::ptrdiff_t>(moved), nodes.end());
            for (int n = 0; n < k; ++n)
                nodes.insert(
                    nodes.begin(),
                    emptyPoint(section, nodes.empty() ? nullptr : nodes.front().get(), 0.0f));
        } else if (k < 0) {
            nodes.erase(nodes.begin(), nodes.begin() + static_cast<std::ptrdiff_t>(moved));
            for (int n = 0; n < -k; ++n)
                nodes.push_back(
                    emptyPoint(section, nodes.empty() ? nullptr : nodes.back().get(), 0.0f));
        }
        if (!keepsData(*this, section)) return false;
        respace(section, length, spacing, offset);
        wholeRange(section);
        // Up, every point kept is k places further from the deep end; down,
        // the `moved` deepest went.
        const int shift = k > 0 ? k : -static_cast<int>(moved);
        marks.PutBack(section, [shift](int old) { return old + shift; });
        rebuild(section);
    }
    m_strDepthCorr = platform::formatC("%.2f", static_cast<double>(correction));
    followCorrection(*this);
    return true;
}

bool CVeltorDoc::OnEnterDepthCorrection(std::string_view text) {
    if (!isSectionIndex(m_nCurSection)) return false;
    float correction = 0.0f;
    if (!ReadTypedNumber(correction, text, Port())) return false;
    const float length = m_header.m_fPileLength;
    if (!(correction > -length && correction < length)) {
        Port().showMessage(msg::kDepthOutOfRange);
        return false;
    }
    // A correction of 0 moves nothing and records nothing; the panel shows it.
    if (!SetDepthCorrection(correction) && correction == 0.0f)
        m_strDepthCorr = platform::formatC("%.2f", 0.0);
    return true;
}

// --- lifting-error correction ---

void CVeltorDoc::OnLiftErrorCorrect() {
    if (m_nCurSection < 0) return;
    const std::vector<int> present = presentSections(*this);
    if (present.empty()) return;
    std::vector<EmptyEnds> ends;
    for (int i : present) ends.push_back(emptyEnds(*m_pSections[at(i)]));
    for (std::size_t a = 0; a < present.size(); ++a) {
        for (std::size_t b = a; b < present.size(); ++b) {
            if (ends[a] == ends[b]) continue;
            const CSamList& first = *m_pSections[at(present[a])];
            const CSamList& second = *m_pSections[at(present[b])];
            Port().showMessage(FillNumbers(msg::kLiftEmptyCountsDiffer,
                                           {first.m_nTube1 + 1, first.m_nTube2 + 1,
                                            second.m_nTube1 + 1, second.m_nTube2 + 1}));
            return;
        }
    }
    // Spreading needs two points; fewer would divide by zero.
    for (std::size_t a = 0; a < present.size(); ++a) {
        const CSamList& section = *m_pSections[at(present[a])];
        if (section.GetCount() - ends[a].deep - ends[a].shallow < 2) {
            Port().showMessage(
                FillNumbers(msg::kLiftTooFewPoints, {section.m_nTube1 + 1, section.m_nTube2 + 1}));
            return;
        }
    }
    if (!(m_header.m_fPileLength > 0.0f)) {
        Port().showMessage(msg::kDepthOutOfRange);
        return;
    }

    recordStep(*this, {&m_header.m_fPointSpacing, &m_header.m_fTestedLength}, present);
    for (std::size_t a = 0; a < present.size(); ++a) {
        CSamList& section = *m_pSections[at(present[a])];
        const float offset = shallowOffset(section);
        raiseTestedLength(m_header, section);
        const DefectMarksOnPoints marks(section);
        auto& nodes = section.m_nodes;
        nodes.erase(nodes.end() - ends[a].shallow, nodes.end());
        nodes.erase(nodes.begin(), nodes.begin() + ends[a].deep);
        m_header.m_fPointSpacing =
            m_header.m_fPileLength / static_cast<float>(section.GetCount() - 1);
        respace(section, m_header.m_fPileLength, m_header.m_fPointSpacing, offset);
        wholeRange(section);
        const int deep = ends[a].deep;
        marks.PutBack(section, [deep](int old) { return old - deep; });
        rebuild(section);
    }
    m_nPointFromEnd = 0;
    followCorrection(*this);
}

// --- shift distance ---

void CVeltorDoc::ChangeShiftDistance(int power, bool increase) {
    if (m_nCurSection < 0 || power < 1 || power > 3) return;
    const int k = 1 << power;
    const float old = m_header.m_fPointSpacing;
    const float spacing = increase ? old * static_cast<float>(k) : old / static_cast<float>(k);
    if (!(spacing >= kMinPointSpacing)) {
        const std::string_view item =
            (increase ? msg::kShiftIncreaseTexts : msg::kShiftDecreaseTexts)[power - 1];
        Port().showMessage(std::string(msg::kShiftTooSmallBefore) + std::string(item) +
                           std::string(msg::kShiftTooSmallAfter));
        return;
    }
    const std::vector<int> present = presentSections(*this);
    if (present.empty()) return;
    for (int i : present) {
        const long long count = m_pSections[at(i)]->GetCount();
        if (!increase && (count - 1) * k + 1 > kMaxGridPoints) {
            Port().showMessage(msg::kDepthGridTooLarge);
            return;
        }
    }

    recordStep(*this, {&m_header.m_fPointSpacing, &m_header.m_fTestedLength}, present);
    m_header.m_fPointSpacing = spacing;
    const float length = m_header.m_fPileLength;
    // Depths a little below 0 are 0 taken with float rounding, not points
    // below the pile top.
    const float below = -spacing / 4.0f;
    for (int i : present) {
        CSamList& section = *m_pSections[at(i)];
        const float offset = shallowOffset(section);
        raiseTestedLength(m_header, section);
        const DefectMarksOnPoints marks(section);
        std::vector<std::unique_ptr<CSamNode>> oldNodes = std::move(section.m_nodes);
        section.m_nodes.clear();
        const int count = static_cast<int>(oldNodes.size());
        for (int p = 0; p < count; ++p) {
            if (increase) {
                if (p % k == 0) section.m_nodes.push_back(std::move(oldNodes[at(p)]));
                continue;
            }
            const float z = length - static_cast<float>(p * k) * spacing;
            if (z < below) break;
            CSamNode& kept = *oldNodes[at(p)];
            kept.m_fSourDepth = z;
            kept.m_fDestDepth = z + offset;
            section.m_nodes.push_back(std::move(oldNodes[at(p)]));
            const CSamNode& placed = *section.m_nodes.back();
            for (int n = 1; n < k; ++n) {
                const float between = length - static_cast<float>(p * k + n) * spacing;
                if (between < below) break;
                auto empty = emptyPoint(section, &placed, 1.0f);
                empty->m_nCount = placed.m_nCount;
                empty->m_fDistance = placed.m_fDistance;
                empty->m_fSourDepth = between;
                empty->m_fDestDepth = between + offset;
                section.m_nodes.push_back(std::move(empty));
            }
        }
        if (!increase && !section.m_nodes.empty()) section.m_nodes.back()->m_fSourDepth = 0.0f;
        wholeRange(section);
        // ×k keeps every k-th point from the deep end; ÷k puts k - 1 empty
        // points after each.
        marks.PutBack(section, [increase, k](int old) -> std::optional<int> {
            if (!increase) return old * k;
            return old % k == 0 ? std::optional<int>(old / k) : std::nullopt;
        });
        rebuild(section);
    }
    m_nPointFromEnd = 0;
    followCorrection(*this);
}
