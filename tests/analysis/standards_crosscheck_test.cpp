// Cross-check of every standard against a second, independent implementation
// of the same formulas (tests/tools/standards_reference.py, written without
// sight of this code). Synthetic piles from the pile builder: sound concrete,
// sections with one and with two defect zones, long sections (large-n lambda),
// very short sections, and a pile with velocities outside the valid range,
// points without waves and analysed ranges that leave points out. For each
// standard and each shown section, in index order, the velocity critical
// value (slot 4) and then the amplitude critical value (slot 0) must agree
// within 1e-4.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/standard_classes.h"
#include "standards_fixture.h"
#include "support/pile_builder.h"

namespace {

using testpile::BuildPile;
using testpile::BuiltPile;
using testpile::DefectZone;
using testpile::PileSpec;

struct SpeedRange {
    bool useLower = false;
    float lower = 0.0f;
    bool useUpper = false;
    float upper = 9.999f;
};

struct CrossCase {
    std::string name;
    std::unique_ptr<BuiltPile> pile;
    SpeedRange range;
};

struct Critical {
    double vc = 0;
    double ac = 0;
};

// The builder's points share one arrival per zone, so its velocities take a
// handful of values. Real concrete scatters: about 1.5 % in velocity and
// 1.5 dB in amplitude, drawn here from a fixed seed.
void buildCurves(BuiltPile& pile, uint32_t seed) {
    std::mt19937 random(seed);
    std::normal_distribution<float> speedScatter(1.0f, 0.015f);
    std::normal_distribution<float> ampScatter(0.0f, 1.5f);
    for (CSamList& section : pile.sections) {
        if (section.GetCount() == 0) continue;
        section.BuildVelocityCurve();
        section.BuildAmplitudeCurve();
        for (int i = 0; i < section.GetCount(); ++i) {
            section.m_pSpeedCurve[i] *= speedScatter(random);
            section.m_pAmpCurve[i] += ampScatter(random);
        }
    }
}

// Six sections of 500 points: 0 and 5 sound, 1, 2 and 4 with one zone, 3 with two.
CrossCase defectPile() {
    PileSpec spec;
    spec.tubeCount = 4;
    spec.pileLength = 50.0f;
    spec.depthStep = 0.1f;
    spec.defects = {DefectZone{12.0f, 13.5f, 0.85f, 8.0f, {1, 3}},
                    DefectZone{30.0f, 31.0f, 0.7f, 14.0f, {2, 3, 4}}};
    CrossCase c{"defects", BuildPile(spec), {}};
    buildCurves(*c.pile, 1);
    return c;
}

// Three sections of about 100 points, one zone in the middle of all.
CrossCase mediumPile() {
    PileSpec spec;
    spec.pileLength = 10.0f;
    spec.depthStep = 0.1f;
    spec.velocity = 3.9f;
    spec.seed = 7;
    spec.defects = {DefectZone{4.0f, 4.5f, 0.8f, 12.0f, {}}};
    CrossCase c{"medium", BuildPile(spec), {}};
    buildCurves(*c.pile, 2);
    return c;
}

// Three points per section; section 1 judges two of them, section 2 one.
CrossCase shortPile() {
    PileSpec spec;
    spec.pileLength = 0.6f;
    spec.topDepth = 0.2f;
    spec.depthStep = 0.2f;
    CrossCase c{"short", BuildPile(spec), {}};
    buildCurves(*c.pile, 3);
    c.pile->sections[1].m_nFirstPoint = 1;
    c.pile->sections[2].m_nLastPoint = c.pile->sections[2].m_nFirstPoint;
    return c;
}

// Five points per section (four judged): short, but every section usable.
CrossCase fewPointsPile() {
    PileSpec spec;
    spec.tubeCount = 4;
    spec.pileLength = 1.0f;
    spec.topDepth = 0.2f;
    spec.depthStep = 0.2f;
    CrossCase c{"few points", BuildPile(spec), {}};
    buildCurves(*c.pile, 5);
    return c;
}

// Velocities outside 3.9..4.6 (written into the curves), points without
// waves, an analysed range starting at point 5 and one ending before the
// section's last point.
CrossCase outOfRangePile() {
    PileSpec spec;
    spec.pileLength = 20.0f;
    spec.depthStep = 0.1f;
    spec.seed = 99;
    spec.defects = {DefectZone{8.0f, 8.6f, 0.75f, 10.0f, {0}}};
    CrossCase c{"out-of-range", BuildPile(spec), {true, 3.9f, true, 4.6f}};
    BuiltPile& pile = *c.pile;
    for (int s = 0; s < pile.sectionCount; ++s) {
        CSamList& section = pile.sections[s];
        for (int i = 3 + s; i < section.GetCount(); i += 17) section.m_nodes[i]->Clear();
    }
    buildCurves(pile, 4);
    for (int s = 0; s < pile.sectionCount; ++s) {
        std::vector<float>& speeds = pile.sections[s].m_pSpeedCurve;
        for (int i = 10 + s; i < pile.sections[s].GetCount(); i += 23) speeds[i] = 12.5f;
        for (int i = 15 + s; i < pile.sections[s].GetCount(); i += 31) speeds[i] = 0.8f;
    }
    pile.sections[1].m_nFirstPoint = 5;
    pile.sections[2].m_nLastPoint -= 4;
    return c;
}

std::string number(double v) {
    char text[64];
    return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
}

std::string boolean(bool b) { return b ? "true" : "false"; }

bool judged(const CSamList* section) { return section && section->m_bShown; }

std::string referenceInput(int standard, const CrossCase& c) {
    std::ostringstream json;
    json << "{\"standard\": " << standard << ", \"step\": 0"
         << ", \"useSpeedLower\": " << boolean(c.range.useLower)
         << ", \"speedLower\": " << number(c.range.lower)
         << ", \"useSpeedUpper\": " << boolean(c.range.useUpper)
         << ", \"speedUpper\": " << number(c.range.upper) << ", \"sections\": [";
    const auto pointers = c.pile->pointers();
    bool firstSection = true;
    for (int i = 0; i < kSectionCount; ++i) {
        const CSamList* s = pointers[i];
        if (!judged(s)) continue;
        json << (firstSection ? "" : ", ") << "{\"index\": " << i
             << ", \"first\": " << s->m_nFirstPoint << ", \"last\": " << s->m_nLastPoint;
        firstSection = false;
        json << ", \"hasWave\": [";
        for (int p = 0; p < s->GetCount(); ++p) {
            json << (p ? ", " : "") << boolean(s->NodeAt(p)->HasWave());
        }
        for (const auto& [key, curve] : {std::pair{"velocities", &s->m_pSpeedCurve},
                                         std::pair{"amplitudes", &s->m_pAmpCurve}}) {
            json << "], \"" << key << "\": [";
            for (int p = s->m_nFirstPoint; p <= s->m_nLastPoint; ++p) {
                json << (p == s->m_nFirstPoint ? "" : ", ") << number((*curve)[p]);
            }
        }
        json << "]}";
    }
    json << "]}\n";
    return json.str();
}

// Slot 4 then slot 0 for every shown section, as the document calls them.
std::map<int, Critical> evaluate(int standard, const CrossCase& c) {
    const auto algorithm = CreateAlgorithm(standard);
    algorithm->m_bUseSpeedLower = c.range.useLower;
    algorithm->m_fSpeedLower = c.range.lower;
    algorithm->m_bUseSpeedUpper = c.range.useUpper;
    algorithm->m_fSpeedUpper = c.range.upper;
    const auto pointers = c.pile->pointers();
    std::map<int, Critical> results;
    for (int i = 0; i < kSectionCount; ++i) {
        const CSamList* s = pointers[i];
        if (!judged(s)) continue;
        const int count = standards_test::RangeCount(*s);
        Critical& r = results[i];
        r.vc = algorithm->CalcSpeedCritical(standards_test::RangeSpeeds(*s), count, pointers.data(),
                                            i, 0);
        r.ac = algorithm->CalcAmpCritical(standards_test::RangeAmps(*s), count, s, 0);
    }
    return results;
}

// The numbers after `"key":` in the reference's output, in order.
std::vector<double> valuesOf(const std::string& json, const std::string& key) {
    std::vector<double> values;
    const std::string marker = "\"" + key + "\":";
    for (std::size_t at = json.find(marker); at != std::string::npos;
         at = json.find(marker, at + 1)) {
        std::size_t p = at + marker.size();
        while (p < json.size() && json[p] == ' ') ++p;
        double v = std::nan("");
        std::from_chars(json.data() + p, json.data() + json.size(), v);
        values.push_back(v);
    }
    return values;
}

std::map<int, Critical> runReference(int standard, const CrossCase& c) {
    const auto in = standards_test::TempPath("standards_in");
    const auto out = standards_test::TempPath("standards_out");
    std::ofstream(in) << referenceInput(standard, c);
    const int status = standards_test::RunTool("standards_reference.py",
                                               "< " + in.string() + " > " + out.string());
    std::stringstream text;
    text << std::ifstream(out).rdbuf();
    std::filesystem::remove(in);
    std::filesystem::remove(out);
    EXPECT_EQ(status, 0) << "reference failed for standard " << standard;
    const std::vector<double> index = valuesOf(text.str(), "index");
    const std::vector<double> vc = valuesOf(text.str(), "vc");
    const std::vector<double> ac = valuesOf(text.str(), "ac");
    std::map<int, Critical> results;
    if (index.size() != vc.size() || index.size() != ac.size()) {
        ADD_FAILURE() << "unreadable reference output: " << text.str();
        return results;
    }
    for (std::size_t k = 0; k < index.size(); ++k) {
        results[static_cast<int>(index[k])] = {vc[k], ac[k]};
    }
    return results;
}

TEST(StandardsCrossCheck, EveryStandardAgreesWithTheIndependentReference) {
    const std::string script = std::string(VELTOR_TEST_TOOLS) + "/standards_reference.py";
    ASSERT_TRUE(std::filesystem::exists(script)) << "missing " << script;
    std::vector<CrossCase> cases;
    cases.push_back(defectPile());
    cases.push_back(mediumPile());
    cases.push_back(shortPile());
    cases.push_back(fewPointsPile());
    cases.push_back(outOfRangePile());
    for (const CrossCase& c : cases) {
        for (int standard = 1; standard <= 10; ++standard) {
            SCOPED_TRACE(c.name + ", standard " + std::to_string(standard));
            const std::map<int, Critical> ours = evaluate(standard, c);
            const std::map<int, Critical> theirs = runReference(standard, c);
            ASSERT_EQ(ours.size(), theirs.size());
            for (const auto& [index, mine] : ours) {
                const auto other = theirs.find(index);
                ASSERT_NE(other, theirs.end()) << "section " << index;
                EXPECT_NEAR(mine.vc, other->second.vc, 1e-4) << "vc of section " << index;
                EXPECT_NEAR(mine.ac, other->second.ac, 1e-4) << "ac of section " << index;
            }
        }
    }
}

}  // namespace
