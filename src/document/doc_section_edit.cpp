// The section panel's edits that change the pile: the current section's
// tube spacing (with the other two sections of a CT tube pair), the pile
// number and the section's tube pair; and the section picked in the
// section choice.
#include <cmath>
#include <optional>
#include <vector>

#include "document/document_port.h"
#include "document/message_text.h"
#include "document/number_input.h"
#include "document/veltor_doc.h"
#include "model/index.h"
#include "platform/messages.h"

namespace {

constexpr int kHighestTubeDigit = 5;  // tube numbers typed run from 1 to 5

float sq(float x) { return x * x; }

int tubeDigit(char c) { return c >= '1' && c <= '0' + kHighestTubeDigit ? c - '0' : 0; }

// The two 1-based tubes of a typed section name, or {0, 0} when it does not
// follow the family's form: "a-b" with a < b; for CT "a-bP" or "a-bX" with
// a < b, or "a-bX" with a > b.
std::pair<int, int> parseSectionName(std::string_view text, bool ct) {
    if (text.size() != (ct ? 4u : 3u) || text[1] != '-') return {0, 0};
    const int a = tubeDigit(text[0]);
    const int b = tubeDigit(text[2]);
    if (a == 0 || b == 0 || a == b) return {0, 0};
    if (!ct) return a < b ? std::pair{a, b} : std::pair{0, 0};
    const char kind = text[3];
    if (kind == 'X' || (kind == 'P' && a < b)) return {a, b};
    return {0, 0};
}

// An oblique section's slant distance after its horizontal part grew by
// `change`; unchanged where the slant is shorter than the height difference
// (a damaged section would otherwise get a NaN spacing).
float shiftedSlant(float slant, float heightDiff, float change) {
    const float h = std::fabs(heightDiff);
    if (slant < h) return slant;
    return std::sqrt(sq(std::sqrt(sq(slant) - sq(h)) + change) + sq(h));
}

void shiftObliqueSection(CSamList& section, float change) {
    const float h = section.m_fHeightDiff;
    if (section.m_fSpacing < std::fabs(h)) return;
    section.m_fSpacing = shiftedSlant(section.m_fSpacing, h, change);
    for (int i = section.m_nFirstPoint; i <= section.m_nLastPoint; ++i)
        if (CSamNode* node = section.NodeAt(i))
            node->m_fDistance = shiftedSlant(node->m_fDistance, h, change);
    section.BuildVelocityCurve();
}

void shiftStraightSection(CSamList& section, float change) {
    section.m_fSpacing += change;
    for (int i = section.m_nFirstPoint; i <= section.m_nLastPoint; ++i)
        if (CSamNode* node = section.NodeAt(i)) node->m_fDistance += change;
    section.BuildVelocityCurve();
}

}  // namespace

bool CVeltorDoc::SetSectionSpacing(std::string_view millimetres) {
    if (!isSectionIndex(m_nCurSection)) return false;
    CSamList& section = *m_pSections[at(m_nCurSection)];
    const std::optional<float> typed = TypedNumber(millimetres);
    // The panel and the files hold whole millimetres: "12.5" would show as
    // one and be saved as another.
    if (typed && std::trunc(*typed) != *typed) {
        Port().showMessage(msg::kEnterInteger);
        return false;
    }
    // What is no number ("abc", "1,2,3") is no spacing above zero either.
    const float spacing = typed.value_or(0.0f) / 1000.0f;
    if (!(spacing > 0.0f) || !std::isfinite(spacing)) {
        Port().showMessage(msg::kSpacingNotPositive);
        return false;
    }
    // A slant distance shorter than the height difference cannot be.
    if (spacing < std::fabs(section.m_fHeightDiff)) {
        Port().showMessage(msg::kSpacingBelowHeightDiff);
        return false;
    }

    // The tube pair's other sections of a CT pile go into the step too: the
    // question below may change them.
    const bool ct = m_header.m_strModel == kCtModel;
    std::vector<int> group;
    if (ct) GetTubePairGroup(m_nCurSection, group);
    m_undo.MarkStep(true);
    m_undo.PushSamList(section, m_nCurSection);
    for (int member : group)
        if (member != m_nCurSection && m_pSections[at(member)]->m_bHasData)
            m_undo.PushSamList(*m_pSections[at(member)], member);
    m_undo.MarkStep(false);

    const float old = section.m_fSpacing;
    for (int i = section.m_nFirstPoint; i <= section.m_nLastPoint; ++i)
        if (CSamNode* node = section.NodeAt(i)) node->m_fDistance += spacing - old;

    if (ct && group.size() == 3 &&
        Port().ask(msg::kAskSiblingSpacing, PortButtons::OkCancel) == PortAnswer::Ok) {
        // Every section of the pair keeps one horizontal distance between the tubes.
        const bool straight = group[0] == m_nCurSection;
        const float h = std::fabs(section.m_fHeightDiff);
        const bool measurable = straight || old >= h;
        const float change =
            straight ? spacing - old : std::sqrt(sq(spacing) - sq(h)) - std::sqrt(sq(old) - sq(h));
        for (std::size_t k = 0; k < group.size() && measurable; ++k) {
            CSamList& member = *m_pSections[at(group[k])];
            if (group[k] == m_nCurSection || !member.m_bHasData) continue;
            if (k == 0)
                shiftStraightSection(member, change);
            else
                shiftObliqueSection(member, change);
        }
    }

    section.m_fSpacing = spacing;
    section.BuildVelocityCurve();
    if (!Port().analysisOutputShown()) {
        if (Port().viewKind() == 1) Port().initialUpdateAndDraw(PortView::PointTable);
        Port().redrawView(PortView::Curves);
    }
    UpdateSectionPanel();
    return true;
}

void CVeltorDoc::SetPileNumber(std::string_view text) {
    if (!isSectionIndex(m_nCurSection)) return;
    m_undo.MarkStep(true);
    m_undo.PushString(&m_header.m_strPileNo);
    m_undo.MarkStep(false);
    m_header.m_strPileNo = std::string(text);
}

bool CVeltorDoc::RenameSectionTubes(std::string_view text) {
    if (!isSectionIndex(m_nCurSection)) return false;
    const bool ct = m_header.m_strModel == kCtModel;
    const auto [a, b] = parseSectionName(text, ct);
    bool renamed = false;
    if (a == 0) {
        Port().showMessage(FillNumbers(ct ? msg::kSectionNameFormatCt : msg::kSectionNameFormat,
                                       {kHighestTubeDigit}));
    } else if (a > m_header.m_nTubeCount || b > m_header.m_nTubeCount) {
        Port().showMessage(FillNumbers(ct ? msg::kSectionTubeNumberCt : msg::kSectionTubeNumber,
                                       {m_header.m_nTubeCount}));
    } else {
        CSamList& section = *m_pSections[at(m_nCurSection)];
        m_undo.MarkStep(true);
        m_undo.PushInt(&m_header.m_nTubeCount);
        m_undo.PushSamList(section, m_nCurSection);
        m_undo.MarkStep(false);
        section.m_nTube1 = a - 1;
        section.m_nTube2 = b - 1;
        renamed = true;
    }
    UpdateSectionPanel();
    return renamed;
}

void CVeltorDoc::ChooseSection(int section) {
    if (!isSectionIndex(m_nCurSection) || !isSectionIndex(section)) return;
    m_nSectionSpanZoom[at(m_nCurSection)] = m_nSpanZoom;
    m_nCurSection = section;
    if (!m_pSections[at(section)]->m_bHasData) {
        UpdateSectionPanel();
        return;
    }
    m_nSpanZoom = m_nSectionSpanZoom[at(section)];
    UpdateSectionPanel();
    const bool waveTrain = Port().viewKind() == 0 && !Port().analysisOutputShown();
    if (waveTrain) Port().clearTubeSlopeSelection();
    m_bTrainDirty = 1;
    Port().refreshViews();
    if (waveTrain) {
        Port().requestFullRedraw();
        Port().redrawView(PortView::WaveTrain);
    }
}
